#include "tools/questions/question_words.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/windows_1252.h"

namespace {

// The letters of Windows-1252 above ASCII without their accents, from 0x80;
// nullptr where the byte is not a letter.
const char* const FOLDED_LETTERS[128] = {
    nullptr, nullptr, nullptr, "f",     nullptr, nullptr, nullptr, nullptr,  // 0x80
    nullptr, nullptr, "s",     nullptr, "oe",    nullptr, "z",     nullptr,  // 0x88
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 0x90
    nullptr, nullptr, "s",     nullptr, "oe",    nullptr, "z",     "y",      // 0x98
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 0xA0
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 0xA8
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 0xB0
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 0xB8
    "a",     "a",     "a",     "a",     "a",     "a",     "ae",    "c",      // 0xC0
    "e",     "e",     "e",     "e",     "i",     "i",     "i",     "i",      // 0xC8
    "d",     "n",     "o",     "o",     "o",     "o",     "o",     nullptr,  // 0xD0
    "o",     "u",     "u",     "u",     "u",     "y",     "th",    "ss",     // 0xD8
    "a",     "a",     "a",     "a",     "a",     "a",     "ae",    "c",      // 0xE0
    "e",     "e",     "e",     "e",     "i",     "i",     "i",     "i",      // 0xE8
    "d",     "n",     "o",     "o",     "o",     "o",     "o",     nullptr,  // 0xF0
    "o",     "u",     "u",     "u",     "u",     "y",     "th",    "y",      // 0xF8
};

// Words too common in questions to tell one subject from another.
const char* const COMMON_WORDS[] = {
    "about",   "above", "after",  "all",      "also",      "and",   "another", "any",   "are",     "became", "become",
    "becomes", "been",  "before", "began",    "begin",     "being", "below",   "both",  "but",     "call",   "called",
    "came",    "can",   "come",   "comes",    "could",     "did",   "does",    "each",  "every",   "famous", "famously",
    "first",   "for",   "from",   "gave",     "give",      "given", "gives",   "goes",  "had",     "has",    "have",
    "held",    "her",   "here",   "him",      "his",       "how",   "into",    "its",   "kind",    "known",  "last",
    "made",    "make",  "makes",  "many",     "may",       "might", "more",    "most",  "much",    "must",   "name",
    "named",   "names", "next",   "nickname", "nicknamed", "not",   "off",     "often", "one",     "only",   "onto",
    "other",   "our",   "out",    "over",     "own",       "part",  "per",     "said",  "same",    "she",    "some",
    "sort",    "such",  "take",   "taken",    "takes",     "than",  "that",    "the",   "their",   "them",   "then",
    "there",   "these", "they",   "this",     "those",     "time",  "times",   "took",  "type",    "under",  "upon",
    "use",     "used",  "uses",   "usually",  "very",      "was",   "went",    "were",  "what",    "when",   "where",
    "which",   "while", "who",    "whom",     "whose",     "why",   "will",    "win",   "winning", "wins",   "with",
    "won",     "worth", "would",  "year",     "years",     "yet",   "you",     "your",
};

// Numbers in words and colours: what any question may name in passing.
const char* const NUMBER_AND_COLOUR_WORDS[] = {
    "black",    "blue",    "brown",   "gold",      "green",    "grey",     "orange",   "pink",    "purple",
    "red",      "silver",  "white",   "yellow",    "zero",     "one",      "two",      "three",   "four",
    "five",     "six",     "seven",   "eight",     "nine",     "ten",      "eleven",   "twelve",  "thirteen",
    "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty",   "thirty",  "forty",
    "fifty",    "sixty",   "seventy", "eighty",    "ninety",   "hundred",  "thousand", "million", "dozen",
};

// Beginnings that many unrelated words share: a common stem says nothing.
const char* const UNDISTINCTIVE_STEMS[] = {
    "after", "again", "among", "becam", "betwe", "briti", "centr", "compa", "conce", "conti", "contr",
    "count", "engla", "famou", "first", "gener", "grand", "great", "inter", "natio", "north", "other",
    "peopl", "perfo", "place", "playe", "prese", "produ", "recor", "repre", "repub", "south", "speci",
    "stand", "state", "super", "there", "trans", "under", "unive", "vario", "where", "which", "world",
};

// Given names and their short forms: a nickname gives its full name away.
struct ShortName
{
    const char* szShort;
    const char* szFull;
};
const ShortName SHORT_NAMES[] = {
    {"mike", "michael"},     {"mick", "michael"},     {"mickey", "michael"},    {"micky", "michael"},
    {"bill", "william"},     {"billy", "william"},    {"will", "william"},      {"willie", "william"},
    {"bob", "robert"},       {"bobby", "robert"},     {"rob", "robert"},        {"robbie", "robert"},
    {"bert", "albert"},      {"bertie", "albert"},    {"bert", "herbert"},      {"dick", "richard"},
    {"rick", "richard"},     {"ricky", "richard"},    {"jim", "james"},         {"jimmy", "james"},
    {"jamie", "james"},      {"tom", "thomas"},       {"tommy", "thomas"},      {"ted", "edward"},
    {"teddy", "edward"},     {"eddie", "edward"},     {"ned", "edward"},        {"harry", "henry"},
    {"hal", "henry"},        {"jack", "john"},        {"johnny", "john"},       {"steve", "stephen"},
    {"steve", "steven"},     {"dave", "david"},       {"davey", "david"},       {"andy", "andrew"},
    {"tony", "anthony"},     {"tony", "antony"},      {"chris", "christopher"}, {"nick", "nicholas"},
    {"nicky", "nicholas"},   {"pete", "peter"},       {"joe", "joseph"},        {"joey", "joseph"},
    {"sam", "samuel"},       {"ben", "benjamin"},     {"benny", "benjamin"},    {"alex", "alexander"},
    {"sandy", "alexander"},  {"fred", "frederick"},   {"freddie", "frederick"}, {"freddy", "frederick"},
    {"charlie", "charles"},  {"chuck", "charles"},    {"danny", "daniel"},      {"matt", "matthew"},
    {"pat", "patrick"},      {"paddy", "patrick"},    {"ron", "ronald"},        {"ronnie", "ronald"},
    {"don", "donald"},       {"gerry", "gerald"},     {"jerry", "gerald"},      {"larry", "lawrence"},
    {"len", "leonard"},      {"lenny", "leonard"},    {"phil", "philip"},       {"greg", "gregory"},
    {"ken", "kenneth"},      {"kenny", "kenneth"},    {"doug", "douglas"},      {"liz", "elizabeth"},
    {"lizzie", "elizabeth"}, {"beth", "elizabeth"},   {"betty", "elizabeth"},   {"bess", "elizabeth"},
    {"kate", "katherine"},   {"kate", "catherine"},   {"katie", "katherine"},   {"kathy", "catherine"},
    {"maggie", "margaret"},  {"meg", "margaret"},     {"peggy", "margaret"},    {"sue", "susan"},
    {"jenny", "jennifer"},   {"flo", "florence"},     {"vicky", "victoria"},    {"becky", "rebecca"},
    {"debbie", "deborah"},   {"mandy", "amanda"},     {"sally", "sarah"},       {"abby", "abigail"},
    {"dolly", "dorothy"},    {"molly", "mary"},       {"polly", "mary"},        {"nell", "helen"},
    {"ellie", "eleanor"},    {"fanny", "frances"},    {"frank", "francis"},     {"frankie", "francis"},
    {"gus", "augustus"},     {"archie", "archibald"}, {"reg", "reginald"},      {"reggie", "reginald"},
    {"wally", "walter"},     {"walt", "walter"},      {"terry", "terence"},     {"vince", "vincent"},
    {"ray", "raymond"},      {"stan", "stanley"},     {"jeff", "jeffrey"},      {"geoff", "geoffrey"},
    {"tim", "timothy"},      {"ollie", "oliver"},     {"sid", "sidney"},        {"alf", "alfred"},
    {"alfie", "alfred"},     {"nat", "nathaniel"},    {"cliff", "clifford"},    {"monty", "montgomery"},
};

bool IsInList(const std::string& szWord, const char* const* pList, size_t nList)
{
    return std::any_of(pList, pList + nList, [&](const char* sz) { return szWord == sz; });
}

}  // namespace

