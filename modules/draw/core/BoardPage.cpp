/*
 * Keeps a page's nodes with its undo and redo records, and the list of pages with its current
 * index. Records name nodes by their position in the page, so entries are moved and leave null
 * holes, but are not erased while records exist. Undo and redo pass the same record between the
 * two stacks, calling each listed node's own Undo or Redo and then moving it to its other
 * position. Code that walks the nodes has to expect nulls.
 */
#include "BoardPage.h"

#include "NodeFactory.h"
#include "NodeType.h"
#include "Node_Background.h"

#include <atomic>

unsigned long long BoardPage::NextSerial()
{
    // Counting starts at 1, so 0 can stand for no page; the atomic keeps serials distinct across
    // threads.
    static std::atomic<unsigned long long> serials{0};
    return ++serials;
}

BoardPage::~BoardPage()
{
    FreeNodes();
}

// Expects a page without nodes, because the background must land at index 0.
void BoardPage::InitPage(COLORREF color, QString picture)
{
    undoOps.clear();
    redoOps.clear();
    nodes.emplace_back(CreateNode(color, std::move(picture), kBackground, 5));
}

Node_Background* BoardPage::BackgroundNode() const
{
    return dynamic_cast<Node_Background*>(Background());
}

DrawContext BoardPage::Context(QSize screen) const
{
    if (Node_Background* bg = BackgroundNode())
        return bg->Context(screen);
    DrawContext ctx;
    ctx.screen = screen;
    return ctx;
}

void BoardPage::Park()
{
    if (Node_Background* bg = BackgroundNode())
        bg->Park();
}

void BoardPage::ClearPage()
{
    std::vector<int> cleared;
    for (int i = 1; i < static_cast<int>(nodes.size()); ++i) {
        NodeBase* n = nodes[i].get();
        // Nodes already hidden stay off the record; otherwise undoing the clear would also undo
        // their earlier deletion.
        if (n && !n->hidden) {
            cleared.push_back(i);
            n->Delete();
        }
    }
    PushPageOp(kPageDelete, cleared, cleared);
}

void BoardPage::PushPageOp(int kind, std::vector<int> before, std::vector<int> after)
{
    undoOps.emplace_back(kind, std::move(before), std::move(after));
}

void BoardPage::MoveEntry(int from, int to)
{
    // An occupied target is left alone and the node stays where it is, so no node is lost.
    if (from == to || !Valid(from) || !Valid(to) || nodes[to])
        return;
    nodes[to] = std::move(nodes[from]);
}

void BoardPage::PageUndo()
{
    if (undoOps.empty())
        return;
    NodeOp op = std::move(undoOps.back());
    undoOps.pop_back();
    if (op.kind == kPageAppend || op.kind == kPageDelete) {
        // The nodes stand at their after positions. For a record of 5 to 2 and back, take before 2
        // and after 5: the node at 5 is undone and moved to 2, leaving 5 empty for redo. Missing
        // entries are skipped.
        for (size_t i = 0; i < op.after.size(); ++i) {
            const int at = op.after[i];
            if (!Valid(at) || !nodes[at])
                continue;
            nodes[at]->Undo();
            if (i < op.before.size())
                MoveEntry(at, op.before[i]);
        }
    } else if (op.kind == kPagePan && op.before.size() >= 2 && op.after.size() >= 2) {
        // A pan stores a point on each side: from (10, 20) to (40, 15) is a shift of 30 and -5, so
        // undo moves every node by -30 and 5.
        const int dx = op.after[0] - op.before[0];
        const int dy = op.after[1] - op.before[1];
        for (auto& n : nodes)
            if (n)
                n->Offset(-dx, -dy, true);
    }
    redoOps.push_back(std::move(op));
}

void BoardPage::PageRedo()
{
    if (redoOps.empty())
        return;
    NodeOp op = std::move(redoOps.back());
    redoOps.pop_back();
    if (op.kind == kPageAppend || op.kind == kPageDelete) {
        // Undo left the nodes at their before positions, so redo looks there and moves them to the
        // after ones.
        for (size_t i = 0; i < op.before.size(); ++i) {
            const int at = op.before[i];
            if (!Valid(at) || !nodes[at])
                continue;
            nodes[at]->Redo();
            if (i < op.after.size())
                MoveEntry(at, op.after[i]);
        }
    } else if (op.kind == kPagePan && op.before.size() >= 2 && op.after.size() >= 2) {
        const int dx = op.after[0] - op.before[0];
        const int dy = op.after[1] - op.before[1];
        for (auto& n : nodes)
            if (n)
                n->Offset(dx, dy, true);
    }
    undoOps.push_back(std::move(op));
}

void BoardPage::FreeNodes()
{
    for (auto& n : nodes) {
        if (n) {
            n->Discard();
            n.reset(); // no longer the selection
        }
    }
    // The records go too, since their positions mean nothing without the nodes.
    nodes.clear();
    undoOps.clear();
    redoOps.clear();
}

BoardPage* PageList::Current() const
{
    if (current >= 0 && current < static_cast<int>(pages.size()))
        return pages[current].get();
    return nullptr;
}

BoardPage* PageList::AppendPage()
{
    auto page = std::make_unique<BoardPage>();
    // The background comes from the last page in the list, even when another page is current.
    NodeBase* last = pages.empty() ? nullptr : pages.back()->Background();
    if (last)
        page->InitPage(last->GetColor(), last->GetString());
    else
        page->InitPage(RGB(255, 255, 255), QString());
    pages.push_back(std::move(page));
    current = static_cast<int>(pages.size()) - 1;
    return pages.back().get();
}

BoardPage* PageList::NextPage()
{
    BoardPage* cur = Current();
    if (!cur)
        return nullptr;
    if (current == static_cast<int>(pages.size()) - 1) {
        // Holes and hidden nodes count as entries, so only a last page with nothing beyond its
        // background returns itself.
        if (cur->nodes.size() < 2)
            return cur;
        auto page = std::make_unique<BoardPage>();
        NodeBase* bg = cur->Background();
        page->InitPage(bg ? bg->GetColor() : RGB(255, 255, 255), bg ? bg->GetString() : QString());
        auto* oldBg = cur->BackgroundNode();
        auto* newBg = page->BackgroundNode();
        if (oldBg && newBg)
            newBg->SetOverlay(oldBg->GetOverlay());
        // Growing the list does not invalidate cur, because the pages are held by pointer.
        pages.push_back(std::move(page));
    }
    // Nodes are told that their page is being left before the index moves on; the background is
    // passed over.
    for (size_t i = 1; i < cur->nodes.size(); ++i)
        if (cur->nodes[i])
            cur->nodes[i]->LeavePage();
    ++current;
    return Current();
}

BoardPage* PageList::PreviousPage()
{
    if (pages.empty())
        return nullptr;
    // On the first page the index stays at 0 and that page is returned again.
    if (current > 0)
        --current;
    return Current();
}

void PageList::ParkAllBut(const BoardPage* keep)
{
    for (auto& p : pages)
        if (p.get() != keep)
            p->Park();
}

void PageList::Free()
{
    for (auto& p : pages)
        p->FreeNodes();
    pages.clear();
    current = 0;
}
