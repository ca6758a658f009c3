// meters [--json | --prometheus [--machine NAME]] [--output OUT] [FILE]: the
// operator's report of a record file's meters and payout balances, as text,
// JSON, or the Prometheus text format that a node exporter collects, on
// standard output or replacing OUT at once. Exit 0 on success, 1 when the
// file cannot be read or is no whole record file or OUT cannot be written,
// 2 on a wrong command line.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/process.h"
#include "records/record_file.h"
#include "tools/meters/meter_report.h"

namespace {

const char* const DEFAULT_RECORD_FILE = QUIZ_DEFAULT_RECORD_FILE;

// Asked for, the usage goes to standard output; after a wrong command line,
// to standard error.
int PrintUsage(FILE* out)
{
    fprintf(out, "usage: meters [--json | --prometheus [--machine NAME]] [--output OUT] [FILE]   (default %s)\n",
            DEFAULT_RECORD_FILE);
    return 2;
}

// Reads at most one byte more than a record file holds, so that a longer
// file (or an endless one) is recognised without reading it all.
bool ReadRecordBytes(const char* szFile, uint8_t* pData, size_t* pSize)
{
    FILE* f = OpenGameFile(szFile, "rb");
    if (!f) {
        fprintf(stderr, "meters: cannot open %s: %s\n", szFile, strerror(errno));
        return false;
    }
    size_t nRead = fread(pData, 1, RECORD_FILE_SIZE + 1, f);
    bool bFailed = ferror(f) != 0;
    int nError = errno;
    fclose(f);
    if (bFailed) {
        fprintf(stderr, "meters: cannot read %s: %s\n", szFile, strerror(nError));
        return false;
    }
    *pSize = nRead;
    return true;
}

bool CheckRecordBytes(const char* szFile, const uint8_t* pData, size_t nSize)
{
    if (nSize == 0) {
        fprintf(stderr, "meters: %s is empty, not a record file\n", szFile);
        return false;
    }
    if (nSize < RECORD_FILE_SIZE) {
        fprintf(stderr, "meters: %s is cut short: %zu bytes where a record file has %zu\n", szFile, nSize,
                RECORD_FILE_SIZE);
        return false;
    }
    if (nSize > RECORD_FILE_SIZE) {
        fprintf(stderr, "meters: %s is not a record file: longer than %zu bytes\n", szFile, RECORD_FILE_SIZE);
        return false;
    }
    if (!IsWholeRecordFile(pData, nSize)) {
        fprintf(stderr, "meters: %s is not a record file: its version text or date stamp is missing\n", szFile);
        return false;
    }
    return true;
}

// The report into OUT, replacing it at once: a reader (a node exporter's
// scrape) sees the old report or the new, never part of one.
bool WriteReportFile(const char* szOut, const char* szText, size_t nSize)
{
    std::string szProblem;
    if (!ReplaceFileAtomically(szOut, szText, nSize, 0644, &szProblem)) {
        fprintf(stderr, "meters: cannot write %s: %s\n", szOut, szProblem.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    bool bJson = false;
    bool bPrometheus = false;
    const char* szMachine = nullptr;
    const char* szOut = nullptr;
    const char* szFile = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--json") == 0)
            bJson = true;
        else if (strcmp(argv[i], "--prometheus") == 0)
            bPrometheus = true;
        else if (strcmp(argv[i], "--machine") == 0 && i + 1 < argc)
            szMachine = argv[++i];
        else if (strcmp(argv[i], "--output") == 0 && i + 1 < argc)
            szOut = argv[++i];
        else if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
            PrintUsage(stdout);
            return 0;
        } else if (argv[i][0] == '-' && argv[i][1] != '\0')
            return PrintUsage(stderr);
        else if (szFile)
            return PrintUsage(stderr);
        else
            szFile = argv[i];
    }
    if ((bJson && bPrometheus) || (szMachine && !bPrometheus))
        return PrintUsage(stderr);
    if (!szFile)
        szFile = DEFAULT_RECORD_FILE;
    char szHost[256];
    if (!szMachine) {
        ReadMachineName(szHost, sizeof szHost);
        szMachine = szHost;
    }

    uint8_t data[RECORD_FILE_SIZE + 1];
    size_t nSize = 0;
    if (!ReadRecordBytes(szFile, data, &nSize) || !CheckRecordBytes(szFile, data, nSize))
        return 1;

    MeterReport report{};
    report.szFile = szFile;
    DecodeRecordValues(data, nSize, &report.values);
    memcpy(report.szStamp, data + RECORD_STAMP_OFFSET, RECORD_STAMP_SIZE);
    report.szStamp[RECORD_STAMP_SIZE] = '\0';
    char* pText = nullptr;
    size_t nText = 0;
    FILE* out = szOut ? open_memstream(&pText, &nText) : stdout;
    if (!out) {
        fprintf(stderr, "meters: cannot make the report: %s\n", strerror(errno));
        return 1;
    }
    if (bJson)
        PrintMeterReportJson(report, out);
    else if (bPrometheus)
        PrintMeterReportPrometheus(report, szMachine, out);
    else
        PrintMeterReport(report, out);
    if (!szOut)
        return 0;
    fclose(out);
    bool bWritten = WriteReportFile(szOut, pText, nText);
    free(pText);
    return bWritten ? 0 : 1;
}
