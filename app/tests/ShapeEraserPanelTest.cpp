/*
 * Drives a shape panel and an eraser panel that share one fake toolbar, and checks the messages
 * they send against their marks, sliders and stored choices. A chosen shape sends its colour (11),
 * its width (12) and its item (5); a chosen eraser kind sends the common size (12) and its item
 * (6). Colour and width are kept per shape, while the eraser has one size for its kinds. Both
 * panels use code 12, so the tests clear the noted messages before an action whose messages they
 * compare.
 */
#include <QLabel>
#include <QSlider>
#include <gtest/gtest.h>

#include "ColorButton.h"
#include "ImgButton.h"
#include "PanelTestSupport.h"
#include "SecDlg_Eraser.h"
#include "SecDlg_Graph.h"
#include "Skin.h"
#include "tests/support/QtApp.h"

// The shape and eraser panels' choices as the toolbar receives them.
namespace {

class ShapeEraserPanelTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        shapes = new SecDlg_Graph(toolbar);
        eraser = new SecDlg_Eraser(toolbar);
    }
    int MarkedSwatch() const { return ::MarkedSwatch(shapes->swatches); }
    // Returns the marked shape counted from 1, as currentShape does, and 0 when none is marked.
    // The items sent to the toolbar count from 0, so shape 2 goes out as item 1.
    int MarkedShape() const
    {
        int marked = 0;
        for (int k = 0; k < 8; ++k)
            if (shapes->shapeButtons[k]->selected) {
                EXPECT_EQ(marked, 0) << "two shapes marked";
                marked = k + 1;
            }
        return marked;
    }
    SecDlg_Graph* shapes = nullptr;
    SecDlg_Eraser* eraser = nullptr;
};

TEST_F(ShapeEraserPanelTest, ShapePanelLayoutAndFirstOpening)
{
    EXPECT_EQ(shapes->shapeButtons[0]->geometry(), QRect(13, 13, 40, 55));
    // The eight buttons stand in two rows of four, 50 apart across and 65 down: the last is in
    // column 3, row 1, at 13 + 150 = 163 and 13 + 65 = 78.
    EXPECT_EQ(shapes->shapeButtons[7]->geometry(), QRect(13 + 3 * 50, 13 + 65, 40, 55));
    EXPECT_EQ(shapes->swatches[0]->geometry(), QRect(13, 143, 30, 30));
    EXPECT_EQ(shapes->swatches[9]->geometry(), QRect(173, 183, 30, 30));
    EXPECT_EQ(shapes->palette->geometry(), QRect(13, 223, 190, 40));
    EXPECT_EQ(shapes->slider->geometry(), QRect(13, 273, 170, 25));
    EXPECT_EQ(shapes->widthText->geometry(), QRect(188, 276, 20, 25));
    // The shape panel's own order of the second row: yellow, cyan, magenta.
    const COLORREF want[10] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF,
                               0x808080, 0x00FFFF, 0xFFFF00, 0xFF00FF, 0x0081FF};
    for (int j = 0; j < 10; ++j)
        EXPECT_EQ(shapes->swatches[j]->Color(), want[j]) << j;
    // Building the panel chooses nothing; the first shape is marked and sent only when the panel
    // opens.
    EXPECT_EQ(MarkedShape(), 0);
    EXPECT_TRUE(toolbar->sent.empty());

    shapes->ShowAt(700, 10, 760, 590);
    EXPECT_EQ(toolbar->sent, (Sent{{11, 0x0000FF}, {12, 3}, {5, 0}}));
    EXPECT_EQ(shapes->size(), QSize(216, 310));
    EXPECT_EQ(shapes->geometry().right() + 1, 700 + 3);
    EXPECT_EQ(MarkedShape(), 1);
    EXPECT_EQ(MarkedSwatch(), 1);
    EXPECT_EQ(shapes->widthText->text(), QStringLiteral("3"));
}

