// The real game under Xvfb: the menu shows credit and bank in their boxes.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/runtime_sandbox.h"
#include "tests/support/scripted_credit_server.h"

namespace {

const std::string GAME = std::string(QUIZ_CHECK_RUN) + "/quizzer";

pid_t Spawn(const std::vector<std::string>& args, const std::string& dir, const char* szDisplay)
{
    pid_t pid = fork();
    if (pid == 0) {
        if (!dir.empty() && chdir(dir.c_str()) != 0)
            _exit(126);
        if (szDisplay)
            setenv("DISPLAY", szDisplay, 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Reads a PPM screenshot; false when it could not be taken.
bool TakeScreenshot(const char* szDisplay, const std::string& path, int* pW, int* pH, std::vector<unsigned char>* pRgb)
{
    std::string cmd = std::string("import -display ") + szDisplay + " -window root -depth 8 " + path + " 2>/dev/null";
    if (system(cmd.c_str()) != 0)
        return false;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    int maxval = 0;
    bool bOk = fscanf(f, "P6 %d %d %d", pW, pH, &maxval) == 3 && maxval == 255;
    fgetc(f);
    pRgb->resize(static_cast<size_t>(*pW) * *pH * 3);
    bOk = bOk && fread(pRgb->data(), 1, pRgb->size(), f) == pRgb->size();
    fclose(f);
    return bOk;
}

int CountWhite(const std::vector<unsigned char>& rgb, int w, int left, int top, int right, int bottom)
{
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            if (p[0] > 235 && p[1] > 235 && p[2] > 235)
                ++n;
        }
    return n;
}

TEST(MenuScreenshot, CreditAndBankAmountsShowInTheirBoxes)
{
    if (system("command -v Xvfb >/dev/null && command -v import >/dev/null") != 0)
        GTEST_SKIP() << "Xvfb or imagemagick missing";
    ScriptedCreditServer server(6667);
    if (server.Port() == 0)
        GTEST_SKIP() << "something else is listening on port 6667";
    RuntimeSandbox sandbox(false);
    ASSERT_TRUE(sandbox.HasRuntimeTree());

    // Xvfb picks a free display itself and tells us which.
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    pid_t xvfb = fork();
    if (xvfb == 0) {
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // The number comes in one write and its newline in another: read up to
    // the newline, for a pipe closed in between makes Xvfb's second write
    // fail, and Xvfb stops.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    std::string display = ":" + number;
    const char* szDisplay = display.c_str();

    int w = 0, h = 0;
    std::vector<unsigned char> blank, shown;
    server.UseModel(0, 0);
    pid_t game = Spawn({GAME}, sandbox.Path(), szDisplay);
    // The loading screen and the fade come first: wait for the menu's ink.
    bool bBlank = false, bShown = false;
    for (int i = 0; i < 60 && !bBlank; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        bBlank = TakeScreenshot(szDisplay, sandbox.Path() + "/blank.ppm", &w, &h, &blank) &&
                 CountWhite(blank, w, 673, 40, 769, 71) > 20;
    }
    server.SetCredit(1250);
    server.SetBank(370);
    for (int i = 0; i < 20 && !bShown; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        bShown = TakeScreenshot(szDisplay, sandbox.Path() + "/menu.ppm", &w, &h, &shown) &&
                 CountWhite(shown, w, 673, 40, 769, 71) > CountWhite(blank, w, 673, 40, 769, 71);
    }
    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);

    ASSERT_TRUE(bBlank && bShown) << "no screenshot";
    ASSERT_EQ(800, w);
    ASSERT_EQ(600, h);
    // "0.00" against "12.50" and "3.70": more white where the amounts grew.
    int nCreditBlank = CountWhite(blank, w, 673, 40, 769, 71);
    int nCreditShown = CountWhite(shown, w, 673, 40, 769, 71);
    int nBankShown = CountWhite(shown, w, 32, 40, 128, 71);
    EXPECT_GT(nCreditBlank, 20) << "0.00 is drawn in the credit box";
    EXPECT_GT(nCreditShown, nCreditBlank) << "12.50 needs more ink than 0.00";
    EXPECT_GT(nBankShown, 20) << "3.70 is drawn in the bank box";
    EXPECT_LT(CountWhite(shown, w, 200, 100, 600, 400), 400 * 300 / 2) << "the menu picture, not a white screen";
}

}  // namespace
