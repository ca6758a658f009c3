// The game as a process: exit codes, log and the last word on the wire.
// The idle end, 30 s of the menu, runs in-process at virtual time
// (test_machine_run).
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/runtime_sandbox.h"
#include "tests/support/scripted_credit_server.h"

namespace {

const std::string GAME = std::string(QUIZ_CHECK_RUN) + "/quizzer";

class ExitCodeTest : public ::testing::Test
{
protected:
    // Runs the game in the temporary folder with a headless display and
    // audio; returns its exit status as the host sees it. With no video
    // driver named the game has no display at all.
    int RunGame(const char* szVideoDriver = "offscreen", bool bAsOtherUser = false, const std::string& program = GAME)
    {
        pid_t pid = fork();
        if (pid == 0) {
            // Root ignores folder permissions: run as nobody to meet them.
            if (bAsOtherUser && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                _exit(125);
            if (chdir(dir.c_str()) != 0)
                _exit(126);
            if (szVideoDriver) {
                setenv("SDL_VIDEODRIVER", szVideoDriver, 1);
            } else {
                unsetenv("SDL_VIDEODRIVER");
                unsetenv("DISPLAY");
                unsetenv("WAYLAND_DISPLAY");
            }
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1000 - WTERMSIG(status);
    }

    bool Exists(const std::string& rel)
    {
        struct stat st;
        return stat((dir + "/" + rel).c_str(), &st) == 0;
    }

    // The run's own files (data, logs) stay here; the runtime tree is linked in.
    RuntimeSandbox sandbox{false};
    const std::string dir = sandbox.Path();
};

TEST_F(ExitCodeTest, NoServiceListening)
{
    {
        ScriptedCreditServer probe(6667);
        if (probe.Port() == 0)
            GTEST_SKIP() << "something else is listening on port 6667";
    }
    EXPECT_EQ(2, RunGame());
    EXPECT_FALSE(Exists("~system")) << "nothing is written before the log directories";
}

TEST_F(ExitCodeTest, WindowFailureEndsWithMinusOneAndSendsNothing)
{
    ScriptedCreditServer server(6667);
    if (server.Port() == 0)
        GTEST_SKIP() << "something else is listening on port 6667";
    server.UseModel(0, 0);
    EXPECT_EQ(255, RunGame("no-such-video-driver")) << "-1 reaches the host as 255";
    // No display: the game must not run unseen off screen. (A KMS screen
    // could show it, so that needs a machine without one.)
    if (access("/dev/dri/card0", F_OK) != 0)
        EXPECT_EQ(255, RunGame(nullptr));
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(ExitCodeTest, UnwritableFolderEndsWithZeroAndNoTerm)
{
    ScriptedCreditServer server(6667);
    if (server.Port() == 0)
        GTEST_SKIP() << "something else is listening on port 6667";
    server.UseModel(0, 0);
    // The other user runs its own copy, whatever the permissions of the
    // folders above the build tree.
    std::string copy = "cp '" + GAME + "' '" + dir + "/quizzer' && chmod 755 '" + dir + "/quizzer'";
    ASSERT_EQ(0, system(copy.c_str()));
    ASSERT_EQ(0, chmod(dir.c_str(), 0555));
    EXPECT_EQ(0, RunGame("offscreen", true, dir + "/quizzer"));
    ASSERT_TRUE(server.WaitForHangUp()) << "the game connects before it makes its folders";
    EXPECT_TRUE(server.Requests().empty()) << "no TERM before the log exists";
    EXPECT_FALSE(Exists("~system"));
}

}  // namespace
