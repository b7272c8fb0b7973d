#pragma once
#include <QString>
#include <QStringList>

#include <map>

#include "A_Dlg.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class SecDlg_Material_Review;

// The material panel: the folders and Flash clips of the library under the
// program's media folder as a tree, the pictures of a folder in the browser,
// and "添加素材", which copies a file of the teacher's into the library. A
// picture or clip clicked, or a file added, goes to the toolbar as its path.
class SecDlg_Material : public A_Dlg {
    Q_OBJECT
public:
    explicit SecDlg_Material(QWidget* parent = nullptr);

    void Place() override;
    // Rebuilds the tree from the disk and shows the first folder's pictures.
    void Reload();
    void OnTreeClick(QTreeWidgetItem* item);
    void OnAddMaterial();
    // The full path of a tree item, empty when it would leave the library.
    QString ItemPath(const QTreeWidgetItem* item) const;
    static bool IsFolderItem(const QTreeWidgetItem* item);

    // Shows a failure to the teacher; tests replace it.
    static void (*ErrorBoxHook)(QWidget* owner, const QString& text);

    // Library root path, mapped to itself; one entry, the media folder.
    std::map<QString, QString> roots;
    SecDlg_Material_Review* browser = nullptr;
    QPushButton* addButton = nullptr;
    QTreeWidget* tree = nullptr;

private:
    QString Root() const { return roots.begin()->first; }
    QTreeWidgetItem* CustomFolderItem();
};
