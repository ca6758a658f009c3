// What a fleet of simulated machines found: the fleet's report with the
// spread of the payout across its machines, a CSV line per machine and the
// SVG plot of every machine's payout over its games.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "tools/simulate/payout_report.h"

struct FleetRun
{
    std::string szSkill;
    PlayerSkill skill;
    float fStartBalance;  // each machine's
    std::vector<SimulationRun> machines;
    int nProcesses;  // at once
    double fWallSeconds;
};

void PrintFleetReport(const FleetRun& fleet, FILE* pOut);
bool WriteFleetCsv(const FleetRun& fleet, const char* szPath);
bool WriteFleetPlot(const FleetRun& fleet, const char* szPath);
