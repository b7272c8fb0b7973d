#pragma once
#include "BoardNumbers.h"

// The board names its styles and node types unqualified.
using tav_board::NodeType;
using enum tav_board::NodeType;