std::vector<std::string> SplitIntoWords(const std::string& szUtf8)
{
    std::vector<std::string> words;
    for (TextWord& word : SplitIntoTextWords(szUtf8))
        words.push_back(std::move(word.szWord));
    return words;
}

std::vector<TextWord> SplitIntoTextWords(const std::string& szUtf8)
{
    // Text that does not convert has been reported already; its ASCII words
    // still count.
    std::string sz1252;
    if (ConvertUtf8To1252(szUtf8, &sz1252, nullptr) != TEXT_OK)
        sz1252 = szUtf8;
    std::vector<TextWord> words;
    std::string szWord;
    bool bCapital = false, bAfterHyphen = false;
    auto EndWord = [&](size_t nAt) {
        words.push_back({szWord, bCapital, bAfterHyphen});
        szWord.clear();
        bAfterHyphen = nAt < sz1252.size() && sz1252[nAt] == '-';
    };
    for (size_t i = 0; i < sz1252.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(sz1252[i]);
        auto IsDigit = [](char c) { return c >= '0' && c <= '9'; };
        bool bInNumber = !szWord.empty() && IsDigit(szWord.back()) && i + 1 < sz1252.size() && IsDigit(sz1252[i + 1]);
        if (bInNumber && b == ',')
            continue;  // "10,000" is one number, and the same as "10000"
        bool bUpper = (b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE) || b == 0x8A || b == 0x8C || b == 0x8E;
        if (szWord.empty())
            bCapital = bUpper;
        if ((b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (bInNumber && b == '.')) {
            szWord.push_back(static_cast<char>(b));
        } else if (b >= 'A' && b <= 'Z') {
            szWord.push_back(static_cast<char>(b - 'A' + 'a'));
        } else if (b >= 0x80 && FOLDED_LETTERS[b - 0x80]) {
            szWord += FOLDED_LETTERS[b - 0x80];
        } else if (!szWord.empty()) {
            EndWord(i);
        } else {
            bAfterHyphen = false;
        }
    }
    if (!szWord.empty())
        EndWord(sz1252.size());
    return words;
}

bool IsCommonWord(const std::string& szWord)
{
    if (szWord.size() >= 2 && szWord.find_first_not_of("0123456789") == std::string::npos)
        return false;
    if (szWord.size() < 3)
        return true;
    return IsInList(szWord, COMMON_WORDS, std::size(COMMON_WORDS));
}

bool IsNumberOrColourWord(const std::string& szWord)
{
    return IsInList(szWord, NUMBER_AND_COLOUR_WORDS, std::size(NUMBER_AND_COLOUR_WORDS));
}

std::string StemWord(const std::string& szWord)
{
    auto EndsWith = [&](const char* szEnd) {
        size_t n = strlen(szEnd);
        return szWord.size() > n + 2 && szWord.compare(szWord.size() - n, n, szEnd) == 0;
    };
    for (const char* szEnd : {"sses", "xes", "zes", "ches", "shes"}) {
        if (EndsWith(szEnd))
            return szWord.substr(0, szWord.size() - 2);
    }
    if (EndsWith("s") && !EndsWith("ss"))
        return szWord.substr(0, szWord.size() - 1);
    return szWord;
}

bool IsSameWord(const std::string& szA, const std::string& szB)
{
    return szA == szB || StemWord(szA) == StemWord(szB);
}

bool IsSameStem(const std::string& szA, const std::string& szB)
{
    if (IsSameWord(szA, szB))
        return true;
    if (szA.size() < STEM_LETTERS || szB.size() < STEM_LETTERS ||
        szA.compare(0, STEM_LETTERS, szB, 0, STEM_LETTERS) != 0)
        return false;
    std::string szStem = szA.substr(0, STEM_LETTERS);
    return !IsInList(szStem, UNDISTINCTIVE_STEMS, std::size(UNDISTINCTIVE_STEMS)) && !IsCommonWord(szStem) &&
           !IsNumberOrColourWord(szStem);
}

bool IsShortFormOfName(const std::string& szA, const std::string& szB)
{
    return std::any_of(std::begin(SHORT_NAMES), std::end(SHORT_NAMES), [&](const ShortName& name) {
        return (szA == name.szShort && szB == name.szFull) || (szB == name.szShort && szA == name.szFull);
    });
}
