#include "tools/simulate/payout_report.h"

#include <algorithm>
#include <map>

#include "credit/payout.h"
#include "questions/question_files.h"
#include "tools/simulate/svg_plot.h"

double PayoutPercent(long long llPrizes, size_t nGames)
{
    return nGames ? 100.0 * static_cast<double>(llPrizes) / (STAKE_PENCE * static_cast<double>(nGames)) : 0.0;
}

long long SumPrizes(const std::vector<GameRow>& rows, size_t nFrom, size_t nTo)
{
    long long ll = 0;
    for (size_t i = nFrom; i < nTo; ++i)
        ll += rows[i].lPrize;
    return ll;
}

void PrintPrizes(const std::vector<GameRow>& rows, FILE* f)
{
    size_t n = rows.size();
    std::map<int32_t, long> prizes;
    for (const GameRow& row : rows)
        ++prizes[row.lPrize];
    fprintf(f, "prizes:");
    for (const auto& [lPrize, lCount] : prizes) {
        char szPrize[16];
        snprintf(szPrize, sizeof szPrize, "%.2f", lPrize / 100.0);
        fprintf(f, " %s %ld (%.2f%%)", lPrize ? szPrize : "none", lCount, 100.0 * lCount / n);
    }
    fprintf(f, "\n");
}

void PrintBandsAndLength(const std::vector<GameRow>& rows, FILE* f)
{
    size_t n = rows.size();
    long lGamesInBand[PAYOUT_BAND_COUNT] = {};
    double fMsInBand[PAYOUT_BAND_COUNT] = {};
    double fMs = 0, fQuestions = 0;
    for (const GameRow& row : rows) {
        ++lGamesInBand[row.nBand];
        fMsInBand[row.nBand] += row.lPlayMs;
        fMs += row.lPlayMs;
        fQuestions += static_cast<double>(row.lQuestions);
    }
    fprintf(f, "payout bands (games, play time):");
    for (int b = 0; b < PAYOUT_BAND_COUNT; ++b)
        fprintf(f, " %d: %.1f%% %.1f%%", b, 100.0 * lGamesInBand[b] / n, fMs > 0 ? 100.0 * fMsInBand[b] / fMs : 0.0);
    fprintf(f, "\n");
    fprintf(f, "game length: %.1f questions, %.1f s of play on average\n", fQuestions / n, fMs / 1000.0 / n);
}

void PrintPlayer(const PlayerCounts& counts, FILE* f)
{
    fprintf(f, "player: %ld right, %ld wrong, %ld time-outs, %ld passes\n", counts.lRight, counts.lWrong,
            counts.lTimeOuts, counts.lPasses);
}

void PrintReport(const SimulationRun& run, FILE* f)
{
    const std::vector<GameRow>& rows = run.rows;
    size_t n = rows.size();
    long long llPrizes = SumPrizes(rows, 0, n);
    fprintf(f, "games %zu, skill %s (P(d) = %.2f %.2f %.2f %.2f %.2f), seed %u, start balance %.2f\n", n,
            run.szSkill.c_str(), run.skill.fKnows[0], run.skill.fKnows[1], run.skill.fKnows[2], run.skill.fKnows[3],
            run.skill.fKnows[4], run.lSeed, run.fStartBalance / 100.0);
    fprintf(f, "payout %.1f%%: prizes %.2f of stakes %.2f (prizes asked of the credit service %.2f)\n",
            PayoutPercent(llPrizes, n), llPrizes / 100.0, n * STAKE_PENCE / 100.0, run.llPrizesOnWire / 100.0);
    if (n == 0)
        return;

    fprintf(f, "payout over the games, each tenth on its own:");
    for (int k = 0; k < OVER_TIME_STEPS; ++k) {
        size_t nFrom = n * k / OVER_TIME_STEPS, nTo = n * (k + 1) / OVER_TIME_STEPS;
        fprintf(f, " %.1f%%", PayoutPercent(SumPrizes(rows, nFrom, nTo), nTo - nFrom));
    }
    fprintf(f, "\n");

    PrintPrizes(rows, f);
    PrintBandsAndLength(rows, f);
    auto [itLow, itHigh] = std::minmax_element(
        rows.begin(), rows.end(), [](const GameRow& a, const GameRow& b) { return a.fBalanceAfter < b.fBalanceAfter; });
    fprintf(f, "balance: end %.2f (band %d), lowest %.2f, highest %.2f\n", rows.back().fBalanceAfter / 100.0,
            run.nEndBand, itLow->fBalanceAfter / 100.0, itHigh->fBalanceAfter / 100.0);
    PrintPlayer(run.counts, f);
    fprintf(f, "speed: %.0f games/s (%.2f s)\n", run.fWallSeconds > 0 ? n / run.fWallSeconds : 0.0, run.fWallSeconds);
}

void PrintQuestionDemand(const SimulationRun& run, FILE* f)
{
    double fGames = static_cast<double>(run.rows.size());
    long lAll = 0;
    for (const auto& byCategory : run.counts.lAsked)
        for (long lAsked : byCategory)
            lAll += lAsked;
    if (fGames == 0 || lAll == 0)
        return;
    fprintf(f, "question demand: questions asked per game from each file (share of all %ld asked)\n", lAll);
    fprintf(f, "%-18s", "file");
    for (int d = 0; d < SKILL_LEVELS; ++d)
        fprintf(f, "  %14d", d);
    fprintf(f, "\n");
    double fByDifficulty[SKILL_LEVELS] = {};
    for (uint8_t c = 0; c < QUESTION_CATEGORIES; ++c) {
        fprintf(f, "%-18s", GetCategoryFileStem(c));
        for (int d = 0; d < SKILL_LEVELS; ++d) {
            long lAsked = run.counts.lAsked[d][c];
            fByDifficulty[d] += lAsked;
            fprintf(f, "  %6.3f (%4.1f%%)", lAsked / fGames, 100.0 * lAsked / lAll);
        }
        fprintf(f, "\n");
    }
    fprintf(f, "%-18s", "all");
    for (double fAsked : fByDifficulty)
        fprintf(f, "  %6.3f (%4.1f%%)", fAsked / fGames, 100.0 * fAsked / lAll);
    fprintf(f, "\n");
}

