// Draws every skin picture of the program into the folder given as argument.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <algorithm>
#include <utility>
#include <cstdio>

#include "Glyphs.h"
#include "SkinList.h"

namespace {

// Fixed colours shared by the drawing functions below. The dark group serves the toolbar pictures,
// kPanel and kPanelIcon serve the light ones, and kAccent is used on both.
const QColor kBar(0x24, 0x30, 0x42);    // toolbar body
const QColor kBarTop(0x1A, 0x23, 0x31); // toolbar top strip
const QColor kTile(0x2E, 0x3C, 0x52);   // toolbar button tile
const QColor kIcon(0xE8, 0xEE, 0xF6);   // toolbar symbols
const QColor kLabel(0xB9, 0xC6, 0xD8);  // toolbar captions
const QColor kAccent(0x3D, 0xA5, 0xF4); // highlights
const QColor kPanel(0xF4, 0xF6, 0xF9);  // panel body
// Same value as kTile but independent of it, so a change to the toolbar tiles does not carry over
// to symbols on light panels.
const QColor kPanelIcon(0x2E, 0x3C, 0x52);

// Captions by base name alone, without the folder, so pictures of the same name in different
// folders share one caption. The table is built on the first call. A key that is not listed yields
// an empty string through value(), and DrawButton then draws no caption.
const QHash<QString, QString>& Labels()
{
    static const QHash<QString, QString> labels = {
        {"Record", "录制"},      {"RecPause", "暂停"},   {"RecKeepup", "继续"}, {"RecStop", "停止"},
        {"Web", "网络"},         {"VideoEdit", "剪辑"},  {"Zoom", "放大"},      {"Recover", "还原"},
        {"ImageDevice", "摄像"}, {"UnDo", "撤销"},       {"ReDo", "重做"},      {"Pre", "上页"},
        {"Next", "下页"},        {"Pen", "画笔"},        {"Erase", "橡皮"},     {"Graph", "图形"},
        {"TeachTool", "教具"},   {"Material", "素材"},   {"Inset", "插入"},     {"Text", "文字"},
        {"BgSet", "背景"},       {"Move", "移动"},       {"Tool", "工具"},      {"WhiteBoard", "白板"},
        {"Desk", "桌面"},        {"Ppt", "放映"},        {"Back", "返回"},      {"Color", "颜色"},
        {"Mouse", "鼠标"},       {"Out", "结束"},        {"Setting", "设置"},   {"Help", "帮助"},
        {"Feedback", "反馈"},    {"Cover", "封面"},      {"Reaudio", "配音"},   {"Delete", "删除"},
        {"Cut", "剪切"},         {"Merge", "合并"},      {"Water", "水印"},     {"Audiozoom", "音量"},
        {"Scale", "缩放"},       {"Font", "字幕"},       {"Noise", "降噪"},     {"Transcode", "转码"},
        {"Ruler", "直尺"},       {"Protractor", "量角"}, {"30Tricorn", "30°"},  {"45Tricorn", "45°"},
        {"Compasses", "圆规"},   {"CapErea", "截图"},    {"CapFull", "全屏"},   {"Clock", "计时"},
        {"Calc", "计算"},        {"Spotlight", "聚光"},  {"Curtain", "幕布"},   {"Pencil", "铅笔"},
        {"Mask", "荧光"},        {"Dash", "虚线"},       {"Brush", "毛笔"},     {"Line", "直线"},
        {"Dashline", "虚线"},    {"Circle", "圆形"},     {"Rect", "矩形"},      {"Trigon", "三角"},
        {"Arrowhead", "箭头"},   {"Cylinder", "圆柱"},   {"Cublic", "立方"},    {"Point", "点擦"},
        {"Area", "区域"},        {"Clear", "清除"},      {"Login", "登录"},     {"Logout", "退出"},
        {"Upload", "上传"},      {"Myvideo", "视频"},    {"Roam", "漫游"},      {"Choose", "选择"},
        {"Camera", "摄像"},      {"Gpy", "展台"},        {"Flour", "荧光"},     {"Eraser", "橡皮"},
    };
    return labels;
}

// Sizes are in pixels, not points, so the text keeps its proportion to the picture whatever
// resolution the image reports.
QFont LabelFont(int px)
{
    QFont f(QStringLiteral("WenQuanYi Micro Hei"));
    f.setPixelSize(px);
    return f;
}

// A 40 x 55 button: symbol above, caption below.
void DrawButton(QImage& img, const QString& key, bool dark)
{
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The whole picture is filled first because the rounded tile drawn next leaves a 2-pixel
    // margin and its corners uncovered.
    p.fillRect(img.rect(), dark ? kBar : kPanel);
    p.setPen(Qt::NoPen);
    p.setBrush(dark ? kTile : QColor(0xE6, 0xEB, 0xF2));
    p.drawRoundedRect(QRectF(2, 2, img.width() - 4, img.height() - 4), 5, 5);
    const QColor fg = dark ? kIcon : kPanelIcon;
    // The symbol box is centred across the width: at 40 pixels wide it starts at x = 8 and ends at
    // 32. It covers y from 6 to 30, clear of the caption band that starts at 34.
    const QRectF box((img.width() - 24) / 2.0, 6, 24, 24);
    // A key without a symbol falls back to its own first character, so the button still shows
    // something to tell it by.
    if (!DrawGlyph(p, key, box, fg, kAccent)) {
        p.setPen(fg);
        p.setFont(LabelFont(16));
        p.drawText(box, Qt::AlignCenter, key.left(1));
    }
    const QString label = Labels().value(key);
    if (!label.isEmpty()) {
        p.setPen(dark ? kLabel : QColor(0x33, 0x40, 0x4F));
        // Captions longer than two characters get the smaller size to fit the narrow tile; "30°"
        // counts three characters and is set at 10 pixels, a two-character caption at 11.
        p.setFont(LabelFont(label.size() > 2 ? 10 : 11));
        p.drawText(QRectF(0, 34, img.width(), 17), Qt::AlignCenter, label);
    }
}

// Fills the picture with bg and puts the symbol in the largest centred square. A 40 x 20 picture
// gives s = 20 and a box starting at x = 10, y = 0. The result of DrawGlyph is not looked at, so
// there is no letter fallback as in DrawButton.
void DrawSmall(QImage& img, const QString& key, const QColor& bg, const QColor& fg)
{
    QPainter p(&img);
    p.fillRect(img.rect(), bg);
    const qreal s = qMin(img.width(), img.height());
    DrawGlyph(p, key, QRectF((img.width() - s) / 2, (img.height() - s) / 2, s, s), fg, kAccent);
}

// Paints the ground on which the toolbar's buttons lie. The heights are fixed pixel positions and
// do not scale with the image, so they must be changed together with the button layout.
void DrawToolbarBackground(QImage& img, bool slideShow)
{
    QPainter p(&img);
    p.fillRect(img.rect(), kBar);
    p.fillRect(QRect(0, 0, img.width(), 24), kBarTop);
    p.setPen(QColor(0x3A, 0x4A, 0x62));
    if (!slideShow) {
        // Group separators in the 8-pixel gaps of the button columns.
        for (int y : {141, 259, 487})
            p.drawLine(8, y, img.width() - 9, y);
    }
    p.setPen(QColor(0x10, 0x16, 0x20));
    // A one-pixel outline covers one pixel more than the rectangle's width and height, so the
    // rectangle is shrunk by one to keep the right and bottom edges inside the picture.
    p.drawRect(img.rect().adjusted(0, 0, -1, -1));
    p.setPen(kAccent);
    // Row 24 is the first row below the strip, which fills rows 0 to 23. The line is drawn after
    // the border and stops one pixel short on both sides, leaving the border whole.
    p.drawLine(1, 24, img.width() - 2, 24);
}

// Sets each pixel directly: hue runs across the width, brightness and saturation down the height.
// The picture must be at least 12 columns wide for the grey ramp and at least two rows high,
// because both parts divide by height - 1.
void DrawPalette(QImage& img)
{
    for (int x = 0; x < img.width(); ++x) {
        // Dividing by the width, not width - 1, keeps the hue below 1.0, so the right side does
        // not return to the red of the left edge.
        const double hue = double(x) / img.width();
        for (int y = 0; y < img.height(); ++y) {
            const double t = double(y) / (img.height() - 1);
            // The upper half goes from white to the pure hue by raising saturation. The lower half
            // darkens it, from full value at t = 0.5 to 0.1 at t = 1, so it stops just short of
            // black.
            QColor c = t < 0.5 ? QColor::fromHsvF(hue, t * 2, 1.0) : QColor::fromHsvF(hue, 1.0, 1.0 - (t - 0.5) * 1.8);
            img.setPixelColor(x, y, c);
        }
    }
    // A grey ramp in the last columns.
    for (int x = img.width() - 12; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y) {
            // White in the first row, black in the last. With 101 rows, row 50 gives 255 - 127 =
            // 128, the integer division rounding down.
            const int v = 255 - 255 * y / (img.height() - 1);
            img.setPixelColor(x, y, QColor(v, v, v));
        }
}

// Ten board backgrounds: plain colours and ruled papers.
void DrawBoard(QImage& img, int n)
{
    QPainter p(&img);
    const int w = img.width(), h = img.height();
    // Every measure below is given for a board 1920 pixels wide and multiplied by k. A 960-pixel
    // board has k = 0.5, so a 60-pixel line distance becomes 30. Only the width sets the scale;
    // the height just decides how many lines fit.
    const qreal k = w / 1920.0;
    // A number outside 1 to 9 ends in the default gradient. That covers 10 and also the 0 that
    // Draw passes when a file name does not start with a number.
    switch (n) {
    case 1:
        p.fillRect(img.rect(), QColor(0x1F, 0x4D, 0x3A));
        break; // green board
    case 2:
        p.fillRect(img.rect(), QColor(0x22, 0x26, 0x2B));
        break; // black board
    case 3:
        p.fillRect(img.rect(), QColor(0xFD, 0xFB, 0xF3));
        break; // paper
    case 4: {
        p.fillRect(img.rect(), Qt::white);
        // The pen width has a floor of one pixel so that the lines do not thin out on small
        // boards; the other ruled papers do the same.
        p.setPen(QPen(QColor(0xB8, 0xD4, 0xEE), qMax<qreal>(1, 2 * k)));
        // The first line lies at 120 to leave a head margin. On a 1920 x 1080 board the lines run
        // from 120 to 1020 in steps of 60, which makes 16.
        for (qreal y = 120 * k; y < h; y += 60 * k)
            p.drawLine(QPointF(0, y), QPointF(w, y));
        break;
    }
    case 5: {
        p.fillRect(img.rect(), Qt::white);
        p.setPen(QPen(QColor(0xC8, 0xDC, 0xC8), qMax<qreal>(1, 1.5 * k)));
        for (qreal x = 0; x < w; x += 40 * k)
            p.drawLine(QPointF(x, 0), QPointF(x, h));
        for (qreal y = 0; y < h; y += 40 * k)
            p.drawLine(QPointF(0, y), QPointF(w, y));
        break;
    }
    case 6: {
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, QColor(0xE3, 0xF0, 0xFB));
        g.setColorAt(1, QColor(0xB9, 0xD7, 0xF2));
        p.fillRect(img.rect(), g);
        break;
    }
    case 7: {
        p.fillRect(img.rect(), QColor(0xFA, 0xFA, 0xFA));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xB0, 0xB8, 0xC4));
        // Dots start at 30 and repeat every 40 units both ways. Their radius has its own floor of
        // 0.6 pixel.
        for (qreal y = 30 * k; y < h; y += 40 * k)
            for (qreal x = 30 * k; x < w; x += 40 * k)
                p.drawEllipse(QPointF(x, y), qMax<qreal>(0.6, 2.5 * k), qMax<qreal>(0.6, 2.5 * k));
        break;
    }
    case 8: {
        p.fillRect(img.rect(), Qt::white);
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), qMax<qreal>(1, 2 * k)));
        // Groups of five lines, 22 apart and so 88 high, repeat every 200 units. The condition
        // admits a group only if 100 units below its top still lie inside the board: at 1080 high
        // the tops are 150, 350, 550, 750 and 950, and 1150 is refused.
        for (qreal top = 150 * k; top + 100 * k < h; top += 200 * k)
            for (int i = 0; i < 5; ++i)
                p.drawLine(QPointF(60 * k, top + i * 22 * k), QPointF(w - 60 * k, top + i * 22 * k));
        break;
    }
    case 9: {
        p.fillRect(img.rect(), QColor(0xFF, 0xF8, 0xE7));
        p.setPen(QPen(QColor(0xE8, 0xB4, 0xB4), qMax<qreal>(1, 2 * k)));
        // The vertical margin line comes first, so the horizontal rules drawn afterwards cross
        // over it.
        p.drawLine(QPointF(200 * k, 0), QPointF(200 * k, h));
        p.setPen(QPen(QColor(0xC4, 0xD4, 0xE8), qMax<qreal>(1, 1.5 * k)));
        for (qreal y = 160 * k; y < h; y += 50 * k)
            p.drawLine(QPointF(0, y), QPointF(w, y));
        break;
    }
    default: {
        QLinearGradient g(0, 0, w, h);
        g.setColorAt(0, QColor(0x2B, 0x3A, 0x55));
        g.setColorAt(1, QColor(0x12, 0x1A, 0x29));
        p.fillRect(img.rect(), g);
        break;
    }
    }
}

