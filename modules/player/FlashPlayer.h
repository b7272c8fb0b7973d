#pragma once
#include <QPointer>
#include <functional>
#include <memory>

#include "B_Dlg.h"
#include "WinTypes.h"

class FlashScheme;
class PlayerEvents;
class QWebEngineProfile;
class QWebEngineView;
class VlcCore;

// The Flash window: a skinned frameless window of fixed size that plays one
// movie at a time. SWF files play in a web view hosting Ruffle, made anew
// for every file; FLV files play through libVLC in a native child. A left
// click on the movie pauses or resumes it; a right click does nothing.
// Without Ruffle's files in bin/ruffle/ a SWF leaves the window empty.
class FlashPlayer : public B_Dlg, public plat::MsgTarget {
    Q_OBJECT
public:
    explicit FlashPlayer(const PlayerEvents& events);
    ~FlashPlayer() override;

    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

    void Play(const QString& path);
    void StopMovie();
    // Pauses a playing movie, resumes a halted one.
    void TogglePlay();
    void CloseDlg() override;

    // For the tests: the movie's state, answered on this thread later.
    void AskPlaying(std::function<void(bool)> answer);
    bool IsStopped() const { return stopped_; }
    QWidget* Control() const;
    QWebEngineView* WebView() const;
    // The folder of Ruffle's files; bin/ruffle of the program folder.
    static QString PlayerDir();
    static void SetPlayerDirForTests(const QString& dir);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void Layout();
    bool PlayWithRuffle(const QString& path);
    void PlayWithVlc(const QString& path);
    void WatchClicks(QObject* target);

    const PlayerEvents& events_;
    bool stopped_ = true;
    QWebEngineProfile* profile_ = nullptr;
    FlashScheme* scheme_ = nullptr;
    QPointer<QWebEngineView> view_;
    QObject* viewObject_ = nullptr; // compared only: no cast while it is destroyed
    QString pageUrl_;
    QWidget* videoArea_ = nullptr;
    std::unique_ptr<VlcCore> vlc_;
    bool vlcShown_ = false;
};
