#pragma once
#include "Node_Triangular.h"

// The 30/60 set square: second leg sqrt(3)/3 of the measuring edge.
class Node_Triangular_30 : public Node_Triangular {
public:
    Node_Triangular_30() : Node_Triangular(true) {}
};
