#include "tools/simulate/fleet.h"

#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

// What a machine sends back ahead of its rows. Parent and child are the
// same program, so the rows travel as they lie in memory.
struct MachineHeader
{
    uint32_t lSeed;
    float fStartBalance;
    int nEndBand;
    long long llPrizesOnWire;
    double fWallSeconds;
    PlayerCounts counts;
    size_t nRows;
};

struct Child
{
    int nMachine;
    pid_t pid;
    int fd;
    std::vector<char> data;
};

bool WriteAll(int fd, const void* pData, size_t nBytes)
{
    const char* p = static_cast<const char*>(pData);
    while (nBytes > 0) {
        ssize_t n = write(fd, p, nBytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        nBytes -= static_cast<size_t>(n);
    }
    return true;
}

// In the child: play the machine, send it, and end without running the
// parent's exit handlers.
[[noreturn]] void PlayInChild(int nMachine, int fd, const std::function<bool(int, SimulationRun*)>& fnPlay)
{
    SimulationRun run{};
    if (!fnPlay(nMachine, &run))
        _exit(1);
    MachineHeader header{run.lSeed,        run.fStartBalance, run.nEndBand,   run.llPrizesOnWire,
                         run.fWallSeconds, run.counts,        run.rows.size()};
    bool bSent =
        WriteAll(fd, &header, sizeof header) && WriteAll(fd, run.rows.data(), run.rows.size() * sizeof(GameRow));
    _exit(bSent ? 0 : 1);
}

bool StartChild(int nMachine, const std::function<bool(int, SimulationRun*)>& fnPlay, std::vector<Child>* pChildren)
{
    int fds[2];
    if (pipe(fds) != 0) {
        fprintf(stderr, "simulate: no pipe for machine %d: %s\n", nMachine, strerror(errno));
        return false;
    }
    // What the parent has buffered must not be written by the child too.
    fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        fprintf(stderr, "simulate: cannot start machine %d: %s\n", nMachine, strerror(errno));
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        for (const Child& other : *pChildren)
            close(other.fd);
        PlayInChild(nMachine, fds[1], fnPlay);
    }
    close(fds[1]);
    pChildren->push_back({nMachine, pid, fds[0], {}});
    return true;
}

// A machine's process has closed its pipe: its exit and what it sent.
bool FinishChild(Child& child, SimulationRun* pRun)
{
    close(child.fd);
    int nStatus = 0;
    while (waitpid(child.pid, &nStatus, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(nStatus) || WEXITSTATUS(nStatus) != 0) {
        fprintf(stderr, "simulate: machine %d failed\n", child.nMachine);
        return false;
    }
    MachineHeader header;
    if (child.data.size() < sizeof header) {
        fprintf(stderr, "simulate: machine %d sent nothing\n", child.nMachine);
        return false;
    }
    memcpy(&header, child.data.data(), sizeof header);
    if (child.data.size() != sizeof header + header.nRows * sizeof(GameRow)) {
        fprintf(stderr, "simulate: machine %d sent %zu bytes for %zu games\n", child.nMachine, child.data.size(),
                header.nRows);
        return false;
    }
    pRun->lSeed = header.lSeed;
    pRun->fStartBalance = header.fStartBalance;
    pRun->nEndBand = header.nEndBand;
    pRun->llPrizesOnWire = header.llPrizesOnWire;
    pRun->fWallSeconds = header.fWallSeconds;
    pRun->counts = header.counts;
    pRun->rows.resize(header.nRows);
    memcpy(pRun->rows.data(), child.data.data() + sizeof header, header.nRows * sizeof(GameRow));
    return true;
}

void StopChildren(std::vector<Child>* pChildren)
{
    for (Child& child : *pChildren) {
        kill(child.pid, SIGTERM);
        close(child.fd);
        waitpid(child.pid, nullptr, 0);
    }
    pChildren->clear();
}

}  // namespace

int CountUsableProcessors()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

bool RunFleet(int nMachines, int nProcesses, const std::function<bool(int nMachine, SimulationRun* pRun)>& fnPlay,
              std::vector<SimulationRun>* pRuns)
{
    pRuns->assign(static_cast<size_t>(nMachines), SimulationRun{});
    std::vector<Child> children;
    int nNext = 0;
    while (nNext < nMachines || !children.empty()) {
        while (nNext < nMachines && static_cast<int>(children.size()) < nProcesses) {
            if (!StartChild(nNext, fnPlay, &children)) {
                StopChildren(&children);
                return false;
            }
            ++nNext;
        }
        std::vector<pollfd> fds;
        for (const Child& child : children)
            fds.push_back({child.fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            fprintf(stderr, "simulate: poll: %s\n", strerror(errno));
            StopChildren(&children);
            return false;
        }
        // Read what is there; a machine whose pipe has ended is finished.
        for (size_t i = children.size(); i-- > 0;) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            Child& child = children[i];
            char buffer[1 << 16];
            ssize_t n = read(child.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n > 0) {
                child.data.insert(child.data.end(), buffer, buffer + n);
                continue;
            }
            bool bDone = FinishChild(child, &(*pRuns)[static_cast<size_t>(child.nMachine)]);
            children.erase(children.begin() + static_cast<long>(i));
            if (!bDone) {
                StopChildren(&children);
                return false;
            }
        }
    }
    return true;
}
