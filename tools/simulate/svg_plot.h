// The frame the simulator's SVG plots share: 900 x 480, the curves inside a
// margin, a payout axis on the left and the games along the bottom.
#pragma once
#include <cstddef>
#include <cstdio>
#include <vector>

const double PLOT_W = 900, PLOT_H = 480;
const double PLOT_LEFT = 70, PLOT_RIGHT = 830, PLOT_TOP = 48, PLOT_BOTTOM = 420;

struct PlotAxis
{
    double fLow, fHigh;
    double Y(double v) const { return PLOT_BOTTOM - (v - fLow) / (fHigh - fLow) * (PLOT_BOTTOM - PLOT_TOP); }
};

// Round numbers for an axis from low to high, about five of them.
double PlotTickStep(double fLow, double fHigh);
// The axis from low to high, widened to whole ticks.
PlotAxis RoundOutAxis(double fLow, double fHigh);
// A height kept inside the frame.
double ClampToPlot(double y);

// A new picture at the path with its white ground, its title and the line
// under it (SVG text, which may colour its parts); null when the file cannot
// be made.
FILE* OpenSvg(const char* szPath, const char* szTitle, const char* szLegend);
void DrawPlotFrame(FILE* f);
// Percent ticks on the left.
void DrawPayoutTicks(FILE* f, const PlotAxis& axis);
// Five game numbers along the bottom of nGames and its label.
void DrawGameTicks(FILE* f, size_t nGames);
// One value per game, at most a thousand points of it.
void DrawCurve(FILE* f, const std::vector<double>& values, const PlotAxis& axis, const char* szColour, double fWidth);