// Looks up the fill of a colour swatch by its file's base name. An unknown name gives a
// default-constructed, invalid QColor, so a new swatch needs an entry here.
QColor SlideColor(const QString& key)
{
    static const QHash<QString, QColor> colors = {
        {"black", QColor(0, 0, 0)},           {"white", QColor(255, 255, 255)},    {"red", QColor(0xE5, 0x39, 0x35)},
        {"blue", QColor(0x1E, 0x63, 0xD6)},   {"green", QColor(0x2E, 0xA0, 0x43)}, {"yellow", QColor(0xF9, 0xD4, 0x23)},
        {"purple", QColor(0x8E, 0x44, 0xAD)}, {"zong", QColor(0x8B, 0x5A, 0x2B)},
    };
    return colors.value(key);
}

// Paints a colour dot for the slide-show colours. Draw comes here only for pictures 32 pixels wide
// in SecDlg/PPT; the other pictures of that folder become buttons. A 32 x 32 picture gets a dot 24
// across.
void DrawSwatch(QImage& img, const QString& key)
{
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(img.rect(), kPanel);
    const QRectF r(4, 4, img.width() - 8, img.height() - 8);
    if (key == "userColor") {
        // A wheel of twelve slices of 30 degrees each. Qt counts pie angles in sixteenths of a
        // degree, counter-clockwise from three o'clock, hence the factor 16: slice 3 starts at 90
        // degrees, the top, with hue 0.25.
        for (int i = 0; i < 12; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromHsvF(i / 12.0, 0.85, 0.95));
            p.drawPie(r, i * 30 * 16, 30 * 16);
        }
        return;
    }
    p.setPen(QPen(QColor(0x9A, 0xA6, 0xB4), 1));
    p.setBrush(SlideColor(key));
    p.drawEllipse(r);
}

