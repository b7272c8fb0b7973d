#pragma once
#include <array>
#include <functional>
#include <vector>

#include "Edit_Dlg.h"
#include "tavEditApi.h"

class Edit_Player;
class QLineEdit;
class QPushButton;
class QTableWidget;
class SubtitleTimeline;

// The subtitle tool: a recording in the preview pane, its timeline cut into
// consecutive subtitles at the playback position, a text for each typed in
// the list, one font and colour for all, export and import as a text file,
// and the engine burning them into a copy ("_字幕"). The preview shows the
// subtitles as they will be burnt in.
class VideoSubtitle : public Edit_Dlg {
    Q_OBJECT
public:
    explicit VideoSubtitle(QWidget* parent = nullptr);
    ~VideoSubtitle() override;

    void CreateControls() override;
    void Layout() override;
    void Centre() override;
    void Close() override;
    void OpenFile(QString path) override;
    void Start() override;
    void Finished() override;
    plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) override;

    void OnOpen();
    void OnPlay();
    // At the player's position.
    void OnAdd();
    void OnMarkHead();
    void OnMarkTail();
    void OnUndoMark();
    void OnFont();
    void ExportSubtitles();
    void ImportSubtitles();
    void SelectSubtitle(int i);
    void RefreshList();
    void EditText(int row);
    void EndEdit();
    // Adds at t (ms) as "添加" does; the new index or -1.
    int AddAt(int t);
    void MarkHeadAt(int t);
    void MarkTailAt(int t);

    const std::vector<SubtitleItem>& Subtitles() const { return subtitles_; }
    int Current() const { return current_; }
    int DurationMs() const { return durationMs_; }
    const QString& Source() const { return source_; }
    QPushButton* Button(int id) const { return buttons_[id - 1]; }
    QTableWidget* List() const { return list_; }
    QLineEdit* Editor() const { return editor_; }
    Edit_Player* Pane() const { return pane_; }
    LOGFONTW& Font() { return font_; }
    COLORREF& Colour() { return colour_; }

    static constexpr int kTemplateId = 5012;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // What the running job writes.
    QString output_;
    // A mark set on the current subtitle, or the box saying why not.
    void Mark(const std::function<QString(SubtitleTimeline&)>& mark);
    void EnableButtons(std::initializer_list<int> ids, bool on);
    void SetRow(int row);
    int Position() const;

    std::array<QPushButton*, 12> buttons_{};
    QTableWidget* list_ = nullptr;
    QLineEdit* editor_ = nullptr;
    Edit_Player* pane_ = nullptr;
    QString source_;
    std::vector<SubtitleItem> subtitles_;
    LOGFONTW font_;
    COLORREF colour_ = 0x0000FF;
    int durationMs_ = 0;
    int editedRow_ = -1;
    int shownStart_ = 0;
    int shownEnd_ = 0;
    int current_ = -1;
};
