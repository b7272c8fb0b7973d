#pragma once
#include <QString>

#include <memory>
#include <vector>

class QTemporaryDir;

// The first two slides of a presentation as PNG pictures: the office suite
// converts it to PDF without a window, with a profile of its own (so an
// office the teacher has open is not used and no macro of theirs runs),
// and the PDF rasteriser renders pages 1 and 2. Both are started with an
// argument vector and a time limit. Every export writes into a fresh
// private folder, which lives as long as the exporter.
class SlideExport {
public:
    enum Result { kDone = 0, kNoConverter = 1, kNoPage = 2, kFailed = 3, kMissing = 4 };

    SlideExport();
    ~SlideExport();

    // head gets slide 1, tail slide 2 (empty when the presentation has one).
    Result Export(const QString& presentation, QString* head, QString* tail);

    // The converter and rasteriser programs; empty: found on the PATH.
    static void SetTools(const QString& converter, const QString& rasteriser);
    static int timeLimitMs;

private:
    std::vector<std::unique_ptr<QTemporaryDir>> folders_;
};