// A one-colour picture with an optional centred caption. fg is read only when there is a caption,
// which is why callers without one pass an empty colour.
void DrawPlain(QImage& img, const QColor& bg, const QString& caption, const QColor& fg)
{
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(img.rect(), bg);
    if (!caption.isEmpty()) {
        p.setPen(fg);
        // The text is at most 14 pixels and at most half the picture's height, so a 20-pixel strip
        // gets 10-pixel text.
        p.setFont(LabelFont(qMin(14, img.height() / 2)));
        p.drawText(img.rect(), Qt::AlignCenter, caption);
    }
}

void DrawCode(QImage& img)
{
    // A square pattern standing in for a contact code.
    QPainter p(&img);
    p.fillRect(img.rect(), Qt::white);
    // 21 cells plus one empty cell on either side make 23 across. A width of 230 gives cells of 10
    // pixels; a remainder of the division stays white at the right. The cell size comes from the
    // width alone, so the picture is expected to be about square.
    const int cells = 21, cell = img.width() / (cells + 2);
    // A fixed seed makes each run produce the same pattern, so regenerating the pictures does not
    // change this one.
    QRandomGenerator gen(7);
    for (int y = 0; y < cells; ++y)
        for (int x = 0; x < cells; ++x) {
            const bool finder = (x < 7 && y < 7) || (x >= cells - 7 && y < 7) || (x < 7 && y >= cells - 7);
            // The number is drawn for finder cells too, although it is then overwritten. Moving
            // this behind the test would shift the sequence and change the rest of the pattern.
            bool on = gen.bounded(2) == 1;
            if (finder) {
                // Turns the cell position into 0 to 6 within its corner square, so one rule serves
                // all three corners: x = 20 gives fx = 6. The square is a dark outer ring, a light
                // ring at 1 and 5, and a dark 3 x 3 centre.
                const int fx = x >= cells - 7 ? x - (cells - 7) : x, fy = y >= cells - 7 ? y - (cells - 7) : y;
                on = fx == 0 || fy == 0 || fx == 6 || fy == 6 || (fx >= 2 && fx <= 4 && fy >= 2 && fy <= 4);
            }
            if (on)
                p.fillRect(cell + x * cell, cell + y * cell, cell, cell, Qt::black);
        }
}

