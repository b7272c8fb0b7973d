/*
 * Outlines a selected rectangle and cuts it out of the page as two new nodes. CutToPicture saves
 * the pixels to a file, then makes an area eraser that covers the old content and a picture that
 * shows the saved copy. The caller receives both or an empty list, so a failure never erases
 * without a replacement. Failures to save or open fill the error text, while an empty selection
 * leaves it empty.
 */
#include "Node_Choose.h"

#include <QDir>
#include <QPainter>

#include <algorithm>

#include "FileDialogs.h"
#include "LogWriter.h"
#include "NodeFactory.h"
#include "NodeType.h"
#include "PathUtil.h"

namespace {
QString& CutFolderOverride()
{
    static QString folder;
    return folder;
}

// Plays a whole drag on a node, since nodes take their rectangle from the three mouse calls in
// this order.
void Drive(NodeBase& n, int ax, int ay, int bx, int by)
{
    n.MouseStart(ax, ay);
    n.MouseMove(bx, by);
    n.MouseEnd(bx, by);
}
} // namespace

void Node_Choose::SetCutFolder(QString folder)
{
    CutFolderOverride() = std::move(folder);
}

QString Node_Choose::CutFolder()
{
    const QString& folder = CutFolderOverride();
    if (folder.isEmpty())
        return GetTempDir();
    // CutToPicture appends the file name directly, so the folder must end with a slash.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QRect Node_Choose::Area() const
{
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
}

QRect Node_Choose::Bounds() const
{
    // The frame lies 2 pixels outside the selection and its pen is 2 wide, so a margin of 5 covers
    // it with room for antialiasing.
    return Area().adjusted(-5, -5, 5, 5);
}

void Node_Choose::Draw(QPainter& p, const DrawContext&)
{
    if (hidden)
        return;
    const QRect r(QPoint(std::min(x1, x2) - 2, std::min(y1, y2) - 2),
                  QPoint(std::max(x1, x2) + 2, std::max(y1, y2) + 2));
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(0x80, 0x80, 0x1E), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // drawRect puts the far edge at left plus width, hence the minus 1: a drag from 10 to 20 gives
    // edges at 8 and 22.
    p.drawRect(QRect(r.topLeft(), QSize(r.width() - 1, r.height() - 1)));
    p.restore();
}

std::vector<std::unique_ptr<NodeBase>> Node_Choose::CutToPicture(const QImage& page, QString* error,
                                                                 const DrawContext& ctx)
{
    std::vector<std::unique_ptr<NodeBase>> out;
    if (error)
        error->clear();
    const int left = std::min(x1, x2), right = std::max(x1, x2);
    const int top = std::min(y1, y2), bottom = std::max(y1, y2);
    // An empty selection cuts nothing.
    if (right <= left || bottom <= top)
        return out;
    const QString folder = CutFolder();
    // A fresh name per cut keeps earlier pictures, which may still be in use on a page, from being
    // overwritten.
    const QString path = folder + NewGuidString() + QStringLiteral(".jpg");
    // A cut that cannot be saved lays nothing, so nothing is erased.
    if (!QDir().mkpath(folder) || !SaveDCRectToFile(page, path, left, top, right, bottom)) {
        WriteLog("CutToPicture: cannot write the cut");
        if (error)
            *error = QStringLiteral("无法保存选取的区域，请检查临时文件夹：%1").arg(QDir::toNativeSeparators(folder));
        return out;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    std::unique_ptr<NodeBase> eraser(CreateNode(RGB(255, 0, 0), QString(), kAreaEraser, 5, ctx));
    // The path is handed over at creation, so the file has to be written by now.
    std::unique_ptr<NodeBase> picture(CreateNode(0, path, kPicture, 5, ctx));
    // An empty display size means the picture could not be read back. Returning here also frees
    // whichever nodes were made.
    if (!eraser || !picture || picture->GetDisplaySize().isEmpty()) {
        if (error)
            *error = QStringLiteral("无法打开图片：%1").arg(QDir::toNativeSeparators(path));
        return out;
    }
    // Both nodes get the same drag as the selection, in the direction it was made.
    Drive(*eraser, x1, y1, x2, y2);
    Drive(*picture, x1, y1, x2, y2);
    // The eraser must come before the picture: it covers what was drawn before it, so in the other
    // order it would hide the cut.
    out.push_back(std::move(eraser));
    out.push_back(std::move(picture));
    return out;
}
