// Text in the screens' single-byte character set, Windows-1252, and its
// conversion from and to the UTF-8 of the question sources.
#pragma once
#include <cstdint>
#include <string>

enum TextProblem
{
    TEXT_OK,
    TEXT_BAD_UTF8,  // not well-formed UTF-8
    TEXT_CONTROL,   // a control character (U+0000 to U+001F, U+007F to U+009F)
    TEXT_NOT_1252,  // a character Windows-1252 has no byte for
};

// Converts UTF-8 text to Windows-1252. On a problem *pOut is incomplete and
// *pCodePoint (when given) holds the offending character.
TextProblem ConvertUtf8To1252(const std::string& szUtf8, std::string* pOut, uint32_t* pCodePoint);

// Converts Windows-1252 text to UTF-8; the five bytes the code page leaves
// unassigned become U+FFFD.
std::string Convert1252ToUtf8(const std::string& sz1252);

// Appends the UTF-8 form of a code point.
void AppendUtf8(uint32_t lCodePoint, std::string* pOut);
