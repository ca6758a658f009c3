#include "tests/menus/menu_fixture.h"

#include "presentation/display.h"
#include "room/virtual/machine_room.h"
#include "spine/start_up.h"

namespace {

// The machine with its credit service and fonts; the tests bring their own
// files, and the game fixture its sound.
const StartOptions MENU_MACHINE = {.bCreditService = true, .bFonts = true};

}  // namespace

void MenuFixture::SetUp()
{
    sandbox = std::make_unique<RuntimeSandbox>();
    RunWithoutDisplay(true);
    ClearTouchScript();
    // Time only moves forward across tests, as it does in a real run.
    UseVirtualClock(PeekVirtualClock() + 100000, 1);
    server.UseModel(0, 0);
    server.Attach();
    ASSERT_EQ(EXIT_NORMAL, StartMachine(MENU_MACHINE));
    ASSERT_EQ(32, nDisplayBpp);
    server.ClearRequests();
}

void MenuFixture::TearDown()
{
    StopMachine(MENU_MACHINE);
    ClearTouchScript();
    UseRealClock();
    sandbox.reset();
}

std::vector<std::string> MenuFixture::TakeRequests()
{
    std::vector<std::string> r = server.Requests();
    server.ClearRequests();
    return r;
}

uint32_t MenuFixture::Now()
{
    return PeekVirtualClock();
}
