#include "game/animating_redraw.h"

#include "game/contest.h"
#include "game/win_plan.h"

void DrawContestAndWinPlan(int32_t lRopeFrame)
{
    DrawContest(lRopeFrame);
    DrawWinPlan();
}
