/*
 * Checks the counting timer against a clock that stands still until a test moves it, first on the
 * bare TimerCount and then through the ThiDlg_Timer window. The count is handed a function that
 * reads the fake clock, so adding to the clock's time is all it takes to let seconds pass, and no
 * test sleeps. The window tests also collect the notices the dialog raises, through a hook that is
 * set before the window is made and taken away after it is deleted.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <chrono>

#include "Skin.h"
#include "ThiDlg_Timer.h"
#include "TimerCount.h"
#include "WindowNotice.h"
#include "WindowsTestApp.h"

using namespace std::chrono_literals;

namespace {
struct FakeClock {
    TimerCount::Clock::time_point t{std::chrono::hours(5)};
    // The returned function keeps a pointer to this object, so the clock has to outlive whatever
    // was given it and must not be moved. In the window fixture it is a member, and TearDown
    // deletes the dialog first.
    TimerCount::Now Now()
    {
        return [this] { return t; };
    }
};
} // namespace

TEST(TimerCount, CountsTimeWithPausesCutOut)
{
    FakeClock clock;
    TimerCount c(clock.Now());
    EXPECT_EQ(c.state(), TimerCount::Idle);
    EXPECT_EQ(c.Shown(false, 3), 3);
    c.Toggle(3);
    EXPECT_EQ(c.state(), TimerCount::Running);
    EXPECT_EQ(c.Shown(false, 3), 3);
    EXPECT_EQ(c.Shown(true, 3), 0);
    clock.t += 1400ms;
    // 1.4 s have passed, of which one whole second counts: 3 - 1 = 2 is shown, and the next change
    // is 600 ms away.
    EXPECT_EQ(c.Shown(false, 3), 2);
    EXPECT_EQ(c.MsToNextSecond(), 600);
    c.Toggle(3); // pause
    EXPECT_EQ(c.state(), TimerCount::Paused);
    clock.t += 10s;
    EXPECT_EQ(c.Elapsed(), 1);
    EXPECT_FALSE(c.Poll());
    c.Toggle(3); // resume: the pause is not counted
    // 1400 ms before the pause plus 1500 ms after it make 2900 ms, still two whole seconds; the
    // 100 ms that follow reach exactly 3000 and finish the count.
    clock.t += 1500ms;
    EXPECT_EQ(c.Elapsed(), 2);
    EXPECT_FALSE(c.Poll());
    clock.t += 100ms;
    EXPECT_TRUE(c.Poll());
    EXPECT_EQ(c.state(), TimerCount::Finished);
    EXPECT_EQ(c.Shown(false, 3), 0);
    EXPECT_EQ(c.Shown(true, 3), 3);
    // A busy thread that polls late loses nothing and overshoots nothing.
    c.Toggle(2);
    // Seven seconds on a two-second count: the elapsed time is held at the total even before Poll
    // has noticed the end.
    clock.t += 7s;
    EXPECT_EQ(c.Elapsed(), 2);
    EXPECT_TRUE(c.Poll());
    c.Stop();
    EXPECT_EQ(c.state(), TimerCount::Idle);
    // An idle count shows the set total in both directions; counting up shows 0 only once it has
    // started.
    EXPECT_EQ(c.Shown(true, 42), 42);
}

TEST(TimerCount, TimeSpanText)
{
    const struct {
        int s;
        const char* want;
    } cases[] = {{0, "00:00:00"}, {3, "00:00:03"}, {65, "00:01:05"}, {3599, "00:59:59"}, {3600, "01:00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(TimerCount::Format(c.s).toStdString(), c.want);
}

class TimerWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application must exist before a widget is made, and this call also loads the skins.
        WindowsTestApp();
        window_notice::SetHook([this](const QString& t) { notices << t; });
        dlg = new ThiDlg_Timer(nullptr, clock.Now());
        dlg->show();
    }
    void TearDown() override
    {
        delete dlg;
        window_notice::SetHook({});
    }
    FakeClock clock;
    ThiDlg_Timer* dlg = nullptr;
    QStringList notices;
};

TEST_F(TimerWindow, CountDownAndUpWithColoursAndCaptions)
{
    dlg->SecondsField()->setText(QStringLiteral("3"));
    EXPECT_EQ(dlg->TimeText(), QStringLiteral("00:00:03"));
    EXPECT_EQ(dlg->Count().state(), TimerCount::Idle);
    dlg->OnStart();
    EXPECT_EQ(dlg->StartButton()->text(), QStringLiteral("暂停"));
    clock.t += 1s;
    EXPECT_EQ(dlg->TimeText(), QStringLiteral("00:00:02"));
    dlg->OnStart();
    EXPECT_EQ(dlg->StartButton()->text(), QStringLiteral("继续"));
    EXPECT_EQ(ThiDlg_Timer::StateColor(dlg->Count().state()), 0x0000FFu);
    // The 30 s fall into the pause. The text reaches zero below because 1 s before it and 2 s
    // after it add up to the 3 s set.
    clock.t += 30s;
    EXPECT_EQ(dlg->TimeText(), QStringLiteral("00:00:02"));
    dlg->OnStart();
    clock.t += 2s;
    EXPECT_EQ(dlg->TimeText(), QStringLiteral("00:00:00"));

    // A mode click stops; counting up to 0:02 ends showing the total.
    dlg->UpButton()->click();
    EXPECT_EQ(dlg->Count().state(), TimerCount::Idle);
    EXPECT_EQ(dlg->StartButton()->text(), QStringLiteral("开始"));
    dlg->SecondsField()->setText(QStringLiteral("2"));
    dlg->OnStart();
    EXPECT_EQ(dlg->TimeText(), QStringLiteral("00:00:00"));
    clock.t += 2s;
    EXPECT_EQ(dlg->TimeText(), QStringLiteral("00:00:02"));
    // Zero does nothing.
    dlg->OnStop();
    dlg->SecondsField()->setText(QStringLiteral("0"));
    dlg->OnStart();
    EXPECT_EQ(dlg->Count().state(), TimerCount::Idle);
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(TimerWindow, BadFieldInputIsUndone)
{
    dlg->MinutesField()->setText(QStringLiteral("7"));
    dlg->OnStart();
    // Text that is no number and a number too large to convert get the same notice, while 60 and
    // -1 convert and fail on the range. 07 and a spaced 7 are valid, yet the field is rewritten to
    // the plain 7.
    const struct {
        const char* text;
        const char* notice; // "" for none
    } cases[] = {
        {"", "请输入一个整数。"},
        {"ab", "请输入一个整数。"},
        {"粘贴的文字", "请输入一个整数。"},
        {"60", "请输入一个 0 至 59 之间的整数。"},
        {"999999999999", "请输入一个整数。"},
        {"-1", "请输入一个 0 至 59 之间的整数。"},
        {"07", ""},
        {" 7", ""},
    };
    for (const auto& c : cases) {
        notices.clear();
        dlg->MinutesField()->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(dlg->MinutesField()->text(), QStringLiteral("7")) << c.text;
        EXPECT_EQ(dlg->Minutes(), 7) << c.text;
        // The whole list is compared, so a second notice, say from the field being written back,
        // would fail the case too.
        EXPECT_EQ(notices, *c.notice ? QStringList{QString::fromUtf8(c.notice)} : QStringList{}) << c.text;
    }
    // Any change stops a running count.
    EXPECT_EQ(dlg->Count().state(), TimerCount::Idle);
    dlg->MinutesField()->setText(QStringLiteral("59"));
    EXPECT_EQ(dlg->Minutes(), 59);
    EXPECT_EQ(dlg->TimeText(), QStringLiteral("00:59:00"));
}
