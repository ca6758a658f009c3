// The main menu in-process at virtual time with scripted touches.
#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string_view>

#include "credit/payout.h"
#include "menus/main_menu.h"
#include "menus/menu_buttons.h"
#include "presentation/display.h"
#include "presentation/surface.h"
#include "records/meters.h"
#include "room/virtual/machine_room.h"
#include "shell/buttons.h"
#include "tests/menus/menu_fixture.h"

namespace {

const int START_X = 700, START_Y = 500;
const int RULES_X = 100, RULES_Y = 400;
const int MAIN_MENU_X = 60, MAIN_MENU_Y = 500;

int Count(const std::vector<std::string>& requests, const std::string& name)
{
    return static_cast<int>(
        std::count_if(requests.begin(), requests.end(), [&](const std::string& r) { return r.rfind(name, 0) == 0; }));
}

class MainMenuTest : public MenuFixture
{
};

TEST_F(MainMenuTest, StartPaysForAGameWhenCreditAndBankReachTheStake)
{
    server.UseModel(40, 10);
    ScriptTouchAt(Now() + 500, START_X, START_Y);
    EXPECT_TRUE(MainMenu());
    std::vector<std::string> requests = TakeRequests();
    EXPECT_EQ(1, Count(requests, "CUSE,50"));
    EXPECT_EQ(0, server.Credit());
    EXPECT_EQ(0, server.Bank());
}

TEST_F(MainMenuTest, StartIsRefusedWhileTheMoneyIsShortAndTheTouchDiscarded)
{
    server.UseModel(20, 20);
    uint32_t t0 = Now();
    ScriptTouchAt(t0 + 500, START_X, START_Y);
    // Coins arrive after the refusal: a touch still pending would now start a game.
    SetTouchSource([&, t0](int*, int*) {
        if (PeekVirtualClock() - t0 >= 1000 && server.Credit() == 20)
            server.SetCredit(50);
        return false;
    });
    ScriptTouchAt(t0 + 3000, MAIN_MENU_X, MAIN_MENU_Y);
    EXPECT_FALSE(MainMenu());
    EXPECT_EQ(0, Count(TakeRequests(), "CUSE"));
    EXPECT_LT(Now() - t0, 10000u) << "the Main Menu touch after the refusal counted";
}

TEST_F(MainMenuTest, RefusedStakeLeavesTheMenuUpAndChargesNothing)
{
    server.UseModel(100, 0);
    server.RefuseStakes(true);
    int32_t lGames = lMeters[0];
    float fBalance = GetPayoutBalance(0);
    ScriptTouchAt(Now() + 500, START_X, START_Y);
    EXPECT_FALSE(MainMenu()) << "the menu went on and idled out";
    EXPECT_EQ(1, Count(TakeRequests(), "CUSE,50"));
    EXPECT_EQ(lGames, lMeters[0]);
    EXPECT_EQ(fBalance, GetPayoutBalance(0));
    EXPECT_EQ(100, server.Credit());
}

TEST_F(MainMenuTest, IdleEndIsNotExtendedByCoins)
{
    uint32_t t0 = Now();
    // Coins arrive at 10 s and 25 s into the wait.
    SetTouchSource([&, t0](int*, int*) {
        uint32_t t = PeekVirtualClock() - t0;
        if (t >= 10000 && server.Credit() == 0)
            server.SetCredit(50);
        if (t >= 25000 && server.Credit() == 50)
            server.SetCredit(100);
        return false;
    });
    EXPECT_FALSE(MainMenu());
    uint32_t lTaken = Now() - t0;
    EXPECT_GE(lTaken, 30000u);
    EXPECT_LT(lTaken, 30000u + 2500u) << "30 s, then the Main Menu press and 800 ms";
}

TEST_F(MainMenuTest, WireTrafficOfEachPass)
{
    server.UseModel(0, 0);
    uint32_t t0 = Now();
    bool bChanged = false;
    SetTouchSource([&, t0](int*, int*) {
        if (!bChanged && PeekVirtualClock() - t0 >= 5000) {
            server.SetCredit(30);
            bChanged = true;
        }
        return false;
    });
    EXPECT_FALSE(MainMenu());
    std::vector<std::string> r = TakeRequests();
    // Before the wait: the buttons by the gate, then bank and credit.
    std::vector<std::string> expectedStart = {"CGET", "BGET", "BGET", "CGET"};
    ASSERT_GE(r.size(), 11u);
    EXPECT_EQ(expectedStart, std::vector<std::string>(r.begin(), r.begin() + 4));
    // Every pass: credit and bank boxes, the gate, the credit check; a pass
    // that sees a new credit reads it again and redraws its box.
    const std::vector<std::string> pass = {"CGET", "BGET", "CGET", "BGET", "CGET"};
    size_t i = 4;
    int nPasses = 0, nRedraws = 0;
    while (i < r.size()) {
        ASSERT_LE(i + pass.size(), r.size());
        EXPECT_EQ(pass, std::vector<std::string>(r.begin() + i, r.begin() + i + pass.size())) << "at " << i;
        i += pass.size();
        ++nPasses;
        if (i + 2 <= r.size() && r[i] == "CGET" && r[i + 1] == "CGET") {
            i += 2;
            ++nRedraws;
        }
    }
    EXPECT_EQ(2, nRedraws) << "once on the first pass, once when the credit changed";
    EXPECT_GT(nPasses, 1000) << "about one pass per 15 ms frame for 30 s";
}

// Drawn over themselves the lower strip with its buttons and the credit and
// bank boxes with their amounts come out the same, so the idle menu draws
// each only when its picture changes: on a wait's first pass (each wait
// outlines its buttons first, and what came before may have covered the
// boxes), after each refresh of the upper area (which reaches over the
// buttons and the boxes), the strip when the gate turns and a box when its
// amount does. The frames shown, and when, are those of a menu that draws
// either on every pass. A refused Start begins a second wait.
TEST_F(MainMenuTest, IdleMenuDrawsOnlyWhatChanged)
{
    const ClipWindow STRIP = {0, 800, 425, 600};
    server.RefuseStakes(true);
    struct Run
    {
        std::vector<size_t> frames;  // a hash of each frame shown
        int nStripDraws = 0;
        // The boxes are the only whole pictures the menu's passes blit.
        int nBoxDraws = 0;
    };
    // Forget (if any) is called on every pass, so that pass draws again what
    // it forgets.
    auto RunMenu = [&](void (*Forget)()) {
        Run run;
        server.UseModel(0, 0);
        uint32_t t0 = Now();
        // Asked at each pass's message pump, before the menu redraws.
        SetTouchSource([&, t0, Forget](int*, int*) {
            if (Forget)
                Forget();
            if (PeekVirtualClock() - t0 >= 1200 && server.Credit() == 0)
                server.SetCredit(50);
            if (PeekVirtualClock() - t0 >= 1700 && server.Bank() == 0)
                server.SetBank(20);
            return false;
        });
        SetBackBufferBlitObserver([&](const ClipWindow* pClip) {
            run.nStripDraws += pClip && memcmp(pClip, &STRIP, sizeof STRIP) == 0;
            run.nBoxDraws += pClip == nullptr;
        });
        SetFrameObserver([&](const void* p, int nPitch, int) {
            run.frames.push_back(
                std::hash<std::string_view>()(std::string_view(static_cast<const char*>(p), nPitch * 600u)));
        });
        ScriptTouchAt(t0 + 2000, START_X, START_Y);
        ScriptTouchAt(t0 + 3000, MAIN_MENU_X, MAIN_MENU_Y);
        // All from the same screen.
        ClearBackBuffer();
        EXPECT_FALSE(MainMenu());
        SetFrameObserver(nullptr);
        SetBackBufferBlitObserver(nullptr);
        SetTouchSource(nullptr);
        return run;
    };
    Run drawn = RunMenu(nullptr);
    // Two first passes, seven refreshes in 3 s and the gate: about 10.
    EXPECT_LE(drawn.nStripDraws, 11);
    // Both on entry, after each refresh (six or seven in 3 s, one on the
    // first pass) and on the second wait's first pass, then the coin and the
    // bank: about 18.
    EXPECT_LE(drawn.nBoxDraws, 20);
    EXPECT_GT(std::set<size_t>(drawn.frames.begin(), drawn.frames.end()).size(), 2u)
        << "Insert Coins, then Play with the new credit";
    struct Case
    {
        const char* szEveryPass;
        void (*Forget)();
        int Run::*pnDraws;
    };
    const Case CASES[] = {
        {"the lower strip", ForgetMenuStrip, &Run::nStripDraws},
        {"the amount boxes", ForgetAmountBoxes, &Run::nBoxDraws},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.szEveryPass);
        Run everyPass = RunMenu(c.Forget);
        EXPECT_GT(everyPass.*c.pnDraws, 150) << "once a pass";
        EXPECT_EQ(everyPass.frames, drawn.frames);
    }
}

TEST_F(MainMenuTest, RulesAreLeftByATouchOrAfterTwentySeconds)
{
    uint32_t t0 = Now();
    ScriptTouchAt(t0 + 500, RULES_X, RULES_Y);
    ScriptTouchAt(t0 + 2000, 400, 300);
    EXPECT_FALSE(MainMenu());
    uint32_t lWithTouch = Now() - t0;

    uint32_t t1 = Now();
    ScriptTouchAt(t1 + 500, RULES_X, RULES_Y);
    EXPECT_FALSE(MainMenu());
    uint32_t lUntouched = Now() - t1;

    // Both end with the menu's own 30 s idle end.
    EXPECT_GT(lWithTouch, 32000u);
    EXPECT_LT(lWithTouch, 36000u);
    EXPECT_GT(lUntouched - lWithTouch, 18500u) << "the untouched rules page stays for 20 s";
    EXPECT_LT(lUntouched - lWithTouch, 19600u);
}

}  // namespace