TEST_F(ShapeEraserPanelTest, EachShapeKeepsItsColourAndWidth)
{
    shapes->ShowAt(700, 10, 760, 590);
    toolbar->sent.clear();
    shapes->shapeButtons[1]->click();
    // The second shape starts with black where the first starts with red, so the mark moves from
    // swatch 1 to swatch 0.
    EXPECT_EQ(toolbar->sent, (Sent{{11, 0x000000}, {12, 3}, {5, 1}}));
    EXPECT_EQ(MarkedSwatch(), 0);
    EXPECT_EQ(MarkedShape(), 2);

    // Line at 10, dashed line, line again.
    shapes->shapeButtons[0]->click();
    shapes->slider->setValue(10);
    shapes->shapeButtons[1]->click();
    // The 10 was stored for the first shape only, so the slider goes back to the second shape's 3.
    EXPECT_EQ(shapes->slider->value(), 3);
    toolbar->sent.clear();
    shapes->shapeButtons[0]->click();
    EXPECT_EQ(toolbar->sent, (Sent{{11, 0x0000FF}, {12, 10}, {5, 0}}));
    EXPECT_EQ(shapes->slider->value(), 10);

    // Every shape sends its item; cylinder and cube too.
    for (int k = 1; k <= 8; ++k) {
        toolbar->sent.clear();
        // The first round clicks the shape that is already chosen, and that click too sends all
        // three messages.
        shapes->shapeButtons[k - 1]->click();
        ASSERT_EQ(toolbar->sent.size(), 3u);
        EXPECT_EQ(toolbar->sent[2], (std::pair<int, long>{5, k - 1}));
        EXPECT_EQ(shapes->currentShape, k);
    }
    // A reopening re-sends the chosen shape.
    toolbar->sent.clear();
    shapes->hide();
    shapes->ShowAt(700, 10, 760, 590);
    // The loop ended on the eighth shape, so its own red and width 3 go out with item 7.
    EXPECT_EQ(toolbar->sent, (Sent{{11, 0x0000FF}, {12, 3}, {5, 7}}));
}

TEST_F(ShapeEraserPanelTest, ShapeColoursFixedCustomAndInvalid)
{
    shapes->ShowAt(700, 10, 760, 590);
    shapes->SelectColor(0x0000FF);
    EXPECT_EQ(MarkedSwatch(), 1);
    EXPECT_EQ(shapes->customSwatch->Color(), 0x0081FFu);
    shapes->SelectColor(0x123456);
    EXPECT_EQ(MarkedSwatch(), 9);
    EXPECT_EQ(shapes->customSwatch->Color(), 0x123456u);
    // The colour is stored for the shape in use, here the first one, besides going into the custom
    // swatch.
    EXPECT_EQ(shapes->shapeColor[0], 0x123456u);
    for (int j : {6, 7, 8, 3}) {
        shapes->swatches[j]->click();
        EXPECT_EQ(MarkedSwatch(), j);
    }
    // The palette applies the colour under the click.
    ASSERT_TRUE(shapes->palette->IsValid());
    toolbar->sent.clear();
    Click(shapes->palette, QPoint(100, 20));
    ASSERT_EQ(toolbar->sent.size(), 1u);
    EXPECT_EQ(static_cast<COLORREF>(toolbar->sent[0].second), shapes->palette->picked);
    // Not a colour: ignored.
    toolbar->sent.clear();
    // One above 0xFFFFFF, the largest value that fits the three colour bytes.
    shapes->SelectColor(0x1000000);
    EXPECT_TRUE(toolbar->sent.empty());
}

TEST_F(ShapeEraserPanelTest, SlidersStayInTheirRanges)
{
    shapes->ShowAt(700, 10, 760, 590);
    eraser->ShowAt(700, 10, 760, 590);
    const struct {
        QSlider* slider;
        int lo, hi;
    } cases[] = {{shapes->slider, 1, 20}, {eraser->slider, 1, 100}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.slider->minimum(), c.lo);
        EXPECT_EQ(c.slider->maximum(), c.hi);
        toolbar->sent.clear();
        // QSlider clamps to its range and signals only changes. The shape slider opens at 3: -4
        // takes it to 1, the steps to 1 are silent, 2 to 20 follow and the rest are silent, 20
        // messages in all. The count works only because neither slider opens at its minimum, which
        // would then send nothing.
        for (int v = c.lo - 5; v <= c.hi + 5; ++v)
            c.slider->setValue(v);
        // Every position reached, once each, never outside the range.
        ASSERT_EQ(toolbar->sent.size(), static_cast<size_t>(c.hi - c.lo + 1));
        for (const auto& s : toolbar->sent) {
            EXPECT_EQ(s.first, 12);
            EXPECT_GE(s.second, c.lo);
            EXPECT_LE(s.second, c.hi);
        }
    }
    // The loop left this width at 20, and a value above the range must not move it.
    shapes->SelectWidth(99);
    EXPECT_EQ(shapes->shapeWidth[shapes->currentShape - 1], 20);
    // The loop left the size at 100, so this shows a value below the range being raised to 1.
    eraser->SelectSize(0);
    EXPECT_EQ(eraser->size, 1);
}

