#pragma once
#include "Node_Triangular.h"

// The 45 set square: second leg as long as the measuring edge.
class Node_Triangular_45 : public Node_Triangular {
public:
    Node_Triangular_45() : Node_Triangular(false) {}
};
