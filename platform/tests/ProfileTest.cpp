/*
 * Checks reading and writing of INI settings against a real file. The fixture gives each test an
 * empty folder and a path at which no file exists until the first write. Most checks go through
 * the read functions, while Text() fetches the raw contents for checking the layout and line ends.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ini/Profile.h"

namespace fs = std::filesystem;

class Profile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run side by side apart. Tests within one process
        // reuse the same name, so TearDown has to empty it.
        dir = fs::temp_directory_path() / ("profile_" + std::to_string(getpid()));
        fs::create_directories(dir);
        path = (dir / "set.ini").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Text()
    {
        // Linux converts no line ends in text mode, so \r\n pairs reach the comparison as they
        // are.
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
    std::string path;
};

TEST_F(Profile, MissingFileSectionOrKey)
{
    EXPECT_FALSE(plat::ReadProfileString(path, "record", "fps"));
    EXPECT_EQ(plat::ReadProfileInt(path, "record", "fps", -1), -1);
    // From here the file exists, so the next two reads test a missing section and a missing key
    // separately.
    plat::WriteProfileString(path, "record", "fps", "25");
    EXPECT_FALSE(plat::ReadProfileString(path, "tav", "fps"));
    EXPECT_FALSE(plat::ReadProfileString(path, "record", "zoom"));
}

TEST_F(Profile, WritesAreSeenAtOnceAndKeepOtherKeys)
{
    plat::WriteProfileString(path, "record", "fps", "25");
    plat::WriteProfileString(path, "tav", "tray", "1");
    plat::WriteProfileString(path, "record", "zoom", "2");
    // Section and key match without regard to case. The write changes the value from 25 to 15 but
    // keeps the spelling and place of the first write.
    plat::WriteProfileString(path, "RECORD", "FPS", "15");
    EXPECT_EQ(plat::ReadProfileInt(path, "record", "fps", -1), 15);
    EXPECT_EQ(plat::ReadProfileInt(path, "Record", "Zoom", -1), 2);
    EXPECT_EQ(plat::ReadProfileInt(path, "tav", "tray", -1), 1);
    // The zoom key was written after [tav] existed, yet it belongs at the end of its own section
    // and not at the end of the file.
    EXPECT_EQ(Text(), "[record]\r\nfps=15\r\nzoom=2\r\n[tav]\r\ntray=1\r\n");
}

TEST_F(Profile, IntegersReadLikeTheCLibrary)
{
    // The default passed is -1, so -1 stands for a value treated as missing. A key that exists but
    // has no leading digits gives 0 instead, and text after the digits is ignored. The lowest int
    // is written as a subtraction because 2147483648 alone does not fit an int.
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"12", 12},
                 {"-5", -5},
                 {"  7", 7},
                 {"12abc", 12},
                 {"abc", 0},
                 {"", 0},
                 {"+3", 3},
                 {"2147483647", 2147483647},
                 {"-2147483648", -2147483647 - 1},
                 // Beyond int: missing, never wrapped (99999999999 would read as 1215752191).
                 {"99999999999", -1},
                 {"2147483648", -1},
                 {"-2147483649", -1},
                 {"99999999999999999999999", -1}};
    for (const auto& c : cases) {
        plat::WriteProfileString(path, "s", "k", c.text);
        EXPECT_EQ(plat::ReadProfileInt(path, "s", "k", -1), c.value) << c.text;
    }
}

TEST_F(Profile, ValuesCannotAddKeysOrSections)
{
    // Each \r and each \n turns into a space, which is why two spaces stand before and after [tav]
    // and the value stays on one line.
    plat::WriteProfileString(path, "user", "username", "x\r\n[tav]\r\ntray=1");
    EXPECT_FALSE(plat::ReadProfileString(path, "tav", "tray"));
    EXPECT_EQ(*plat::ReadProfileString(path, "user", "username"), "x  [tav]  tray=1");
    // An equals sign in a key or a bracket in a section name would be read back as a different
    // name, so such writes are refused.
    EXPECT_FALSE(plat::WriteProfileString(path, "user", "a=b", "1"));
    EXPECT_FALSE(plat::WriteProfileString(path, "us]er", "a", "1"));
}

TEST_F(Profile, ReadsFilesWrittenByOthers)
{
    // Bare \n line ends, spaces around the equals sign, a comment and a blank line must all be
    // understood. The temporary stream closes at the end of this statement, so the file is
    // complete before it is read.
    std::ofstream(path) << "; comment\n[soft]\nversion = 4.6.5\n\n[WaterMark]\nsize=3\n";
    EXPECT_EQ(*plat::ReadProfileString(path, "soft", "version"), "4.6.5");
    EXPECT_EQ(plat::ReadProfileInt(path, "watermark", "size", -1), 3);
    plat::WriteProfileString(path, "soft", "version", "4.6.6");
    // Rewriting one section must leave the other as it was.
    EXPECT_EQ(plat::ReadProfileInt(path, "watermark", "size", -1), 3);
    EXPECT_EQ(*plat::ReadProfileString(path, "soft", "version"), "4.6.6");
}

TEST_F(Profile, UnwritableFolderFailsAndKeepsOldValue)
{
    plat::WriteProfileString(path, "s", "k", "old");
    // The file is written aside and renamed: a folder in the way of the
    // aside name fails the write for any user, root included.
    const std::string aside = std::string(path) + ".tmp";
    fs::create_directory(aside);
    EXPECT_FALSE(plat::WriteProfileString(path, "s", "k", "new"));
    fs::remove(aside);
    EXPECT_EQ(*plat::ReadProfileString(path, "s", "k"), "old");
    if (getuid() != 0) { // root writes into any folder
        // Without write permission on the folder no new file can be created in it, so the aside
        // file cannot be made.
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(plat::WriteProfileString(path, "s", "k", "new"));
        // Restored at once, as TearDown needs write permission to delete the contents. The check
        // above is an EXPECT so that a failure still gets here.
        fs::permissions(dir, fs::perms::owner_all);
        EXPECT_EQ(*plat::ReadProfileString(path, "s", "k"), "old");
    }
}
