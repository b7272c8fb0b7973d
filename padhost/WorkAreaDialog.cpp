/*
 * Draws the work area and its handles, and passes left-button mouse input to WorkAreaModel, which
 * does the geometry and holds the state. The constructor lays out a button for each soft and
 * express key around the fixed tablet rectangle; clicking one runs the key dialog on copies of
 * both key tables. Changes to the soft keys' switch go to the model first, then through
 * UpdateButtons, which brings the widgets back in line with it.
 */
#include "WorkAreaDialog.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "ExpressKeyDialog.h"
#include "Strings.h"

namespace padhost {
namespace {

// Rect excludes its right and bottom edges, while a QRect built from two points includes both,
// hence the -1. kArea (90, 40, 410, 240) becomes 320 by 200 pixels.
QRect ToQ(const Rect& r)
{
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// Handles run clockwise from the top left, so opposite ones are four apart and share a cursor: 0
// and 4 are the corners of one diagonal, 2 and 6 of the other.
Qt::CursorShape CursorOf(int handle)
{
    switch (handle) {
    case 0:
    case 4:
        return Qt::SizeFDiagCursor;
    case 1:
    case 5:
        return Qt::SizeVerCursor;
    case 2:
    case 6:
        return Qt::SizeBDiagCursor;
    case 3:
    case 7:
        return Qt::SizeHorCursor;
    case kHandleInside:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

WorkAreaDialog::WorkAreaDialog(const TabletSettings& s, QWidget* parent)
    : QDialog(parent), express(s.express), soft(s.soft),
      model_(kArea, Ratios{s.ratioLeft, s.ratioRight, s.ratioTop, s.ratioBottom}, s.disableSoftKey),
      softCount_(s.softKeyNum), expressCount_(s.expressKeyCount)
{
    setWindowTitle(Str(kStrWorkScope));
    setFixedSize(kArea.right + 100, kArea.bottom + 70);
    // Without tracking Qt reports moves only while a button is held, and the cursor would not
    // change when hovering over a handle.
    setMouseTracking(true);
    for (int i = 0; i < softCount_; ++i) {
        const Rect r = SoftKeyButton(i, softCount_, kArea);
        auto* b = new QPushButton(QStringLiteral("S%1").arg(i + 1), this);
        b->setGeometry(ToQ(r));
        // i is captured by value because the loop variable is gone by the time of the click.
        connect(b, &QPushButton::clicked, this, [this, i] { EditKey(true, i); });
        softButtons_.push_back(b);
    }
    for (int i = 0; i < expressCount_; ++i) {
        const Rect r = ExpressKeyButton(i, expressCount_, s.expressKeyColumn, kArea);
        auto* b = new QPushButton(QStringLiteral("K%1").arg(i + 1), this);
        b->setGeometry(ToQ(r));
        // Keys marked as not existing keep their place but cannot be clicked. The index requires
        // expressCount_ to be at most kMaxKeys.
        b->setEnabled(express[i].exist);
        connect(b, &QPushButton::clicked, this, [this, i] { EditKey(false, i); });
        expressButtons_.push_back(b);
    }
    const int y = kArea.bottom + 25;
    auto* full = new QPushButton(Str(kStrFullArea), this);
    enable_ = new QPushButton(Str(kStrEnableSoftKey), this);
    disable_ = new QPushButton(Str(kStrDisableSoftKey), this);
    auto* ok = new QPushButton(Str(kStrOk), this);
    auto* cancel = new QPushButton(Str(kStrCancel), this);
    full->setGeometry(10, y, 80, 28);
    enable_->setGeometry(95, y, 110, 28);
    disable_->setGeometry(210, y, 110, 28);
    ok->setGeometry(kArea.right + 100 - 160, y, 70, 28);
    cancel->setGeometry(kArea.right + 100 - 85, y, 70, 28);
    connect(full, &QPushButton::clicked, this, &WorkAreaDialog::FullArea);
    connect(enable_, &QPushButton::clicked, this, &WorkAreaDialog::EnableSoftKeys);
    connect(disable_, &QPushButton::clicked, this, &WorkAreaDialog::DisableSoftKeys);
    // Accept works the ratios out from the current rectangle before the dialog closes.
    connect(ok, &QPushButton::clicked, this, [this] {
        model_.Accept();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateButtons();
}

void WorkAreaDialog::UpdateButtons()
{
    // Soft keys are hidden while switched off, and just one of the two switch buttons is clickable
    // at a time. The repaint shows any change in the work area.
    const bool disabled = model_.SoftKeysDisabled();
    for (QPushButton* b : softButtons_)
        b->setVisible(!disabled);
    enable_->setEnabled(disabled);
    disable_->setEnabled(!disabled);
    update();
}

void WorkAreaDialog::FullArea()
{
    model_.FullArea();
    UpdateButtons();
}

void WorkAreaDialog::EnableSoftKeys()
{
    model_.EnableSoftKeys();
    UpdateButtons();
}

void WorkAreaDialog::DisableSoftKeys()
{
    model_.DisableSoftKeys();
    UpdateButtons();
}

void WorkAreaDialog::EditKey(bool softKey, int i)
{
    ExpressKeyDialog dlg(softKey ? ExpressKeyDialog::Mode::Soft : ExpressKeyDialog::Mode::Express,
                         softKey ? softCount_ : expressCount_, i, this);
    dlg.express = express;
    dlg.soft = soft;
    dlg.ShowTarget();
    dlg.exec();
    // The result of exec is not looked at: both tables are taken back however the key dialog was
    // closed.
    express = dlg.express;
    soft = dlg.soft;
}

void WorkAreaDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(ToQ(kArea));
    const QRect work = ToQ(model_.WorkArea());
    p.fillRect(work, QBrush(QColor(0x00, 0x7A, 0x7A), Qt::DiagCrossPattern));
    p.setBrush(Qt::NoBrush);
    p.drawRect(work);
    p.setBrush(Qt::black);
    for (int i = 0; i < 8; ++i)
        p.drawRect(ToQ(model_.Handle(i)));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::red, 1));
    // The red frame lies one pixel outside the black outline and is drawn last, over the handles.
    p.drawRect(work.adjusted(-1, -1, 1, 1));
}

void WorkAreaDialog::mousePressEvent(QMouseEvent* e)
{
    // A press that hits neither a handle nor the work area leaves the model without a drag, so
    // later moves only set the cursor.
    if (e->button() == Qt::LeftButton)
        model_.Press(e->position().toPoint().x(), e->position().toPoint().y());
}

void WorkAreaDialog::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    // During a drag the cursor keeps the shape it had at the press, even when the pointer runs off
    // the handle.
    if (model_.Dragging()) {
        model_.Move(pt.x(), pt.y());
        update();
    } else {
        setCursor(CursorOf(model_.HitTest(pt.x(), pt.y())));
    }
}

void WorkAreaDialog::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        model_.Release();
        update();
    }
}

} // namespace padhost
