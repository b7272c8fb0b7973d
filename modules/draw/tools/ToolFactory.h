#pragma once
#include <memory>

#include "BoardTool.h"

// The tool a board starts with for a style: the select and pan tools, the
// polygon, pencil and picture tools, the node tool for every other style
// with a node class (NodeFactory.h), and null for the rest.
std::unique_ptr<BoardTool> CreateTool(int style);
