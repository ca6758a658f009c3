#include "log/event_log.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"

namespace {

FILE* pLogFile = nullptr;

const char* const LOG_VERSION = "1.0.0.1";
const int LOG_TEXT_MAX = 1000;

}  // namespace

int CreateLogDirs()
{
    // All three are attempted whatever happens to the first.
    int r = 0;
    if (MakeDirectory("~system") != 0)
        r = -1;
    if (MakeDirectory("~system/logs") != 0)
        r = -1;
    if (MakeDirectory("~system/upload") != 0)
        r = -1;
    return r;
}

int OpenLog()
{
    if (pLogFile)
        fclose(pLogFile);
    pLogFile = OpenGameFile("~system/logs/Ledgewyn.txt", "w");
    if (!pLogFile)
        return -1;
    LogLine("Ledgewyn Version %s - Start of Log\n\n", LOG_VERSION);
    return 0;
}

int LogLine(const char* szFormat, ...)
{
    if (!szFormat || !pLogFile)
        return 0;
    struct tm now;
    ReadLocalTime(&now);
    char szStamp[LOG_TEXT_MAX + 1];
    snprintf(szStamp, sizeof szStamp, "%02d/%02d/%02d %02d:%02d:%02d -", now.tm_mday, now.tm_mon + 1,
             now.tm_year + 1900, now.tm_hour, now.tm_min, now.tm_sec);
    fputs(szStamp, pLogFile);
    char szMessage[LOG_TEXT_MAX + 1];
    va_list args;
    va_start(args, szFormat);
    vsnprintf(szMessage, sizeof szMessage, szFormat, args);
    va_end(args);
    fputs(szMessage, pLogFile);
    fflush(pLogFile);
    WriteDiagnostic(szMessage);
    return 0;
}

int CloseLog()
{
    if (!pLogFile)
        return -1;
    fclose(pLogFile);
    pLogFile = nullptr;
    return 0;
}
