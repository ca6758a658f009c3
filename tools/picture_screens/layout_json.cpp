#include "tools/picture_screens/layout_json.h"

#include <cstdio>
#include <string>

#include "game/layout.h"

namespace {

// One "name": value member per call, in the order written.
class JsonObject
{
public:
    void Int(const char* szName, int32_t lValue) { AppendNumber(Begin(szName), lValue); }
    void Point(const char* szName, const LayoutPoint& point) { AppendPoint(Begin(szName), point); }
    void Line(const char* szName, const LayoutLine& line) { AppendLine(Begin(szName), line); }
    void Box(const char* szName, const LayoutBox& box)
    {
        const int32_t lEdges[4] = {box.lLeft, box.lTop, box.lRight, box.lBottom};
        Ints(szName, lEdges);
    }
    template <size_t N> void Points(const char* szName, const LayoutPoint (&points)[N])
    {
        AppendList(Begin(szName), points, N, AppendPoint);
    }
    template <size_t N> void Lines(const char* szName, const LayoutLine (&lines)[N])
    {
        AppendList(Begin(szName), lines, N, AppendLine);
    }
    template <size_t N> void Ints(const char* szName, const int32_t (&values)[N])
    {
        AppendList(Begin(szName), values, N, AppendNumber);
    }
    std::string Text() const
    {
        std::string text = "{\n";
        text.append(szMembers);
        text.append("\n}\n");
        return text;
    }

private:
    static void AppendNumber(std::string* pOut, int32_t lValue) { pOut->append(std::to_string(lValue)); }
    static void AppendPoint(std::string* pOut, const LayoutPoint& point)
    {
        const int32_t lXY[2] = {point.x, point.y};
        AppendList(pOut, lXY, 2, AppendNumber);
    }
    static void AppendLine(std::string* pOut, const LayoutLine& line)
    {
        const LayoutPoint ends[2] = {line.start, line.end};
        AppendList(pOut, ends, 2, AppendPoint);
    }
    template <typename T, typename F>
    static void AppendList(std::string* pOut, const T* pItems, size_t nCount, F fnAppend)
    {
        pOut->push_back('[');
        for (size_t i = 0; i < nCount; ++i) {
            if (i)
                pOut->append(", ");
            fnAppend(pOut, pItems[i]);
        }
        pOut->push_back(']');
    }
    std::string* Begin(const char* szName)
    {
        szMembers.append(szMembers.empty() ? "  \"" : ",\n  \"");
        szMembers.append(szName);
        szMembers.append("\": ");
        return &szMembers;
    }

    std::string szMembers;
};

}  // namespace

bool WriteLayoutJson(const char* szPath)
{
    JsonObject json;
    json.Points("PlayerPos", PlayerPos);
    json.Points("OpponentPos", OpponentPos);
    json.Lines("PlayerSlide", PlayerSlide);
    json.Lines("OpponentSlide", OpponentSlide);
    json.Line("PlayerFall", PlayerFall);
    json.Line("OpponentFall", OpponentFall);
    json.Box("CONTEST_BAND", CONTEST_BAND);
    json.Point("ROPE_POS", ROPE_POS);
    json.Point("CLIFFS_POS", CLIFFS_POS);
    json.Int("ROPE_END_Y", ROPE_END_Y);
    json.Point("PLAYER_ROPE_PIECE_OFFSET", PLAYER_ROPE_PIECE_OFFSET);
    json.Point("OPPONENT_ROPE_PIECE_OFFSET", OPPONENT_ROPE_PIECE_OFFSET);
    json.Int("PLAYER_ROPE_END_DX", PLAYER_ROPE_END_DX);
    json.Int("OPPONENT_ROPE_END_DX", OPPONENT_ROPE_END_DX);
    json.Point("LOOSE_OPPONENT_ROPE_END", LOOSE_OPPONENT_ROPE_END);
    json.Point("LOOSE_PLAYER_ROPE_END", LOOSE_PLAYER_ROPE_END);
    json.Point("CLOUD1_START", CLOUD1_START);
    json.Point("CLOUD3_START", CLOUD3_START);
    json.Int("CLOUD1_WIDTH", CLOUD1_WIDTH);
    json.Int("CLOUD1_HEIGHT", CLOUD1_HEIGHT);
    json.Int("CLOUD3_WIDTH", CLOUD3_WIDTH);
    json.Int("CLOUD3_HEIGHT", CLOUD3_HEIGHT);
    json.Line("OpponentRocks", OpponentRocks);
    json.Line("PlayerRocks", PlayerRocks);
    json.Line("OpponentDust", OpponentDust);
    json.Line("PlayerDust", PlayerDust);
    json.Point("FALL_MASK_POS", FALL_MASK_POS);
    json.Point("BANNER_POS", BANNER_POS);
    json.Box("BANNER_AREA", BANNER_AREA);
    json.Box("OPENING_BANNER_AREA", OPENING_BANNER_AREA);
    json.Box("OPENING_TEAMS_AREA", OPENING_TEAMS_AREA);
    json.Box("WIN_PLAN_AREA", WIN_PLAN_AREA);
    json.Point("WIN_PLAN_BACK_POS", WIN_PLAN_BACK_POS);
    json.Points("PlanPos", PlanPos);
    json.Ints("PrizeSteps", PrizeSteps);
    json.Point("PRIZE_MARKER_OFFSET", PRIZE_MARKER_OFFSET);
    json.Point("PRIZE_VALUE_OFFSET", PRIZE_VALUE_OFFSET);
    json.Int("PLAN_SCROLL_PLAIN", PLAN_SCROLL_PLAIN);
    json.Int("PLAN_SCROLL_PRIZE", PLAN_SCROLL_PRIZE);
    json.Point("QUESTION_BOX_POS", QUESTION_BOX_POS);
    json.Points("AnswerBoxPos", AnswerBoxPos);
    json.Points("OutcomePos", OutcomePos);
    json.Point("TIMER_POS", TIMER_POS);
    json.Point("PASS_BOX_POS", PASS_BOX_POS);
    json.Box("PASS_BOX_AREA", PASS_BOX_AREA);
    json.Point("PRIZE_BOX_POS", PRIZE_BOX_POS);
    json.Box("MONEY_TEXT_BOX", MONEY_TEXT_BOX);
    json.Box("PRIZE_PULSE_AREA", PRIZE_PULSE_AREA);
    json.Box("QUESTION_TEXT_AREA", QUESTION_TEXT_AREA);
    json.Box("STRAIN_START_AREA", STRAIN_START_AREA);
    json.Int("QUESTION_REDRAW_TOP", QUESTION_REDRAW_TOP);
    json.Box("QUESTION_TEXT_BOX", QUESTION_TEXT_BOX);
    json.Int("QUESTION_TEXT_DRAW_TOP", QUESTION_TEXT_DRAW_TOP);
    json.Points("AnswerTextPos", AnswerTextPos);
    json.Int("ANSWER_TEXT_WIDTH", ANSWER_TEXT_WIDTH);
    json.Int("ANSWER_TEXT_HEIGHT", ANSWER_TEXT_HEIGHT);
    json.Int("WIN_VALUE_Y", WIN_VALUE_Y);
    json.Int("WIN_VALUE_START_X", WIN_VALUE_START_X);
    json.Int("WIN_VALUE_END_X", WIN_VALUE_END_X);
    FILE* f = fopen(szPath, "w");
    if (!f)
        return false;
    std::string text = json.Text();
    bool bWritten = fwrite(text.data(), 1, text.size(), f) == text.size();
    return fclose(f) == 0 && bWritten;
}
