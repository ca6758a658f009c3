// The ".kbq" reader on arbitrary bytes: it must never crash or read past the
// input, and whatever it accepts must be within the buffers' limits, hold no
// control byte and write back to exactly the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "questions/kbq_file.h"

namespace {

bool IsFitText(const std::string& szText, size_t nMax)
{
    if (szText.empty() || szText.size() > nMax)
        return false;
    for (char c : szText) {
        if (static_cast<uint8_t>(c) < 0x20 || c == '\x7F')
            return false;
    }
    return true;
}

void CheckAccepted(const uint8_t* pData, size_t nSize)
{
    KbqFile file;
    if (ReadKbqFile(pData, nSize, &file) != KBQ_OK)
        return;
    if (file.listQuestions.empty() || (file.nAnswers != 3 && file.nAnswers != 4))
        abort();
    for (const KbqQuestion& q : file.listQuestions) {
        if (!IsFitText(q.szQuestion, KBQ_QUESTION_MAX))
            abort();
        for (int a = 0; a < file.nAnswers; ++a) {
            if (!IsFitText(q.szAnswer[a], KBQ_ANSWER_MAX))
                abort();
        }
    }
    std::vector<uint8_t> again;
    if (EncodeKbqFile(file, &again) != KBQ_OK || again != std::vector<uint8_t>(pData, pData + nSize))
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    CheckAccepted(pData, nSize);
    // Random bytes almost never carry a right checksum: read them once more
    // with it mended, so the records behind it get exercised too.
    if (nSize >= KBQ_HEADER_SIZE + KBQ_CHECKSUM_SIZE) {
        std::vector<uint8_t> mended(pData, pData + nSize);
        uint32_t lCrc = ComputeCrc32(mended.data(), nSize - KBQ_CHECKSUM_SIZE);
        for (size_t k = 0; k < 4; ++k)
            mended[nSize - 4 + k] = static_cast<uint8_t>(lCrc >> (8 * k));
        CheckAccepted(mended.data(), nSize);
    }
    return 0;
}
