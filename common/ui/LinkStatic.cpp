/*
 * Draws a text label that turns into a link once it has a URL, and sends each press on it through
 * one check and one opener shared by the whole process.
 */
#include "LinkStatic.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

namespace {
CLinkStatic::Opener& opener()
{
    // Built on first use and shared by all labels, so SetOpener changes what every one of them
    // does.
    static CLinkStatic::Opener fn = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return fn;
}
} // namespace

CLinkStatic::CLinkStatic(const QString& text, QWidget* parent) : QWidget(parent), text_(text)
{
    setToolTip(text_);
}

void CLinkStatic::SetOpener(Opener fn)
{
    opener() = std::move(fn);
}

bool CLinkStatic::OpenUrl(const QUrl& url)
{
    // The check comes first, so a replaced opener too receives only accepted URLs.
    return IsOpenableUrl(url) && opener()(url);
}

bool CLinkStatic::IsOpenableUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")) &&
           !url.host().isEmpty();
}

void CLinkStatic::SetLink(QString url)
{
    url_ = std::move(url);
    isLink_ = true;
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    update();
}

void CLinkStatic::SetToolTipText(QString text)
{
    setToolTip(text);
}

void CLinkStatic::SetText(QString text)
{
    text_ = std::move(text);
    update();
}

QColor CLinkStatic::TextColor() const
{
    if (!isEnabled())
        return palette().color(QPalette::Disabled, QPalette::WindowText);
    return isLink_ ? QColor(0, 0, 255) : palette().color(QPalette::WindowText);
}

void CLinkStatic::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(TextColor());
    // Text with line breaks starts at the top left and ignores alignment_; a single line is
    // centred vertically.
    if (text_.contains(QLatin1Char('\n'))) {
        DrawTextLines(p, 0, 0, text_, 0);
        return;
    }
    p.drawText(rect(), int(alignment_ | Qt::AlignVCenter | Qt::TextSingleLine), text_);
}

void CLinkStatic::mousePressEvent(QMouseEvent* e)
{
    e->accept();
    if (!isLink_ || url_.isEmpty())
        return;
    // Strict parsing makes a malformed address invalid, which OpenUrl then refuses, where tolerant
    // parsing might repair it.
    OpenUrl(QUrl(url_, QUrl::StrictMode));
}

void DrawTextLines(QPainter& p, int x, int y, const QString& text, int extra)
{
    const int step = QFontMetrics(p.font()).height() + extra;
    const QStringList lines = text.split(QLatin1Char('\n'));
    // drawText takes the baseline, so the ascent turns the top of a line into it. With height 16,
    // ascent 12 and extra 2, the baselines lie at y + 12, y + 30 and so on.
    const int ascent = QFontMetrics(p.font()).ascent();
    for (const QString& line : lines) {
        p.drawText(x, y + ascent, line);
        y += step;
    }
}
