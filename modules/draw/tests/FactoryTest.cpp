/*
 * Checks which node class the factory makes for each style number, how the background node draws,
 * and where nodes get their screen size from. The background tests write small pictures to a
 * temporary folder, set them on a node and render it into an image that starts out black, so a
 * pixel nobody painted stays black. The board's screen size is global: the background tests set it
 * in their fixture, and the last test changes it for each case and sets a fixed size at the end.
 */
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "BoardCore.h"
#include "BoardGlobals.h"
#include "NodeFactory.h"
#include "NodeType.h"
#include "Node_AreaEraser.h"
#include "Node_Arrow.h"
#include "Node_Background.h"
#include "Node_Brush.h"
#include "Node_Circle.h"
#include "Node_Dash.h"
#include "Node_DashLine.h"
#include "Node_Ellipse.h"
#include "Node_Flour.h"
#include "Node_Line.h"
#include "Node_Picture.h"
#include "Node_Pencil.h"
#include "Node_PointEraser.h"
#include "Node_Polygon.h"
#include "Node_Rect.h"
#include "Node_Ruler.h"
#include "Node_Triangular_30.h"
#include "DrawTestApp.h"

namespace {

TEST(NodeFactory, EveryStyleNumber)
{
    struct Case {
        int style;
        bool made;
    };
    // Styles whose classes the board has; the rest answer null.
    const Case cases[] = {{-1, false}, {0, false},  {1, true},  {2, true},  {3, true},   {4, true},
                          {5, true},   {6, true},   {7, true},  {8, true},  {9, true},   {10, true},
                          {11, true},  {12, true},  {13, true}, {14, true}, {15, true},  {22, true},
                          {23, true},  {24, false}, {25, true}, {26, true}, {27, false}, {1000, false}};
    for (const Case& c : cases) {
        // The colour and the width are values unlikely to be defaults, so finding them in the node
        // shows that the factory passed them on.
        std::unique_ptr<NodeBase> n(CreateNode(RGB(1, 2, 3), QString(), c.style, 7));
        EXPECT_EQ(n != nullptr, c.made) << c.style;
        // HasNodeClass must agree with CreateNode for every style, or a caller that asks first
        // could be handed a null node.
        EXPECT_EQ(HasNodeClass(c.style), c.made) << c.style;
        if (!n)
            continue;
        EXPECT_EQ(n->GetType(), c.style);
        EXPECT_EQ(n->GetWidth(), 7);
        EXPECT_EQ(n->GetColor(), RGB(1, 2, 3));
        EXPECT_EQ(n->state, -999);
        EXPECT_FALSE(n->hidden);
    }
    // GetType only repeats the number the node was given. The casts check the class itself, since
    // a node could report the right style and still be of the wrong class.
    std::unique_ptr<NodeBase> pencil(CreateNode(0, {}, kPencil, 1));
    EXPECT_NE(dynamic_cast<Node_Pencil*>(pencil.get()), nullptr);
    std::unique_ptr<NodeBase> brush(CreateNode(0, {}, kBrush, 1));
    EXPECT_NE(dynamic_cast<Node_Brush*>(brush.get()), nullptr);
    std::unique_ptr<NodeBase> flour(CreateNode(0, {}, kFlour, 1));
    EXPECT_NE(dynamic_cast<Node_Flour*>(flour.get()), nullptr);
    std::unique_ptr<NodeBase> dash(CreateNode(0, {}, kDash, 1));
    EXPECT_NE(dynamic_cast<Node_Dash*>(dash.get()), nullptr);
    // Erasers and shapes, one class per style.
    const std::vector<std::pair<int, std::function<bool(NodeBase*)>>> classes = {
        {kPointEraser, [](NodeBase* n) { return dynamic_cast<Node_PointEraser*>(n) != nullptr; }},
        {kAreaEraser, [](NodeBase* n) { return dynamic_cast<Node_AreaEraser*>(n) != nullptr; }},
        {kLine, [](NodeBase* n) { return dynamic_cast<Node_Line*>(n) != nullptr; }},
        {kDashLine, [](NodeBase* n) { return dynamic_cast<Node_DashLine*>(n) != nullptr; }},
        {kEllipse, [](NodeBase* n) { return dynamic_cast<Node_Ellipse*>(n) != nullptr; }},
        {kCircle, [](NodeBase* n) { return dynamic_cast<Node_Circle*>(n) != nullptr; }},
        {kRect, [](NodeBase* n) { return dynamic_cast<Node_Rect*>(n) != nullptr; }},
        {kPolygon, [](NodeBase* n) { return dynamic_cast<Node_Polygon*>(n) != nullptr; }},
        {kArrow, [](NodeBase* n) { return dynamic_cast<Node_Arrow*>(n) != nullptr; }},
    };
    for (const auto& [style, isClass] : classes) {
        std::unique_ptr<NodeBase> n(CreateNode(0, {}, style, 1));
        // dynamic_cast of a null pointer gives null, so a style the factory doesn't make fails
        // this check instead of crashing it.
        EXPECT_TRUE(isClass(n.get())) << style;
    }
}

TEST(NodeFactory, WipeMarkerDrawsNothing)
{
    TestApp();
    // Made in red and wide, so anything it did draw would stand out on the white image.
    std::unique_ptr<NodeBase> n(CreateNode(RGB(255, 0, 0), QString(), kWipe, 9));
    QImage img(50, 50, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    n->Draw(p, {});
    // The painter has to finish before the image is read.
    p.end();
    EXPECT_EQ(img.pixel(25, 25), qRgb(255, 255, 255));
}

class BackgroundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        ASSERT_TRUE(dir.isValid());
        SetBoardScreenSize(QSize(200, 100));
    }
    // Writes a one-colour picture into the temporary folder and returns its path. The files go
    // away with the fixture.
    QString Picture(const char* name, QSize size, QColor fill)
    {
        QImage img(size, QImage::Format_RGB32);
        img.fill(fill);
        const QString path = dir.filePath(name);
        img.save(path);
        return path;
    }
    // Draws a node onto a black image of the board's size. A background is drawn with the context
    // it makes itself, which holds its colour and its scaled picture; any other node gets an empty
    // context.
    QImage Render(NodeBase& n)
    {
        QImage img(BoardScreenSize(), QImage::Format_RGB32);
        img.fill(Qt::black);
        QPainter p(&img);
        auto* bg = dynamic_cast<Node_Background*>(&n);
        n.Draw(p, bg ? bg->Context(BoardScreenSize()) : DrawContext{});
        return img;
    }
    QTemporaryDir dir;
};

