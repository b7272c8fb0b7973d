/*
 * Checks how marks on a waveform are added, refused, listed and undone, without any window. A
 * small subclass sets the mode and the width and gathers the warning texts; each case then adds
 * marks by column and compares the returned count, the stored times and the warnings. A column
 * stands for 100 ms, and a refused mark returns -1 and leaves the stored marks alone.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include <climits>

#include "WaveMarks.h"

namespace {

// The box callback captures this, so an instance has to stay where it was built: a copy would
// write its warnings into the original's list.
struct Marks : WaveMarks {
    QStringList boxes;
    explicit Marks(int mode)
    {
        markMode = mode;
        width = 1000;
        box = [this](const QString& t) { boxes << t; };
    }
    std::vector<int> Keep() const
    {
        std::vector<int> v;
        GetMarks(&v);
        return v;
    }
};

const QString kTooClose = QString::fromUtf8("当前点 与 标记点 隔得太近");
const QString kInRegion = QString::fromUtf8("当前点 与 在标记区域内");
const QString kAcross = QString::fromUtf8("结束点 与 起始点 之间有标记区域");

} // namespace

TEST(WaveMarks, MarkTimesRoundUpToEvenColumns)
{
    // Column 7 goes up to 8, so 800 ms; 2000 is held at the width of 1000 columns, so 100000 ms.
    // Column -1 takes the time from cursor and position instead.
    struct Case {
        int column, cursor, position, ms;
    } cases[] = {{7, 0, 0, 800}, {6, 0, 0, 600}, {-1, 12, 1234, 1268}, {0, 0, 0, 0}, {2000, 0, 0, 100000}};
    for (const Case& c : cases) {
        Marks m(0);
        m.cursor = c.cursor;
        m.position = c.position;
        ASSERT_EQ(m.AddMark(c.column), 1);
        EXPECT_EQ(m.marks[0], c.ms) << c.column;
    }
}

TEST(WaveMarks, RulesOfEachMode)
{
    {
        // Points: a close mark warns and is added.
        Marks m(0);
        m.AddMark(20);
        EXPECT_EQ(m.AddMark(24), 2);
        EXPECT_EQ(m.boxes, QStringList{kTooClose});
    }
    {
        // One range: ordered; close to the first mark refused.
        Marks m(1);
        m.AddMark(40);
        EXPECT_EQ(m.AddMark(42), -1);
        EXPECT_EQ(m.boxes, QStringList{kTooClose});
        EXPECT_EQ(m.AddMark(20), 2);
        EXPECT_EQ(m.marks, (std::vector<int>{2000, 4000}));
    }
    {
        // Regions: close, inside, and across an existing region are refused.
        Marks m(2);
        m.AddMark(20);
        m.AddMark(40);
        EXPECT_EQ(m.AddMark(30), -1); // inside [2000, 4000]
        EXPECT_EQ(m.AddMark(43), -1); // too close to 4000
        EXPECT_EQ(m.AddMark(10), 3);  // open start
        EXPECT_EQ(m.AddMark(50), -1); // the region lies between
        EXPECT_EQ(m.boxes, (QStringList{kInRegion, kTooClose, kAcross}));
        EXPECT_EQ(m.AddMark(0), 4); // closes [0, 1000], ordered
        // The two times of a region are sorted, but the regions stay in the order they were made.
        EXPECT_EQ(m.marks, (std::vector<int>{2000, 4000, 0, 1000}));
    }
    Marks none(5);
    EXPECT_EQ(none.AddMark(10), -1);
    EXPECT_TRUE(none.boxes.isEmpty());
}

TEST(WaveMarks, KeepListsAndRemoval)
{
    Marks regions(2);
    regions.AddMark(60);
    regions.AddMark(80);
    regions.AddMark(20);
    regions.AddMark(40);
    // The keep list is the complement of the regions, sorted, with INT_MAX as the open end.
    EXPECT_EQ(regions.Keep(), (std::vector<int>{0, 2000, 4000, 6000, 8000, INT_MAX}));
    regions.cursor = 30;
    EXPECT_EQ(regions.RemoveMark(true), 2);
    EXPECT_EQ(regions.marks, (std::vector<int>{6000, 8000}));

    Marks fromZero(2);
    fromZero.AddMark(0);
    fromZero.AddMark(30);
    // A region that begins at 0 leaves no empty stretch from 0 to 0 in front.
    EXPECT_EQ(fromZero.Keep(), (std::vector<int>{3000, INT_MAX}));

    Marks open(2);
    open.AddMark(20);
    // A start without an end removes nothing, so everything is kept.
    EXPECT_EQ(open.Keep(), (std::vector<int>{0, INT_MAX}));
    open.cursor = 50;
    EXPECT_EQ(open.RemoveMark(true), 0); // the open start goes

    Marks range(1);
    range.AddMark(40);
    range.AddMark(21); // 4000 and 2200: distance 1800, even
    EXPECT_EQ(range.Keep(), (std::vector<int>{2200, 4000}));
    EXPECT_EQ(range.RemoveMark(true), 0);

    Marks points(0);
    points.AddMark(50);
    points.AddMark(10);
    EXPECT_EQ(points.Keep(), (std::vector<int>{1000, 5000}));
    // The mark at 1000 goes, which was added last.
    EXPECT_EQ(points.RemoveMark(true), 1);
    EXPECT_EQ(points.marks, (std::vector<int>{5000}));
    EXPECT_EQ(points.RemoveMark(false), 0);
    EXPECT_EQ(points.RemoveMark(true), 0);
}
