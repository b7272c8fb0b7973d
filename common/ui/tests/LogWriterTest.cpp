/*
 * Writes lines with WriteLog and reads the log back to check its format, its restarts and its
 * return values. The log's name and its open file are shared by the whole process, so the fixture
 * closes the file before choosing a name and again before deleting it. The first write after a
 * close opens the file afresh, which the tests of restarting rely on.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "LogWriter.h"
#include "PathUtil.h"

namespace {

std::string LogPath()
{
    return GetExeDirA() + "uitest.log";
}

std::string ReadLog()
{
    std::ifstream in(LogPath(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LogWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CloseLogFile();
        LogFileName = QStringLiteral("uitest.log");
    }
    void TearDown() override
    {
        CloseLogFile();
        unlink(LogPath().c_str());
    }
};

TEST_F(LogWriterTest, LineFormat)
{
    // The result counts every byte of the line: time stamp, text, the blank after it and the two
    // line-end characters.
    const int n = WriteLog("tav_init:start");
    const std::string text = ReadLog();
    EXPECT_EQ(n, static_cast<int>(text.size()));
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\[\d{2}:\d{2}:\d{2}:\d{3}\] : tav_init:start \r\n)"))) << text;
}

TEST_F(LogWriterTest, EachRunStartsAFreshFile)
{
    // The unnamed stream closes at the end of this statement, so the old line is on disk before
    // WriteLog opens the file.
    std::ofstream(LogPath()) << "a line of the previous run\r\n";
    WriteLog("first");
    WriteLog("second");
    const std::string text = ReadLog();
    EXPECT_EQ(text.find("previous run"), std::string::npos);
    EXPECT_NE(text.find("first"), std::string::npos);
    EXPECT_LT(text.find("first"), text.find("second"));
}

TEST_F(LogWriterTest, RestartsOnlyPastOneMebibyte)
{
    WriteLog("x");
    struct Case {
        off_t size;
        bool restarted;
    } cases[] = {{1048576, false}, {1048577, true}};
    for (const auto& c : cases) {
        // truncate grows the file to an exact size without logging anything. At 1048576 bytes
        // (1024 * 1024) the next line is still appended; one byte more starts a new file.
        ASSERT_EQ(truncate(LogPath().c_str(), c.size), 0);
        WriteLog("next");
        struct stat st {};
        stat(LogPath().c_str(), &st);
        if (c.restarted)
            EXPECT_LT(st.st_size, 100) << "a new file holds only the new line";
        else
            EXPECT_GT(st.st_size, c.size);
    }
}

TEST_F(LogWriterTest, LongTextKeepsItsLineEnd)
{
    const std::string longText(2000, 'a');
    const int n = WriteLog(longText.c_str());
    // The whole line is limited to 1023 bytes, and it is the text that is cut, so the line end
    // survives.
    EXPECT_EQ(n, 1023);
    const std::string text = ReadLog();
    EXPECT_EQ(text.substr(text.size() - 3), " \r\n");
}

TEST_F(LogWriterTest, UnwritableFolderReturnsMinusOneAndTriesAgain)
{
    LogFileName = QStringLiteral("no-such-folder/uitest.log");
    EXPECT_EQ(WriteLog("lost"), -1);
    EXPECT_EQ(WriteLog("lost again"), -1);
    // No CloseLogFile is needed here: a failed open leaves nothing behind that blocks the next
    // try.
    LogFileName = QStringLiteral("uitest.log");
    EXPECT_GT(WriteLog("back"), 0);
}

} // namespace
