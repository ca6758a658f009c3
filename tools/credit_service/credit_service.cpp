// credit-service: owns the machine's credit and bank and answers the game on
// 127.0.0.1:6667, one client at a time. Coins arrive through a control
// channel that only the same user can reach (credit-service --coin PENCE).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/net.h"
#include "platform/net_server.h"
#include "tools/credit_service/credit_ledger.h"

namespace {

const char* const DEFAULT_STATE = "build/run/data/credit.state";
const uint16_t DEFAULT_PORT = 6667;

struct Options
{
    std::string szState = DEFAULT_STATE;
    long lStartCredit = 0;
    uint16_t wPort = DEFAULT_PORT;
    long lCoin = -1;
};

void PrintUsage()
{
    fprintf(stderr,
            "usage: credit-service [--state FILE] [--credit PENCE] [--port PORT]\n"
            "       credit-service [--state FILE] --coin PENCE\n"
            "  --state FILE    where credit and bank are kept (default %s)\n"
            "  --credit PENCE  the credit to start with when FILE does not exist yet (default 0)\n"
            "  --port PORT     the loopback port to serve (default 6667; tests use others)\n"
            "  --coin PENCE    insert coins into the running service that keeps FILE\n",
            DEFAULT_STATE);
}

bool ParseOptions(int argc, char** argv, Options* pOptions)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc)
            return false;
        std::string value = argv[++i];
        long lAmount;
        if (arg == "--state")
            pOptions->szState = value;
        else if (arg == "--credit" && ParseAmount(value, &lAmount))
            pOptions->lStartCredit = lAmount;
        else if (arg == "--coin" && ParseAmount(value, &lAmount) && lAmount > 0)
            pOptions->lCoin = lAmount;
        else if (arg == "--port" && ParseAmount(value, &lAmount) && lAmount > 0 && lAmount < 65536)
            pOptions->wPort = static_cast<uint16_t>(lAmount);
        else
            return false;
    }
    return true;
}

std::string MakeControlPath(const Options& options)
{
    return options.szState + ".ctl";
}

// Sends coins to the running service; prints the new credit.
int SendCoins(const Options& options)
{
    int fd = ConnectLocalControl(MakeControlPath(options).c_str());
    if (fd < 0) {
        fprintf(stderr, "credit-service: no running service keeps %s\n", options.szState.c_str());
        return 1;
    }
    std::string request = "COIN," + std::to_string(options.lCoin) + "\n";
    char reply[128];
    int n = -1;
    if (SendBytes(fd, request.data(), request.size()))
        n = ReceiveLine(fd, reply, sizeof reply - 1, 2000);
    CloseSocket(fd);
    if (n <= 0 || strncmp(reply, "CTEL,", 5) != 0) {
        fprintf(stderr, "credit-service: the coins were refused\n");
        return 1;
    }
    reply[n] = '\0';
    long lCredit = atol(reply + 5);
    printf("inserted %.2f, credit now %.2f\n", options.lCoin / 100.0, lCredit / 100.0);
    return 0;
}

// Collects request lines from one connection's bytes. Over-long lines are
// answered with FAIL once and skipped to their end.
struct LineCollector
{
    std::string szLine;
    bool bOverlong = false;

    void Reset()
    {
        szLine.clear();
        bOverlong = false;
    }
};

// Feeds received bytes; returns false when the connection is to end.
bool FeedClient(CreditLedger* pLedger, LineCollector* pCollector, int nClient, const char* pData, int nSize)
{
    for (int i = 0; i < nSize; ++i) {
        char c = pData[i];
        if (c != '\n') {
            if (pCollector->szLine.size() < LEDGER_MAX_LINE + 1)
                pCollector->szLine.push_back(c);
            else
                pCollector->bOverlong = true;
            continue;
        }
        std::string line = pCollector->szLine;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        bool bOverlong = pCollector->bOverlong || line.size() > LEDGER_MAX_LINE;
        pCollector->Reset();
        bool bEnd = false;
        std::string reply = bOverlong ? std::string("FAIL\r\n") : AnswerRequest(pLedger, line, &bEnd);
        if (bEnd)
            return false;
        if (!SendBytes(nClient, reply.data(), reply.size()))
            return false;
    }
    return true;
}

// A coin client must not hold up the game's connection: it gets a short
// moment to say what it wants.
const uint32_t CONTROL_REQUEST_MS = 200;

void ServeControl(CreditLedger* pLedger, int nControl)
{
    char buf[128];
    int n = ReceiveLine(nControl, buf, sizeof buf - 1, CONTROL_REQUEST_MS);
    std::string reply = "FAIL\n";
    if (n > 0) {
        buf[n] = '\0';
        std::string line(buf);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        long lPence;
        if (line.rfind("COIN,", 0) == 0 && ParseAmount(line.substr(5), &lPence) && InsertCoins(pLedger, lPence))
            reply = "CTEL," + std::to_string(pLedger->lCredit) + "\n";
    }
    SendBytes(nControl, reply.data(), reply.size());
}

int Serve(const Options& options)
{
    CreditLedger ledger;
    if (!OpenLedger(&ledger, options.szState.c_str(), options.lStartCredit)) {
        fprintf(stderr, "credit-service: cannot read or make %s\n", options.szState.c_str());
        return 1;
    }
    int nListen = ListenLoopback(options.wPort);
    if (nListen < 0) {
        fprintf(stderr, "credit-service: cannot listen on 127.0.0.1:%u\n", options.wPort);
        return 1;
    }
    int nControlListen = ListenLocalControl(MakeControlPath(options).c_str());
    if (nControlListen < 0) {
        // Without it no coins could be inserted: better not to start at all.
        fprintf(stderr, "credit-service: cannot make the coin channel %s (a shorter --state path helps)\n",
                MakeControlPath(options).c_str());
        return 1;
    }
    fprintf(stderr, "credit-service: credit %.2f, bank %.2f, listening on 127.0.0.1:%u\n", ledger.lCredit / 100.0,
            ledger.lBank / 100.0, options.wPort);

    int nClient = -1;
    LineCollector collector;
    for (;;) {
        // While a client is connected, new ones wait in the backlog.
        int fds[2] = {nClient >= 0 ? nClient : nListen, nControlListen};
        int which = WaitReadable(fds, 2, -1);
        if (which == 1) {
            int nControl = AcceptSameUser(nControlListen);
            if (nControl >= 0) {
                ServeControl(&ledger, nControl);
                CloseSocket(nControl);
            }
            continue;
        }
        if (which != 0)
            continue;
        if (nClient < 0) {
            nClient = AcceptClient(nListen);
            collector.Reset();
            continue;
        }
        char buf[4096];
        int n = ReceiveSome(nClient, buf, sizeof buf);
        // A client gone mid-line leaves its partial request unanswered.
        if (n <= 0 || !FeedClient(&ledger, &collector, nClient, buf, n)) {
            CloseSocket(nClient);
            nClient = -1;
            collector.Reset();
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        PrintUsage();
        return 2;
    }
    if (options.lCoin > 0)
        return SendCoins(options);
    return Serve(options);
}
