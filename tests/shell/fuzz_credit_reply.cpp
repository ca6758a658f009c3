// Arbitrary reply texts into the credit reply parser, read as atoi reads them.
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "credit/credit_link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    std::string text(reinterpret_cast<const char*>(pData), nSize);
    text = text.substr(0, text.find('\0'));
    uint16_t wValue = ParseCreditReply(text.c_str());
    // Where atoi itself is defined (the number fits an int), the reading
    // must be atoi's, modulo 65536.
    size_t comma = text.find(',');
    std::string value = comma == std::string::npos ? std::string() : text.substr(comma + 1);
    errno = 0;
    long long lWide = strtoll(value.c_str(), nullptr, 10);
    if (errno == 0 && lWide >= INT32_MIN && lWide <= INT32_MAX && wValue != static_cast<uint16_t>(atoi(value.c_str())))
        abort();
    return 0;
}
