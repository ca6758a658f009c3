// The question sources: one UTF-8 text file per difficulty and category,
// one tab-separated question per line (see questions/KBQ_FORMAT.md).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "questions/kbq_file.h"

// How a reader's note on a line starts (see SourceLine::marks).
constexpr char SOURCE_MARK_START[] = "#ok";

struct SourceLine
{
    int nLine = 0;                    // 1-based line number in its file
    std::vector<std::string> fields;  // UTF-8, split at each TAB
    // Trailing fields that start with "#ok": a reader's note that a warning
    // of lint is harmless here ("#ok CHECK: why"). They are not answers.
    std::vector<std::string> marks;
};

struct SourceFile
{
    uint8_t bDifficulty = 0;
    uint8_t bCategory = 0;
    std::string szName;  // "0/sport.txt", relative to the source folder
    std::string szPath;  // as opened
    bool bPresent = false;
    std::vector<SourceLine> lines;  // question lines only: no comments or blanks
};

// Reads the forty source files of a folder (missing ones are marked absent)
// and reports any other ".txt" file in its difficulty folders. False when
// the folder itself cannot be read or a present file cannot.
bool ReadSourceTree(const std::string& szDir, std::vector<SourceFile>* pFiles, std::vector<std::string>* pProblems);

// Splits a file's text into its question lines, the "#ok" marks at the end
// of a line apart from its fields.
void SplitSourceText(const std::string& szText, std::vector<SourceLine>* pLines);

// Converts one line into a record, reporting everything that would keep it
// out of a ".kbq" file: the answer count for the difficulty, empty fields,
// bad UTF-8, characters Windows-1252 cannot hold and over-long texts.
bool ConvertSourceLine(const SourceFile& file, const SourceLine& line, KbqQuestion* pQuestion,
                       std::vector<std::string>* pProblems);

// "question", "correct answer", "wrong answer 2"... for field n (0-based).
std::string NameSourceField(size_t nField);

// "file:line: " for a problem message.
std::string LocateSourceLine(const SourceFile& file, const SourceLine& line);
