#pragma once
#include <QString>

#include <memory>

#include "DrawContext.h"
#include "WinTypes.h"

class NodeBase;

// A new node of the style's class, given the board's context (the screen it
// covers), then set up with type, width, colour and text in that order; null for select, pan, values outside 0 to 26,
// and styles whose class is not in the table.
std::unique_ptr<NodeBase> CreateNode(COLORREF color, QString text, int style, int width,
                                     const DrawContext& ctx = DrawContext{});

// Sets a new node up as CreateNode does: context, type, width, colour and text.
void SetUpNode(NodeBase& node, COLORREF color, QString text, int style, int width,
               const DrawContext& ctx = DrawContext{});

// True when CreateNode makes a node for the style.
bool HasNodeClass(int style);
