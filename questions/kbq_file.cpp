#include "questions/kbq_file.h"

#include <cstring>

#include "core/byte_order.h"

namespace {

const size_t KBQ_COUNT_OFFSET = 8;
const size_t KBQ_ANSWERS_OFFSET = 6;
const size_t KBQ_RESERVED_OFFSET = 7;

void AppendLe32(uint32_t l, std::vector<uint8_t>* pOut)
{
    for (int k = 0; k < 4; ++k)
        pOut->push_back(static_cast<uint8_t>(l >> (8 * k)));
}

// A zero would cut the text short in the buffers; a TAB or line end would
// make the text unreadable as a source line when dumped.
bool IsControlByte(char c)
{
    uint8_t b = static_cast<uint8_t>(c);
    return b < 0x20 || b == 0x7F;
}

KbqError CheckText(const std::string& szText, size_t nMax)
{
    if (szText.empty())
        return KBQ_EMPTY_TEXT;
    if (szText.size() > nMax)
        return KBQ_TEXT_TOO_LONG;
    for (char c : szText) {
        if (IsControlByte(c))
            return KBQ_CONTROL_BYTE;
    }
    return KBQ_OK;
}

// Reads one length-prefixed text at *pPos, which stays below nEnd.
KbqError ReadText(const uint8_t* pData, size_t nEnd, size_t* pPos, size_t nMax, std::string* pText)
{
    if (*pPos >= nEnd)
        return KBQ_TRUNCATED;
    size_t nLength = pData[*pPos];
    if (nLength > nEnd - *pPos - 1)
        return KBQ_TRUNCATED;
    pText->assign(reinterpret_cast<const char*>(pData + *pPos + 1), nLength);
    *pPos += 1 + nLength;
    return CheckText(*pText, nMax);
}

}  // namespace

const char* DescribeKbqError(KbqError eError)
{
    switch (eError) {
    case KBQ_OK: return "no error";
    case KBQ_TOO_SHORT: return "too short for a question file";
    case KBQ_BAD_MAGIC: return "not a question file (wrong magic)";
    case KBQ_BAD_VERSION: return "unknown format version";
    case KBQ_BAD_CHECKSUM: return "bad checksum";
    case KBQ_BAD_HEADER: return "bad header (answers per question must be 3 or 4)";
    case KBQ_NO_QUESTIONS: return "no questions";
    case KBQ_TRUNCATED: return "truncated record";
    case KBQ_EMPTY_TEXT: return "empty text";
    case KBQ_TEXT_TOO_LONG: return "text too long";
    case KBQ_CONTROL_BYTE: return "control character inside a text";
    case KBQ_TRAILING_BYTES: return "bytes after the last record";
    }
    return "unknown error";
}

uint32_t ComputeCrc32(const uint8_t* pData, size_t nSize)
{
    static uint32_t adwCrcTable[256];
    static bool bTableMade = false;
    if (!bTableMade) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            adwCrcTable[n] = c;
        }
        bTableMade = true;
    }
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < nSize; ++i)
        c = adwCrcTable[(c ^ pData[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

KbqError ReadKbqFile(const uint8_t* pData, size_t nSize, KbqFile* pFile)
{
    if (!pData || nSize < KBQ_HEADER_SIZE + KBQ_CHECKSUM_SIZE)
        return KBQ_TOO_SHORT;
    if (memcmp(pData, KBQ_MAGIC, sizeof KBQ_MAGIC) != 0)
        return KBQ_BAD_MAGIC;
    if (ReadLe16(pData + 4) != KBQ_VERSION)
        return KBQ_BAD_VERSION;
    size_t nEnd = nSize - KBQ_CHECKSUM_SIZE;
    uint32_t lStored = ReadLe32(pData + nEnd);
    if (ComputeCrc32(pData, nEnd) != lStored)
        return KBQ_BAD_CHECKSUM;
    int nAnswers = pData[KBQ_ANSWERS_OFFSET];
    if ((nAnswers != 3 && nAnswers != 4) || pData[KBQ_RESERVED_OFFSET] != 0)
        return KBQ_BAD_HEADER;
    uint32_t lCount = ReadLe32(pData + KBQ_COUNT_OFFSET);
    if (lCount == 0)
        return KBQ_NO_QUESTIONS;
    // The smallest record is one byte of text and its length per field; a
    // count beyond what the file can hold is a truncated file, and is not
    // trusted for the allocation.
    size_t nMinRecord = 2 * static_cast<size_t>(1 + nAnswers);
    if (lCount > (nEnd - KBQ_HEADER_SIZE) / nMinRecord)
        return KBQ_TRUNCATED;

    KbqFile file;
    file.nAnswers = nAnswers;
    file.lChecksum = lStored;
    file.listQuestions.resize(lCount);
    size_t nPos = KBQ_HEADER_SIZE;
    for (KbqQuestion& q : file.listQuestions) {
        KbqError e = ReadText(pData, nEnd, &nPos, KBQ_QUESTION_MAX, &q.szQuestion);
        for (int a = 0; e == KBQ_OK && a < nAnswers; ++a)
            e = ReadText(pData, nEnd, &nPos, KBQ_ANSWER_MAX, &q.szAnswer[a]);
        if (e != KBQ_OK)
            return e;
    }
    if (nPos != nEnd)
        return KBQ_TRAILING_BYTES;
    *pFile = std::move(file);
    return KBQ_OK;
}

KbqError EncodeKbqFile(const KbqFile& file, std::vector<uint8_t>* pOut)
{
    if (file.nAnswers != 3 && file.nAnswers != 4)
        return KBQ_BAD_HEADER;
    if (file.listQuestions.empty())
        return KBQ_NO_QUESTIONS;
    std::vector<uint8_t> out(KBQ_MAGIC, KBQ_MAGIC + sizeof KBQ_MAGIC);
    out.push_back(static_cast<uint8_t>(KBQ_VERSION & 0xFF));
    out.push_back(static_cast<uint8_t>(KBQ_VERSION >> 8));
    out.push_back(static_cast<uint8_t>(file.nAnswers));
    out.push_back(0);
    AppendLe32(static_cast<uint32_t>(file.listQuestions.size()), &out);
    for (const KbqQuestion& q : file.listQuestions) {
        for (int f = 0; f <= file.nAnswers; ++f) {
            const std::string& szText = f == 0 ? q.szQuestion : q.szAnswer[f - 1];
            KbqError e = CheckText(szText, f == 0 ? KBQ_QUESTION_MAX : KBQ_ANSWER_MAX);
            if (e != KBQ_OK)
                return e;
            out.push_back(static_cast<uint8_t>(szText.size()));
            out.insert(out.end(), szText.begin(), szText.end());
        }
    }
    AppendLe32(ComputeCrc32(out.data(), out.size()), &out);
    *pOut = std::move(out);
    return KBQ_OK;
}
