#pragma once
#include <QStringList>
#include <QTableWidget>

#include <initializer_list>

// The table of source videos of a batch dialog: a number column, the path
// column (its tool tip the whole path) and further columns of the dialog's
// own; one row selected at a time, nothing edited in place.
class SourceList : public QTableWidget {
public:
    // Columns of the given headers and widths.
    SourceList(QWidget* parent, const QString& name, const QStringList& headers, std::initializer_list<int> widths);

    QStringList Paths() const;
    // True when path names the same file as one of the rows.
    bool Holds(const QString& path) const;
    // A new last row for path, numbered; every cell centred when centred,
    // else the number only.
    void Append(const QString& path, bool centred);
    // Removes the selected row and selects the one now in its place (or the
    // last); false when no row is selected.
    bool RemoveSelected();
    // Numbers the rows from 1.
    void Renumber();

    // Two paths naming the same file.
    static bool SameFile(const QString& a, const QString& b);
};
