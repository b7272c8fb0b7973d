/*
 * Turns a style number into a new tool owned by the caller, trying the styles with their own
 * behaviour first and falling back on the plain node tool.
 */
#include "ToolFactory.h"

#include "NodeFactory.h"
#include "NodeType.h"
#include "Tool_Choose.h"
#include "Tool_Node.h"
#include "Tool_Pan.h"
#include "Tool_Select.h"

std::unique_ptr<BoardTool> CreateTool(int style)
{
    switch (style) {
    case kSelect:
        return std::make_unique<Tool_Select>();
    case kPan:
        return std::make_unique<Tool_Pan>();
    case kPencil:
        return std::make_unique<Tool_Pencil>();
    case kPolygon:
        return std::make_unique<Tool_Polygon>();
    case kPicture:
        return std::make_unique<Tool_Picture>();
    case kChoose:
        return std::make_unique<Tool_Choose>();
    case kRuler:
    case kProtractor:
    case kTriangular30:
    case kTriangular45:
    case kCompasses:
        return std::make_unique<Tool_Teach>();
    case kText:
        return std::make_unique<Tool_Node>(true);
    default:
        break;
    }
    // Reached only by styles without a case above. The null below means the style has no tool, so
    // callers must test the result before using it.
    if (HasNodeClass(style))
        return std::make_unique<Tool_Node>();
    return nullptr;
}
