// The menu as the player sees it: the credit and bank boxes in the frames
// the machine shows, in-process; and once, the real game under Xvfb.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "menus/main_menu.h"
#include "presentation/display.h"
#include "presentation/surface.h"
#include "presentation/text.h"
#include "room/virtual/machine_room.h"
#include "tests/menus/menu_fixture.h"
#include "tests/support/runtime_sandbox.h"
#include "tests/support/scripted_credit_server.h"

namespace {

// Where each amount is written, white on its box.
const TextRect CREDIT_TEXT = {673, 40, 769, 71};
const TextRect BANK_TEXT = {32, 40, 128, 71};
const uint32_t WHITE = 0xFFFFFF;
const int MAIN_MENU_X = 60, MAIN_MENU_Y = 500;

using Frame = std::vector<uint32_t>;  // 800 x 600, 0xRRGGBB

Frame CopyFrame(const void* pPixels, int nPitch, int nBpp)
{
    Frame frame(800 * 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            uint8_t r, g, b;
            const uint8_t* p = static_cast<const uint8_t*>(pPixels) + y * nPitch + x * GetBytesPerPixel(nBpp);
            ReadPixelRgb(p, nBpp, &r, &g, &b);
            frame[y * 800 + x] = (static_cast<uint32_t>(r) << 16) | (g << 8) | b;
        }
    return frame;
}

// The pixels of a box that are wholly white: the cores of the glyphs.
std::vector<int> FindWhite(const Frame& frame, const TextRect& box)
{
    std::vector<int> at;
    for (int y = box.lTop; y < box.lBottom; ++y)
        for (int x = box.lLeft; x < box.lRight; ++x)
            if (frame[y * 800 + x] == WHITE)
                at.push_back(y * 800 + x);
    return at;
}

// What szAmount looks like in the box: the menu font, white, centred, on a
// cleared screen.
std::vector<int> DrawExpectedAmount(const char* szAmount, TextRect box)
{
    ClearBackBuffer();
    DrawTextBox(fontMenu, szAmount, -1, &box, DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_NOPREFIX, WHITE, 0, 1, -1);
    Surface* pBack = GetBackBuffer();
    return FindWhite(CopyFrame(pBack->pPixels, pBack->lPitch, pBack->nBpp), box);
}

class MenuBoxes : public MenuFixture
{
};

TEST_F(MenuBoxes, ShowTheAmountsAndFollowACoin)
{
    // 0.00 in both boxes at first; 12.50 of credit and 3.70 of bank come in
    // 2 s into the menu, Main Menu is touched at 4 s.
    server.UseModel(0, 0);
    const uint32_t t0 = Now();
    // The last frame shown in each span, as it came (converted afterwards).
    std::vector<uint8_t> rawBefore, rawAfter;
    int nPitch = 0, nBpp = 0;
    SetFrameObserver([&](const void* p, int nFramePitch, int nFrameBpp) {
        uint32_t t = PeekVirtualClock() - t0;
        std::vector<uint8_t>* pRaw = t < 2000 ? &rawBefore : (t < 4000 ? &rawAfter : nullptr);
        if (!pRaw)
            return;
        const uint8_t* b = static_cast<const uint8_t*>(p);
        pRaw->assign(b, b + nFramePitch * 600);
        nPitch = nFramePitch;
        nBpp = nFrameBpp;
    });
    SetTouchSource([&](int*, int*) {
        if (PeekVirtualClock() - t0 >= 2000 && server.Credit() == 0) {
            server.SetCredit(1250);
            server.SetBank(370);
        }
        return false;
    });
    ScriptTouchAt(t0 + 4000, MAIN_MENU_X, MAIN_MENU_Y);
    EXPECT_FALSE(MainMenu());
    SetFrameObserver(nullptr);
    ASSERT_FALSE(rawBefore.empty());
    ASSERT_FALSE(rawAfter.empty());
    const Frame before = CopyFrame(rawBefore.data(), nPitch, nBpp);
    const Frame after = CopyFrame(rawAfter.data(), nPitch, nBpp);

    struct Case
    {
        const char* szWhen;
        const Frame* pFrame;
        const TextRect* pBox;
        const char* szAmount;
    } cases[] = {
        {"credit at first", &before, &CREDIT_TEXT, "0.00"},
        {"bank at first", &before, &BANK_TEXT, "0.00"},
        {"credit after", &after, &CREDIT_TEXT, "12.50"},
        {"bank after", &after, &BANK_TEXT, "3.70"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhen);
        std::vector<int> expected = DrawExpectedAmount(c.szAmount, *c.pBox);
        ASSERT_GT(expected.size(), 20u) << c.szAmount << " has ink";
        EXPECT_EQ(FindWhite(*c.pFrame, *c.pBox), expected) << c.szAmount;
    }
}

// ---- the real game under Xvfb ----------------------------------------------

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

int CountWhite(const std::vector<unsigned char>& rgb, int w, const TextRect& box)
{
    int n = 0;
    for (int y = box.lTop; y < box.lBottom; ++y)
        for (int x = box.lLeft; x < box.lRight; ++x) {
            const unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            n += p[0] > 235 && p[1] > 235 && p[2] > 235;
        }
    return n;
}

// Xvfb writes its display number to the pipe once it accepts clients, the
// number and its newline in two writes: read the whole line (a pipe closed
// in between makes the second write fail, and Xvfb stops), however long a
// loaded machine takes to get there.
std::string ReadDisplayNumber(int fd, int lWaitMs)
{
    std::string number;
    auto tGiveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(lWaitMs);
    while (number.find('\n') == std::string::npos) {
        int lLeft = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(tGiveUp - std::chrono::steady_clock::now()).count());
        pollfd p{fd, POLLIN, 0};
        if (lLeft <= 0 || poll(&p, 1, lLeft) <= 0)
            return "";
        char buf[16];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            return "";
        number.append(buf, static_cast<size_t>(n));
    }
    return number.substr(0, number.find('\n'));
}

// The game on a real X server shows its menu with the credit in its box.
TEST(MenuOnX, TheGameShowsItsMenu)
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
    std::string number = ReadDisplayNumber(fds[0], 60000);
    close(fds[0]);
    if (number.empty()) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
        FAIL() << "Xvfb did not start";
    }
    std::string display = ":" + number;
    const char* szDisplay = display.c_str();

    server.UseModel(1250, 0);
    pid_t game = Spawn({GAME}, sandbox.Path(), szDisplay);
    // The menu is up once it reads the bank for its box; its first frames
    // may still be on their way, so the screenshot is taken again until the
    // credit shows, for as long as a loaded machine may need.
    int w = 0, h = 0;
    std::vector<unsigned char> shown;
    bool bShown = false;
    auto tGiveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!bShown && std::chrono::steady_clock::now() < tGiveUp) {
        if (server.CountRequests("BGET") > 0)
            bShown = TakeScreenshot(szDisplay, sandbox.Path() + "/menu.ppm", &w, &h, &shown) && w == 800 && h == 600 &&
                     CountWhite(shown, w, CREDIT_TEXT) > 20;
        if (!bShown)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);

    ASSERT_TRUE(bShown) << "no menu with its credit on the screen";
    const TextRect MIDDLE = {200, 100, 600, 400};
    EXPECT_LT(CountWhite(shown, w, MIDDLE), 400 * 300 / 2) << "the menu picture, not a white screen";
}

}  // namespace
