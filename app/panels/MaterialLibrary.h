#pragma once
#include <QString>
#include <QStringList>

#include <vector>

// The material library on disk: folders of pictures and Flash clips under
// the media folder. Plain functions over the file system, no window.
namespace material {

enum class Kind { Folder, Clip };

struct Entry {
    QString name;
    Kind kind = Kind::Folder;
    std::vector<Entry> children;
};

// Folders deeper than this below the root are not listed.
constexpr int kMaxDepth = 16;

// True for a picture's name: ".png", ".bmp" or ".jpg" at its end, in any letter case.
bool IsPictureName(const QString& name);
// True for a Flash clip's name: ".swf" at its end, in any letter case.
bool IsClipName(const QString& name);

// The folders and clips below root, each level sorted by name without
// regard to letter case. Links are not followed; unreadable folders are
// skipped; the walk stops at kMaxDepth.
std::vector<Entry> ScanTree(const QString& root);
// True when the folder holds at least one picture file.
bool HasPictures(const QString& folder);
// The full paths of a folder's pictures, sorted by name as the tree is.
QStringList ScanPictures(const QString& folder);
// root joined with the names, or an empty text when the result would leave root.
QString JoinUnder(const QString& root, const QStringList& names);

struct AddResult {
    bool ok = false;
    QString path;  // where the material is now
    QString error; // for the teacher, when !ok
};
// Copies source into folder under name. Nothing is deleted or replaced: a
// source that already is that file is kept as it is; another file of that
// name keeps its place and the copy takes a free name ("NAME (2).EXT").
// The copy is written under a temporary name and renamed when complete.
AddResult AddFile(const QString& source, const QString& folder, const QString& name);

} // namespace material