TEST_F(BackgroundTest, ColourOrPictureFromTheFactory)
{
    std::unique_ptr<NodeBase> plain(CreateNode(RGB(0, 0, 255), QString(), kBackground, 5));
    EXPECT_EQ(Render(*plain).pixel(100, 50), qRgb(0, 0, 255));
    const DrawContext plainCtx = static_cast<Node_Background&>(*plain).Context(QSize(200, 100));
    EXPECT_EQ(plainCtx.color, RGB(0, 0, 255));
    EXPECT_FALSE(plainCtx.hasPicture);

    const QString red = Picture("red.png", QSize(20, 10), Qt::red);
    std::unique_ptr<NodeBase> pic(CreateNode(RGB(0, 0, 255), red, kBackground, 5));
    const QImage img = Render(*pic);
    // The picture is only 20 x 10 and the screen 200 x 100, so red near both far corners shows
    // that it was stretched and not drawn at its own size.
    EXPECT_EQ(img.pixel(1, 1), qRgb(255, 0, 0)) << "stretched to the screen";
    EXPECT_EQ(img.pixel(198, 98), qRgb(255, 0, 0));
    const DrawContext picCtx = static_cast<Node_Background&>(*pic).Context(QSize(200, 100));
    ASSERT_TRUE(picCtx.picture);
    // The context holds the picture already scaled, so whoever draws from it can copy pixels at
    // their own position.
    EXPECT_EQ(picCtx.picture->size(), QSize(200, 100)) << "kept at screen size";
    EXPECT_EQ(pic->GetString(), red);
}

TEST_F(BackgroundTest, SetColorDropsPictureAndOverlay)
{
    auto bg = std::make_unique<Node_Background>();
    bg->SetString(Picture("green.png", QSize(200, 100), Qt::green));
    bg->SetOverlay(Picture("ov.png", QSize(50, 50), Qt::red));
    QImage img = Render(*bg);
    // The 50 x 50 overlay lies at the top left over the picture: (10, 10) is inside it, (150, 50)
    // is not.
    EXPECT_EQ(img.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(150, 50), qRgb(0, 255, 0));
    bg->SetColor(RGB(255, 255, 255));
    img = Render(*bg);
    EXPECT_EQ(img.pixel(10, 10), qRgb(255, 255, 255));
    EXPECT_TRUE(bg->GetOverlay().isEmpty());
    EXPECT_TRUE(bg->GetString().isEmpty());
}

