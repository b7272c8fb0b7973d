#pragma once
#include "BoardNumbers.h"

// The board names its styles, hit results and page commands unqualified.
using tav_board::NodeType;
using enum tav_board::NodeType;
using enum tav_board::HitResult;
using enum tav_board::BoardFunc;

// The board's last page operation (BoardCore::lastOp).
enum LastOperation {
    kLastOpDeleted = 3,
    kLastOpPanned = 6,
    kLastOpAppended = 999,
    kLastOpNone = 1000,
};
