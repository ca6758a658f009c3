// Arbitrary bytes as the record file: reading it at start-up and rewriting
// it after a game must never crash, the rewrite is always a whole record,
// and reading that back gives the same meters and balances, bit for bit.
// It works in a temporary folder of its own (the record file's path is
// relative), in memory where the system has one: every rewrite syncs the
// file and its folder, which on a disk costs milliseconds a run. Give it
// inputs and corpora by absolute path.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "credit/payout.h"
#include "platform/files.h"
#include "records/meters.h"
#include "records/record_file.h"
#include "tests/support/temp_directory.h"

namespace {

const char* const FILE_PATH = "data/quillmoor.rec";

std::unique_ptr<TempDirectory> pWorkDir;

void RemoveWorkDir()
{
    pWorkDir.reset();
}

// The values in memory, as the record file stores them.
RecordValues CaptureValues()
{
    RecordValues values;
    memset(&values, 0, sizeof values);
    memcpy(values.fPayoutBalance, fPayoutBalance, sizeof values.fPayoutBalance);
    memcpy(values.lMeters, lMeters, sizeof values.lMeters);
    return values;
}

// memcmp, so a not-a-number balance compares by its bits.
bool IsSameValues(const RecordValues& a, const RecordValues& b)
{
    return memcmp(a.fPayoutBalance, b.fPayoutBalance, sizeof a.fPayoutBalance) == 0 &&
           memcmp(a.lMeters, b.lMeters, sizeof a.lMeters) == 0;
}

bool IsStampSpace(uint8_t c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// True when the input ends in 8 bytes without white space: the stamp the
// rewrite must carry forward.
bool EndsInStampWord(const uint8_t* pData, size_t nSize)
{
    if (nSize < RECORD_STAMP_SIZE)
        return false;
    for (size_t i = nSize - RECORD_STAMP_SIZE; i < nSize; ++i) {
        if (IsStampSpace(pData[i]))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Whatever a run leaves in the folder goes with it when the process ends;
    // after a crash it stays, with libFuzzer's crash file in it.
    pWorkDir = std::make_unique<TempDirectory>(true, FindMemoryFolder());
    atexit(RemoveWorkDir);
    fprintf(stderr, "fuzz_record_file: working in %s\n", pWorkDir->Path().c_str());
    if (MakeDirectory("data") != 0)
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    FILE* f = fopen(FILE_PATH, "wb");
    if (!f)
        abort();
    if (nSize > 0)
        fwrite(pData, 1, nSize, f);
    fclose(f);

    ReadRecordFile();
    bool bDiscarded = nSize <= RECORD_DISCARD_SIZE;
    if (bDiscarded && FileExists(FILE_PATH))
        abort();
    RecordValues expected;
    DecodeRecordValues(bDiscarded ? nullptr : pData, bDiscarded ? 0 : nSize, &expected);
    // A balance that is no finite number starts at 0.
    for (float& f : expected.fPayoutBalance)
        if (!std::isfinite(f))
            f = 0.0f;
    RecordValues read = CaptureValues();
    if (!IsSameValues(expected, read))
        abort();

    WriteRecordFile();
    std::vector<uint8_t> written;
    if (!ReadWholeFile(FILE_PATH, &written) || !IsWholeRecordFile(written.data(), written.size()))
        abort();
    if (!bDiscarded && EndsInStampWord(pData, nSize) &&
        memcmp(written.data() + RECORD_STAMP_OFFSET, pData + nSize - RECORD_STAMP_SIZE, RECORD_STAMP_SIZE) != 0)
        abort();

    // Something else in memory first, so the second read has to restore it.
    for (int i = 0; i < METER_COUNT; ++i)
        lMeters[i] = ~lMeters[i];
    fPayoutBalance[0] = -fPayoutBalance[0];
    ReadRecordFile();
    if (!IsSameValues(read, CaptureValues()))
        abort();
    return 0;
}