TEST_F(BackgroundTest, OverlayRemovedByEmptyPathAndByNewPicture)
{
    auto bg = std::make_unique<Node_Background>();
    bg->SetColor(RGB(0, 0, 0));
    bg->SetOverlay(Picture("ov.png", QSize(50, 50), Qt::red));
    EXPECT_EQ(Render(*bg).pixel(10, 10), qRgb(255, 0, 0));
    bg->SetOverlay(QString());
    EXPECT_EQ(Render(*bg).pixel(10, 10), qRgb(0, 0, 0));
    bg->SetOverlay(Picture("ov2.png", QSize(50, 50), Qt::red));
    // A new picture takes the overlay away too. With the overlay still there, (10, 10) would be
    // red.
    bg->SetString(Picture("blue.png", QSize(200, 100), Qt::blue));
    EXPECT_EQ(Render(*bg).pixel(10, 10), qRgb(0, 0, 255));
}

TEST_F(BackgroundTest, UnreadablePictureDrawsNothing)
{
    auto bg = std::make_unique<Node_Background>();
    bg->SetColor(RGB(255, 255, 255));
    bg->SetString(dir.filePath("missing.png"));
    // Black is what Render started with. The path has taken the place of the white colour, and a
    // picture that can't be read doesn't bring the colour back.
    EXPECT_EQ(Render(*bg).pixel(50, 50), qRgb(0, 0, 0)) << "the old pixels stay";
}

TEST(Background, OverlaySizeFitsTheLeftHalf)
{
    struct Case {
        QSize picture, screen, expected;
    };
    // The picture must fit half the screen's width and its full height, and is never enlarged.
    // 1920 x 1080 is limited by the width, 960 / 1920 = 0.5, giving 960 x 540. 400 x 1600 is
    // limited by the height, 1080 / 1600 = 0.675, giving 270 x 1080. 300 x 200 fits as it is, and
    // an empty size stays empty.
    const Case cases[] = {
        {{1920, 1080}, {1920, 1080}, {960, 540}}, {{400, 1600}, {1920, 1080}, {270, 1080}},
        {{300, 200}, {1920, 1080}, {300, 200}},   {{0, 0}, {1920, 1080}, {0, 0}},
        {{1000, 100}, {1080, 1920}, {540, 54}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Node_Background::OverlaySize(c.picture, c.screen), c.expected) << c.picture.width();
}

// Nodes take the screen from the context they are made with: the measuring
// tools' length, a picture's placed size; the board hands its own.
TEST(NodeFactory, NodesTakeTheScreenFromTheirContext)
{
    TestApp();
    QTemporaryDir dir;
    const QString file = dir.filePath("wide.png");
    QImage img(1000, 500, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(file, "PNG"));
    // A placed picture fits half the screen both ways and keeps its shape. The 1000 x 500 picture
    // on a 3000 x 400 screen may be 1500 x 200 at most; the height decides, 200 / 500 = 0.4, which
    // gives 400 x 200. In the other three cases the width decides.
    const struct {
        QSize screen;
        QSize placed;
    } cases[] = {
        {{1920, 1080}, {960, 480}},
        {{800, 600}, {400, 200}},
        {{400, 1000}, {200, 100}},
        {{3000, 400}, {400, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.width());
        DrawContext ctx;
        ctx.screen = c.screen;
        std::unique_ptr<NodeBase> ruler = CreateNode(0, {}, kRuler, 1, ctx);
        // The longest ruler is as long as the screen is wide, and the set square below follows the
        // same rule.
        EXPECT_EQ(static_cast<Node_Ruler*>(ruler.get())->maxLength, c.screen.width());
        std::unique_ptr<NodeBase> square = CreateNode(0, {}, kTriangular30, 1, ctx);
        EXPECT_EQ(static_cast<Node_Triangular_30*>(square.get())->maxLength, c.screen.width());
        std::unique_ptr<NodeBase> picture = CreateNode(0, file, kPicture, 5, ctx);
        EXPECT_EQ(picture->GetDisplaySize(), c.placed);

        // The board's nodes are made for the screen the board covers.
        SetBoardScreenSize(c.screen);
        // The core is given no context here, so the length can only come from the board's screen
        // size set just before.
        BoardCore core;
        std::unique_ptr<NodeBase> made = core.MakeNode(kRuler);
        EXPECT_EQ(static_cast<Node_Ruler*>(made.get())->maxLength, c.screen.width());
    }
    // The size outlives this test, so the odd 3000 x 400 of the last case is replaced before other
    // tests run.
    SetBoardScreenSize({1920, 1080});
}

} // namespace
