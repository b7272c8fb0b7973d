#pragma once
#include <QUrl>
#include <QWidget>

#include <functional>

class QPainter;

// A text shown as a hyperlink once SetLink gave it a URL: blue, underlined,
// hand cursor, its text as tooltip; a press opens the URL. Only http and
// https addresses are opened, never a local program, path or other scheme.
class CLinkStatic : public QWidget {
    Q_OBJECT
public:
    explicit CLinkStatic(const QString& text = {}, QWidget* parent = nullptr);

    void SetLink(QString url);
    void SetToolTipText(QString text);
    void SetText(QString text);
    QString Text() const { return text_; }
    bool IsLink() const { return isLink_; }
    QColor TextColor() const;
    void SetAlignment(Qt::Alignment a) { alignment_ = a; }

    static bool IsOpenableUrl(const QUrl& url);
    // Opens a URL; replaced by tests.
    using Opener = std::function<bool(const QUrl&)>;
    static void SetOpener(Opener opener);
    // Opens an openable URL through the opener; false for any other.
    static bool OpenUrl(const QUrl& url);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    QString text_;
    QString url_;
    bool isLink_ = false;
    Qt::Alignment alignment_ = Qt::AlignLeft;
};

// Draws text line by line from (x, y); each next line lower by the font's
// height plus extra. Lines end at '\n'.
void DrawTextLines(QPainter& p, int x, int y, const QString& text, int extra);