bool WriteCsv(const SimulationRun& run, const char* szPath)
{
    FILE* f = fopen(szPath, "w");
    if (!f)
        return false;
    fprintf(f, "game,band,balance_before,balance_after,prize,questions,play_seconds,last_round,payout_percent\n");
    long long llPrizes = 0;
    for (size_t i = 0; i < run.rows.size(); ++i) {
        const GameRow& row = run.rows[i];
        llPrizes += row.lPrize;
        fprintf(f, "%zu,%d,%.2f,%.2f,%.2f,%ld,%.3f,%d,%.3f\n", i + 1, row.nBand, row.fBalanceBefore / 100.0,
                row.fBalanceAfter / 100.0, row.lPrize / 100.0, row.lQuestions, row.lPlayMs / 1000.0, row.lLastRound,
                PayoutPercent(llPrizes, i + 1));
    }
    return fclose(f) == 0;
}

bool WritePlot(const SimulationRun& run, const char* szPath)
{
    const std::vector<GameRow>& rows = run.rows;
    size_t n = rows.size();
    if (n == 0)
        return false;
    // Payout so far, payout over the last games (a window of a twentieth,
    // at least 50) and the balance after each game in pounds.
    size_t nWindow = std::max<size_t>(50, n / 20);
    std::vector<double> payout(n), recent(n), balance(n);
    long long llPrizes = 0;
    for (size_t i = 0; i < n; ++i) {
        llPrizes += rows[i].lPrize;
        payout[i] = PayoutPercent(llPrizes, i + 1);
        size_t nFrom = i + 1 > nWindow ? i + 1 - nWindow : 0;
        recent[i] = PayoutPercent(SumPrizes(rows, nFrom, i + 1), i + 1 - nFrom);
        balance[i] = rows[i].fBalanceAfter / 100.0;
    }
    // The first games swing the figures wildly: the payout axis is scaled
    // on what follows the first window.
    size_t nSettled = std::min(n - 1, nWindow);
    double fHighest = std::max(*std::max_element(payout.begin() + nSettled, payout.end()),
                               *std::max_element(recent.begin() + nSettled, recent.end()));
    PlotAxis payoutAxis = RoundOutAxis(0.0, std::max(40.0, fHighest));
    PlotAxis balanceAxis = RoundOutAxis(std::min(-25.0, *std::min_element(balance.begin(), balance.end())),
                                        std::max(25.0, *std::max_element(balance.begin(), balance.end())));

    char szTitle[256], szLegend[512];
    snprintf(szTitle, sizeof szTitle, "%s player, %zu games from a payout balance of %.2f", run.szSkill.c_str(), n,
             run.fStartBalance / 100.0);
    snprintf(szLegend, sizeof szLegend,
             "<tspan fill=\"#1f5fbf\">payout so far</tspan>, <tspan fill=\"#7fa7e0\">payout over the last %zu "
             "games</tspan> (left), <tspan fill=\"#d9730d\">payout balance in pounds</tspan> (right) on its bands",
             nWindow);
    FILE* f = OpenSvg(szPath, szTitle, szLegend);
    if (!f)
        return false;
    // The payout bands as shaded strips on the balance axis.
    for (int b = 0; b < PAYOUT_BAND_COUNT; ++b) {
        double fLow = b == PAYOUT_BAND_COUNT - 1 ? balanceAxis.fLow : BandThresholds[b] / 100.0;
        double fHigh = b == 0 ? balanceAxis.fHigh : BandThresholds[b - 1] / 100.0;
        double y0 = ClampToPlot(balanceAxis.Y(fHigh)), y1 = ClampToPlot(balanceAxis.Y(fLow));
        if (y1 - y0 < 1)
            continue;
        fprintf(f, "<rect x=\"%.0f\" y=\"%.1f\" width=\"%.0f\" height=\"%.1f\" fill=\"%s\"/>\n", PLOT_LEFT, y0,
                PLOT_RIGHT - PLOT_LEFT, y1 - y0, b % 2 ? "#f6f6f6" : "#ebebeb");
        if (y1 - y0 >= 14)
            fprintf(f,
                    "<text x=\"%.0f\" y=\"%.1f\" fill=\"#999\" font-size=\"10\" text-anchor=\"end\">band %d</text>\n",
                    PLOT_RIGHT - 4, y0 + 12, b);
    }
    DrawPlotFrame(f);
    DrawPayoutTicks(f, payoutAxis);
    double fStep = PlotTickStep(balanceAxis.fLow, balanceAxis.fHigh);
    for (double v = balanceAxis.fLow; v <= balanceAxis.fHigh + 1e-9; v += fStep)
        fprintf(f, "<text x=\"%.0f\" y=\"%.1f\" fill=\"#d9730d\">%.0f</text>\n", PLOT_RIGHT + 6, balanceAxis.Y(v) + 4,
                v);
    DrawGameTicks(f, n);
    DrawCurve(f, recent, payoutAxis, "#7fa7e0", 1.0);
    DrawCurve(f, balance, balanceAxis, "#d9730d", 1.2);
    DrawCurve(f, payout, payoutAxis, "#1f5fbf", 2.0);
    fprintf(f, "</svg>\n");
    return fclose(f) == 0;
}
