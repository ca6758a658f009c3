// A fleet of simulated machines played side by side: each machine in a
// process of its own, at most as many at once as there are processors to
// run them, each with its own balance, seed and player; what each played
// comes back to the parent through a pipe.
#pragma once
#include <functional>
#include <vector>

#include "tools/simulate/payout_report.h"

// The processors this process may run on.
int CountUsableProcessors();

// Plays machines 0 to nMachines - 1 with fnPlay, each in a child process
// (fnPlay fills the machine's seed, balance, rows, counts and end band;
// false fails the machine). pRuns gets them in machine order. False, with
// a message on standard error, when a machine failed or could not be
// started.
bool RunFleet(int nMachines, int nProcesses, const std::function<bool(int nMachine, SimulationRun* pRun)>& fnPlay,
              std::vector<SimulationRun>* pRuns);
