#include "tools/simulate/fleet_report.h"

#include <algorithm>

#include "credit/payout.h"
#include "tools/simulate/svg_plot.h"

namespace {

const double TARGET_PAYOUT_PERCENT = PAYOUT_PERCENT;

long long MachinePrizes(const SimulationRun& machine)
{
    return SumPrizes(machine.rows, 0, machine.rows.size());
}

double MachinePayout(const SimulationRun& machine)
{
    return PayoutPercent(MachinePrizes(machine), machine.rows.size());
}

float EndBalance(const SimulationRun& machine)
{
    return machine.rows.empty() ? machine.fStartBalance : machine.rows.back().fBalanceAfter;
}

// The machines in the order of a figure of theirs, lowest first.
template <typename Figure> std::vector<const SimulationRun*> SortedBy(const FleetRun& fleet, Figure fnFigure)
{
    std::vector<const SimulationRun*> sorted;
    for (const SimulationRun& machine : fleet.machines)
        sorted.push_back(&machine);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const SimulationRun* a, const SimulationRun* b) { return fnFigure(*a) < fnFigure(*b); });
    return sorted;
}

template <typename Figure> double MedianOf(const std::vector<const SimulationRun*>& sorted, Figure fnFigure)
{
    size_t n = sorted.size();
    return n % 2 ? fnFigure(*sorted[n / 2]) : (fnFigure(*sorted[n / 2 - 1]) + fnFigure(*sorted[n / 2])) / 2.0;
}

}  // namespace

void PrintFleetReport(const FleetRun& fleet, FILE* f)
{
    const std::vector<SimulationRun>& machines = fleet.machines;
    size_t nMachines = machines.size();
    if (nMachines == 0)
        return;
    std::vector<GameRow> all;
    PlayerCounts counts{};
    long long llOnWire = 0;
    size_t nFewest = machines[0].rows.size(), nMost = 0;
    for (const SimulationRun& machine : machines) {
        all.insert(all.end(), machine.rows.begin(), machine.rows.end());
        counts.lQuestions += machine.counts.lQuestions;
        counts.lRight += machine.counts.lRight;
        counts.lWrong += machine.counts.lWrong;
        counts.lTimeOuts += machine.counts.lTimeOuts;
        counts.lPasses += machine.counts.lPasses;
        llOnWire += machine.llPrizesOnWire;
        nFewest = std::min(nFewest, machine.rows.size());
        nMost = std::max(nMost, machine.rows.size());
    }
    size_t n = all.size();
    long long llPrizes = SumPrizes(all, 0, n);
    fprintf(f,
            "fleet of %zu machines, %zu games (%zu to %zu a machine), skill %s (P(d) = %.2f %.2f %.2f %.2f %.2f), "
            "seeds %u to %u, start balance %.2f each\n",
            nMachines, n, nFewest, nMost, fleet.szSkill.c_str(), fleet.skill.fKnows[0], fleet.skill.fKnows[1],
            fleet.skill.fKnows[2], fleet.skill.fKnows[3], fleet.skill.fKnows[4], machines.front().lSeed,
            machines.back().lSeed, fleet.fStartBalance / 100.0);
    fprintf(f, "payout %.1f%%: prizes %.2f of stakes %.2f (prizes asked of the credit service %.2f)\n",
            PayoutPercent(llPrizes, n), llPrizes / 100.0, n * STAKE_PENCE / 100.0, llOnWire / 100.0);

    auto byPayout = SortedBy(fleet, MachinePayout);
    fprintf(f, "payout across the machines: lowest %.2f%% (seed %u), median %.2f%%, highest %.2f%% (seed %u)\n",
            MachinePayout(*byPayout.front()), byPayout.front()->lSeed, MedianOf(byPayout, MachinePayout),
            MachinePayout(*byPayout.back()), byPayout.back()->lSeed);

    fprintf(f, "payout over the games, each tenth of every machine's games on its own:");
    for (int k = 0; k < OVER_TIME_STEPS; ++k) {
        long long llTenth = 0;
        size_t nTenth = 0;
        for (const SimulationRun& machine : machines) {
            size_t m = machine.rows.size();
            size_t nFrom = m * k / OVER_TIME_STEPS, nTo = m * (k + 1) / OVER_TIME_STEPS;
            llTenth += SumPrizes(machine.rows, nFrom, nTo);
            nTenth += nTo - nFrom;
        }
        fprintf(f, " %.1f%%", PayoutPercent(llTenth, nTenth));
    }
    fprintf(f, "\n");
    PrintPrizes(all, f);
    PrintBandsAndLength(all, f);

    auto fnEnd = [](const SimulationRun& machine) { return static_cast<double>(EndBalance(machine)); };
    auto byEnd = SortedBy(fleet, fnEnd);
    fprintf(f, "balance at the end across the machines: lowest %.2f (band %d), median %.2f, highest %.2f (band %d)\n",
            fnEnd(*byEnd.front()) / 100.0, byEnd.front()->nEndBand, MedianOf(byEnd, fnEnd) / 100.0,
            fnEnd(*byEnd.back()) / 100.0, byEnd.back()->nEndBand);
    PrintPlayer(counts, f);
    fprintf(f, "speed: %.0f games/s (%.2f s, %d processes at once)\n",
            fleet.fWallSeconds > 0 ? n / fleet.fWallSeconds : 0.0, fleet.fWallSeconds, fleet.nProcesses);
}

