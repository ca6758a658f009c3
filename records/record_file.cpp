#include "records/record_file.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/byte_order.h"
#include "log/event_log.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "records/payout_balances.h"

namespace {

float DecodeFloatBits(uint32_t lBits)
{
    float f;
    memcpy(&f, &lBits, sizeof f);
    return f;
}

uint32_t EncodeFloatBits(float f)
{
    uint32_t lBits;
    memcpy(&lBits, &f, sizeof lBits);
    return lBits;
}

bool IsStampSpace(uint8_t c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A stamp is the word the file ends in, whatever its characters, as long
// as it fills its 8 bytes: a shorter one would move the layout.
bool IsStampWord(const uint8_t* pWord, size_t nLength)
{
    if (nLength != RECORD_STAMP_SIZE)
        return false;
    for (size_t i = 0; i < nLength; ++i) {
        if (IsStampSpace(pWord[i]))
            return false;
    }
    return true;
}

void ClearRecordValues()
{
    fPayoutBalance[0] = 0.0f;
    fPayoutBalance[1] = 0.0f;
    for (int i = 0; i < METER_COUNT; ++i)
        lMeters[i] = 0;
}

// The stamp to write: the old file's, carried forward, or today's.
void ChooseStamp(char* szStamp)
{
    PathKind kind;
    long long lIgnored;
    FILE* f = OpenRegularFile(RECORD_FILE_PATH, &kind, &lIgnored);
    if (f) {
        uint8_t tail[RECORD_STAMP_SIZE];
        size_t nRead = 0;
        if (fseek(f, 0, SEEK_END) == 0) {
            long lSize = ftell(f);
            long lFrom =
                lSize > static_cast<long>(RECORD_STAMP_SIZE) ? lSize - static_cast<long>(RECORD_STAMP_SIZE) : 0;
            if (lSize >= 0 && fseek(f, lFrom, SEEK_SET) == 0)
                nRead = fread(tail, 1, sizeof tail, f);
        }
        fclose(f);
        if (FindRecordStamp(tail, nRead, szStamp))
            return;
    }
    // No file, or one whose end holds no word of 8 characters (a file cut
    // short, or not written by the game).
    struct tm today;
    ReadLocalTime(&today);
    FormatRecordStamp(today, szStamp);
}

// The game goes on after a failed write, but the games since the last good
// one are on record nowhere else: the operator has to hear of it.
void LogRecordNotWritten(const char* szWhy)
{
    LogLine("error - record file %s not written: %s\n", RECORD_FILE_PATH, szWhy);
}

// The machine's own stamp: mm/dd/yy in digits.
bool IsDateStamp(const uint8_t* pStamp)
{
    for (size_t i = 0; i < RECORD_STAMP_SIZE; ++i) {
        bool bSlash = i == 2 || i == 5;
        if (bSlash ? pStamp[i] != '/' : (pStamp[i] < '0' || pStamp[i] > '9'))
            return false;
    }
    return true;
}

// A file the game did not write (or one damaged) is still read for what
// it holds, but the next write replaces it: the operator hears what was
// wrong with it. f stands after the meters.
void LogForeignRecord(FILE* f, long long lSize)
{
    uint8_t tail[RECORD_FILE_SIZE - RECORD_VALUES_SIZE];
    size_t nTail = fread(tail, 1, sizeof tail, f);
    std::string szWrong;
    if (lSize != static_cast<long long>(RECORD_FILE_SIZE))
        szWrong += "a size of " + std::to_string(lSize) + " bytes, not " + std::to_string(RECORD_FILE_SIZE) + "; ";
    if (nTail < RECORD_WRITTEN_OFFSET - RECORD_VALUES_SIZE ||
        memcmp(tail, RECORD_VERSION_TEXT, sizeof RECORD_VERSION_TEXT - 1) != 0)
        szWrong += "not the machine's version text; ";
    else if (nTail < sizeof tail ||
             memcmp(tail + (RECORD_WRITTEN_OFFSET - RECORD_VALUES_SIZE), RECORD_WRITTEN_TEXT,
                    sizeof RECORD_WRITTEN_TEXT - 1) != 0 ||
             !IsDateStamp(tail + (RECORD_STAMP_OFFSET - RECORD_VALUES_SIZE)))
        szWrong += "no date stamp after its version text; ";
    if (szWrong.empty())
        return;
    szWrong.resize(szWrong.size() - 2);
    LogLine("error - record file %s is not one this machine wrote (%s): its meters are read as they stand\n",
            RECORD_FILE_PATH, szWrong.c_str());
}

// A balance that is no number would set the payout band for ever (every
// comparison with it fails); a negative meter counts nothing real. Both are
// named; the balance starts again at 0, the meters are kept as they are.
void LogBadValues(RecordValues* pValues)
{
    for (int i = 0; i < PAYOUT_BALANCE_COUNT; ++i) {
        if (!std::isfinite(pValues->fPayoutBalance[i])) {
            uint32_t lBits = EncodeFloatBits(pValues->fPayoutBalance[i]);
            LogLine("error - record file %s holds payout balance %d as no finite number (bits %08X): it starts at 0\n",
                    RECORD_FILE_PATH, i, lBits);
            pValues->fPayoutBalance[i] = 0.0f;
        }
    }
    std::string szNegative;
    for (int i = 0; i < METER_COUNT; ++i)
        if (pValues->lMeters[i] < 0)
            szNegative += " " + std::to_string(i) + " (" + std::to_string(pValues->lMeters[i]) + ")";
    if (!szNegative.empty())
        LogLine("error - record file %s holds negative meters:%s\n", RECORD_FILE_PATH, szNegative.c_str());
}

// A file the game may not read would be replaced by the next write, and
// its meters lost: it is kept under a dated name of its own.
void MoveUnreadableRecordAside()
{
    struct tm now;
    ReadLocalTime(&now);
    char szStem[96];
    snprintf(szStem, sizeof szStem, "%s.unreadable-%04d%02d%02d-%02d%02d%02d", RECORD_FILE_PATH, now.tm_year + 1900,
             now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
    std::string szAside = szStem;
    for (int n = 2; FindPathKind(szAside.c_str()) != PATH_MISSING || FileExists(szAside.c_str()); ++n)
        szAside = std::string(szStem) + "-" + std::to_string(n);
    if (RenameFile(RECORD_FILE_PATH, szAside.c_str()))
        LogLine("error - record file %s cannot be read: moved aside to %s, and the meters start at 0\n",
                RECORD_FILE_PATH, szAside.c_str());
    else
        LogLine("error - record file %s cannot be read, nor moved aside: the meters start at 0\n", RECORD_FILE_PATH);
}

}  // namespace

void DecodeRecordValues(const uint8_t* pData, size_t nSize, RecordValues* pValues)
{
    memset(pValues, 0, sizeof *pValues);
    for (int i = 0; i < PAYOUT_BALANCE_COUNT; ++i) {
        size_t nAt = RECORD_BALANCES_OFFSET + 4 * static_cast<size_t>(i);
        if (nAt + 4 <= nSize)
            pValues->fPayoutBalance[i] = DecodeFloatBits(ReadLe32(pData + nAt));
    }
    for (int i = 0; i < METER_COUNT; ++i) {
        size_t nAt = RECORD_METERS_OFFSET + 4 * static_cast<size_t>(i);
        if (nAt + 4 <= nSize)
            pValues->lMeters[i] = static_cast<int32_t>(ReadLe32(pData + nAt));
    }
}

void EncodeRecord(const RecordValues& values, const char* szStamp, uint8_t* pOut)
{
    for (int i = 0; i < PAYOUT_BALANCE_COUNT; ++i)
        WriteLe32(EncodeFloatBits(values.fPayoutBalance[i]), pOut + RECORD_BALANCES_OFFSET + 4 * i);
    for (int i = 0; i < METER_COUNT; ++i)
        WriteLe32(static_cast<uint32_t>(values.lMeters[i]), pOut + RECORD_METERS_OFFSET + 4 * i);
    memcpy(pOut + RECORD_VERSION_OFFSET, RECORD_VERSION_TEXT, sizeof RECORD_VERSION_TEXT - 1);
    memcpy(pOut + RECORD_WRITTEN_OFFSET, RECORD_WRITTEN_TEXT, sizeof RECORD_WRITTEN_TEXT - 1);
    memcpy(pOut + RECORD_STAMP_OFFSET, szStamp, RECORD_STAMP_SIZE);
}

void FormatRecordStamp(const struct tm& date, char* szStamp)
{
    // Two digits each, whatever the calendar fields hold.
    auto TwoDigits = [](int n) { return static_cast<unsigned>(n % 100 + 100) % 100u; };
    snprintf(szStamp, RECORD_STAMP_SIZE + 1, "%02u/%02u/%02u", TwoDigits(date.tm_mon + 1), TwoDigits(date.tm_mday),
             TwoDigits(date.tm_year + 1900));
}

bool FindRecordStamp(const uint8_t* pTail, size_t nSize, char* szStamp)
{
    // One word as a formatted read takes it: skip white space, then take
    // everything up to the next.
    size_t i = 0;
    while (i < nSize && IsStampSpace(pTail[i]))
        ++i;
    size_t nStart = i;
    while (i < nSize && !IsStampSpace(pTail[i]))
        ++i;
    if (!IsStampWord(pTail + nStart, i - nStart))
        return false;
    memcpy(szStamp, pTail + nStart, RECORD_STAMP_SIZE);
    szStamp[RECORD_STAMP_SIZE] = '\0';
    return true;
}

bool IsWholeRecordFile(const uint8_t* pData, size_t nSize)
{
    if (nSize != RECORD_FILE_SIZE)
        return false;
    if (memcmp(pData + RECORD_VERSION_OFFSET, RECORD_VERSION_TEXT, sizeof RECORD_VERSION_TEXT - 1) != 0)
        return false;
    if (memcmp(pData + RECORD_WRITTEN_OFFSET, RECORD_WRITTEN_TEXT, sizeof RECORD_WRITTEN_TEXT - 1) != 0)
        return false;
    return IsStampWord(pData + RECORD_STAMP_OFFSET, RECORD_STAMP_SIZE);
}

void ReadRecordFile()
{
    ClearRecordValues();
    PathKind kind;
    long long lSize;
    FILE* f = OpenRegularFile(RECORD_FILE_PATH, &kind, &lSize);
    if (!f) {
        // Something the machine did not put there: leave it to the operator.
        if (kind == PATH_OTHER)
            LogLine("error - record file %s is not a regular file: it is left as it is and the meters start at 0\n",
                    RECORD_FILE_PATH);
        else if (kind == PATH_REGULAR_FILE)
            MoveUnreadableRecordAside();
        return;
    }
    if (lSize <= RECORD_DISCARD_SIZE) {
        fclose(f);
        MakeFileWritable(RECORD_FILE_PATH);
        RemoveFile(RECORD_FILE_PATH);
        return;
    }
    uint8_t data[RECORD_VALUES_SIZE];
    size_t nRead = fread(data, 1, sizeof data, f);
    // The next write replaces the file, so this is the operator's one word
    // of what it held.
    if (nRead < RECORD_VALUES_SIZE)
        LogLine("error - record file %s holds only %zu of its %zu bytes of meters: the rest start at 0\n",
                RECORD_FILE_PATH, nRead, RECORD_VALUES_SIZE);
    RecordValues values;
    DecodeRecordValues(data, nRead, &values);
    if (nRead == RECORD_VALUES_SIZE)
        LogForeignRecord(f, lSize);
    fclose(f);
    LogBadValues(&values);
    fPayoutBalance[0] = values.fPayoutBalance[0];
    fPayoutBalance[1] = values.fPayoutBalance[1];
    memcpy(lMeters, values.lMeters, sizeof lMeters);
}

void WriteRecordFile()
{
    MakeDirectory(RECORD_FILE_DIR);
    // A directory, FIFO or device at the path is not the machine's to
    // replace.
    if (FindPathKind(RECORD_FILE_PATH) == PATH_OTHER) {
        LogRecordNotWritten("it is not a regular file");
        return;
    }
    char szStamp[RECORD_STAMP_SIZE + 1];
    ChooseStamp(szStamp);
    RecordValues values;
    values.fPayoutBalance[0] = fPayoutBalance[0];
    values.fPayoutBalance[1] = fPayoutBalance[1];
    memcpy(values.lMeters, lMeters, sizeof lMeters);
    uint8_t record[RECORD_FILE_SIZE];
    EncodeRecord(values, szStamp, record);
    // Never in place: a write cut short by a power cut would leave a
    // truncated file, and the next start would throw all meters away. A
    // failure leaves the old file as it was; the next game tries again.
    // A read-only old file is no obstacle: it is renamed over, and the new
    // one is writable.
    std::string szProblem;
    if (!ReplaceFileAtomically(RECORD_FILE_PATH, record, sizeof record, 0664, &szProblem))
        LogRecordNotWritten(szProblem.c_str());
}
