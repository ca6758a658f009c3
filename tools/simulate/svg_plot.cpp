/*
 * Writes the shared parts of an SVG plot as text to an open file. OpenSvg starts the picture and
 * leaves both its svg element and the file open, so the caller adds frame, ticks and curves and
 * then closes the two. Ticks and curves line up because both take heights from a PlotAxis and
 * places along the bottom from PlotX.
 */
#include "tools/simulate/svg_plot.h"

#include <algorithm>
#include <cmath>

namespace {

const size_t MOST_POINTS = 1000;

double PlotX(size_t i, size_t n)
{
    // A single game sits on the left edge, since n - 1 would divide by zero.
    return PLOT_LEFT + (n > 1 ? static_cast<double>(i) / (n - 1) : 0.0) * (PLOT_RIGHT - PLOT_LEFT);
}

}  // namespace

// Takes the first of 1, 2, 5 or 10 times a power of ten that reaches a fifth of the range: 0 to
// 130 needs 26, so the step is 50. The range must be above zero for the logarithm.
double PlotTickStep(double fLow, double fHigh)
{
    double fRaw = (fHigh - fLow) / 5.0;
    double fTen = std::pow(10.0, std::floor(std::log10(fRaw)));
    for (double f : {1.0, 2.0, 5.0, 10.0})
        if (f * fTen >= fRaw)
            return f * fTen;
    return 10.0 * fTen;
}

PlotAxis RoundOutAxis(double fLow, double fHigh)
{
    // A flat range is opened by 1 each way to give a usable step. Otherwise 62 to 131 gets step 20
    // and becomes 60 to 140.
    if (fHigh - fLow < 1e-9) {
        fLow -= 1;
        fHigh += 1;
    }
    double fStep = PlotTickStep(fLow, fHigh);
    return {std::floor(fLow / fStep) * fStep, std::ceil(fHigh / fStep) * fStep};
}

double ClampToPlot(double y)
{
    // SVG heights grow downwards, so PLOT_TOP is the smaller bound.
    return std::min(PLOT_BOTTOM, std::max(PLOT_TOP, y));
}

FILE* OpenSvg(const char* szPath, const char* szTitle, const char* szLegend)
{
    FILE* f = fopen(szPath, "w");
    if (!f)
        return nullptr;
    fprintf(f,
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" viewBox=\"0 0 %.0f %.0f\" "
            "font-family=\"sans-serif\" font-size=\"12\">\n",
            PLOT_W, PLOT_H, PLOT_W, PLOT_H);
    fprintf(f, "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n");
    fprintf(f, "<text x=\"%.0f\" y=\"20\" font-size=\"14\" text-anchor=\"middle\">%s</text>\n", PLOT_W / 2, szTitle);
    fprintf(f, "<text x=\"%.0f\" y=\"34\" text-anchor=\"middle\">%s</text>\n", PLOT_W / 2, szLegend);
    return f;
}

void DrawPlotFrame(FILE* f)
{
    fprintf(f, "<rect x=\"%.0f\" y=\"%.0f\" width=\"%.0f\" height=\"%.0f\" fill=\"none\" stroke=\"black\"/>\n",
            PLOT_LEFT, PLOT_TOP, PLOT_RIGHT - PLOT_LEFT, PLOT_BOTTOM - PLOT_TOP);
}

void DrawPayoutTicks(FILE* f, const PlotAxis& axis)
{
    double fStep = PlotTickStep(axis.fLow, axis.fHigh);
    for (double v = axis.fLow; v <= axis.fHigh + 1e-9; v += fStep)
        fprintf(f, "<text x=\"%.0f\" y=\"%.1f\" text-anchor=\"end\" fill=\"#1f5fbf\">%.0f%%</text>\n", PLOT_LEFT - 6,
                axis.Y(v) + 4, v);
}

void DrawGameTicks(FILE* f, size_t n)
{
    for (int k = 0; k <= 4; ++k) {
        // For 1000 games the labels are 1, 250, 500, 750 and 1000.
        size_t i = (n - 1) * k / 4;
        fprintf(f, "<text x=\"%.1f\" y=\"%.0f\" text-anchor=\"middle\">%zu</text>\n", PlotX(i, n), PLOT_BOTTOM + 18,
                i + 1);
    }
    fprintf(f, "<text x=\"%.0f\" y=\"%.0f\" text-anchor=\"middle\">games played</text>\n", (PLOT_LEFT + PLOT_RIGHT) / 2,
            PLOT_BOTTOM + 38);
}

void DrawCurve(FILE* f, const std::vector<double>& values, const PlotAxis& axis, const char* szColour, double fWidth)
{
    size_t n = values.size();
    if (n == 0)
        return;
    size_t nStride = std::max<size_t>(1, n / MOST_POINTS);
    fprintf(f, "<polyline fill=\"none\" stroke=\"%s\" stroke-width=\"%.1f\" points=\"", szColour, fWidth);
    for (size_t i = 0; i < n; i += nStride)
        fprintf(f, "%.1f,%.1f ", PlotX(i, n), ClampToPlot(axis.Y(values[i])));
    // The stride can step over the last value: with 5000 values it is 5 and the loop ends at index
    // 4995, so index 4999 is added here to reach the right edge.
    fprintf(f, "%.1f,%.1f\"/>\n", PlotX(n - 1, n), ClampToPlot(axis.Y(values[n - 1])));
}
