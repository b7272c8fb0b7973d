#pragma once
#include "BoardNumbers.h"

// The board names its styles, hit results and page commands unqualified.
using tav_board::NodeType;
using enum tav_board::NodeType;
using enum tav_board::HitResult;
using enum tav_board::BoardFunc;