// Fills the picture with soft folds. The reflected gradient goes from dark to light over 60 pixels
// and back over the next 60, so a fold repeats every 120.
void DrawCurtain(QImage& img)
{
    QPainter p(&img);
    const bool vertical = img.height() > img.width();
    // In a picture taller than wide the colour changes along x and the folds stand upright;
    // otherwise, and for a square one, it changes along y and they lie flat.
    QLinearGradient g(0, 0, vertical ? 60 : 0, vertical ? 0 : 60);
    g.setSpread(QGradient::ReflectSpread);
    g.setColorAt(0, QColor(0x5A, 0x12, 0x1C));
    g.setColorAt(1, QColor(0x8A, 0x22, 0x30));
    p.fillRect(img.rect(), g);
}

// The login window: its fields, links and button lie in the rectangles the
// window hit-tests (left, top, right, bottom).
void DrawLogin(QImage& img)
{
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, img.height());
    g.setColorAt(0, QColor(0x2B, 0x5C, 0x9E));
    // There is no stop beyond 0.45, so from there down the window keeps this near-white colour
    // behind the fields and links.
    g.setColorAt(0.45, QColor(0xF5, 0xF7, 0xFA));
    p.fillRect(img.rect(), g);
    // Converts edge coordinates to Qt's position and size, so the numbers below can be compared
    // directly with the hit-test rectangles. box(40, 251, 321, 293) is 281 wide and 42 high. They
    // do not follow the image size.
    auto box = [](int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); };
    p.setPen(Qt::white);
    p.setFont(LabelFont(14));
    p.drawText(box(330, 0, 360, 30), Qt::AlignCenter, QStringLiteral("×"));
    p.setFont(LabelFont(22));
    p.drawText(QRect(0, 80, img.width(), 60), Qt::AlignCenter, QStringLiteral("教师登录"));
    p.setFont(LabelFont(13));
    for (auto [r, hint] : {std::pair{box(40, 251, 321, 293), "用户名"}, std::pair{box(40, 301, 321, 343), "密码"}}) {
        p.setPen(QColor(0xB8, 0xC2, 0xCE));
        p.setBrush(Qt::white);
        // The half-pixel inset puts the one-pixel outline on the middle of the pixels, which keeps
        // it sharp under antialiasing and inside the field.
        p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        p.setPen(QColor(0x9A, 0xA6, 0xB4));
        p.drawText(r.adjusted(10, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(hint));
    }
    p.setFont(LabelFont(12));
    p.setPen(kAccent);
    p.drawText(box(40, 360, 95, 380), Qt::AlignCenter, QStringLiteral("立即注册"));
    p.drawText(box(100, 360, 165, 380), Qt::AlignCenter, QStringLiteral("忘记密码"));
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawRoundedRect(QRectF(box(40, 400, 320, 440)), 4, 4);
    p.setPen(Qt::white);
    p.setFont(LabelFont(15));
    p.drawText(box(40, 400, 320, 440), Qt::AlignCenter, QStringLiteral("登  录"));
}

