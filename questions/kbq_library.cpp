#include "questions/kbq_library.h"

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "questions/kbq_file.h"
#include "records/event_log.h"

namespace {

const size_t QUESTION_BUFFER_SIZE = KBQ_QUESTION_MAX + 1;
const size_t ANSWER_BUFFER_SIZE = KBQ_ANSWER_MAX + 1;

// One file's place in its deal. The count and checksum tell when the file
// was replaced while the machine runs, which starts a fresh deal.
struct DealState
{
    uint32_t lChecksum = 0;
    size_t nQuestions = 0;
    std::vector<uint32_t> listOrder;
    size_t nNext = 0;
    int64_t lLastDealt = -1;
    bool bFailureLogged = false;
};

std::map<std::string, DealState> mapDeals;
std::mt19937 mtDealRandom;
bool bDealSeeded = false;

uint32_t DrawBelow(uint32_t n)
{
    if (!bDealSeeded) {
        struct tm now;
        ReadLocalTime(&now);
        uint64_t lNs = ReadPrecisionClockNs();
        mtDealRandom.seed(static_cast<uint32_t>(lNs ^ (lNs >> 32)) ^ static_cast<uint32_t>(mktime(&now)));
        bDealSeeded = true;
    }
    return std::uniform_int_distribution<uint32_t>(0, n - 1)(mtDealRandom);
}

// A new shuffled order; the question dealt last never opens it, so no
// question comes twice in a row across a reshuffle.
void Reshuffle(DealState* pDeal)
{
    size_t n = pDeal->nQuestions;
    pDeal->listOrder.resize(n);
    for (size_t i = 0; i < n; ++i)
        pDeal->listOrder[i] = static_cast<uint32_t>(i);
    for (size_t i = n; i > 1; --i)
        std::swap(pDeal->listOrder[i - 1], pDeal->listOrder[DrawBelow(static_cast<uint32_t>(i))]);
    if (n > 1 && pDeal->listOrder[0] == pDeal->lLastDealt)
        std::swap(pDeal->listOrder[0], pDeal->listOrder[1 + DrawBelow(static_cast<uint32_t>(n - 1))]);
    pDeal->nNext = 0;
}

uint32_t DealNext(DealState* pDeal, const KbqFile& file)
{
    if (pDeal->nQuestions != file.listQuestions.size() || pDeal->lChecksum != file.lChecksum) {
        pDeal->nQuestions = file.listQuestions.size();
        pDeal->lChecksum = file.lChecksum;
        pDeal->listOrder.clear();
        pDeal->lLastDealt = -1;
    }
    if (pDeal->nNext >= pDeal->listOrder.size())
        Reshuffle(pDeal);
    uint32_t lIndex = pDeal->listOrder[pDeal->nNext++];
    pDeal->lLastDealt = lIndex;
    return lIndex;
}

void CopyText(char* szTo, size_t nCapacity, const std::string& szFrom)
{
    size_t n = szFrom.size() < nCapacity - 1 ? szFrom.size() : nCapacity - 1;
    memcpy(szTo, szFrom.data(), n);
    szTo[n] = '\0';
}

void NoteFailure(DealState* pDeal, const char* szPath, const char* szReason)
{
    if (pDeal->bFailureLogged)
        return;
    pDeal->bFailureLogged = true;
    LogLine("question file %s cannot be used: %s\n", szPath, szReason);
}

int32_t ExtractFromFile(const char* szPath, int nAnswers, char* szQuestion, char* const* pAnswers)
{
    if (!szPath || !szQuestion)
        return -1;
    for (int a = 0; a < nAnswers; ++a) {
        if (!pAnswers[a])
            return -1;
    }
    DealState& deal = mapDeals[szPath];
    std::vector<uint8_t> data;
    if (!ReadWholeFile(szPath, &data)) {
        NoteFailure(&deal, szPath, "missing or unreadable");
        return -1;
    }
    KbqFile file;
    KbqError e = ReadKbqFile(data.data(), data.size(), &file);
    if (e != KBQ_OK) {
        NoteFailure(&deal, szPath, DescribeKbqError(e));
        return -1;
    }
    if (file.nAnswers != nAnswers) {
        NoteFailure(&deal, szPath,
                    nAnswers == 3 ? "holds four answers per question, three expected"
                                  : "holds three answers per question, four expected");
        return -1;
    }
    const KbqQuestion& q = file.listQuestions[DealNext(&deal, file)];
    CopyText(szQuestion, QUESTION_BUFFER_SIZE, q.szQuestion);
    for (int a = 0; a < nAnswers; ++a)
        CopyText(pAnswers[a], ANSWER_BUFFER_SIZE, q.szAnswer[a]);
    return 0;
}

}  // namespace

int32_t KBExtractQuestion(const char* szPath, char* szQuestion, char* szAnswer1, char* szAnswer2, char* szAnswer3)
{
    char* const answers[3] = {szAnswer1, szAnswer2, szAnswer3};
    return ExtractFromFile(szPath, 3, szQuestion, answers);
}

int32_t KBExtract4Question(const char* szPath, char* szQuestion, char* szAnswer1, char* szAnswer2, char* szAnswer3,
                           char* szAnswer4)
{
    char* const answers[4] = {szAnswer1, szAnswer2, szAnswer3, szAnswer4};
    return ExtractFromFile(szPath, 4, szQuestion, answers);
}

void SeedQuestionDealing(uint32_t lSeed)
{
    mapDeals.clear();
    mtDealRandom.seed(lSeed);
    bDealSeeded = true;
}
