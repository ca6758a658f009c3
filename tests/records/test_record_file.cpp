// The record file: its byte layout, what becomes of short and missing files,
// the date stamp, and a rewrite that survives being killed at any moment.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "credit/payout.h"
#include "log/event_log.h"
#include "records/meters.h"
#include "records/record_file.h"
#include "tests/records/record_fixture.h"
#include "tests/support/temp_directory.h"

namespace {

const char* const FILE_PATH = "data/quillmoor.rec";

std::string TodayStamp()
{
    time_t now = time(nullptr);
    struct tm t;
    localtime_r(&now, &t);
    char sz[16];
    strftime(sz, sizeof sz, "%m/%d/%y", &t);
    return sz;
}

std::string StampOf(const std::vector<uint8_t>& data)
{
    if (data.size() < 8)
        return "";
    return std::string(data.end() - 8, data.end());
}

void FillMemoryWithJunk()
{
    fPayoutBalance[0] = 999.0f;
    fPayoutBalance[1] = 999.0f;
    for (int i = 0; i < METER_COUNT; ++i)
        lMeters[i] = 55555;
}

void LoadGoldenValuesIntoMemory()
{
    fPayoutBalance[0] = GoldenBalance(0);
    fPayoutBalance[1] = GoldenBalance(1);
    for (int i = 0; i < METER_COUNT; ++i)
        lMeters[i] = GoldenMeter(i);
}

class RecordFileTest : public ::testing::Test
{
protected:
    void MakeDataDir() { ASSERT_EQ(0, mkdir("data", 0775)); }

