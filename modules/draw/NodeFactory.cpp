#include "NodeFactory.h"

#include "NodeBase.h"
#include "NodeType.h"
#include "Node_Background.h"
#include "Node_Brush.h"
#include "Node_Dash.h"
#include "Node_Flour.h"
#include "Node_Pencil.h"

namespace {
using Maker = NodeBase* (*)();

template <class T> NodeBase* Make()
{
    return new T();
}

// One entry per style number; null where the style has no class yet.
constexpr Maker kMakers[kBackground + 1] = {
    nullptr,               // 0 select
    &Make<Node_Pencil>,    // 1
    &Make<Node_Brush>,     // 2
    &Make<Node_Flour>,     // 3
    &Make<Node_Dash>,      // 4
    nullptr,               // 5 point eraser
    nullptr,               // 6 area eraser
    &Make<NodeBase>,       // 7 wipe marker
    nullptr,               // 8 line
    nullptr,               // 9 dashed line
    nullptr,               // 10 ellipse
    nullptr,               // 11 arc
    nullptr,               // 12 rectangle
    nullptr,               // 13 polygon
    nullptr,               // 14 arrow
    nullptr,               // 15 cylinder
    nullptr,               // 16 cube
    nullptr,               // 17 ruler
    nullptr,               // 18 protractor
    nullptr,               // 19 set square 30
    nullptr,               // 20 set square 45
    nullptr,               // 21 compasses
    nullptr,               // 22 text
    nullptr,               // 23 picture
    nullptr,               // 24 pan
    nullptr,               // 25 area selection
    &Make<Node_Background> // 26
};
} // namespace

bool HasNodeClass(int style)
{
    return style >= 0 && style <= kBackground && kMakers[style] != nullptr;
}

NodeBase* CreateNode(COLORREF color, QString text, int style, int width)
{
    if (!HasNodeClass(style))
        return nullptr;
    NodeBase* node = kMakers[style]();
    node->SetType(style);
    node->SetWidth(width);
    node->SetColor(color);
    node->SetString(std::move(text));
    return node;
}
