// The words of a question or answer as lint's warnings compare them.
#pragma once
#include <string>
#include <vector>

// The words of a UTF-8 text in order: letters and digits only, in lower
// case with their accents dropped ("Pelé's" gives "pele" and "s").
std::vector<std::string> SplitIntoWords(const std::string& szUtf8);

// A word as it stood in its text: whether it began with a capital letter (a
// name, mostly) and whether a hyphen joined it to the word before ("Flo-Jo").
struct TextWord
{
    std::string szWord;  // as SplitIntoWords gives it
    bool bCapital;
    bool bAfterHyphen;
};
std::vector<TextWord> SplitIntoTextWords(const std::string& szUtf8);

// True for a word that says nothing of a question's subject: a word of one
// or two letters, or one of the words every question uses ("which", "the",
// "called", "first"...). Numbers of two digits or more are never common.
bool IsCommonWord(const std::string& szWord);

// True for a number written as a word ("three", "dozen") or a colour ("red").
bool IsNumberOrColourWord(const std::string& szWord);

// A word less its plural ending ("horses" and "horse" give "horse",
// "crosses" and "cross" give "cross"), for telling the forms of a word alike.
std::string StemWord(const std::string& szWord);

// True when two words are the same but for a plural ending.
bool IsSameWord(const std::string& szA, const std::string& szB);

// True when two words are the same, or share a distinctive stem: their
// first STEM_LETTERS letters, both being at least that long, and the stem
// not one that many unrelated words begin with ("inter", "count").
// "Kenya" and "Kenyatta", "Tasmania" and "Tasman", "night" and
// "nightingale" share one.
const size_t STEM_LETTERS = 5;
bool IsSameStem(const std::string& szA, const std::string& szB);

// True when one word is a short form of the other as given names go
// ("mike" and "michael", "flo" and "florence"), either way round.
bool IsShortFormOfName(const std::string& szA, const std::string& szB);
