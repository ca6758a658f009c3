#include "tests/menus/menu_fixture.h"

#include "credit/accounting.h"
#include "credit/credit_link.h"
#include "platform/window.h"
#include "presentation/display.h"
#include "presentation/image_cache.h"
#include "presentation/table_pictures.h"
#include "presentation/text.h"
#include "room/virtual/machine_room.h"
#include "shell/main_window.h"
#include "tests/support/headless_display.h"

void MenuFixture::SetUp()
{
    sandbox = std::make_unique<RuntimeSandbox>();
    RunWithoutDisplay(true);
    ClearTouchScript();
    // Time only moves forward across tests, as it does in a real run.
    UseVirtualClock(PeekVirtualClock() + 100000, 1);
    ASSERT_TRUE(OpenMainWindow());
    server.UseModel(0, 0);
    server.Attach();
    ASSERT_TRUE(CreateCreditSocket());
    ASSERT_TRUE(ConnectCreditService());
    wStake = 50;
    nTouchX = nTouchY = -1;
    ASSERT_TRUE(StartHeadlessDisplay());
    LoadAllImages();
    LoadFonts();
    server.ClearRequests();
}

void MenuFixture::TearDown()
{
    ReleaseFonts();
    StopHeadlessDisplay();
    CloseCreditSocket();
    CloseMainWindow();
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