// The editing dialogs' pictures: caption buttons on their dark title bar,
// font-style letters, and the colour palette.
void DrawEditButton(QImage& img, const QString& key)
{
    const QColor bar(0x32, 0x32, 0x32), fg(0xDC, 0xDC, 0xDC);
    // The palette and the DrawSmall cases return before the painter below is opened, because
    // DrawSmall opens its own and an image can be painted by only one at a time.
    if (key == "Color") {
        DrawPalette(img);
        return;
    }
    if (key == "Close" || key == "Min") {
        DrawSmall(img, key, bar, fg);
        return;
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    if (key == "Max" || key == "Normal") {
        p.fillRect(img.rect(), bar);
        p.setPen(QPen(fg, 1.2));
        p.setBrush(Qt::NoBrush);
        // The square is half as high as the picture and centred: in a 30 x 20 picture s = 10, x =
        // 10 and y = 5.
        const qreal s = img.height() * 0.5, x = (img.width() - s) / 2, y = (img.height() - s) / 2;
        if (key == "Max") {
            p.drawRect(QRectF(x, y, s, s));
        } else {
            p.drawRect(QRectF(x + 2, y - 1, s - 2, s - 2));
            // Two overlapping squares, back one first. This fill in the bar colour hides the part
            // of it that lies behind the front one, so it has to come between the two outlines.
            p.fillRect(QRectF(x - 1, y + 2, s - 1, s - 1), bar);
            p.drawRect(QRectF(x - 1, y + 2, s - 2, s - 2));
        }
        return;
    }
    p.fillRect(img.rect(), QColor(0xF4, 0xF6, 0xF9));
    p.setPen(QColor(0x9A, 0xA6, 0xB4));
    p.drawRect(QRectF(0.5, 0.5, img.width() - 1, img.height() - 1));
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(img.height() * 2 / 3);
    f.setBold(key == "Bold");
    f.setItalic(key == "Italics");
    f.setStrikeOut(key == "Midline");
    f.setUnderline(key == "Underline");
    p.setFont(f);
    p.setPen(kPanelIcon);
    // A key other than the three named gives "U", but the underline itself is set only for the
    // exact key "Underline".
    const QString letter = key == "Bold" ? "B" : key == "Italics" ? "I" : key == "Midline" ? "S" : "U";
    p.drawText(img.rect(), Qt::AlignCenter, letter);
}

// The text bar's pictures: letter buttons, the colour-panel button and the
// palette a click picks a colour from.
void DrawTextBar(QImage& img, const QString& key)
{
    // The colour field is set pixel by pixel: hue 0 to 359 from left to right, lightness 230 at
    // the top down to 50 at the bottom. A click reads its colour from here, so nothing is drawn
    // over it. The std::max calls avoid a division by zero in a picture one pixel wide or high.
    if (key == "color1") {
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const int hue = x * 359 / std::max(1, img.width() - 1);
                const int light = 230 - y * 180 / std::max(1, img.height() - 1);
                img.setPixelColor(x, y, QColor::fromHsl(hue, 255, light));
            }
        return;
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(img.rect(), QColor(0xF4, 0xF6, 0xF9));
    p.setPen(QColor(0x9A, 0xA6, 0xB4));
    p.drawRect(QRectF(0.5, 0.5, img.width() - 1, img.height() - 1));
    if (key == "color") {
        const QColor quarters[4] = {Qt::red, QColor(0, 170, 0), Qt::blue, QColor(255, 170, 0)};
        // Side of one quarter inside a 4-pixel margin. i % 2 picks the column and i / 2 the row:
        // in a 32-pixel picture s = 12, and quarter 3 starts at (16, 16). The width sets both
        // directions, which suits a square button.
        const double s = (img.width() - 8) / 2.0;
        for (int i = 0; i < 4; ++i)
            p.fillRect(QRectF(4 + (i % 2) * s, 4 + (i / 2) * s, s, s), quarters[i]);
        return;
    }
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(img.height() * 2 / 3);
    f.setBold(key == "Bold");
    f.setItalic(key == "Italics");
    // This key has a capital L, unlike "Underline" in DrawEditButton. The comparison is
    // case-sensitive, so the two spellings must not be mixed.
    f.setUnderline(key == "UnderLine");
    p.setFont(f);
    p.setPen(kPanelIcon);
    p.drawText(img.rect(), Qt::AlignCenter, key == "Bold" ? "B" : key == "Italics" ? "I" : "U");
}

// The board's round icons on a transparent ground: a cross (close) or a
// turning arrow (rotate).
// The player's buttons: a symbol on the dark control strip.
void DrawPlayerButton(QImage& img, const QString& key)
{
    const QColor bar(0x32, 0x32, 0x32), fg(0xDC, 0xDC, 0xDC);
    if (key == "Close") {
        DrawSmall(img, key, bar, fg);
        return;
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(img.rect(), bar);
    // The symbols are laid out on a grid 30 units wide and centred on 15, 15. A 60-pixel button
    // has u = 2. The vertical positions use the same unit, so the button should be square.
    const qreal u = img.width() / 30.0;
    p.setPen(Qt::NoPen);
    p.setBrush(fg);
    if (key == "Play") {
        QPainterPath t;
        t.moveTo(10 * u, 7 * u);
        t.lineTo(23 * u, 15 * u);
        t.lineTo(10 * u, 23 * u);
        t.closeSubpath();
        p.drawPath(t);
    } else if (key == "Pause") {
        p.drawRect(QRectF(9 * u, 8 * u, 4 * u, 14 * u));
        p.drawRect(QRectF(17 * u, 8 * u, 4 * u, 14 * u));
    } else if (key == "Stop") {
        p.drawRect(QRectF(9 * u, 9 * u, 12 * u, 12 * u));
    } else {
        // Remaining keys share the loudspeaker shape. "Audio" adds two sound arcs in the symbol
        // colour; another key adds a red cross.
        QPainterPath s;
        s.moveTo(6 * u, 12 * u);
        s.lineTo(10 * u, 12 * u);
        s.lineTo(15 * u, 7 * u);
        s.lineTo(15 * u, 23 * u);
        s.lineTo(10 * u, 18 * u);
        s.lineTo(6 * u, 18 * u);
        s.closeSubpath();
        p.drawPath(s);
        // The loudspeaker is filled without an outline, the marks beside it are strokes without a
        // fill, so brush and pen are swapped only after the shape is drawn.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(key == "Audio" ? fg : QColor(0xF0, 0x4A, 0x4A), 1.8 * u, Qt::SolidLine, Qt::RoundCap));
        if (key == "Audio") {
            // From -60 degrees, 120 degrees counter-clockwise: the arc is centred on three o'clock
            // and opens away from the loudspeaker.
            p.drawArc(QRectF(12 * u, 10 * u, 8 * u, 10 * u), -60 * 16, 120 * 16);
            p.drawArc(QRectF(12 * u, 7 * u, 12 * u, 16 * u), -60 * 16, 120 * 16);
        } else {
            p.drawLine(QPointF(18 * u, 11 * u), QPointF(25 * u, 19 * u));
            p.drawLine(QPointF(25 * u, 11 * u), QPointF(18 * u, 19 * u));
        }
    }
}

void DrawBoardIcon(QImage& img, const QString& key)
{
    // The image handed in has no alpha channel, so it is replaced by one of the same size that
    // has. This must happen before the painter is opened. main recognises the alpha channel and
    // keeps it when saving.
    img = QImage(img.size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0.5, 0.5, img.width() - 1.0, img.height() - 1.0);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(key == "TeachClose" ? QColor(0xE5, 0x39, 0x35) : kAccent);
    p.drawEllipse(box);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF in = box.adjusted(5.5, 5.5, -5.5, -5.5);
    if (key == "TeachClose") {
        p.drawLine(in.topLeft(), in.bottomRight());
        p.drawLine(in.topRight(), in.bottomLeft());
        return;
    }
    // The arc starts at 30 degrees and runs 280 degrees counter-clockwise, which leaves a gap of
    // 80 degrees on the right side.
    p.drawArc(in, 30 * 16, 280 * 16);
    // The arrow tip sits where the arc starts: 0.866 and 0.5 are the cosine and sine of 30
    // degrees. The y part is subtracted because image rows count downwards.
    const QPointF tip(in.center().x() + in.width() / 2 * 0.866, in.center().y() - in.height() / 2 * 0.5);
    p.drawLine(tip, tip + QPointF(-3.5, -0.5));
    p.drawLine(tip, tip + QPointF(0.5, -3.5));
}

// Four black arrows edged in white on a transparent ground, so the cursor
// shows over any picture; its hot spot is the centre.
void DrawMoveCursor(QImage& img)
{
    img = QImage(img.size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The 4-pixel margin leaves room for the round ends of the white pen, which reach 2 pixels
    // beyond the tips.
    const QRectF box(4, 4, img.width() - 8, img.height() - 8);
    // The whole figure is drawn twice, wide in white and then narrow in black. The difference of
    // the widths leaves a rim of about 1.1 pixels on each side; the other order would bury the
    // black.
    for (const auto& [colour, width] : {std::pair{QColor(Qt::white), 4.0}, std::pair{QColor(Qt::black), 1.8}}) {
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF c = box.center();
        const qreal r = box.width() / 2, head = r * 0.35;
        for (const QPointF d : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)}) {
            const QPointF tip = c + d * r;
            // Swapping x and y gives a perpendicular only for directions along an axis, as all
            // four are. In a 32-pixel picture the right arrow has its tip at (28, 16) and its
            // barbs end at (23.8, 20.2) and (23.8, 11.8).
            const QPointF side(d.y(), d.x());
            p.drawLine(c, tip);
            p.drawLine(tip, tip - d * head + side * head);
            p.drawLine(tip, tip - d * head - side * head);
        }
    }
}

// Picks the drawing for a relative path, first by folder and then by base name; the first matching
// test wins, so special names stand before the general case. img supplies the size and may be
// replaced by an image with an alpha channel. Returns false, with img untouched, only for an
// unknown folder.
bool Draw(const QString& rel, QImage& img)
{
    const QFileInfo fi(rel);
    const QString dir = fi.path();
    const QString key = fi.completeBaseName();
    if (dir == "tavDlg") {
        if (key == "Background" || key == "BackgroundPPT")
            DrawToolbarBackground(img, key == "BackgroundPPT");
        else if (key == "Menu" || key == "Min" || key == "Close")
            DrawSmall(img, key, kBarTop, kIcon);
        else if (key == "Show") {
            // Tile and symbol share the centre (16, 16), which fits a 32-pixel picture. White is
            // passed for both symbol colours, since parts in kAccent would vanish on the kAccent
            // tile.
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.fillRect(img.rect(), kBar);
            p.setPen(Qt::NoPen);
            p.setBrush(kAccent);
            p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
            DrawGlyph(p, key, QRectF(4, 4, 24, 24), Qt::white, Qt::white);
        } else
            DrawButton(img, key, true);
    } else if (dir.startsWith("SecDlg/")) {
        if (key == "Color")
            DrawPalette(img);
        else if (dir == "SecDlg/Background") {
            // The first three characters are the board number and a final A asks for the full
            // board: "002A" is board 2 drawn directly, "002B" its thumbnail.
            const int n = key.left(3).toInt();
            if (key.endsWith('A'))
                DrawBoard(img, n);
            else {
                // The thumbnail is drawn at full size and then reduced, so fine lines are blended.
                // Drawn directly at the small size, they would be held at one pixel and look too
                // heavy.
                QImage full(1920, 1080, QImage::Format_RGB32);
                DrawBoard(full, n);
                img = full.scaled(img.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                QPainter p(&img);
                p.setPen(QColor(0x9A, 0xA6, 0xB4));
                p.drawRect(img.rect().adjusted(0, 0, -1, -1));
            }
        } else if (rel == "SecDlg/Camera/Camera.bmp") {
            // Shared with the toolbar's slide-show column.
            DrawButton(img, key, true);
        } else if (dir == "SecDlg/PPT" && img.width() == 32)
            DrawSwatch(img, key);
        else
            DrawButton(img, key, false);
    } else if (dir.startsWith("ThiDlg")) {
        // Names are tested before the curtain folder is, so a close picture in ThiDlg/Curtain gets
        // its symbol and just the rest of that folder becomes folds.
        const QColor title(0x32, 0x32, 0x32);
        if (key == "bg" || key == "Bg") {
            if (dir == "ThiDlg/RecordStart") {
                QPainter p(&img);
                p.setRenderHint(QPainter::Antialiasing);
                p.fillRect(img.rect(), QColor(0x1A, 0x23, 0x31));
                // The 6-pixel pen is centred on a circle 12 pixels in, so the ring covers 9 to 15
                // pixels from the edge.
                p.setPen(QPen(kAccent, 6));
                p.drawEllipse(QRectF(12, 12, img.width() - 24, img.height() - 24));
            } else
                DrawPlain(img, QColor(0xF5, 0xF7, 0xFA), {}, {});
        } else if (key == "title")
            DrawPlain(img, title, {}, {});
        else if (key == "close" || key == "TitleClose")
            DrawSmall(img, key, title, QColor(0xDC, 0xDC, 0xDC));
        else if (key == "big_close") {
            // A new image with an alpha channel, as in DrawBoardIcon, so that the half-transparent
            // black disc lets the screen below show through.
            img = QImage(img.size(), QImage::Format_ARGB32);
            img.fill(Qt::transparent);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 150));
            p.drawEllipse(QRectF(1, 1, img.width() - 2, img.height() - 2));
            DrawGlyph(p, key, QRectF(6, 6, img.width() - 12, img.height() - 12), Qt::white, kAccent);
        } else if (key == "qrcode")
            DrawCode(img);
        else if (key == "qq" || key == "ww")
            DrawPlain(img, kAccent, key == "qq" ? QStringLiteral("在线咨询") : QStringLiteral("网上商店"), Qt::white);
        else if (key == "Start")
            DrawPlain(img, QColor(0xE5, 0x39, 0x35), QStringLiteral("开始录制"), Qt::white);
        else if (dir == "ThiDlg/Curtain")
            DrawCurtain(img);
        else
            DrawSmall(img, key, QColor(0xF5, 0xF7, 0xFA), kPanelIcon);
    } else if (dir == "tavWeb") {
        // The base name is not looked at: each picture listed for this folder is the login window.
        DrawLogin(img);
    } else if (dir == "tavEditCtrl") {
        DrawEditButton(img, key);
    } else if (dir == "tavDraw") {
        if (key == "TeachClose" || key == "Rotate")
            DrawBoardIcon(img, key);
        else
            DrawTextBar(img, key);
    } else if (dir == "tavCamera") {
        if (key == "Close")
            DrawSmall(img, key, QColor(0x32, 0x32, 0x32), QColor(0xDC, 0xDC, 0xDC));
        else
            DrawMoveCursor(img);
    } else if (dir == "tavPlayer") {
        DrawPlayerButton(img, key);
    } else if (dir == "update") {
        if (key == "01bg")
            DrawPlain(img, QColor(0xF5, 0xF7, 0xFA), QStringLiteral("发现新版本"), kPanelIcon);
        else
            DrawPlain(img, kAccent, key == "next" ? QStringLiteral("以后再说") : QStringLiteral("立即更新"), Qt::white);
    } else {
        return false;
    }
    return true;
}

} // namespace

