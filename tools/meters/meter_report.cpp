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

// A label value: the backslash, the double quote and the line feed are
// escaped; other control bytes (a stamp may hold them) become '?'.
void PrintPrometheusLabel(const char* sz, size_t nLength, FILE* out)
{
    fputc('"', out);
    for (size_t i = 0; i < nLength; ++i) {
        unsigned char c = static_cast<unsigned char>(sz[i]);
        if (c == '"' || c == '\\')
            fprintf(out, "\\%c", c);
        else if (c == '\n')
            fputs("\\n", out);
        else if (c < 0x20 || c == 0x7f)
            fputc('?', out);
        else
            fputc(c, out);
    }
    fputc('"', out);
}

void PrintPrometheusFamily(const char* szName, const char* szType, const char* szHelp, FILE* out)
{
    fprintf(out, "# HELP %s %s\n# TYPE %s %s\n", szName, szHelp, szName, szType);
}

void PrintPrometheusSampleStart(const char* szName, const char* szMachine, FILE* out)
{
    fprintf(out, "%s{machine=", szName);
    PrintPrometheusLabel(szMachine, strlen(szMachine), out);
}

// The exposition format spells the special values NaN, +Inf and -Inf.
void PrintPrometheusValue(double f, FILE* out)
{
    if (std::isnan(f))
        fputs(" NaN\n", out);
    else if (std::isinf(f))
        fputs(f > 0 ? " +Inf\n" : " -Inf\n", out);
    else
        fprintf(out, " %.2f\n", f);
}

void PrintPrometheusWhole(const char* szName, const char* szType, const char* szHelp, const char* szMachine,
                          long long llValue, FILE* out)
{
    PrintPrometheusFamily(szName, szType, szHelp, out);
    PrintPrometheusSampleStart(szName, szMachine, out);
    fprintf(out, "} %lld\n", llValue);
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

void PrintMeterReportPrometheus(const MeterReport& report, const char* szMachine, FILE* out)
{
    const RecordValues& v = report.values;
    DerivedFigures d = DeriveFigures(v);
    PrintPrometheusWhole("quizzer_games_paid_total", "counter", "Games paid for.", szMachine, d.lGamesPaid, out);
    PrintPrometheusWhole("quizzer_staked_pence_total", "counter", "Money staked, in pence.", szMachine, d.lStakedPence,
                         out);
    PrintPrometheusWhole("quizzer_prizes_pence_total", "counter", "Prizes paid, in pence.", szMachine, d.lPrizesPence,
                         out);
    PrintPrometheusWhole("quizzer_games_won_total", "counter", "Games won.", szMachine, v.lMeters[METER_GAMES_WON],
                         out);
    PrintPrometheusWhole("quizzer_play_seconds_total", "counter", "Total play time, in seconds.", szMachine,
                         v.lMeters[METER_PLAY_SECONDS], out);

    // Nothing staked has no percentage: NaN says so without a false zero.
    PrintPrometheusFamily("quizzer_payout_percent", "gauge", "Prizes paid as a percentage of money staked.", out);
    PrintPrometheusSampleStart("quizzer_payout_percent", szMachine, out);
    fputc('}', out);
    PrintPrometheusValue(d.bHasPercent ? d.fPayoutPercent : std::nan(""), out);

    PrintPrometheusFamily("quizzer_payout_balance_pence", "gauge",
                          "Payout balance that steers the games, in pence (index 0 live, 1 stored).", out);
    for (int i = 0; i < 2; ++i) {
        PrintPrometheusSampleStart("quizzer_payout_balance_pence", szMachine, out);
        fprintf(out, ",index=\"%d\"}", i);
        PrintPrometheusValue(static_cast<double>(v.fPayoutBalance[i]), out);
    }
    PrintPrometheusWhole("quizzer_payout_band", "gauge", "Payout band of the live balance, 0 generous to 6 mean.",
                         szMachine, GetPayoutBandOf(v.fPayoutBalance[0]), out);

    PrintPrometheusFamily("quizzer_meter", "gauge", "Every meter of the record file by id.", out);
    for (int i = 0; i < METER_COUNT; ++i) {
        PrintPrometheusSampleStart("quizzer_meter", szMachine, out);
        fprintf(out, ",id=\"%d\",counts=", i);
        PrintPrometheusLabel(MeterLabels[i].szCounts, strlen(MeterLabels[i].szCounts), out);
        fprintf(out, "} %d\n", v.lMeters[i]);
    }

    PrintPrometheusFamily("quizzer_record_info", "gauge", "The record file and the date its meters count since.", out);
    PrintPrometheusSampleStart("quizzer_record_info", szMachine, out);
    fputs(",file=", out);
    PrintPrometheusLabel(report.szFile, strlen(report.szFile), out);
    fputs(",since=", out);
    PrintPrometheusLabel(report.szStamp, RECORD_STAMP_SIZE, out);
    fputs("} 1\n", out);
}