TEST_F(ShapeEraserPanelTest, EraserKindsSizeAndClear)
{
    EXPECT_EQ(eraser->buttons[1]->geometry(), QRect(50, 5, 40, 55));
    EXPECT_EQ(eraser->buttons[2]->geometry(), QRect(95, 5, 40, 55));
    EXPECT_EQ(eraser->slider->geometry(), QRect(5, 60, 105, 25));
    EXPECT_EQ(eraser->sizeText->geometry(), QRect(115, 63, 20, 20));

    eraser->ShowAt(700, 10, 760, 590);
    // The eraser has no colour, so its opening sends two messages where the shape panel sends
    // three.
    EXPECT_EQ(toolbar->sent, (Sent{{12, 8}, {6, 0}}));
    // The QWidget:: is needed because the panel has a field named size, which hides the function.
    EXPECT_EQ(eraser->QWidget::size(), QSize(140, 96));
    EXPECT_TRUE(eraser->buttons[0]->selected);
    EXPECT_EQ(eraser->sizeText->text(), QStringLiteral("8"));

    eraser->slider->setValue(30);
    toolbar->sent.clear();
    eraser->buttons[1]->click();
    // The size set under the first kind goes out with the second.
    EXPECT_EQ(toolbar->sent, (Sent{{12, 30}, {6, 1}}));
    EXPECT_FALSE(eraser->buttons[0]->selected);
    EXPECT_TRUE(eraser->buttons[1]->selected);

    toolbar->sent.clear();
    eraser->buttons[2]->click();
    // The third button is an action, not a kind: it sends its item alone, takes no mark and leaves
    // currentKind at 2, the second button counted from 1.
    EXPECT_EQ(toolbar->sent, (Sent{{6, 2}}));
    EXPECT_FALSE(eraser->buttons[2]->selected);
    EXPECT_EQ(eraser->currentKind, 2);

    // The next opening selects the kind chosen before, with its size.
    eraser->hide();
    toolbar->sent.clear();
    eraser->ShowAt(700, 10, 760, 590);
    EXPECT_EQ(toolbar->sent, (Sent{{12, 30}, {6, 1}}));
}

TEST_F(ShapeEraserPanelTest, PanelsWithoutPictures)
{
    // Has to come before the two panels are built; those from SetUp already have their pictures.
    CreateSkins(QStringLiteral("/nonexistent/"));
    auto* bareShapes = new SecDlg_Graph(toolbar);
    auto* bareEraser = new SecDlg_Eraser(toolbar);
    EXPECT_EQ(bareShapes->shapeButtons[4]->size(), QSize(0, 0));
    EXPECT_EQ(bareShapes->palette->geometry(), QRect(13, 223, 190, 40));
    // The eraser's rows follow the button height: without the 55 pixels of the buttons the slider
    // moves up from 60 to 5 and the text from 63 to 8. The shape panel's palette keeps its place.
    EXPECT_EQ(bareEraser->slider->geometry(), QRect(5, 5, 105, 25));
    EXPECT_EQ(bareEraser->sizeText->geometry(), QRect(115, 8, 20, 20));
    // An inert palette applies nothing.
    bareShapes->ShowAt(700, 10, 760, 590);
    toolbar->sent.clear();
    Click(bareShapes->palette, QPoint(5, 20));
    EXPECT_TRUE(toolbar->sent.empty());
}

} // namespace
