// The deal state file: where each question file's shuffled deal has got to,
// kept beside the record file so that a regular meets every question of a
// file before any comes again, across restarts and power cuts.
//
// Text, one line per file after a heading, a checksum line last:
//
//   Taproom Quizzer question deals 1
//   <crc of file> <questions> <seed> <opened after> <dealt> <path>
//   ...
//   end <crc-32 of every byte before this line>
//
// Numbers are decimal but the two checksums, 8 hex digits. A deal's order is
// made again from its seed (MakeDealOrder), so a line is all a file needs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Beside the record file ("data\quillmoor.rec").
const char* const QUESTION_DEAL_PATH = "data\\questions.deal";
// Far more than the forty files need: a larger file is not one.
const size_t QUESTION_DEAL_FILE_MOST = 1 << 20;

struct SavedDeal
{
    std::string szPath;    // the question file as the game names it
    uint32_t lChecksum;    // its stored CRC-32 when the deal began: a new bank starts a new deal
    uint32_t nQuestions;   // its question count then
    uint32_t lSeed;        // the seed the deal's order is made from
    int64_t lOpenedAfter;  // the question dealt just before the order began, -1 for none
    uint32_t nDealt;       // how many questions of the order have been dealt
};

std::string EncodeSavedDeals(const std::vector<SavedDeal>& deals);
// Reads a whole state file. False, with *pszWhy saying what is wrong, for a
// file that is not one (foreign), is cut short or altered (its checksum), or
// holds a line that cannot be (an index out of range, a path twice); then
// nothing of it is to be used and *pDeals is left as it was.
bool DecodeSavedDeals(const std::string& szText, std::vector<SavedDeal>* pDeals, std::string* pszWhy);

// The order in which a deal gives out the questions 0 .. nQuestions - 1: the
// same seed, count and opener make the same order on every machine and
// build. The question dealt just before (lOpenedAfter) never opens it, so
// none comes twice in a row across a reshuffle.
std::vector<uint32_t> MakeDealOrder(uint32_t nQuestions, uint32_t lSeed, int64_t lOpenedAfter);
