// The display as every drawing test takes it: no display server, and the
// depth asked for the deepest the screen offers, so that the display comes
// up at exactly that depth. Released afterwards with the table pictures,
// every depth offered again.
#pragma once
#include <gtest/gtest.h>

#include <string>

// Takes the display at nBpp (32, 24 or 16); false when it did not come up,
// or not at that depth.
bool StartHeadlessDisplay(int nBpp = 32);
void StopHeadlessDisplay();

// A test with the display at 32 bits, or at the depth Depth() gives.
class HeadlessDisplay : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartHeadlessDisplay(Depth())) << Depth() << " bits"; }
    void TearDown() override { StopHeadlessDisplay(); }
    virtual int Depth() const { return 32; }
};

// The same at each depth of the parameter:
//   INSTANTIATE_TEST_SUITE_P(Depths, Suite, DISPLAY_DEPTHS, NameDepth);
class HeadlessDisplayAtDepth : public HeadlessDisplay, public ::testing::WithParamInterface<int>
{
protected:
    int Depth() const override { return GetParam(); }
};

inline const auto DISPLAY_DEPTHS = ::testing::Values(32, 24, 16);
std::string NameDepth(const ::testing::TestParamInfo<int>& info);
