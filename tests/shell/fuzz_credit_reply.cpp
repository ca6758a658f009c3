// Arbitrary reply texts into the credit reply parser.
#include <cstddef>
#include <cstdint>
#include <string>

#include "credit/credit_link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    std::string text(reinterpret_cast<const char*>(pData), nSize);
    ParseCreditReply(text.c_str());
    return 0;
}
