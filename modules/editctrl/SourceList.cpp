/*
 * Keeps the batch's paths in the table cells themselves: column 1 is the only store, and Paths and
 * Holds read it back. Append fills every cell of a new row, which lets the other methods use
 * item() without a null check. Removing a row leaves the numbers of the later ones as they were
 * until Renumber is called.
 */
#include "SourceList.h"

#include <QHeaderView>

#include <filesystem>
#include <system_error>

SourceList::SourceList(QWidget* parent, const QString& name, const QStringList& headers,
                       std::initializer_list<int> widths)
    : QTableWidget(0, static_cast<int>(headers.size()), parent)
{
    setObjectName(name);
    setHorizontalHeaderLabels(headers);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    int column = 0;
    for (int w : widths)
        setColumnWidth(column++, w);
    verticalHeader()->hide();
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideMiddle);
    setWordWrap(false);
}

bool SourceList::SameFile(const QString& a, const QString& b)
{
    namespace fs = std::filesystem;
    // With an error code, equivalent returns false for files it cannot examine instead of
    // throwing. The comparison of normalised paths then still matches "/a/./b.mp4" with
    // "/a/b.mp4".
    std::error_code ec;
    const fs::path pa(a.toStdString()), pb(b.toStdString());
    return fs::equivalent(pa, pb, ec) || pa.lexically_normal() == pb.lexically_normal();
}

QStringList SourceList::Paths() const
{
    QStringList paths;
    for (int i = 0; i < rowCount(); ++i)
        paths << item(i, 1)->text();
    return paths;
}

bool SourceList::Holds(const QString& path) const
{
    for (const QString& p : Paths())
        if (SameFile(p, path))
            return true;
    return false;
}

void SourceList::Append(const QString& path, bool centred)
{
    const int n = rowCount();
    insertRow(n);
    // Cells past the path are created empty, so a dialog can fill them through item().
    for (int c = 0; c < columnCount(); ++c) {
        auto* cell = new QTableWidgetItem(c == 0 ? QString::number(n + 1) : c == 1 ? path : QString());
        if (c == 0 || centred)
            cell->setTextAlignment(Qt::AlignCenter);
        if (c == 1)
            cell->setToolTip(path);
        setItem(n, c, cell);
    }
}

bool SourceList::RemoveSelected()
{
    const int row = currentRow();
    // A current row can remain after the selection is cleared, so both are tested.
    if (row < 0 || selectedItems().isEmpty())
        return false;
    removeRow(row);
    // Removing row 2 of rows 0 to 2 selects row 1; removing the only row gives -1 and selects
    // nothing.
    const int next = std::min(row, rowCount() - 1);
    if (next >= 0)
        selectRow(next);
    else
        clearSelection();
    setFocus();
    return true;
}

void SourceList::Renumber()
{
    for (int i = 0; i < rowCount(); ++i)
        item(i, 0)->setText(QString::number(i + 1));
}
