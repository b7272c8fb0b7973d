#pragma once
#include "Edit_Dlg.h"
#include "SourceList.h"

class QLabel;
class QPushButton;
class QTableWidget;

// The merge tool: up to nine MP4 recordings, each checked against the first,
// joined in the listed order into one new file by the engine. When done, the
// output's path shows as a blue link that opens its folder.
class VideoMerge : public Edit_Dlg {
    Q_OBJECT
public:
    explicit VideoMerge(QWidget* parent = nullptr);

    void CreateControls() override;
    void Centre() override;
    void OpenFile(QString path) override;
    void Start() override;
    void Finished() override;

    void OnAdd();
    void OnMerge();
    void OnRemove();

    // The sources in merge order.
    QStringList Sources() const;
    const QString& OutputPath() const { return output_; }
    QTableWidget* List() const { return list_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* MergeButton() const { return merge_; }
    QPushButton* RemoveButton() const { return remove_; }
    QLabel* OutputLabel() const { return label_; }

    static constexpr int kMaxSources = 9;
    static constexpr int kTemplateId = 5007;

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    QPushButton* add_ = nullptr;
    QPushButton* merge_ = nullptr;
    QPushButton* remove_ = nullptr;
    QLabel* label_ = nullptr;
    QString output_;
    SourceList* list_ = nullptr;
};
