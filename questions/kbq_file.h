// The ".kbq" question file: a header, length-prefixed records of
// Windows-1252 text and a CRC-32 over everything before it. The layout is
// written down in KBQ_FORMAT.md beside this file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

const uint8_t KBQ_MAGIC[4] = {'K', 'B', 'Q', 'F'};
const uint16_t KBQ_VERSION = 1;
const size_t KBQ_HEADER_SIZE = 12;
const size_t KBQ_CHECKSUM_SIZE = 4;
// Longest texts, in bytes without the ending zero: the buffers hold 200 and 100.
const size_t KBQ_QUESTION_MAX = 199;
const size_t KBQ_ANSWER_MAX = 99;

struct KbqQuestion
{
    std::string szQuestion;
    // [0] the correct answer, then the wrong ones; nAnswers of them are used.
    std::string szAnswer[4];
};

struct KbqFile
{
    int nAnswers = 3;  // 3 or 4 answers per question
    std::vector<KbqQuestion> listQuestions;
    uint32_t lChecksum = 0;  // as stored in the file (filled when reading)
};

enum KbqError
{
    KBQ_OK,
    KBQ_TOO_SHORT,
    KBQ_BAD_MAGIC,
    KBQ_BAD_VERSION,
    KBQ_BAD_CHECKSUM,
    KBQ_BAD_HEADER,
    KBQ_NO_QUESTIONS,
    KBQ_TRUNCATED,
    KBQ_EMPTY_TEXT,
    KBQ_TEXT_TOO_LONG,
    KBQ_CONTROL_BYTE,  // a byte below 0x20, or 0x7F
    KBQ_TRAILING_BYTES,
};

// A short English text for the log and the tool.
const char* DescribeKbqError(KbqError eError);

// CRC-32 as in zlib and PNG (reflected polynomial 0xEDB88320).
uint32_t ComputeCrc32(const uint8_t* pData, size_t nSize);

// Checks and reads a whole file image. On an error *pFile is left as it was.
KbqError ReadKbqFile(const uint8_t* pData, size_t nSize, KbqFile* pFile);

// Writes a file image; the same rules as the reader apply, so an error here
// means the file would not be readable (and *pOut is left as it was).
KbqError EncodeKbqFile(const KbqFile& file, std::vector<uint8_t>* pOut);