    TempDirectory dir;  // the working directory while the test runs
};

TEST_F(RecordFileTest, FirstWriteWithoutDataDirectoryMakesTheWholeLayout)
{
    FillMemoryWithJunk();
    ReadRecordFile();
    EXPECT_EQ(0.0f, GetPayoutBalance(0));
    EXPECT_EQ(0.0f, GetPayoutBalance(1));
    for (int i = 0; i < METER_COUNT; ++i)
        EXPECT_EQ(0, lMeters[i]) << i;
    EXPECT_EQ(3, GetPayoutBand());

    std::string before = TodayStamp();
    fPayoutBalance[0] = -15.0f;
    lMeters[0] = 1;
    lMeters[1] = 0x01020304;
    lMeters[39] = -2;
    WriteRecordFile();
    std::string after = TodayStamp();

    std::vector<uint8_t> data = ReadBytes(FILE_PATH);
    ASSERT_EQ(250u, data.size());
    const uint8_t balance[8] = {0x00, 0x00, 0x70, 0xC1, 0, 0, 0, 0};  // -15.0f, 0.0f
    EXPECT_EQ(0, memcmp(data.data(), balance, 8));
    const uint8_t meters[12] = {1, 0, 0, 0, 0x04, 0x03, 0x02, 0x01};
    EXPECT_EQ(0, memcmp(data.data() + 8, meters, 12));
    const uint8_t minusTwo[4] = {0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(0, memcmp(data.data() + 8 + 4 * 39, minusTwo, 4));
    std::string text(data.begin() + 168, data.end() - 8);
    EXPECT_EQ("Brightcast Quillmoor V1.0.0.2  release date 29-01-2007 - Inf File Written ", text);
    std::string stamp = StampOf(data);
    EXPECT_TRUE(stamp == before || stamp == after) << stamp;
}

TEST_F(RecordFileTest, ReadThenWriteGivesTheSameBytes)
{
    MakeDataDir();
    std::vector<uint8_t> golden = MakeGoldenRecord();
    WriteBytes(FILE_PATH, golden);
    FillMemoryWithJunk();
    ReadRecordFile();
    EXPECT_EQ(GoldenBalance(0), GetPayoutBalance(0));
    EXPECT_EQ(GoldenBalance(1), GetPayoutBalance(1));
    EXPECT_EQ(GoldenMeter(0), GetGamesPlayed());
    WriteRecordFile();
    EXPECT_EQ(golden, ReadBytes(FILE_PATH));
}

std::string ReadLogText()
{
    std::vector<uint8_t> text = ReadBytes("~system/logs/Ledgewyn.txt");
    return std::string(text.begin(), text.end());
}

int CountLinesWith(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(RecordFileTest, ShortFilesAreReadAsFarAsTheyGoOrDeleted)
{
    MakeDataDir();
    ASSERT_EQ(0, CreateLogDirs());
    struct Case
    {
        size_t nSize;
        bool bDeleted;
        int nBalances;  // how many balances the bytes reach in full
        int nMeters;    // how many meters
    } cases[] = {
        {0, true, 0, 0},     {10, true, 0, 0},    {11, false, 2, 0},   {12, false, 2, 1},   {88, false, 2, 20},
        {167, false, 2, 39}, {168, false, 2, 40}, {250, false, 2, 40}, {400, false, 2, 40},
    };
    std::vector<uint8_t> golden = MakeGoldenRecord();
    golden.resize(400, 'x');
    for (const Case& c : cases) {
        std::vector<uint8_t> data(golden.begin(), golden.begin() + static_cast<long>(c.nSize));
        WriteBytes(FILE_PATH, data);
        chmod(FILE_PATH, 0444);  // the read-only attribute does not keep a short file
        FillMemoryWithJunk();
        ASSERT_EQ(0, OpenLog());
        ReadRecordFile();
        CloseLog();
        bool bCut = !c.bDeleted && c.nMeters < METER_COUNT;
        EXPECT_EQ(bCut ? 1 : 0, CountLinesWith(ReadLogText(), "meters: the rest start at 0")) << c.nSize;
        EXPECT_EQ(!c.bDeleted, access(FILE_PATH, F_OK) == 0) << c.nSize;
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(i < c.nBalances ? GoldenBalance(i) : 0.0f, GetPayoutBalance(i)) << c.nSize << " balance " << i;
        for (int i = 0; i < METER_COUNT; ++i)
            EXPECT_EQ(i < c.nMeters ? GoldenMeter(i) : 0, lMeters[i]) << c.nSize << " meter " << i;
        chmod(FILE_PATH, 0644);
    }
}

TEST_F(RecordFileTest, StampIsTheLastWordWhenItFillsItsEightBytes)
{
    MakeDataDir();
    const std::string TODAY = "today";
    std::vector<uint8_t> golden = MakeGoldenRecord();
    // Any 8 bytes without white space are a stamp, carried byte for byte.
    const std::string ODD_STAMP("\xA3\x00\xFF\x01"
                                "a/\x7F\x80",
                                8);
    std::vector<uint8_t> oddStamp = golden;
    std::copy(ODD_STAMP.begin(), ODD_STAMP.end(), oddStamp.end() - 8);
    std::vector<uint8_t> cutShort(golden.begin(), golden.begin() + 88);  // ends in meters 18 and 19
    struct Case
    {
        std::vector<uint8_t> old;
        std::string expected;
    } cases[] = {
        {golden, "12/17/10"},  // written on an earlier day
        {MakeGoldenRecord("01/02/99"), "01/02/99"},
        {MakeGoldenRecord("abcdefgh"), "abcdefgh"},
        {oddStamp, ODD_STAMP},
        {cutShort, std::string(cutShort.end() - 8, cutShort.end())},
        {std::vector<uint8_t>{'1', '2', '/', '1', '7', '/', '1', '0'}, "12/17/10"},  // a word in the last 8 bytes
        {MakeGoldenRecord("1/2/03  "), TODAY},  // a shorter word would move the layout
        {MakeGoldenRecord("12/17/1\n"), TODAY},
        {MakeGoldenRecord("        "), TODAY},  // no word at all
        {std::vector<uint8_t>{'1', '2', '/', '1', '7'}, TODAY},
    };
    for (const Case& c : cases) {
        WriteBytes(FILE_PATH, c.old);
        LoadGoldenValuesIntoMemory();
        std::string before = TodayStamp();
        WriteRecordFile();
        std::string after = TodayStamp();
        std::vector<uint8_t> data = ReadBytes(FILE_PATH);
        ASSERT_EQ(250u, data.size());
        std::string stamp = StampOf(data);
        if (c.expected == TODAY)
            EXPECT_TRUE(stamp == before || stamp == after) << stamp;
        else
            EXPECT_EQ(c.expected, stamp) << c.expected;
        EXPECT_TRUE(IsWholeRecordFile(data.data(), data.size())) << c.expected;
        // Once written, the stamp stays on every later write.
        WriteRecordFile();
        EXPECT_EQ(stamp, StampOf(ReadBytes(FILE_PATH)));
    }
}

TEST_F(RecordFileTest, ReadOnlyFileIsStillRewritten)
{
    MakeDataDir();
    WriteBytes(FILE_PATH, MakeGoldenRecord());
    ASSERT_EQ(0, chmod(FILE_PATH, 0444));
    ReadRecordFile();
    IncrementMeter(33);
    WriteRecordFile();
    FillMemoryWithJunk();
    ReadRecordFile();
    EXPECT_EQ(GoldenMeter(33) + 1, lMeters[33]);
    struct stat st;
    ASSERT_EQ(0, stat(FILE_PATH, &st));
    EXPECT_NE(0u, st.st_mode & S_IWUSR) << "the rewritten file is writable again";
}

// A file not written by this machine, or holding values no game could
// have left, is still read, and the log says what was wrong with it. A
// balance that is not a number starts at 0 (it would set the payout band
// for good); negative meters are named and kept.
TEST_F(RecordFileTest, StrangeFilesAreLoggedWithWhatIsWrong)
{
    auto WithBalances = [](uint32_t lBits0, uint32_t lBits1) {
        std::vector<uint8_t> data = MakeGoldenRecord();
        for (int i = 0; i < 4; ++i) {
            data[i] = static_cast<uint8_t>(lBits0 >> (8 * i));
            data[4 + i] = static_cast<uint8_t>(lBits1 >> (8 * i));
        }
        return data;
    };
    std::vector<uint8_t> golden = MakeGoldenRecord();
    std::vector<uint8_t> foreign = golden;
    memcpy(foreign.data() + 168, "Some other program's settings file!!", 36);
    std::vector<uint8_t> badStamp = MakeGoldenRecord("12/17/1X");
    std::vector<uint8_t> longer = golden;
    longer.resize(4000, 'x');
    struct Case
    {
        const char* szName;
        std::vector<uint8_t> data;
        std::vector<const char*> lines;  // each logged once
        int nErrorLines;                 // the golden file's meter 39 is -2 too
        float fBalance0;                 // as read
        int32_t lMeter0;
    } cases[] = {
        {"the machine's own", golden, {"negative meters: 39 (-2)\n"}, 1, GoldenBalance(0), GoldenMeter(0)},
        {"all 0xFF",
         std::vector<uint8_t>(RECORD_FILE_SIZE, 0xFF),
         {"not one this machine wrote (not the machine's version text)",
          "payout balance 0 as no finite number (bits FFFFFFFF): it starts at 0",
          "payout balance 1 as no finite number (bits FFFFFFFF): it starts at 0", "negative meters: 0 (-1) 1 (-1)",
          " 39 (-1)\n"},
         4,
         0.0f,
         -1},
        {"all zeros", std::vector<uint8_t>(RECORD_FILE_SIZE, 0), {"(not the machine's version text)"}, 1, 0.0f, 0},
        {"foreign text", foreign, {"(not the machine's version text)"}, 2, GoldenBalance(0), GoldenMeter(0)},
        {"no date stamp", badStamp, {"(no date stamp after its version text)"}, 2, GoldenBalance(0), GoldenMeter(0)},
        {"too long", longer, {"(a size of 4000 bytes, not 250)"}, 2, GoldenBalance(0), GoldenMeter(0)},
        {"infinite balances",
         WithBalances(0x7F800000u, 0xFF800000u),
         {"payout balance 0 as no finite number (bits 7F800000)",
          "payout balance 1 as no finite number (bits FF800000)"},
         3,
         0.0f,
         GoldenMeter(0)},
    };
    for (const Case& c : cases) {
        TempDirectory scratch;
        MakeDataDir();
        WriteBytes(FILE_PATH, c.data);
        ASSERT_EQ(0, CreateLogDirs());
        ASSERT_EQ(0, OpenLog());
        FillMemoryWithJunk();
        ReadRecordFile();
        CloseLog();
        std::string log = ReadLogText();
        for (const char* szLine : c.lines)
            EXPECT_EQ(1, CountLinesWith(log, szLine)) << c.szName << ": " << szLine << "\n" << log;
        EXPECT_EQ(c.nErrorLines, CountLinesWith(log, "error - record file data\\quillmoor.rec ")) << c.szName << log;
        EXPECT_EQ(c.fBalance0, fPayoutBalance[0]) << c.szName;
        EXPECT_TRUE(std::isfinite(fPayoutBalance[1])) << c.szName;
        EXPECT_EQ(c.lMeter0, lMeters[0]) << c.szName;
        EXPECT_EQ(c.data, ReadBytes(FILE_PATH)) << "reading changes nothing: " << c.szName;
    }
}

// Generation k of the kill test: every value derived from k, so that a
// record mixed from two writes shows.
void SetGeneration(int32_t k)
{
    fPayoutBalance[0] = static_cast<float>(k);
    fPayoutBalance[1] = static_cast<float>(-k);
    for (int i = 0; i < METER_COUNT; ++i)
        lMeters[i] = k * 41 + i;
}

// The generation a file holds, or -1 when it is no whole, consistent record.
int32_t GenerationOf(const std::vector<uint8_t>& data)
{
    if (!IsWholeRecordFile(data.data(), data.size()))
        return -1;
    RecordValues v;
    DecodeRecordValues(data.data(), data.size(), &v);
    int32_t k = (v.lMeters[0]) / 41;
    if (v.fPayoutBalance[0] != static_cast<float>(k) || v.fPayoutBalance[1] != static_cast<float>(-k))
        return -1;
    for (int i = 0; i < METER_COUNT; ++i)
        if (v.lMeters[i] != k * 41 + i)
            return -1;
    return k;
}

int CountOtherFilesInData()
{
    int n = 0;
    DIR* d = opendir("data");
    if (!d)
        return 0;
    while (struct dirent* e = readdir(d))
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0 && strcmp(e->d_name, "quillmoor.rec") != 0)
            ++n;
    closedir(d);
    return n;
}

TEST_F(RecordFileTest, WriterKilledAtAnyMomentLeavesAWholeOldOrNewRecord)
{
    const int KILLS = 300;
    SetGeneration(0);
    WriteRecordFile();
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayUs(0, 6000);
    int32_t lLast = 0;
    int nCaughtMidWrite = 0;
    for (int n = 0; n < KILLS; ++n) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            for (int32_t k = lLast + 1; k < lLast + 100000; ++k) {
                SetGeneration(k);
                WriteRecordFile();
            }
            _exit(0);
        }
        usleep(static_cast<useconds_t>(delayUs(random)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        if (CountOtherFilesInData() > 0)
            ++nCaughtMidWrite;  // a half-made new record lies beside the old

        std::vector<uint8_t> data = ReadBytes(FILE_PATH);
        int32_t k = GenerationOf(data);
        ASSERT_GE(k, lLast) << "kill " << n << ": " << data.size() << " bytes, not a whole old or new record";
        lLast = k;
        FillMemoryWithJunk();
        ReadRecordFile();
        ASSERT_EQ(static_cast<float>(k), GetPayoutBalance(0)) << "kill " << n;
        ASSERT_EQ(k * 41, GetGamesPlayed()) << "kill " << n;
    }
    EXPECT_GT(nCaughtMidWrite, 0) << "no kill landed inside a write";
    RecordProperty("kills_inside_a_write", nCaughtMidWrite);
    RecordProperty("generations_written", lLast);
}

// Runs WriteRecordFile with the log open, as user 65534 when bAsOther (a
// read-only folder stops no one who runs as root); the log's text.
std::string WriteRecordWithLog(bool bAsOther)
{
    EXPECT_EQ(0, CreateLogDirs());
    if (!bAsOther) {
        EXPECT_EQ(0, OpenLog());
        WriteRecordFile();
        CloseLog();
        return ReadLogText();
    }
    EXPECT_EQ(0, system("chown -R 65534:65534 . && chmod 0755 ."));
    pid_t child = fork();
    if (child == 0) {
        bool bOk = setresgid(65534, 65534, 65534) == 0 && setresuid(65534, 65534, 65534) == 0 && OpenLog() == 0;
        if (bOk)
            WriteRecordFile();
        CloseLog();
        _exit(bOk ? 0 : 1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_EQ(0, status);
    return ReadLogText();
}

TEST_F(RecordFileTest, AFailedWriteIsLoggedWithTheFileAndWhy)
{
    struct Case
    {
        const char* setup;  // shell commands in a fresh working directory
        bool bAsOther;
        const char* why;
    } cases[] = {
        {"mkdir -p data/quillmoor.rec", false, "not a regular file"},
        {"touch data", false, "Not a directory"},
        {"mkdir data && chmod 0555 data", true, "Permission denied"},
    };
    for (const Case& c : cases) {
        TempDirectory scratch;
        ASSERT_EQ(0, system(c.setup)) << c.setup;
        std::string log = WriteRecordWithLog(c.bAsOther && geteuid() == 0);
        EXPECT_EQ(1, CountLinesWith(log, "error - record file data\\quillmoor.rec not written: ")) << c.setup << log;
        EXPECT_EQ(1, CountLinesWith(log, c.why)) << c.setup << log;
    }
}

// A FIFO would hang an ordinary open for ever; nothing but a regular file
// is read, and whatever else is there stays for the operator.
TEST_F(RecordFileTest, OnlyARegularFileIsRead)
{
    const char* const SETUPS[] = {"mkfifo data/quillmoor.rec", "mkdir data/quillmoor.rec"};
    for (const char* szSetup : SETUPS) {
        TempDirectory scratch;
        ASSERT_EQ(0, system((std::string("mkdir data && ") + szSetup).c_str()));
        ASSERT_EQ(0, CreateLogDirs());
        ASSERT_EQ(0, OpenLog());
        FillMemoryWithJunk();
        pid_t watchdog = fork();
        if (watchdog == 0) {
            sleep(10);
            kill(getppid(), SIGKILL);  // a hang shows as a dead test
            _exit(0);
        }
        ReadRecordFile();
        kill(watchdog, SIGKILL);
        waitpid(watchdog, nullptr, 0);
        CloseLog();
        for (int i = 0; i < METER_COUNT; ++i)
            EXPECT_EQ(0, lMeters[i]) << szSetup;
        EXPECT_EQ(0.0f, fPayoutBalance[0]);
        struct stat st;
        EXPECT_EQ(0, stat(FILE_PATH, &st)) << "left as it was: " << szSetup;
        EXPECT_EQ(1, CountLinesWith(ReadLogText(), "is not a regular file")) << szSetup << ReadLogText();
    }
}

// A file the game may not read (mode 000, or a link to a file it may not
// read) is logged and moved aside to a dated name, so that the write after
// the next game does not replace it: its meters are still there for the
// operator. Run as user 65534, as root reads everything.
TEST_F(RecordFileTest, UnreadableFileIsMovedAsideNotReplaced)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run as another user";
    const char* const SETUPS[] = {
        "chmod 000 data/quillmoor.rec",
        "mkdir -m 700 hidden && mv data/quillmoor.rec hidden/ && chown 0:0 hidden/quillmoor.rec && "
        "ln -s ../hidden/quillmoor.rec data/quillmoor.rec",
    };
    for (const char* szSetup : SETUPS) {
        TempDirectory scratch;
        MakeDataDir();
        std::vector<uint8_t> golden = MakeGoldenRecord();
        WriteBytes(FILE_PATH, golden);
        ASSERT_EQ(0, CreateLogDirs());
        ASSERT_EQ(0, system("chown -R 65534:65534 . && chmod 0755 . && chown 0:0 data/quillmoor.rec"));
        ASSERT_EQ(0, system(szSetup)) << szSetup;
        pid_t child = fork();
        if (child == 0) {
            bool bOk = setresgid(65534, 65534, 65534) == 0 && setresuid(65534, 65534, 65534) == 0 && OpenLog() == 0;
            if (bOk) {
                ReadRecordFile();
                bOk = lMeters[0] == 0 && fPayoutBalance[0] == 0.0f;
                IncrementMeter(METER_GAMES_PAID);
                WriteRecordFile();
            }
            CloseLog();
            _exit(bOk ? 0 : 1);
        }
        int status = -1;
        waitpid(child, &status, 0);
        EXPECT_EQ(0, status) << szSetup;
        std::string log = ReadLogText();
        EXPECT_EQ(1, CountLinesWith(log, "error - record file data\\quillmoor.rec cannot be read: moved aside to "
                                         "data\\quillmoor.rec.unreadable-"))
            << szSetup << log;
        // The new file holds the new game; the old one keeps its meters.
        RecordValues now;
        std::vector<uint8_t> data = ReadBytes(FILE_PATH);
        DecodeRecordValues(data.data(), data.size(), &now);
        EXPECT_EQ(1, now.lMeters[0]) << szSetup;
        DIR* d = opendir("data");
        ASSERT_NE(nullptr, d);
        std::string szAside;
        while (struct dirent* e = readdir(d))
            if (strncmp(e->d_name, "quillmoor.rec.unreadable-", 25) == 0)
                szAside = std::string("data/") + e->d_name;
        closedir(d);
        ASSERT_FALSE(szAside.empty()) << szSetup;
        EXPECT_EQ(golden, ReadBytes(szAside)) << szSetup;
    }
}

}  // namespace