bool WriteFleetCsv(const FleetRun& fleet, const char* szPath)
{
    FILE* f = fopen(szPath, "w");
    if (!f)
        return false;
    fprintf(f, "machine,seed,games,prizes,payout_percent,games_won,start_balance,end_balance,end_band,lowest_balance,"
               "highest_balance");
    for (int b = 0; b < PAYOUT_BAND_COUNT; ++b)
        fprintf(f, ",band_%d_percent", b);
    fprintf(f, ",questions_per_game\n");
    for (size_t i = 0; i < fleet.machines.size(); ++i) {
        const SimulationRun& machine = fleet.machines[i];
        size_t n = machine.rows.size();
        long lWon = 0;
        long lInBand[PAYOUT_BAND_COUNT] = {};
        double fQuestions = 0;
        float fLowest = machine.fStartBalance, fHighest = machine.fStartBalance;
        for (const GameRow& row : machine.rows) {
            lWon += row.lPrize > 0;
            ++lInBand[row.nBand];
            fQuestions += static_cast<double>(row.lQuestions);
            fLowest = std::min(fLowest, row.fBalanceAfter);
            fHighest = std::max(fHighest, row.fBalanceAfter);
        }
        fprintf(f, "%zu,%u,%zu,%.2f,%.3f,%ld,%.2f,%.2f,%d,%.2f,%.2f", i + 1, machine.lSeed, n,
                MachinePrizes(machine) / 100.0, MachinePayout(machine), lWon, machine.fStartBalance / 100.0,
                EndBalance(machine) / 100.0, machine.nEndBand, fLowest / 100.0, fHighest / 100.0);
        for (int b = 0; b < PAYOUT_BAND_COUNT; ++b)
            fprintf(f, ",%.2f", n ? 100.0 * lInBand[b] / n : 0.0);
        fprintf(f, ",%.2f\n", n ? fQuestions / n : 0.0);
    }
    return fclose(f) == 0;
}

bool WriteFleetPlot(const FleetRun& fleet, const char* szPath)
{
    const std::vector<SimulationRun>& machines = fleet.machines;
    if (machines.empty())
        return false;
    // Each machine's payout so far, and the fleet's over the games that
    // every machine has played.
    size_t nShared = machines[0].rows.size();
    for (const SimulationRun& machine : machines)
        nShared = std::min(nShared, machine.rows.size());
    if (nShared == 0)
        return false;
    std::vector<std::vector<double>> payouts;
    std::vector<long long> fleetPrizes(nShared, 0);
    for (const SimulationRun& machine : machines) {
        std::vector<double> payout(machine.rows.size());
        long long llPrizes = 0;
        for (size_t i = 0; i < machine.rows.size(); ++i) {
            llPrizes += machine.rows[i].lPrize;
            payout[i] = PayoutPercent(llPrizes, i + 1);
            if (i < nShared)
                fleetPrizes[i] += llPrizes;
        }
        payouts.push_back(std::move(payout));
    }
    std::vector<double> fleetPayout(nShared);
    for (size_t i = 0; i < nShared; ++i)
        fleetPayout[i] = PayoutPercent(fleetPrizes[i], (i + 1) * machines.size());
    // The first games swing the figures wildly: the axis is scaled on what
    // follows the first twentieth.
    size_t nSettled = std::min(nShared - 1, std::max<size_t>(50, nShared / 20));
    double fHighest = 40.0;
    for (const std::vector<double>& payout : payouts)
        fHighest = std::max(fHighest, *std::max_element(payout.begin() + nSettled, payout.end()));
    PlotAxis axis = RoundOutAxis(0.0, fHighest);

    char szTitle[256], szLegend[512];
    snprintf(szTitle, sizeof szTitle, "%zu machines, %s player, %zu games each from a payout balance of %.2f",
             machines.size(), fleet.szSkill.c_str(), nShared, fleet.fStartBalance / 100.0);
    snprintf(szLegend, sizeof szLegend,
             "<tspan fill=\"#9db8df\">each machine's payout so far</tspan>, <tspan fill=\"#1f5fbf\">the "
             "fleet's</tspan>, <tspan fill=\"#d9730d\">%.0f%% of the stakes</tspan>",
             TARGET_PAYOUT_PERCENT);
    FILE* f = OpenSvg(szPath, szTitle, szLegend);
    if (!f)
        return false;
    DrawPlotFrame(f);
    DrawPayoutTicks(f, axis);
    DrawGameTicks(f, nShared);
    for (std::vector<double>& payout : payouts) {
        payout.resize(nShared);
        DrawCurve(f, payout, axis, "#9db8df", 0.8);
    }
    fprintf(f,
            "<line x1=\"%.0f\" y1=\"%.1f\" x2=\"%.0f\" y2=\"%.1f\" stroke=\"#d9730d\" stroke-width=\"1\" "
            "stroke-dasharray=\"6 4\"/>\n",
            PLOT_LEFT, axis.Y(TARGET_PAYOUT_PERCENT), PLOT_RIGHT, axis.Y(TARGET_PAYOUT_PERCENT));
    DrawCurve(f, fleetPayout, axis, "#1f5fbf", 2.0);
    fprintf(f, "</svg>\n");
    return fclose(f) == 0;
}
