#include "tests/support/scripted_credit_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "credit/credit_link.h"
#include "platform/clock.h"
#include "room/virtual/machine_room.h"

namespace {

// The pieces of a split reply go this far apart.
const uint32_t SPLIT_REPLY_GAP_MS = 50;

}  // namespace

ScriptedCreditServer::ScriptedCreditServer() : ScriptedCreditServer(0) {}

ScriptedCreditServer::ScriptedCreditServer(uint16_t wListenPort)
{
    nListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(nListen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(wListenPort);
    if (bind(nListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        wPort = 0;
        thread = std::thread([] {});
        return;
    }
    socklen_t len = sizeof addr;
    getsockname(nListen, reinterpret_cast<sockaddr*>(&addr), &len);
    wPort = ntohs(addr.sin_port);
    listen(nListen, 4);
    thread = std::thread([this] { Serve(); });
}

ScriptedCreditServer::~ScriptedCreditServer()
{
    if (bInProcess)
        UseInProcessLoopbackService(nullptr);
    {
        std::lock_guard<std::mutex> lock(mutex);
        bStop = true;
    }
    thread.join();
    if (nClient >= 0)
        close(nClient);
    if (nListen >= 0)
        close(nListen);
}

void ScriptedCreditServer::UseModel(int credit, int bank)
{
    std::lock_guard<std::mutex> lock(mutex);
    fnResponder = nullptr;
    lCredit = credit;
    lBank = bank;
}

void ScriptedCreditServer::SetCredit(int credit)
{
    std::lock_guard<std::mutex> lock(mutex);
    lCredit = credit;
}

void ScriptedCreditServer::SetBank(int bank)
{
    std::lock_guard<std::mutex> lock(mutex);
    lBank = bank;
}

int ScriptedCreditServer::Credit()
{
    std::lock_guard<std::mutex> lock(mutex);
    return lCredit;
}

int ScriptedCreditServer::Bank()
{
    std::lock_guard<std::mutex> lock(mutex);
    return lBank;
}

void ScriptedCreditServer::UseResponder(Responder fn)
{
    std::lock_guard<std::mutex> lock(mutex);
    fnResponder = std::move(fn);
}

void ScriptedCreditServer::RefuseStakes(bool bRefuse)
{
    std::lock_guard<std::mutex> lock(mutex);
    bRefuseStakes = bRefuse;
}

void ScriptedCreditServer::DelayNextReply(int lMs)
{
    std::lock_guard<std::mutex> lock(mutex);
    lNextReplyDelayMs = lMs;
}

void ScriptedCreditServer::ScriptRequests(const std::string& szPrefix, int lDelayMs, const std::string& szReply)
{
    std::lock_guard<std::mutex> lock(mutex);
    szScriptedPrefix = szPrefix;
    lScriptedDelayMs = lDelayMs;
    szScriptedReply = szReply;
}

int ScriptedCreditServer::LateRepliesSent()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!bInProcess)
        return nLateRepliesSent;
    uint32_t tNow = IsClockVirtual() ? PeekVirtualClock() : ReadClockMs();
    return static_cast<int>(
        std::count_if(listLateDue.begin(), listLateDue.end(), [tNow](uint32_t t) { return HasClockReached(tNow, t); }));
}

std::vector<std::string> ScriptedCreditServer::Requests()
{
    std::lock_guard<std::mutex> lock(mutex);
    return listRequests;
}

int ScriptedCreditServer::CountRequests(const std::string& szLine)
{
    std::lock_guard<std::mutex> lock(mutex);
    auto it = countByRequest.find(szLine);
    return it == countByRequest.end() ? 0 : it->second;
}

void ScriptedCreditServer::ClearRequests()
{
    std::lock_guard<std::mutex> lock(mutex);
    listRequests.clear();
    countByRequest.clear();
}

bool ScriptedCreditServer::WaitForHangUp(int lMs)
{
    std::unique_lock<std::mutex> lock(mutex);
    return hungUp.wait_for(lock, std::chrono::milliseconds(lMs), [this] { return nHangUps > 0; });
}

void ScriptedCreditServer::DropClient()
{
    if (bInProcess) {
        EndInProcessConnection(false);
        return;
    }
    // Only shut down: the serving thread sees the end and closes the socket,
    // so its number cannot be reused while that thread still waits on it.
    std::lock_guard<std::mutex> lock(mutex);
    if (nClient >= 0)
        shutdown(nClient, SHUT_RDWR);
}

void ScriptedCreditServer::Kill()
{
    if (bInProcess) {
        EndInProcessConnection(true);
        return;
    }
    std::lock_guard<std::mutex> lock(mutex);
    bKilled = true;
    if (nClient >= 0)
        shutdown(nClient, SHUT_RDWR);
    // Connections are refused from now on; the serving thread closes both
    // sockets itself, so that their numbers are not reused while it waits
    // on them.
    shutdown(nListen, SHUT_RDWR);
}

