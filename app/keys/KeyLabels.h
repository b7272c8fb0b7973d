#pragma once
#include <QString>
#include <QStringList>

#include <cstddef>

// The actions a custom tablet key can take, by the label the settings
// dialog offers and stores in [tav] "CustomKey1" to "CustomKey4". One table
// for both: the settings dialog lists the labels in this order, the device
// keys look a stored label up here (exact text).
namespace device_keys {

enum class CustomAction {
    YellowPencil,
    YellowHighlighter,
    DashPen,
    Brush,
    Line,
    DashLine,
    Polygon,
    Ellipse,
    Arrow,
    Cube,
    Cylinder,
    Ruler,
    Protractor,
    Compasses,
    SetSquare30,
    SetSquare45,
    Insert,
    Text,
    Move,
    Pan,
    RegionShot,
    FullScreenShot,
    Desk,
};

struct CustomKeyLabel {
    const char* text; // UTF-8
    CustomAction action;
};

inline constexpr CustomKeyLabel kCustomKeyLabels[] = {
    {"铅笔(黄色)", CustomAction::YellowPencil},
    {"荧光笔(黄色)", CustomAction::YellowHighlighter},
    {"虚线笔", CustomAction::DashPen},
    {"毛笔", CustomAction::Brush},
    {"直线", CustomAction::Line},
    {"虚线", CustomAction::DashLine},
    {"多边形", CustomAction::Polygon},
    {"圆形", CustomAction::Ellipse},
    {"箭头", CustomAction::Arrow},
    {"正方体", CustomAction::Cube},
    {"圆柱体", CustomAction::Cylinder},
    {"教具（直尺）", CustomAction::Ruler},
    {"教具（量角器）", CustomAction::Protractor},
    {"教具（圆规）", CustomAction::Compasses},
    {"教具（30°直角）", CustomAction::SetSquare30},
    {"教具（45°直角）", CustomAction::SetSquare45},
    {"插入", CustomAction::Insert},
    {"文字", CustomAction::Text},
    {"移动", CustomAction::Move},
    {"漫游", CustomAction::Pan},
    {"截图", CustomAction::RegionShot},
    {"截屏", CustomAction::FullScreenShot},
    {"桌面/返回", CustomAction::Desk},
};
inline constexpr std::size_t kCustomKeyCount = 4;

// The labels in the settings dialog's order.
inline QStringList CustomKeyLabels()
{
    QStringList out;
    for (const CustomKeyLabel& l : kCustomKeyLabels)
        out << QString::fromUtf8(l.text);
    return out;
}

// What an empty "CustomKey<n>" stands for (n 1 to 4); "" for other n.
inline QString DefaultCustomKey(int n)
{
    static const char* const kDefaults[] = {"铅笔(黄色)", "荧光笔(黄色)", "直线", "桌面/返回"};
    return n >= 1 && n <= 4 ? QString::fromUtf8(kDefaults[n - 1]) : QString();
}

// The entry whose text is exactly this label, or null.
inline const CustomKeyLabel* FindCustomKeyLabel(const QString& label)
{
    for (const CustomKeyLabel& l : kCustomKeyLabels)
        if (label == QString::fromUtf8(l.text))
            return &l;
    return nullptr;
}

} // namespace device_keys
