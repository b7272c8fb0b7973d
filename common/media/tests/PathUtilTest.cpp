#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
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
    EXPECT_EQ(GetFFmpegExeA(), "\"" + GetExeDirA() + "bin/FFmpeg\"");
    EXPECT_EQ(GetFFmpegExe().toStdString(), GetFFmpegExeA());
}

TEST(PathUtil, TempFolderIsMadeWheneverMissing)
{
    const std::string temp = GetTempDirA();
    EXPECT_EQ(temp, GetExeDirA() + "Temp/");
    EXPECT_TRUE(fs::is_directory(temp));
    struct stat st {};
    stat(temp.c_str(), &st);
    EXPECT_EQ(st.st_mode & 077, 0u) << "private to the user";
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

TEST(PathUtil, QuotingAddsQuotesOnly)
{
    EXPECT_EQ(QuotePathA(""), "\"\"");
    EXPECT_EQ(QuotePathA("a \"b\""), "\"a \"b\"\"");
    EXPECT_EQ(QuotePath(QStringLiteral("名")), QStringLiteral("\"名\""));
}

TEST(PathUtil, FirstCallsFromManyThreadsAgree)
{
    std::vector<std::thread> threads;
    std::vector<std::string> dirs(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] { dirs[i] = GetTempDirA(); });
    for (auto& t : threads)
        t.join();
    for (const auto& d : dirs)
        EXPECT_EQ(d, dirs[0]);
}
