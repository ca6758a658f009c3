// An in-process credit service for tests: listens on a free loopback port,
// records every request line it receives and answers from a script or from
// a simple credit and bank model.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ScriptedCreditServer
{
public:
    // A reply for one request line (without its line end); return the
    // bytes to send (may be empty to send nothing, or several pieces). It
    // runs with the server locked: it must not call the server back.
    using Responder = std::function<std::vector<std::string>(const std::string& request)>;

    ScriptedCreditServer();
    // Listens on a given loopback port (0: any free one); Port() is 0 when
    // that port could not be had.
    explicit ScriptedCreditServer(uint16_t wListenPort);
    ~ScriptedCreditServer();

    uint16_t Port() const { return wPort; }

    // Answers like a real service: CGET, BGET, CUSE, CADD, BADD against
    // the credit and bank below; TERM is recorded and not answered.
    void UseModel(int lCredit, int lBank);
    void SetCredit(int lCredit);
    void SetBank(int lBank);
    int Credit();
    int Bank();
    // Replaces the model with a responder.
    void UseResponder(Responder fnResponder);
    // Refuses CUSE with FAIL while true.
    void RefuseStakes(bool bRefuse);
    // Holds back the answer to the next request for this long.
    void DelayNextReply(int lMs);
    // Every request that begins with szPrefix is answered lDelayMs late, and
    // with szReply instead of the model's answer (and without its effect)
    // when szReply is not empty.
    void ScriptRequests(const std::string& szPrefix, int lDelayMs, const std::string& szReply);
    // Replies held back by a delay that have been sent since the start.
    int LateRepliesSent();

    // Every request line received so far, without line ends, in order.
    std::vector<std::string> Requests();
    // How many of them were szLine, without copying them all (a touch
    // source may ask on every poll).
    int CountRequests(const std::string& szLine);
    void ClearRequests();
    // Waits until a client's connection has ended (closed by the client, or
    // by DropClient), so that every line it sent has been read; false when
    // none did within lMs.
    bool WaitForHangUp(int lMs = 10000);
    // Closes the current client connection from the server side.
    void DropClient();
    // As a killed service: the connection ends and no new one is accepted.
    void Kill();
    // Points the game's credit link at this server.
    void Attach();
    // Answers the game's credit link in-process instead (before the link's
    // socket is made): each request on the game's thread as it is sent,
    // each answer arriving its delay later on the platform clock, so that
    // under a virtual clock a late or missing answer costs virtual time
    // only. Kill and DropClient then end that connection; WaitForHangUp is
    // not needed (every request is seen as it is sent).
    void AttachInProcess();

private:
    void Serve();
    std::vector<std::string> Answer(const std::string& request);
    // Notes a request and gives the pieces of its answer and their delay.
    std::vector<std::string> TakeRequest(const std::string& request, int* plDelayMs);
    std::string AnswerInProcess(const std::string& request);

    int nListen = -1;
    int nClient = -1;
    uint16_t wPort = 0;
    bool bStop = false;
    bool bRefuseStakes = false;
    int lNextReplyDelayMs = 0;
    std::string szScriptedPrefix;
    int lScriptedDelayMs = 0;
    std::string szScriptedReply;
    int nLateRepliesSent = 0;
    bool bKilled = false;
    int lCredit = 0;
    int lBank = 0;
    Responder fnResponder;
    std::vector<std::string> listRequests;
    std::map<std::string, int> countByRequest;
    int nHangUps = 0;
    bool bInProcess = false;
    // When the late answers given in-process arrive, on the platform clock.
    std::vector<uint32_t> listLateDue;
    std::mutex mutex;
    std::condition_variable hungUp;
    std::thread thread;
};
