#include "questions/question_deal_state.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <utility>

#include "questions/kbq_file.h"

namespace {

const char DEAL_HEADING[] = "Taproom Quizzer question deals 1\n";
const char DEAL_END[] = "end ";

// A draw below n from the generator's own output, by rejection, so that
// the order does not hang on a library's distribution.
uint32_t DrawBelow(std::mt19937* pRandom, uint32_t n)
{
    const uint64_t RANGE = uint64_t(1) << 32;
    uint64_t lLimit = RANGE - RANGE % n;
    uint64_t l;
    do {
        l = (*pRandom)();
    } while (l >= lLimit);
    return static_cast<uint32_t>(l % n);
}

uint32_t ComputeTextCrc(const std::string& sz)
{
    return ComputeCrc32(reinterpret_cast<const uint8_t*>(sz.data()), sz.size());
}

// A whole decimal number of the line at *pAt, and the space after it.
bool ReadNumber(const std::string& szLine, size_t* pAt, int nBase, int64_t lLow, int64_t lHigh, int64_t* pValue)
{
    size_t nSpace = szLine.find(' ', *pAt);
    if (nSpace == std::string::npos || nSpace == *pAt)
        return false;
    std::string szNumber = szLine.substr(*pAt, nSpace - *pAt);
    char* pEnd = nullptr;
    errno = 0;
    long long l = strtoll(szNumber.c_str(), &pEnd, nBase);
    if (errno || *pEnd != '\0' || szNumber[0] == '+' || (nBase == 16 && szNumber.size() != 8) || l < lLow || l > lHigh)
        return false;
    *pValue = l;
    *pAt = nSpace + 1;
    return true;
}

bool ReadDealLine(const std::string& szLine, SavedDeal* pDeal)
{
    size_t nAt = 0;
    int64_t lChecksum, nQuestions, lSeed, lOpenedAfter, nDealt;
    if (!ReadNumber(szLine, &nAt, 16, 0, UINT32_MAX, &lChecksum) ||
        !ReadNumber(szLine, &nAt, 10, 1, UINT32_MAX, &nQuestions) ||
        !ReadNumber(szLine, &nAt, 10, 0, UINT32_MAX, &lSeed) ||
        !ReadNumber(szLine, &nAt, 10, -1, nQuestions - 1, &lOpenedAfter) ||
        !ReadNumber(szLine, &nAt, 10, 0, nQuestions, &nDealt) || nAt >= szLine.size())
        return false;
    pDeal->szPath = szLine.substr(nAt);
    pDeal->lChecksum = static_cast<uint32_t>(lChecksum);
    pDeal->nQuestions = static_cast<uint32_t>(nQuestions);
    pDeal->lSeed = static_cast<uint32_t>(lSeed);
    pDeal->lOpenedAfter = lOpenedAfter;
    pDeal->nDealt = static_cast<uint32_t>(nDealt);
    return true;
}

}  // namespace

std::string EncodeSavedDeals(const std::vector<SavedDeal>& deals)
{
    std::string sz = DEAL_HEADING;
    for (const SavedDeal& deal : deals) {
        char szLine[96];
        snprintf(szLine, sizeof szLine, "%08" PRIx32 " %" PRIu32 " %" PRIu32 " %" PRId64 " %" PRIu32 " ",
                 deal.lChecksum, deal.nQuestions, deal.lSeed, deal.lOpenedAfter, deal.nDealt);
        sz += szLine + deal.szPath + "\n";
    }
    char szEnd[32];
    snprintf(szEnd, sizeof szEnd, "%s%08" PRIx32 "\n", DEAL_END, ComputeTextCrc(sz));
    return sz + szEnd;
}

bool DecodeSavedDeals(const std::string& szText, std::vector<SavedDeal>* pDeals, std::string* pszWhy)
{
    if (szText.size() > QUESTION_DEAL_FILE_MOST || szText.compare(0, sizeof DEAL_HEADING - 1, DEAL_HEADING) != 0) {
        *pszWhy = "not a question deal file";
        return false;
    }
    // The last line is the checksum of everything before it.
    size_t nEnd = szText.size() >= 2 ? szText.rfind('\n', szText.size() - 2) : std::string::npos;
    if (nEnd == std::string::npos || szText.back() != '\n' ||
        szText.compare(nEnd + 1, sizeof DEAL_END - 1, DEAL_END) != 0) {
        *pszWhy = "cut short";
        return false;
    }
    std::string szBody = szText.substr(0, nEnd + 1);
    char szCrc[16];
    snprintf(szCrc, sizeof szCrc, "%08" PRIx32, ComputeTextCrc(szBody));
    if (szText.substr(nEnd + 1 + sizeof DEAL_END - 1) != std::string(szCrc) + "\n") {
        *pszWhy = "checksum does not match";
        return false;
    }
    std::vector<SavedDeal> deals;
    std::set<std::string> paths;
    for (size_t nAt = sizeof DEAL_HEADING - 1; nAt < szBody.size();) {
        size_t nLineEnd = szBody.find('\n', nAt);
        SavedDeal deal;
        if (!ReadDealLine(szBody.substr(nAt, nLineEnd - nAt), &deal) || !paths.insert(deal.szPath).second) {
            *pszWhy = "a line that cannot be: " + szBody.substr(nAt, nLineEnd - nAt);
            return false;
        }
        deals.push_back(std::move(deal));
        nAt = nLineEnd + 1;
    }
    *pDeals = std::move(deals);
    return true;
}

std::vector<uint32_t> MakeDealOrder(uint32_t nQuestions, uint32_t lSeed, int64_t lOpenedAfter)
{
    std::mt19937 random(lSeed);
    std::vector<uint32_t> order(nQuestions);
    for (uint32_t i = 0; i < nQuestions; ++i)
        order[i] = i;
    for (uint32_t i = nQuestions; i > 1; --i)
        std::swap(order[i - 1], order[DrawBelow(&random, i)]);
    if (nQuestions > 1 && order[0] == lOpenedAfter)
        std::swap(order[0], order[1 + DrawBelow(&random, nQuestions - 1)]);
    return order;
}
