#include "credit/owed_payments.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "log/event_log.h"
#include "platform/files.h"
#include "records/record_file.h"

std::vector<OwedPayment> listOwedPayments;

namespace {

const char* const KIND_NAMES[] = {"prize", "stake-back", "stake"};

const char* RequestNameOf(const OwedPayment& payment)
{
    return payment.kind == OWED_STAKE_IN_DOUBT ? "CUSE" : payment.bToBank ? "BADD" : "CADD";
}

bool ParseOwedLine(const std::string& szLine, OwedPayment* pPayment)
{
    char szKind[16], szName[8], szState[8];
    int lAmount = 0, lBefore = 0, lGamesPaid = -1;
    int nFields =
        sscanf(szLine.c_str(), "%15s %7s %d %7s %d %d", szKind, szName, &lAmount, szState, &lBefore, &lGamesPaid);
    if (nFields < 4 || lAmount <= 0)
        return false;
    if (strcmp(szKind, KIND_NAMES[OWED_PRIZE]) == 0)
        pPayment->kind = OWED_PRIZE;
    else if (strcmp(szKind, KIND_NAMES[OWED_STAKE_BACK]) == 0)
        pPayment->kind = OWED_STAKE_BACK;
    else if (strcmp(szKind, KIND_NAMES[OWED_STAKE_IN_DOUBT]) == 0)
        pPayment->kind = OWED_STAKE_IN_DOUBT;
    else
        return false;
    pPayment->bToBank = szName[0] == 'B';
    if (strcmp(szName, RequestNameOf(*pPayment)) != 0)
        return false;
    pPayment->lAmount = lAmount;
    bool bStake = pPayment->kind == OWED_STAKE_IN_DOUBT;
    if (strcmp(szState, "due") == 0 && nFields == 4) {
        pPayment->bSent = false;
        pPayment->lBefore = 0;
        pPayment->lGamesPaid = -1;
        return !bStake;
    }
    if (strcmp(szState, "sent") == 0 && nFields == (bStake ? 6 : 5)) {
        pPayment->bSent = true;
        pPayment->lBefore = lBefore;
        pPayment->lGamesPaid = lGamesPaid;
        return true;
    }
    return false;
}

}  // namespace

void FormatOwedRequest(const OwedPayment& payment, char* szRequest, int nSize)
{
    snprintf(szRequest, static_cast<size_t>(nSize), "%s,%d", RequestNameOf(payment), payment.lAmount);
}

void ReadOwedPayments()
{
    listOwedPayments.clear();
    std::vector<uint8_t> data;
    if (FindPathKind(OWED_PAYMENTS_PATH) == PATH_MISSING || GetFileSize(OWED_PAYMENTS_PATH) == 0)
        return;  // nothing owed
    if (!ReadWholeFile(OWED_PAYMENTS_PATH, &data)) {
        LogLine("error - owed payments file %s cannot be read: settle it by hand\n", OWED_PAYMENTS_PATH);
        return;
    }
    std::string szText(data.begin(), data.end());
    size_t nAt = 0;
    while (nAt < szText.size()) {
        size_t nEnd = szText.find('\n', nAt);
        if (nEnd == std::string::npos)
            nEnd = szText.size();
        std::string szLine = szText.substr(nAt, nEnd - nAt);
        nAt = nEnd + 1;
        if (szLine.empty())
            continue;
        OwedPayment payment{};
        if (ParseOwedLine(szLine, &payment)) {
            payment.bOwedLogged = true;
            listOwedPayments.push_back(payment);
            char szRequest[32];
            FormatOwedRequest(payment, szRequest, sizeof szRequest);
            LogLine("%s of %d pence %s from before the start (request %s)\n",
                    payment.kind == OWED_PRIZE        ? "prize payment"
                    : payment.kind == OWED_STAKE_BACK ? "stake given back"
                                                      : "stake",
                    payment.lAmount, payment.kind == OWED_STAKE_IN_DOUBT ? "in doubt" : "owed", szRequest);
        } else {
            LogLine("error - owed payments file %s holds a line not understood, settle it by hand: %.200s\n",
                    OWED_PAYMENTS_PATH, szLine.c_str());
        }
    }
}

bool SaveOwedPayments()
{
    std::string szText;
    for (const OwedPayment& payment : listOwedPayments) {
        char szLine[96];
        snprintf(szLine, sizeof szLine, "%s %s %d %s", KIND_NAMES[payment.kind], RequestNameOf(payment),
                 payment.lAmount, payment.bSent ? "sent" : "due");
        szText += szLine;
        if (payment.bSent) {
            szText += ' ';
            szText += std::to_string(payment.lBefore);
        }
        if (payment.bSent && payment.kind == OWED_STAKE_IN_DOUBT) {
            szText += ' ';
            szText += std::to_string(payment.lGamesPaid);
        }
        szText += '\n';
    }
    MakeDirectory(RECORD_FILE_DIR);
    std::string szProblem;
    if (ReplaceFileAtomically(OWED_PAYMENTS_PATH, szText.data(), szText.size(), 0664, &szProblem))
        return true;
    LogLine("error - owed payments file %s not written: %s\n", OWED_PAYMENTS_PATH, szProblem.c_str());
    return false;
}
