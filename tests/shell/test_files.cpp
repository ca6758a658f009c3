// Game paths mapped to this platform, and the all-or-nothing file write.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/temp_directory.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

class FilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, mkdir("Graphic_resource", 0755));
        ASSERT_EQ(0, mkdir("Graphic_resource/Main", 0755));
        FILE* f = fopen("Graphic_resource/Main/Timer.tga", "wb");
        fputs("x", f);
        fclose(f);
        f = fopen("Graphic_resource/Main/main.bmp", "wb");
        fputs("y", f);
        fclose(f);
    }

    TempDirectory dir;
};

TEST_F(FilesTest, MapsWindowsSpellings)
{
    struct Case
    {
        const char* given;
        const char* mapped;
    } cases[] = {
        {"Graphic_resource//Main//Timer.tga", "Graphic_resource/Main/Timer.tga"},
        {"Graphic_resource\\Main\\Main.BMP", "Graphic_resource/Main/main.bmp"},  // case corrected
        {"graphic_resource/MAIN/timer.TGA", "Graphic_resource/Main/Timer.tga"},
        {"data\\quillmoor.rec", "data/quillmoor.rec"},  // not there: kept
        {"Graphic_resource\\Main\\new.txt", "Graphic_resource/Main/new.txt"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mapped, MapPath(c.given)) << c.given;
}

TEST_F(FilesTest, ReplacesWholeFilesAndMakesDirectories)
{
    EXPECT_EQ(0, MakeDirectory("data"));
    EXPECT_EQ(0, MakeDirectory("data")) << "an existing directory is no failure";
    ASSERT_TRUE(ReplaceFileAtomically("data\\f.bin", "old contents", 12));
    ASSERT_TRUE(ReplaceFileAtomically("data\\f.bin", "new", 3));
    std::vector<uint8_t> data;
    ASSERT_TRUE(ReadWholeFile("data/f.bin", &data));
    EXPECT_EQ("new", std::string(data.begin(), data.end()));
    EXPECT_EQ(3, GetFileSize("data//f.bin"));
    EXPECT_FALSE(FileExists("data/f.bin.new")) << "no temporary file is left behind";
    EXPECT_FALSE(ReplaceFileAtomically("missing/f.bin", "x", 1));
    EXPECT_EQ(-1, GetFileSize("missing/f.bin"));
}

}  // namespace
