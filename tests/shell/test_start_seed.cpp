// The start seed, taken as a fresh start of the machine takes it: in a new
// process whose own clock has not been read yet.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "shell/start_seed.h"

namespace {

// The seed a new process makes, read back through a pipe.
uint32_t SeedOfANewProcess()
{
    int fds[2];
    if (pipe(fds) != 0)
        return 0;
    pid_t child = fork();
    if (child == 0) {
        uint32_t lSeed = MakeStartSeed();
        ssize_t nIgnored = write(fds[1], &lSeed, sizeof lSeed);
        (void)nIgnored;
        _exit(0);
    }
    close(fds[1]);
    uint32_t lSeed = 0;
    ssize_t nRead = read(fds[0], &lSeed, sizeof lSeed);
    close(fds[0]);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(static_cast<ssize_t>(sizeof lSeed), nRead);
    return lSeed;
}

TEST(StartSeed, EveryStartGetsADifferentSeed)
{
    std::set<uint32_t> seeds;
    const int STARTS = 10;
    for (int i = 0; i < STARTS; ++i) {
        seeds.insert(SeedOfANewProcess());
        usleep(3000);  // starts a few milliseconds apart
    }
    EXPECT_EQ(static_cast<size_t>(STARTS), seeds.size());
}

}  // namespace
