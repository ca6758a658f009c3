// credit-service: owns the machine's credit and bank and answers the game on
// 127.0.0.1:6667, every client at once, and only its own user and the users
// it is told to allow. Coins arrive through a control channel that
// only the same user can reach (credit-service --coin PENCE).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/credit_port.h"
#include "platform/net.h"
#include "platform/net_server.h"
#include "platform/peer_user.h"
#include "platform/service_notify.h"
#include "tools/credit_service/credit_ledger.h"
#include "tools/credit_service/service_loop.h"

namespace {

const char* const DEFAULT_STATE = QUIZ_DEFAULT_CREDIT_STATE;

struct Options
{
    std::string szState = DEFAULT_STATE;
    long lStartCredit = 0;
    uint16_t wPort = CREDIT_SERVICE_PORT;
    long lCoin = -1;
    std::vector<std::string> listAllowedNames;
};

void PrintUsage()
{
    fprintf(stderr,
            "usage: credit-service [--state FILE] [--credit PENCE] [--port PORT] [--allow-user NAME]...\n"
            "       credit-service [--state FILE] --coin PENCE\n"
            "  --state FILE       where credit and bank are kept (default %s)\n"
            "  --credit PENCE     the credit to start with when FILE does not exist yet (default 0, at most %ld)\n"
            "  --port PORT        the loopback port to serve (default 6667; tests use others)\n"
            "  --allow-user NAME  serve this user's connections too (only the service's own user is served\n"
            "                     otherwise); may be given more than once\n"
            "  --coin PENCE       insert coins into the running service that keeps FILE, as the service's own\n"
            "                     user; credit is kept at %ld or below. Exit 0: credited; 1: refused or no service;\n"
            "                     3: no answer, so whether the coins were credited is unknown; 4: refused to this\n"
            "                     user, nothing credited\n",
            DEFAULT_STATE, LEDGER_MAX_CREDIT, LEDGER_MAX_CREDIT);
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
        else if (arg == "--credit" && ParseAmount(value, &lAmount) && lAmount <= LEDGER_MAX_CREDIT)
            pOptions->lStartCredit = lAmount;
        else if (arg == "--coin" && ParseAmount(value, &lAmount) && lAmount > 0)
            pOptions->lCoin = lAmount;
        else if (arg == "--port" && ParseAmount(value, &lAmount) && lAmount > 0 && lAmount < 65536)
            pOptions->wPort = static_cast<uint16_t>(lAmount);
        else if (arg == "--allow-user")
            pOptions->listAllowedNames.push_back(value);
        else
            return false;
    }
    return true;
}

std::string MakeControlPath(const Options& options)
{
    return options.szState + ".ctl";
}

// How long the coin client waits for the service's answer. The service
// answers at once; it applies a coin only while its client still waits, so
// a client that gives up after this leaves no coin credited unseen.
const uint32_t COIN_ANSWER_MS = 30000;
const int COIN_OUTCOME_UNKNOWN = 3;
const int COIN_USER_NOT_ALLOWED = 4;

// The coin channel turned this user away, by its permissions or by the
// service's own check: nothing was credited.
int RefuseUser(const std::string& szControl)
{
    uint32_t lOwner;
    std::string szOwner = FindControlOwner(szControl.c_str(), &lOwner) ? "user " + NameUser(lOwner) : "own user";
    fprintf(stderr,
            "credit-service: coins refused: only the credit service's %s may insert coins, not %s; nothing was "
            "credited\n",
            szOwner.c_str(), NameUser(GetOwnUser()).c_str());
    return COIN_USER_NOT_ALLOWED;
}

// Sends coins to the running service; prints the new credit.
int SendCoins(const Options& options)
{
    std::string szControl = MakeControlPath(options);
    bool bNoPermission;
    int fd = ConnectLocalControl(szControl.c_str(), &bNoPermission);
    if (fd < 0 && bNoPermission)
        return RefuseUser(szControl);
    if (fd < 0) {
        fprintf(stderr, "credit-service: no running service keeps %s\n", options.szState.c_str());
        return 1;
    }
    std::string request = "COIN," + std::to_string(options.lCoin) + "\n";
    char reply[128];
    int n = 0;
    // A refusal may close the channel before the request is sent; its word
    // is read all the same.
    bool bSent = SendBytes(fd, request.data(), request.size());
    LineResult result = ReceiveLine(fd, reply, sizeof reply - 1, bSent ? COIN_ANSWER_MS : 0, &n);
    if (!bSent && (result != LINE_WHOLE || strncmp(reply, COIN_USER_REFUSED, 4) != 0))
        result = LINE_FAILED;
    CloseSocket(fd);
    if (result != LINE_WHOLE)
        n = 0;
    if (n > 0 && strncmp(reply, COIN_USER_REFUSED, 4) == 0)
        return RefuseUser(szControl);
    if (n > 0 && strncmp(reply, "FAIL", 4) == 0) {
        fprintf(stderr, "credit-service: the coins were refused (credit is kept at %.2f or below)\n",
                LEDGER_MAX_CREDIT / 100.0);
        return 1;
    }
    if (n <= 0 || strncmp(reply, "CTEL,", 5) != 0) {
        fprintf(stderr,
                "credit-service: no answer from the service: whether the coins were credited is unknown; check the "
                "credit on the machine's menu or in %s before inserting them again\n",
                options.szState.c_str());
        return COIN_OUTCOME_UNKNOWN;
    }
    reply[n] = '\0';
    long lCredit = atol(reply + 5);
    printf("inserted %.2f, credit now %.2f\n", options.lCoin / 100.0, lCredit / 100.0);
    return 0;
}

int Serve(const Options& options)
{
    CreditLedger ledger;
    std::string szProblem;
    if (!OpenLedger(&ledger, options.szState.c_str(), options.lStartCredit, &szProblem)) {
        fprintf(stderr, "credit-service: will not start with the state file %s: %s\n", options.szState.c_str(),
                szProblem.c_str());
        return 1;
    }
    ServiceSockets sockets;
    sockets.listAllowedUsers.push_back(GetOwnUser());
    for (const std::string& szName : options.listAllowedNames) {
        uint32_t lUid;
        if (!FindUserByName(szName.c_str(), &lUid)) {
            fprintf(stderr, "credit-service: there is no user %s to allow\n", szName.c_str());
            return 1;
        }
        sockets.listAllowedUsers.push_back(lUid);
    }
    sockets.nListen = ListenLoopback(options.wPort);
    if (sockets.nListen < 0) {
        fprintf(stderr, "credit-service: cannot listen on 127.0.0.1:%u\n", options.wPort);
        return 1;
    }
    sockets.nControlListen = ListenLocalControl(MakeControlPath(options).c_str());
    if (sockets.nControlListen < 0) {
        // Without it no coins could be inserted: better not to start at all.
        fprintf(stderr, "credit-service: cannot make the coin channel %s (a shorter --state path helps)\n",
                MakeControlPath(options).c_str());
        return 1;
    }
    fprintf(stderr, "credit-service: credit %.2f, bank %.2f, listening on 127.0.0.1:%u\n", ledger.lCredit / 100.0,
            ledger.lBank / 100.0, options.wPort);
    // The game may start now: both sockets take connections.
    if (!NotifyServiceReady())
        fprintf(stderr, "credit-service: cannot tell the service manager that the service is ready\n");
    RunServiceLoop(&ledger, sockets);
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
