/*
 * Checks the path helpers: the program, tool and temp folders, the random names, and the choice of
 * a file name that is still free. The folder tests work on the real folders beside the test
 * program, and one of them deletes the temp folder on purpose. The free-name test uses a scratch
 * folder of its own, where each later step builds on the files left by the one before.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <thread>
#include <vector>

#include "PathUtil.h"
#include "process/Process.h"

namespace fs = std::filesystem;

TEST(PathUtil, ProgramFolderIsTheExecutablesWithTrailingSlash)
{
    const std::string exe = plat::SelfExePath();
    EXPECT_EQ(GetExeDirA(), exe.substr(0, exe.find_last_of('/') + 1));
    EXPECT_EQ(GetExeDir().toStdString(), GetExeDirA());
    EXPECT_EQ(GetExeDirA().back(), '/');
}

TEST(PathUtil, ToolPath)
{
    EXPECT_EQ(FFmpegToolPath(), GetExeDirA() + "bin/FFmpeg");
}

TEST(PathUtil, TempFolderIsMadeWheneverMissing)
{
    const std::string temp = GetTempDirA();
    EXPECT_EQ(temp, GetExeDirA() + "Temp/");
    EXPECT_TRUE(fs::is_directory(temp));
    struct stat st {};
    stat(temp.c_str(), &st);
    // The mask picks the group and other bits: mode 0700 gives 0, while 0755 would give 055 and
    // fail.
    EXPECT_EQ(st.st_mode & 077, 0u) << "private to the user";
    // Deleted between two calls, so remembering the path is not enough: the folder has to be made
    // again.
    fs::remove_all(temp);
    EXPECT_EQ(GetTempDir().toStdString(), temp);
    EXPECT_TRUE(fs::is_directory(temp)) << "a later file name must not land in a missing folder";
}

TEST(PathUtil, GuidText)
{
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{8}-[0-9A-F]{8}-[0-9A-F]{8}");
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string g = NewGuidStringA();
        // Four groups of 8 digits and 3 dashes make 35, with the dashes at 8, 17 and 26.
        ASSERT_EQ(g.size(), 35u);
        ASSERT_TRUE(std::regex_match(g, form)) << g;
        EXPECT_EQ(g[8], '-');
        EXPECT_EQ(g[17], '-');
        EXPECT_EQ(g[26], '-');
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 1000u);
    EXPECT_EQ(NewGuidString().size(), 35);
}

TEST(PathUtil, FirstCallsFromManyThreadsAgree)
{
    std::vector<std::thread> threads;
    std::vector<std::string> dirs(8);
    // Each thread writes only its own element, so the vector needs no lock; i is captured by value
    // because the loop goes on changing it.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] { dirs[i] = GetTempDirA(); });
    for (auto& t : threads)
        t.join();
    for (const auto& d : dirs)
        EXPECT_EQ(d, dirs[0]);
}

TEST(PathUtil, FreeNamesNeverReplaceAnEarlierFile)
{
    const fs::path dir = fs::temp_directory_path() / ("tav_free_" + NewGuidStringA());
    fs::create_directories(dir);
    const auto touch = [&](const std::string& name) { std::ofstream((dir / name).string()) << 'x'; };
    const std::string out = (dir / "第一课_配音.mp4").string();
    // The plain name wins whenever it is free, even if "(2)" exists. Otherwise the lowest free
    // number from 2 is taken, so with (2) and (4) present the answer is (3).
    const struct {
        std::vector<std::string> existing;
        std::string expected;
    } cases[] = {
        {{}, "第一课_配音.mp4"},
        {{"第一课_配音.mp4"}, "第一课_配音 (2).mp4"},
        {{"第一课_配音.mp4", "第一课_配音 (2).mp4", "第一课_配音 (4).mp4"}, "第一课_配音 (3).mp4"},
        {{"第一课_配音 (2).mp4"}, "第一课_配音.mp4"},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const std::string& e : c.existing)
            touch(e);
        EXPECT_EQ(FreeFileNameA(out), (dir / c.expected).string()) << c.expected;
    }
    // (2) to (99) all taken: the next number, never one of them.
    touch("第一课_配音.mp4");
    for (int n = 2; n <= 99; ++n)
        touch("第一课_配音 (" + std::to_string(n) + ").mp4");
    EXPECT_EQ(FreeFileName(QString::fromStdString(out)).toStdString(), (dir / "第一课_配音 (100).mp4").string());
    // A name without an extension, and a dangling link that holds a name.
    fs::create_symlink(dir / "gone", dir / "clip");
    // The link's target does not exist, so a check that follows links would wrongly call "clip"
    // free.
    EXPECT_EQ(FreeFileNameA((dir / "clip").string()), (dir / "clip (2)").string());
    // A set is numbered as one: one taken member moves them all.
    touch("a_切分_001.mp4");
    const std::vector<std::string> set{(dir / "a_切分_000.mp4").string(), (dir / "a_切分_001.mp4").string()};
    // Number 1, the plain names, is out because the _001 file exists, although _000 is free.
    EXPECT_EQ(FreeSetNumber(set), 2);
    touch("a_切分_000 (2).mp4");
    // Now _000 (2) is taken, so the set moves on to 3 even though _001 (2) is free.
    EXPECT_EQ(FreeSetNumber(set), 3);
    EXPECT_EQ(NumberedName(set[1], 3), (dir / "a_切分_001 (3).mp4").string());
    fs::remove_all(dir);
}