void ScriptedCreditServer::Attach()
{
    SetCreditPort(wPort);
}

void ScriptedCreditServer::AttachInProcess()
{
    bInProcess = true;
    UseInProcessLoopbackService([this](const std::string& request) { return AnswerInProcess(request); });
}

std::vector<std::string> ScriptedCreditServer::TakeRequest(const std::string& request, int* plDelayMs)
{
    std::lock_guard<std::mutex> lock(mutex);
    listRequests.push_back(request);
    ++countByRequest[request];
    bool bScripted = !szScriptedPrefix.empty() && request.rfind(szScriptedPrefix, 0) == 0;
    *plDelayMs = lNextReplyDelayMs + (bScripted ? lScriptedDelayMs : 0);
    lNextReplyDelayMs = 0;
    return bScripted && !szScriptedReply.empty() ? std::vector<std::string>{szScriptedReply} : Answer(request);
}

std::string ScriptedCreditServer::AnswerInProcess(const std::string& request)
{
    int lDelayMs;
    std::vector<std::string> pieces = TakeRequest(request, &lDelayMs);
    uint32_t tNow = IsClockVirtual() ? PeekVirtualClock() : ReadClockMs();
    for (size_t i = 0; i < pieces.size(); ++i)
        SendFromInProcessService(pieces[i], static_cast<uint32_t>(lDelayMs) + SPLIT_REPLY_GAP_MS * i);
    if (lDelayMs > 0 && !pieces.empty()) {
        std::lock_guard<std::mutex> lock(mutex);
        listLateDue.push_back(tNow + static_cast<uint32_t>(lDelayMs));
    }
    return "";
}

std::vector<std::string> ScriptedCreditServer::Answer(const std::string& request)
{
    // Called with the mutex held.
    if (fnResponder)
        return fnResponder(request);
    auto amount = [&]() { return atoi(request.c_str() + 5); };
    if (request == "CGET")
        return {"CTEL," + std::to_string(lCredit) + "\r\n"};
    if (request == "BGET")
        return {"BTEL," + std::to_string(lBank) + "\r\n"};
    if (request.rfind("CUSE,", 0) == 0) {
        int a = amount();
        if (bRefuseStakes || a < 0 || a > lCredit + lBank)
            return {"FAIL\r\n"};
        int fromCredit = a < lCredit ? a : lCredit;
        lCredit -= fromCredit;
        lBank -= a - fromCredit;
        return {"CTEL," + std::to_string(lCredit) + "\r\n"};
    }
    if (request.rfind("CADD,", 0) == 0) {
        lCredit += amount();
        return {"CTEL," + std::to_string(lCredit) + "\r\n"};
    }
    if (request.rfind("BADD,", 0) == 0) {
        lBank += amount();
        return {"BTEL," + std::to_string(lBank) + "\r\n"};
    }
    if (request == "TERM")
        return {};
    return {"FAIL\r\n"};
}

void ScriptedCreditServer::Serve()
{
    std::string pending;
    for (;;) {
        int client;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (bStop)
                return;
            client = nClient;
            if (client < 0 && bKilled) {
                // Nothing more to serve; wait for the end.
                if (nListen >= 0)
                    close(nListen);
                nListen = -1;
                client = -2;
            }
        }
        if (client == -2) {
            usleep(20000);
            continue;
        }
        pollfd pfd{client >= 0 ? client : nListen, POLLIN, 0};
        if (poll(&pfd, 1, 20) <= 0)
            continue;
        if (client < 0) {
            int c = accept4(nListen, nullptr, nullptr, SOCK_CLOEXEC);
            std::lock_guard<std::mutex> lock(mutex);
            nClient = c;
            pending.clear();
            continue;
        }
        char buf[4096];
        ssize_t n = recv(client, buf, sizeof buf, 0);
        if (n <= 0) {
            std::lock_guard<std::mutex> lock(mutex);
            if (nClient == client) {
                close(nClient);
                nClient = -1;
            }
            ++nHangUps;
            hungUp.notify_all();
            continue;
        }
        pending.append(buf, static_cast<size_t>(n));
        size_t eol;
        while ((eol = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, eol);
            pending.erase(0, eol + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            int lDelayMs;
            std::vector<std::string> pieces = TakeRequest(line, &lDelayMs);
            if (lDelayMs > 0)
                usleep(static_cast<useconds_t>(lDelayMs) * 1000);
            for (size_t i = 0; i < pieces.size(); ++i) {
                send(client, pieces[i].data(), pieces[i].size(), MSG_NOSIGNAL);
                if (i + 1 < pieces.size())
                    usleep(SPLIT_REPLY_GAP_MS * 1000);  // lets a split reply arrive in two pieces
            }
            if (lDelayMs > 0) {
                std::lock_guard<std::mutex> lock(mutex);
                ++nLateRepliesSent;
            }
        }
    }
}
