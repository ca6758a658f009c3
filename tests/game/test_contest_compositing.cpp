// The contest's heaviest pictures drawn through the compositor's own paths
// come out byte for byte as the drawing layer's general operator draws
// them: every frame of the correct-answer and wrong-answer animations, with
// their turned, scaled and faded sprites.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "core/random.h"
#include "game/contest.h"
#include "room/virtual/machine_room.h"
#include "tests/game/contest_fixture.h"

namespace {

class ContestCompositingTest : public ContestFixture
{
protected:
    // A hash of every frame's bytes, all four of each pixel, as the
    // animation shows them.
    std::vector<uint64_t> RecordFrames(bool bReference, const std::function<void()>& fnAnimation)
    {
        std::vector<uint64_t> hashes;
        SetFrameObserver([&hashes](const void* pPixels, int nPitch, int nBpp) {
            uint64_t h = 14695981039346656037ull;
            for (int y = 0; y < 600; ++y) {
                const uint8_t* p = static_cast<const uint8_t*>(pPixels) + static_cast<size_t>(y) * nPitch;
                for (int i = 0; i < 800 * nBpp / 8; ++i)
                    h = (h ^ p[i]) * 1099511628211ull;
            }
            hashes.push_back(h);
        });
        // The same clouds, frame pace and draws of chance for both runs: the
        // clock moves on past any frame deadline of the run before.
        AdvanceVirtualClock(100000);
        SeedRandom(77);
        StartSession(3, 30);
        UseReferenceCompositing(bReference);
        fnAnimation();
        UseReferenceCompositing(false);
        return hashes;
    }
};

TEST_F(ContestCompositingTest, EveryFrameMatchesTheDrawingLayersOwnCompositing)
{
    struct Case
    {
        const char* szName;
        std::function<void()> fnAnimation;
    };
    const Case cases[] = {{"TugWon", TugWon}, {"TugLost", TugLost}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        std::vector<uint64_t> fast = RecordFrames(false, c.fnAnimation);
        std::vector<uint64_t> reference = RecordFrames(true, c.fnAnimation);
        ASSERT_GT(fast.size(), 40u);
        ASSERT_EQ(reference.size(), fast.size());
        for (size_t k = 0; k < fast.size(); ++k)
            EXPECT_EQ(reference[k], fast[k]) << "frame " << k;
    }
}

}  // namespace
