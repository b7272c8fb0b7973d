#pragma once
#include <memory>

#include "BoardTool.h"

// The tool a board starts with for a style: the select and pan tools, the
// polygon, pencil, picture, area selection and measuring tools, the node
// tool for every other style with a node class (NodeFactory.h; for text one
// that returns to the select style), and null for the rest.
std::unique_ptr<BoardTool> CreateTool(int style);
