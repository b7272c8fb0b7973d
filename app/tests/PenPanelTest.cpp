/*
 * Drives a pen panel through its buttons, swatches, palette and slider, and compares the (code,
 * value) pairs that reach a fake toolbar with the panel's own state. Opening the panel or choosing
 * a kind sends a colour (11), a width (12) and the kind (4), in that order; a change of colour or
 * width alone sends one message. Clearing the noted messages after the opening leaves only those
 * of the action under test.
 */
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ColorButton.h"
#include "ImgButton.h"
#include "PanelTestSupport.h"
#include "SecDlg_Pen.h"
#include "Skin.h"
#include "SysMessages.h"
#include "tests/support/QtApp.h"
#include "messages/Messages.h"

// The pen panel's choices as the toolbar receives them.
namespace {

class PenPanelTest : public PanelTest {
protected:
    void SetUp() override
    {
        // The base makes the application, the skins and the toolbar, so it has to run before the
        // panel is built. The toolbar is the panel's parent, so the base's TearDown deletes both.
        PanelTest::SetUp();
        panel = new SecDlg_Pen(toolbar);
    }
    int MarkedSwatch() const { return ::MarkedSwatch(panel->swatches); }
    SecDlg_Pen* panel = nullptr;
};

TEST_F(PenPanelTest, LayoutAndFirstOpening)
{
    EXPECT_EQ(panel->kindButtons[0]->geometry(), QRect(13, 13, 40, 55));
    EXPECT_EQ(panel->kindButtons[3]->geometry(), QRect(13 + 3 * 50, 13, 40, 55));
    EXPECT_EQ(panel->swatches[9]->geometry(), QRect(173, 118, 30, 30));
    EXPECT_EQ(panel->palette->geometry(), QRect(13, 158, 190, 40));
    EXPECT_EQ(panel->slider->minimum(), 2);
    EXPECT_EQ(panel->slider->maximum(), 20);
    EXPECT_EQ(panel->customSwatch->Color(), 0x0081FFu);
    EXPECT_TRUE(toolbar->sent.empty());

    panel->ShowAt(700, 10, 760, 590);
    EXPECT_EQ(toolbar->sent, (Sent{{11, 0x000000}, {12, 2}, {4, 0}}));
    EXPECT_EQ(panel->size(), QSize(216, 245));
    // QRect::right() is left + width - 1, hence the + 1: the panel, 216 wide, spans 487 to 703.
    EXPECT_EQ(panel->geometry().right() + 1, 700 + 3);
    EXPECT_TRUE(panel->kindButtons[0]->selected);
    EXPECT_EQ(MarkedSwatch(), 0);
    EXPECT_EQ(panel->widthText->text(), QStringLiteral("2"));
}

TEST_F(PenPanelTest, EachKindKeepsItsColourAndWidth)
{
    panel->ShowAt(700, 10, 760, 590);
    toolbar->sent.clear();
    panel->kindButtons[1]->click();
    EXPECT_EQ(toolbar->sent, (Sent{{11, 0x00FFFF}, {12, 18}, {4, 1}}));
    EXPECT_EQ(MarkedSwatch(), 6);
    EXPECT_EQ(panel->slider->value(), 18);
    EXPECT_FALSE(panel->kindButtons[0]->selected);
    EXPECT_TRUE(panel->kindButtons[1]->selected);

    panel->kindButtons[0]->click();
    panel->swatches[1]->click(); // red
    panel->kindButtons[3]->click();
    // The red went to the first kind alone; the fourth still has its black.
    EXPECT_EQ(panel->kindColors[3], 0x000000u);
    toolbar->sent.clear();
    panel->kindButtons[0]->click();
    EXPECT_EQ(toolbar->sent, (Sent{{11, 0x0000FF}, {12, 2}, {4, 0}}));
    // currentKind counts from 1, the kind in the message from 0.
    EXPECT_EQ(panel->currentKind, 1);
}

TEST_F(PenPanelTest, PaletteColoursAndTheCustomSwatch)
{
    panel->ShowAt(700, 10, 760, 590);
    panel->SelectColor(0x0000FF);
    EXPECT_EQ(MarkedSwatch(), 1);
    EXPECT_EQ(panel->customSwatch->Color(), 0x0081FFu);
    // No fixed swatch has this colour, so it goes into the tenth one, which takes the mark. The
    // red above matched swatch 1 and left the tenth unchanged.
    panel->SelectColor(0x123456);
    EXPECT_EQ(MarkedSwatch(), 9);
    EXPECT_EQ(panel->customSwatch->Color(), 0x123456u);
    // A click on the custom swatch re-applies its colour.
    panel->SelectColor(0x000000);
    toolbar->sent.clear();
    panel->customSwatch->click();
    EXPECT_EQ(toolbar->sent, (Sent{{11, 0x123456}}));
    // A click on the palette picture applies the colour under it.
    ASSERT_TRUE(panel->palette->IsValid());
    toolbar->sent.clear();
    Click(panel->palette, QPoint(5, 20));
    ASSERT_EQ(toolbar->sent.size(), 1u);
    EXPECT_EQ(toolbar->sent[0].first, 11);
    EXPECT_EQ(static_cast<COLORREF>(toolbar->sent[0].second), panel->palette->picked);
    EXPECT_EQ(panel->kindColors[0], panel->palette->picked);
}

TEST_F(PenPanelTest, PaletteWithoutPictureAppliesNothing)
{
    // Has to come before the new panel is built, since the one from SetUp was made with the
    // pictures present.
    CreateSkins(QStringLiteral("/nonexistent/"));
    auto* bare = new SecDlg_Pen(toolbar);
    bare->ShowAt(700, 10, 760, 590);
    toolbar->sent.clear();
    Click(bare->palette, QPoint(5, 20));
    EXPECT_TRUE(toolbar->sent.empty());
    EXPECT_EQ(bare->kindColors[0], 0x000000u);
    // Without the pencil picture the kind buttons have no size.
    EXPECT_EQ(bare->kindButtons[2]->size(), QSize(0, 0));
    // Not a colour: never applied.
    bare->SelectColor(0xFF000000u);
    EXPECT_TRUE(toolbar->sent.empty());
}

TEST_F(PenPanelTest, SliderStepsSendEveryWidth)
{
    panel->ShowAt(700, 10, 760, 590);
    toolbar->sent.clear();
    // The opening leaves the slider at 2 and QSlider signals only changes, so the steps from 3 to
    // 20 give 18 messages.
    for (int v = 3; v <= 20; ++v)
        panel->slider->setValue(v);
    ASSERT_EQ(toolbar->sent.size(), 18u);
    EXPECT_EQ(toolbar->sent.back(), (std::pair<int, long>{12, 20}));
    EXPECT_EQ(panel->widthText->text(), QStringLiteral("20"));
    EXPECT_EQ(panel->kindWidths[0], 20);
}

} // namespace
