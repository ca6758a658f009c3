#include "tools/meters/meter_report.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "credit/accounting.h"
#include "credit/payout.h"
#include "records/meter_labels.h"

namespace {

struct DerivedFigures
{
    int64_t lGamesPaid;
    int64_t lStakedPence;
    int64_t lPrizesPence;
    bool bHasPercent;
    double fPayoutPercent;
    bool bHasAverage;
    double fAveragePlaySeconds;
};

DerivedFigures DeriveFigures(const RecordValues& values)
{
    DerivedFigures d{};
    d.lGamesPaid = values.lMeters[METER_GAMES_PAID];
    d.lStakedPence = d.lGamesPaid * wStake;
    d.lPrizesPence = values.lMeters[METER_PRIZE_TOTAL];
    d.bHasPercent = d.lStakedPence > 0;
    if (d.bHasPercent)
        d.fPayoutPercent = 100.0 * static_cast<double>(d.lPrizesPence) / static_cast<double>(d.lStakedPence);
    d.bHasAverage = d.lGamesPaid > 0;
    if (d.bHasAverage)
        d.fAveragePlaySeconds =
            static_cast<double>(values.lMeters[METER_PLAY_SECONDS]) / static_cast<double>(d.lGamesPaid);
    return d;
}

// Pence as pounds, for a %.2f figure.
double FormatPounds(int64_t lPence)
{
    return static_cast<double>(lPence) / 100.0;
}

// Only the quote, the backslash and the control characters are escaped:
// bytes of 0x80 and above pass through, so UTF-8 file names stay readable.
void PrintJsonString(const char* sz, size_t nLength, FILE* out)
{
    fputc('"', out);
    for (size_t i = 0; i < nLength; ++i) {
        unsigned char c = static_cast<unsigned char>(sz[i]);
        if (c == '"' || c == '\\')
            fprintf(out, "\\%c", c);
        else if (c < 0x20 || c == 0x7f)
            fprintf(out, "\\u%04x", c);
        else
            fputc(c, out);
    }
    fputc('"', out);
}

// The stamp is carried forward from the file whatever its bytes; control
// bytes would upset the terminal.
void PrintStampText(const char* szStamp, FILE* out)
{
    for (size_t i = 0; i < RECORD_STAMP_SIZE; ++i) {
        unsigned char c = static_cast<unsigned char>(szStamp[i]);
        fputc(c < 0x20 || c == 0x7f ? '?' : c, out);
    }
}

// JSON has no not-a-number or infinity: such a balance is null.
void PrintJsonNumber(double f, FILE* out)
{
    if (std::isfinite(f))
        fprintf(out, "%.2f", f);
    else
        fputs("null", out);
}

}  // namespace

void PrintMeterReport(const MeterReport& report, FILE* out)
{
    const RecordValues& v = report.values;
    DerivedFigures d = DeriveFigures(v);
    fprintf(out, "Record file      %s\n", report.szFile);
    fputs("Counting since   ", out);
    PrintStampText(report.szStamp, out);
    fputs(" (month/day/year)\n\n", out);

    fprintf(out, "%-15s %12s   %s\n", "Payout balance", "pence", "band");
    static const char* const BALANCE_NAMES[2] = {"live (0)", "stored (1)"};
    for (int i = 0; i < 2; ++i)
        fprintf(out, "  %-13s %12.2f   %d\n", BALANCE_NAMES[i], static_cast<double>(v.fPayoutBalance[i]),
                GetPayoutBandOf(v.fPayoutBalance[i]));
    fputc('\n', out);

    fprintf(out, "Games paid           %lld\n", static_cast<long long>(d.lGamesPaid));
    fprintf(out, "Money staked         %2.2f\n", FormatPounds(d.lStakedPence));
    fprintf(out, "Prizes paid          %2.2f\n", FormatPounds(d.lPrizesPence));
    if (d.bHasPercent)
        fprintf(out, "Payout               %.1f %%\n", d.fPayoutPercent);
    else
        fprintf(out, "Payout               - (nothing staked)\n");
    if (d.bHasAverage)
        fprintf(out, "Average play time    %.1f s\n\n", d.fAveragePlaySeconds);
    else
        fprintf(out, "Average play time    - (no games)\n\n");

    fprintf(out, "Id  %-58s %10s\n", "Counts", "Value");
    for (int i = 0; i < METER_COUNT; ++i) {
        fprintf(out, "%2d  %-58s %10d", i, MeterLabels[i].szCounts, v.lMeters[i]);
        if (MeterLabels[i].bPence)
            fprintf(out, "  (%2.2f)", FormatPounds(v.lMeters[i]));
        fputc('\n', out);
    }
}

void PrintMeterReportJson(const MeterReport& report, FILE* out)
{
    const RecordValues& v = report.values;
    DerivedFigures d = DeriveFigures(v);
    fputs("{\n  \"file\": ", out);
    PrintJsonString(report.szFile, strlen(report.szFile), out);
    fputs(",\n  \"since\": ", out);
    PrintJsonString(report.szStamp, RECORD_STAMP_SIZE, out);
    fputs(",\n  \"payout_balances\": [\n", out);
    for (int i = 0; i < 2; ++i) {
        fprintf(out, "    {\"index\": %d, \"pence\": ", i);
        PrintJsonNumber(static_cast<double>(v.fPayoutBalance[i]), out);
        fprintf(out, ", \"band\": %d}%s\n", GetPayoutBandOf(v.fPayoutBalance[i]), i == 0 ? "," : "");
    }
    fputs("  ],\n  \"derived\": {\n", out);
    fprintf(out, "    \"games_paid\": %lld,\n", static_cast<long long>(d.lGamesPaid));
    fprintf(out, "    \"money_staked_pence\": %lld,\n", static_cast<long long>(d.lStakedPence));
    fprintf(out, "    \"prizes_paid_pence\": %lld,\n", static_cast<long long>(d.lPrizesPence));
    fputs("    \"payout_percent\": ", out);
    if (d.bHasPercent)
        PrintJsonNumber(d.fPayoutPercent, out);
    else
        fputs("null", out);
    fputs(",\n    \"average_play_seconds\": ", out);
    if (d.bHasAverage)
        PrintJsonNumber(d.fAveragePlaySeconds, out);
    else
        fputs("null", out);
    fputs("\n  },\n  \"meters\": [\n", out);
    for (int i = 0; i < METER_COUNT; ++i) {
        fprintf(out, "    {\"id\": %d, \"counts\": ", i);
        PrintJsonString(MeterLabels[i].szCounts, strlen(MeterLabels[i].szCounts), out);
        fprintf(out, ", \"value\": %d}%s\n", v.lMeters[i], i + 1 < METER_COUNT ? "," : "");
    }
    fputs("  ]\n}\n", out);
}