// Collects the pictures from the lists, then draws and saves them one by one. A failure is
// reported and counted but does not stop the run. Exit codes: 0 when all were written, 1 when at
// least one failed, 2 for wrong usage.
int main(int argc, char** argv)
{
    // Text on an image needs the application object, so it is created before any drawing. It also
    // takes Qt's own options out of argc and argv, and so stands before the argument count is
    // checked.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: skingen RESDIR\n");
        return 2;
    }
    const QString res = QString::fromLocal8Bit(argv[1]);
    struct Entry {
        QString path;
        int w, h;
    };
    QList<Entry> entries;
// Each list macro calls the macro it is given with a name, file, width and height; the name goes
// unused here. file must be a string literal, since it is joined to the folder at compile time.
// The folder must be one that Draw knows.
#define TAV_GEN_MAIN(name, file, w, h) entries.append({QStringLiteral("tavDlg/" file), w, h});
#define TAV_GEN_SEC(name, file, w, h) entries.append({QStringLiteral("SecDlg/" file), w, h});
#define TAV_GEN_THI(name, file, w, h) entries.append({QStringLiteral("ThiDlg/" file), w, h});
// No folder is added here: the file entries carry their own, which has to be "update" for Draw to
// accept them.
#define TAV_GEN_UPD(name, file, w, h) entries.append({QStringLiteral(file), w, h});
#define TAV_GEN_WEB(name, file, w, h) entries.append({QStringLiteral("tavWeb/" file), w, h});
#define TAV_GEN_EDIT(name, file, w, h) entries.append({QStringLiteral("tavEditCtrl/" file), w, h});
#define TAV_GEN_DRAW(name, file, w, h) entries.append({QStringLiteral("tavDraw/" file), w, h});
    TAV_MAIN_SKINS(TAV_GEN_MAIN)
    TAV_SEC_SKINS(TAV_GEN_SEC)
    TAV_THI_SKINS(TAV_GEN_THI)
    TAV_UPDATE_SKINS(TAV_GEN_UPD)
    TAV_WEB_SKINS(TAV_GEN_WEB)
    TAV_EDITCTRL_SKINS(TAV_GEN_EDIT)
    TAV_DRAW_SKINS(TAV_GEN_DRAW)
