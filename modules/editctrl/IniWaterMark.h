#pragma once
#include "IniBase.h"
#include "WinTypes.h"

// Section "WaterMark" of set.ini: what the watermark tool keeps between runs.
// Positions and contents are stored as the boxes hold them (text, not
// numbers); the font field by field; the text colour as "FontnRet",
// "FontnGet" and "FontnBet", through the base's integer operations.
class IniWaterMark : public IniBase {
public:
    QString GetSection() override { return QStringLiteral("WaterMark"); }
    // Empties the six position and content keys; font and colour stay.
    void Clear() override;

    QString GetX1() { return GetString(x1_); }
    QString GetY1() { return GetString(y1_); }
    QString GetContent1() { return GetString(content1_); }
    QString GetX2() { return GetString(x2_); }
    QString GetY2() { return GetString(y2_); }
    QString GetContent2() { return GetString(content2_); }
    void SetX1(QString v) { WriteString(x1_, v); }
    void SetY1(QString v) { WriteString(y1_, v); }
    void SetContent1(QString v) { WriteString(content1_, v); }
    void SetX2(QString v) { WriteString(x2_, v); }
    void SetY2(QString v) { WriteString(y2_, v); }
    void SetContent2(QString v) { WriteString(content2_, v); }

    // Missing keys read as 0 and the face as "仿宋"; byte fields keep the
    // low byte of what is stored; the output precision is never stored.
    LOGFONTW GetFont();
    void SetFont(LOGFONTW font);

    // The text colour; each part 0 when missing, low byte kept.
    COLORREF GetColour();
    void SetColour(COLORREF colour);

private:
    const QString x1_ = QStringLiteral("x1");
    const QString y1_ = QStringLiteral("y1");
    const QString content1_ = QStringLiteral("content1");
    const QString x2_ = QStringLiteral("x2");
    const QString y2_ = QStringLiteral("y2");
    const QString content2_ = QStringLiteral("content2");
};
