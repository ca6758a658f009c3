// The record file's stored layout: 250 bytes, little-endian on every
// platform, read by the game at start-up and by the operator's tools.
//
//   0    4   payout balance 0, IEEE 754 single
//   4    4   payout balance 1
//   8  160   meters 0..39, signed 32-bit; meter i at 8 + 4 i
// 168   54   version text
// 222   20   " - Inf File Written "
// 242    8   date stamp mm/dd/yy of the first write, carried forward byte
//            for byte
#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>

#include "records/meters.h"
#include "records/payout_balances.h"

const char* const RECORD_FILE_PATH = "data\\quillmoor.rec";
const char* const RECORD_FILE_DIR = "data";

const size_t RECORD_FILE_SIZE = 250;
const size_t RECORD_BALANCES_OFFSET = 0;
const size_t RECORD_METERS_OFFSET = 8;
const size_t RECORD_VERSION_OFFSET = 168;
const size_t RECORD_WRITTEN_OFFSET = 222;
const size_t RECORD_STAMP_OFFSET = 242;
const size_t RECORD_STAMP_SIZE = 8;
// Balances and meters: the part of the file the game reads back.
const size_t RECORD_VALUES_SIZE = RECORD_VERSION_OFFSET;

const char RECORD_VERSION_TEXT[] = "Brightcast Quillmoor V1.0.0.2  release date 29-01-2007";
const char RECORD_WRITTEN_TEXT[] = " - Inf File Written ";

// A file of this size or less is taken for one cut short and deleted.
const long long RECORD_DISCARD_SIZE = 10;

struct RecordValues
{
    float fPayoutBalance[PAYOUT_BALANCE_COUNT];
    int32_t lMeters[METER_COUNT];
};

// Decodes the balances and meters held in the first nSize bytes; a value
// the bytes do not reach in full stays 0.
void DecodeRecordValues(const uint8_t* pData, size_t nSize, RecordValues* pValues);

// The whole 250-byte file for these values and an 8-byte stamp.
void EncodeRecord(const RecordValues& values, const char* szStamp, uint8_t* pOut);

// The stamp "mm/dd/yy" of a date.
void FormatRecordStamp(const struct tm& date, char* szStamp);

// The stamp held in an old file's last bytes: the word there, whatever its
// characters, into szStamp (8 bytes and a zero; the word itself may hold a
// zero byte); false when they hold no word of exactly 8 characters.
bool FindRecordStamp(const uint8_t* pTail, size_t nSize, char* szStamp);

// True when the bytes are a whole record file: 250 bytes with its texts
// in place and a stamp of 8 characters without white space.
bool IsWholeRecordFile(const uint8_t* pData, size_t nSize);

// Start-up: meters and payout balances from the record file (all 0 when
// it is missing; deleted when 10 bytes or less).
void ReadRecordFile();
// After every game: the record file holds the meters and balances.
void WriteRecordFile();
