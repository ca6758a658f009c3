#include "questions/kbq_library.h"

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "log/event_log.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "questions/kbq_file.h"
#include "questions/question_deal_state.h"

namespace {

const size_t QUESTION_BUFFER_SIZE = KBQ_QUESTION_MAX + 1;
const size_t ANSWER_BUFFER_SIZE = KBQ_ANSWER_MAX + 1;

// One file's place in its deal. The count and checksum tell when the file
// was replaced, which starts a fresh deal; the seed and the question dealt
// before the order began make the order again after a restart.
struct DealState
{
    uint32_t lChecksum = 0;
    size_t nQuestions = 0;
    uint32_t lSeed = 0;
    int64_t lOpenedAfter = -1;
    std::vector<uint32_t> listOrder;
    size_t nNext = 0;
    int64_t lLastDealt = -1;
    bool bFailureLogged = false;
    bool bLookedForSaved = false;
};

std::map<std::string, DealState> mapDeals;
std::mt19937 mtDealRandom;
bool bDealSeeded = false;

// The state file the deals are kept in (empty: kept in memory only), and
// what it holds for each file, dealt this run or not.
std::string szDealStatePath;
std::map<std::string, SavedDeal> mapSaved;
bool bDealWriteFailureLogged = false;

uint32_t DrawSeed()
{
    if (!bDealSeeded) {
        struct tm now;
        ReadLocalTime(&now);
        uint64_t lNs = ReadPrecisionClockNs();
        mtDealRandom.seed(static_cast<uint32_t>(lNs ^ (lNs >> 32)) ^ static_cast<uint32_t>(mktime(&now)));
        bDealSeeded = true;
    }
    return static_cast<uint32_t>(mtDealRandom());
}

// A new shuffled order, which the question dealt last never opens.
void Reshuffle(DealState* pDeal)
{
    pDeal->lSeed = DrawSeed();
    pDeal->lOpenedAfter = pDeal->lLastDealt;
    pDeal->listOrder = MakeDealOrder(static_cast<uint32_t>(pDeal->nQuestions), pDeal->lSeed, pDeal->lOpenedAfter);
    pDeal->nNext = 0;
}

// Takes up the deal the state file kept for this file, when it was dealt
// from the same file; a file whose contents changed starts afresh.
void TakeUpSavedDeal(const std::string& szPath, const KbqFile& file, DealState* pDeal)
{
    pDeal->bLookedForSaved = true;
    auto it = mapSaved.find(szPath);
    if (it == mapSaved.end())
        return;
    const SavedDeal& saved = it->second;
    if (saved.lChecksum != file.lChecksum || saved.nQuestions != file.listQuestions.size())
        return;
    pDeal->lChecksum = saved.lChecksum;
    pDeal->nQuestions = saved.nQuestions;
    pDeal->lSeed = saved.lSeed;
    pDeal->lOpenedAfter = saved.lOpenedAfter;
    pDeal->listOrder = MakeDealOrder(saved.nQuestions, saved.lSeed, saved.lOpenedAfter);
    pDeal->nNext = saved.nDealt;
    pDeal->lLastDealt = saved.nDealt > 0 ? pDeal->listOrder[saved.nDealt - 1] : saved.lOpenedAfter;
}

// Rewrites the state file with every file's place, so that a power cut at
// any moment leaves either the old state or the new.
void SaveDeal(const std::string& szPath, const DealState& deal)
{
    if (szDealStatePath.empty())
        return;
    mapSaved[szPath] = SavedDeal{szPath,     deal.lChecksum,    static_cast<uint32_t>(deal.nQuestions),
                                 deal.lSeed, deal.lOpenedAfter, static_cast<uint32_t>(deal.nNext)};
    std::vector<SavedDeal> deals;
    for (const auto& [szName, saved] : mapSaved)
        deals.push_back(saved);
    std::string szText = EncodeSavedDeals(deals);
    size_t nSlash = szDealStatePath.find_last_of("/\\");
    if (nSlash != std::string::npos)
        MakeDirectory(szDealStatePath.substr(0, nSlash).c_str());
    std::string szProblem;
    if (!ReplaceFileAtomically(szDealStatePath.c_str(), szText.data(), szText.size(), 0664, &szProblem) &&
        !bDealWriteFailureLogged) {
        bDealWriteFailureLogged = true;
        LogLine("question deals cannot be kept in %s: %s\n", szDealStatePath.c_str(), szProblem.c_str());
    }
}

uint32_t DealNext(const std::string& szPath, DealState* pDeal, const KbqFile& file)
{
    if (!pDeal->bLookedForSaved)
        TakeUpSavedDeal(szPath, file, pDeal);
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
    SaveDeal(szPath, *pDeal);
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
    const KbqQuestion& q = file.listQuestions[DealNext(szPath, &deal, file)];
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
    mapSaved.clear();
    szDealStatePath.clear();
    bDealWriteFailureLogged = false;
    mtDealRandom.seed(lSeed);
    bDealSeeded = true;
}

void KeepQuestionDealsIn(const char* szStatePath)
{
    szDealStatePath = szStatePath ? szStatePath : "";
    mapSaved.clear();
    bDealWriteFailureLogged = false;
    if (szDealStatePath.empty())
        return;
    // Never blocked on whatever else may stand there, nor made to read a
    // file of any size.
    PathKind kind = PATH_MISSING;
    long long lSize = 0;
    FILE* f = OpenRegularFile(szDealStatePath.c_str(), &kind, &lSize);
    if (!f && kind == PATH_MISSING)
        return;  // the first start
    std::string szText, szWhy = kind == PATH_OTHER ? "not a regular file" : "unreadable";
    if (f && lSize >= 0 && static_cast<unsigned long long>(lSize) <= QUESTION_DEAL_FILE_MOST) {
        szText.resize(static_cast<size_t>(lSize));
        szWhy = fread(szText.data(), 1, szText.size(), f) == szText.size() ? "" : "unreadable";
    } else if (f) {
        szWhy = "far too large to be one";
    }
    if (f)
        fclose(f);
    std::vector<SavedDeal> deals;
    if (!szWhy.empty() || !DecodeSavedDeals(szText, &deals, &szWhy)) {
        LogLine("question deal state %s ignored, every deal starts afresh: %s\n", szDealStatePath.c_str(),
                szWhy.c_str());
        return;
    }
    for (SavedDeal& deal : deals)
        mapSaved[deal.szPath] = std::move(deal);
}
