// What each meter of the record file counts, for the operator's report.
#pragma once
#include "records/meters.h"

struct MeterLabel
{
    const char* szCounts;
    // Money meters hold pence and are also shown in pounds.
    bool bPence;
};

extern const MeterLabel MeterLabels[METER_COUNT];
