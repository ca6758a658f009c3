// Arbitrary bytes as the record file: reading it at start-up and rewriting
// it after a game must never crash, and the rewrite is always a whole record.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "records/meters.h"
#include "records/record_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static char szTemplate[] = "/tmp/quiz_fuzz_record_XXXXXX";
    if (!mkdtemp(szTemplate) || chdir(szTemplate) != 0 || MakeDirectory("data") != 0)
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    FILE* f = fopen("data/quillmoor.rec", "wb");
    if (!f)
        abort();
    if (nSize > 0)
        fwrite(pData, 1, nSize, f);
    fclose(f);

    ReadRecordFile();
    if (nSize <= RECORD_DISCARD_SIZE) {
        if (FileExists("data/quillmoor.rec"))
            abort();
        return 0;
    }
    RecordValues values;
    DecodeRecordValues(pData, nSize, &values);
    if (memcmp(values.lMeters, lMeters, sizeof lMeters) != 0)
        abort();

    char szStamp[RECORD_STAMP_SIZE + 1];
    size_t nTail = nSize < RECORD_STAMP_SIZE ? nSize : RECORD_STAMP_SIZE;
    if (FindRecordStamp(pData + nSize - nTail, nTail, szStamp) && strlen(szStamp) != RECORD_STAMP_SIZE)
        abort();
    return 0;
}
