/*
 * Maps a style number to a new, fully set up node. A table of function pointers, indexed by the
 * style, picks the class; CreateNode checks the number with HasNodeClass, calls the entry and
 * passes the node through SetUpNode. The caller owns the result. A new style needs its entry at
 * exactly the index of its number, and the table's size follows kBackground.
 */
#include "NodeFactory.h"

#include "NodeBase.h"
#include "NodeType.h"
#include "Node_AreaEraser.h"
#include "Node_Arrow.h"
#include "Node_Background.h"
#include "Node_Brush.h"
#include "Node_Choose.h"
#include "Node_Circle.h"
#include "Node_Compasses.h"
#include "Node_Cube.h"
#include "Node_Cylinder.h"
#include "Node_Dash.h"
#include "Node_DashLine.h"
#include "Node_Ellipse.h"
#include "Node_Flour.h"
#include "Node_Line.h"
#include "Node_Pencil.h"
#include "Node_Picture.h"
#include "Node_PointEraser.h"
#include "Node_Polygon.h"
#include "Node_Protractor.h"
#include "Node_Rect.h"
#include "Node_Ruler.h"
#include "Node_Triangular_30.h"
#include "Node_Triangular_45.h"
#include "Node_Text.h"

namespace {
using Maker = std::unique_ptr<NodeBase> (*)();
using Square30 = Node_Triangular_30;
using Square45 = Node_Triangular_45;

// Gives each class a function of the same signature, so that plain pointers to them fit in one
// table. Deleting through NodeBase works because its destructor is virtual.
template <class T> std::unique_ptr<NodeBase> Make()
{
    return std::make_unique<T>();
}

// One entry per style number; null where the style has no class yet.
constexpr Maker kMakers[kBackground + 1] = {
    nullptr,                 // 0 select
    &Make<Node_Pencil>,      // 1
    &Make<Node_Brush>,       // 2
    &Make<Node_Flour>,       // 3
    &Make<Node_Dash>,        // 4
    &Make<Node_PointEraser>, // 5
    &Make<Node_AreaEraser>,  // 6
    &Make<NodeBase>,         // 7 wipe marker
    &Make<Node_Line>,        // 8
    &Make<Node_DashLine>,    // 9
    &Make<Node_Ellipse>,     // 10
    &Make<Node_Circle>,      // 11 arc
    &Make<Node_Rect>,        // 12
    &Make<Node_Polygon>,     // 13
    &Make<Node_Arrow>,       // 14
    &Make<Node_Cylinder>,    // 15
    &Make<Node_Cube>,        // 16
    &Make<Node_Ruler>,       // 17
    &Make<Node_Protractor>,  // 18
    &Make<Square30>,         // 19 set square 30
    &Make<Square45>,         // 20 set square 45
    &Make<Node_Compasses>,   // 21
    &Make<Node_Text>,        // 22 text
    &Make<Node_Picture>,     // 23 picture
    nullptr,                 // 24 pan
    &Make<Node_Choose>,      // 25 area selection
    &Make<Node_Background>   // 26
};
} // namespace

bool HasNodeClass(int style)
{
    // The range tests come first, so the table is never read outside its bounds; a null entry
    // means there is nothing to make.
    return style >= 0 && style <= kBackground && kMakers[style] != nullptr;
}

void SetUpNode(NodeBase& node, COLORREF color, QString text, int style, int width, const DrawContext& ctx)
{
    // The context goes first because a node may need the screen while it takes its settings.
    node.SetContext(ctx);
    node.SetType(style);
    node.SetWidth(width);
    node.SetColor(color);
    // The text must follow the colour: Node_Background::SetColor clears the text, so the other
    // order would lose the picture's path. An empty text then leaves the background with its
    // colour.
    node.SetString(std::move(text));
}

std::unique_ptr<NodeBase> CreateNode(COLORREF color, QString text, int style, int width, const DrawContext& ctx)
{
    if (!HasNodeClass(style))
        return nullptr;
    std::unique_ptr<NodeBase> node = kMakers[style]();
    SetUpNode(*node, color, std::move(text), style, width, ctx);
    return node;
}
