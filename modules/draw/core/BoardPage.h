#pragma once
#include <memory>
#include <vector>

#include "NodeBase.h"

class Node_Background;

// Page record kinds (NodeOp.kind on a page's stacks).
constexpr int kPageAppend = 999; // nodes finished and appended
constexpr int kPageDelete = 3;   // nodes deleted or cleared
constexpr int kPagePan = 6;      // the whole page moved

// One board page: its nodes in drawing order (index 0 the background) and
// its undo and redo stacks of page records. The page owns its nodes.
class BoardPage {
public:
    BoardPage() = default;
    ~BoardPage();
    BoardPage(const BoardPage&) = delete;
    BoardPage& operator=(const BoardPage&) = delete;

    void InitPage(COLORREF color, QString picture);
    // Tells pages apart for the whole run, even where one takes the memory
    // of another.
    unsigned long long Serial() const { return serial_; }
    NodeBase* Background() const { return nodes.empty() ? nullptr : nodes[0].get(); }
    // The background as its own class; null when index 0 holds another node.
    Node_Background* BackgroundNode() const;
    // What the page's nodes draw with on a screen of the given size.
    DrawContext Context(QSize screen) const;
    // Frees what the page keeps only for showing (see Node_Background).
    void Park();
    // Hides every visible node but the background, with one record.
    void ClearPage();
    void PushPageOp(int kind, std::vector<int> before, std::vector<int> after);
    void PageUndo();
    void PageRedo();
    void FreeNodes();

    std::vector<std::unique_ptr<NodeBase>> nodes;
    std::vector<NodeOp> undoOps;
    std::vector<NodeOp> redoOps;

private:
    static unsigned long long NextSerial();

    const unsigned long long serial_ = NextSerial();
    // Moves the node at `from` to `to` unless that would overwrite a node.
    void MoveEntry(int from, int to);
    bool Valid(int i) const { return i >= 0 && i < static_cast<int>(nodes.size()); }
};

// An ordered list of pages with a current index.
class PageList {
public:
    // Appends a page with the background of the last page (white when the
    // list is empty) and makes it current.
    BoardPage* AppendPage();
    // The next page, appended when the current one is the last and holds
    // more than its background.
    BoardPage* NextPage();
    BoardPage* PreviousPage();
    BoardPage* Current() const;
    void Free();
    // Parks every page but `keep`.
    void ParkAllBut(const BoardPage* keep);

    std::vector<std::unique_ptr<BoardPage>> pages;
    int current = 0;
};
