/*
 * Shows the material folders as a tree beside a picture browser, and lets the teacher add files.
 * Each tree item holds only its name and kind; ItemPath rebuilds the path from the item's
 * ancestors whenever it is needed. A click on a folder opens its pictures in the browser, and a
 * click on a clip sends its path to the toolbar. OnAddMaterial copies a file into the library,
 * updates the tree and browser, and then sends the new path.
 */
#include "SecDlg_Material.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

#include "FileDialogs.h"
#include "MaterialLibrary.h"
#include "PanelMessage.h"
#include "PathUtil.h"
#include "SecDlg_Material_Review.h"

namespace {
constexpr int kPanelWidth = 318;
constexpr int kPanelHeight = 432;
constexpr int kKindRole = Qt::UserRole;
const QString kCustomFolder = QStringLiteral("自定义");

void ShowErrorBox(QWidget* owner, const QString& text)
{
    QMessageBox::warning(owner, QStringLiteral("提示"), text);
}

QTreeWidgetItem* MakeItem(const QString& name, material::Kind kind)
{
    auto* item = new QTreeWidgetItem(QStringList{name});
    item->setData(0, kKindRole, static_cast<int>(kind));
    return item;
}

// Recurses through the scanned entries; a null parent means the top level of the tree, which is
// how Reload starts it.
void AddEntries(QTreeWidgetItem* parent, QTreeWidget* tree, const std::vector<material::Entry>& entries)
{
    for (const material::Entry& e : entries) {
        QTreeWidgetItem* item = MakeItem(e.name, e.kind);
        if (parent)
            parent->addChild(item);
        else
            tree->addTopLevelItem(item);
        AddEntries(item, tree, e.children);
    }
}

void SendPath(QWidget* panel, const QString& path)
{
    // Only the address travels, so path must stay alive until the synchronous send returns.
    SendPanelChoice(panel, panel_code::Material, reinterpret_cast<std::intptr_t>(&path));
}
} // namespace

// Errors are reported through this pointer, so the message box can be swapped for another function
// with the same signature.
void (*SecDlg_Material::ErrorBoxHook)(QWidget*, const QString&) = &ShowErrorBox;

SecDlg_Material::SecDlg_Material(QWidget* parent) : A_Dlg(parent)
{
    browser = new SecDlg_Material_Review(this);
    browser->move(130, 50);
    tree = new QTreeWidget(this);
    tree->setGeometry(10, 50, 110, 372);
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(true);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tree->setStyleSheet(QStringLiteral("QTreeView { color: black; } QTreeView::item { height: 30px; }"));
    connect(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { OnTreeClick(item); });
    addButton = new QPushButton(QStringLiteral("添加素材"), this);
    addButton->setGeometry(10, 15, 110, 30);
    connect(addButton, &QPushButton::clicked, this, &SecDlg_Material::OnAddMaterial);
    const QString root = GetExeDir() + QStringLiteral("media");
    roots[root] = root;
    // Comes last because it uses the tree, the browser and the root set above.
    Reload();
}

void SecDlg_Material::Place()
{
    MoveOwner(PlaceRect(RECT{0, 0, kPanelWidth, kPanelHeight}, ScreenRect()));
}

void SecDlg_Material::Reload()
{
    tree->clear();
    AddEntries(nullptr, tree, material::ScanTree(Root()));
    // Null when the library is empty; the browser is then left as it is. The same holds when the
    // first item is a clip or a folder without pictures.
    QTreeWidgetItem* first = tree->topLevelItem(0);
    if (first && IsFolderItem(first) && material::HasPictures(ItemPath(first)))
        browser->Show(ItemPath(first));
}

bool SecDlg_Material::IsFolderItem(const QTreeWidgetItem* item)
{
    return item && item->data(0, kKindRole).toInt() == static_cast<int>(material::Kind::Folder);
}

QString SecDlg_Material::ItemPath(const QTreeWidgetItem* item) const
{
    QStringList names;
    // Walks from the item up to the top, prepending each name: clip "b.swf" in folder "a" gives
    // {"a", "b.swf"}, joined below the root. The item texts must therefore stay equal to the names
    // on disk.
    for (const QTreeWidgetItem* i = item; i; i = i->parent())
        names.prepend(i->text(0));
    return material::JoinUnder(Root(), names);
}

