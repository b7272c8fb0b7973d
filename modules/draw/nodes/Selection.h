#pragma once

class NodeBase;

// The node a board shows as selected (its frame and handles): the node its
// mouse operations ran on last. Each board holds one; a node reports to the
// selection of the board it joined (NodeBase::Join), and one that joined
// none is never selected.
class Selection {
public:
    Selection() = default;
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

    NodeBase* Node() const { return node_; }
    void Set(NodeBase* node) { node_ = node; }
    void Clear() { node_ = nullptr; }

private:
    NodeBase* node_ = nullptr;
};
