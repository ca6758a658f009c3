// The operator's meter report of one record file, as text or JSON.
#pragma once
#include <cstdio>

#include "records/record_file.h"

struct MeterReport
{
    const char* szFile;
    RecordValues values;
    char szStamp[RECORD_STAMP_SIZE + 1];  // 8 bytes as stored (a zero among them too)
};

void PrintMeterReport(const MeterReport& report, FILE* out);
void PrintMeterReportJson(const MeterReport& report, FILE* out);
// The Prometheus text exposition format, every sample labelled with the
// machine's name, for a node exporter's textfile collector.
void PrintMeterReportPrometheus(const MeterReport& report, const char* szMachine, FILE* out);