#define TAV_GEN_TEXTBAR(name, file, w, h) entries.append({QStringLiteral("tavDraw/" file), w, h});
    TAV_TEXTBAR_SKINS(TAV_GEN_TEXTBAR)
#define TAV_GEN_CAMERA(name, file, w, h) entries.append({QStringLiteral("tavCamera/" file), w, h});
    TAV_CAMERA_SKINS(TAV_GEN_CAMERA)
#define TAV_GEN_PLAYER(name, file, w, h) entries.append({QStringLiteral("tavPlayer/" file), w, h});
    TAV_PLAYER_SKINS(TAV_GEN_PLAYER)
    int failed = 0;
    for (const Entry& e : entries) {
        // The starting image is opaque and white. Drawings that need transparency replace it.
        QImage img(e.w, e.h, QImage::Format_RGB32);
        img.fill(Qt::white);
        if (!Draw(e.path, img)) {
            std::fprintf(stderr, "skingen: no drawing for %s\n", qPrintable(e.path));
            ++failed;
            continue;
        }
        const QString out = res + QLatin1Char('/') + e.path;
        // Creates missing folders on the way and does nothing if they exist. Its result is not
        // checked; a folder that could not be made shows up as a failed save below.
        QDir().mkpath(QFileInfo(out).path());
        const bool alpha = img.hasAlphaChannel();
        // Opaque pictures are saved as plain 24-bit colour; converting the others would lose their
        // transparency.
        const QImage final = alpha ? img : img.convertToFormat(QImage::Format_RGB888);
        // With no format given, Qt chooses it from the file name's extension, so the lists decide
        // the file type. How the quality of 92 is used depends on that format.
        if (!final.save(out, nullptr, 92)) {
            std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(out));
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