void SecDlg_Material::OnTreeClick(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString path = ItemPath(item);
    if (path.isEmpty())
        return;
    if (!IsFolderItem(item)) {
        // A clip whose file has gone is ignored.
        if (QFileInfo(path).isFile())
            SendPath(this, path);
    } else if (material::HasPictures(path)) {
        browser->Show(path);
    }
}

QTreeWidgetItem* SecDlg_Material::CustomFolderItem()
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        // The kind is checked too, so a clip with the same name is not taken for the folder.
        if (item->text(0) == kCustomFolder && IsFolderItem(item))
            return item;
    }
    // Only the tree item is made here; AddFile creates the folder on disk when it copies into it.
    QTreeWidgetItem* item = MakeItem(kCustomFolder, material::Kind::Folder);
    tree->addTopLevelItem(item);
    return item;
}

void SecDlg_Material::OnAddMaterial()
{
    const QString source = OpenFileDlg(QStringLiteral("Files"),
                                       QStringLiteral("*.[Jj][Pp][Gg];*.[Bb][Mm][Pp];*.[Pp][Nn][Gg];*.[Ss][Ww][Ff]"));
    if (source.isEmpty())
        return;
    QString name = QFileInfo(source).fileName();
    // The extension is checked again after the dialog, so a file of another type is refused before
    // anything is copied.
    if (!material::IsPictureName(name) && !material::IsClipName(name)) {
        ErrorBoxHook(this, QStringLiteral("只能添加 JPG、BMP、PNG 图片或 SWF 文件。"));
        return;
    }
    QTreeWidgetItem* selected = tree->selectedItems().isEmpty() ? nullptr : tree->selectedItems().first();
    QTreeWidgetItem* folderItem = nullptr;
    QString folder;
    if (selected) {
        // A selected clip stands for the folder that holds it. A clip at the top level has no
        // parent, so folderItem stays null and the file goes into the root.
        folderItem = IsFolderItem(selected) ? selected : selected->parent();
        folder = folderItem ? ItemPath(folderItem) : Root();
        // Only with a selection is the name put in capitals, so "cat.swf" is stored as "CAT.SWF";
        // in the custom folder it keeps its case.
        name = name.toUpper();
    } else {
        folderItem = CustomFolderItem();
        folder = ItemPath(folderItem);
    }
    if (folder.isEmpty())
        return;
    const material::AddResult added = material::AddFile(source, folder, name);
    if (!added.ok) {
        ErrorBoxHook(this, added.error);
        return;
    }
    // Taken from the result, because AddFile may have chosen a free name such as "CAT (2).SWF".
    const QString finalName = QFileInfo(added.path).fileName();
    // Only clips get a tree item of their own; pictures appear in the browser instead.
    if (material::IsClipName(finalName)) {
        QTreeWidgetItem* clip = nullptr;
        const int count = folderItem ? folderItem->childCount() : tree->topLevelItemCount();
        // The clip may already be listed, as when the source was that very library file, so an
        // existing item is reused rather than doubled.
        for (int i = 0; i < count && !clip; ++i) {
            QTreeWidgetItem* c = folderItem ? folderItem->child(i) : tree->topLevelItem(i);
            if (c->text(0) == finalName && !IsFolderItem(c))
                clip = c;
        }
        if (!clip) {
            clip = MakeItem(finalName, material::Kind::Clip);
            // A new clip goes to the end of its level; it takes its sorted place at the next
            // Reload.
            folderItem ? folderItem->addChild(clip) : tree->addTopLevelItem(clip);
        }
        if (folderItem)
            folderItem->setExpanded(true);
        // Setting the current item does not emit itemClicked, so the path is not sent here as well
        // as at the end.
        tree->setCurrentItem(clip);
    } else if (!selected) {
        // Selects the custom folder, so the next file added goes there too unless the teacher
        // selects something else.
        tree->setCurrentItem(folderItem);
    }
    tree->viewport()->update();
    browser->Show(folder);
    SendPath(this, added.path);
}
