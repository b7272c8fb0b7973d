#include "Cut.h"

#include <climits>
#include <cstdio>
#include <deque>
#include <filesystem>

#include "EditLog.h"
#include "FrameOutput.h"
#include "Reader_Frame.h"

namespace fs = std::filesystem;

std::vector<int> Cut_Frame::Normalise(std::vector<int> points)
{
    if (points.empty() || points.front() != 0)
        points.insert(points.begin(), 0);
    if (points.back() != INT_MAX)
        points.push_back(INT_MAX);
    return points;
}

int Cut_Frame::Start(std::string src, std::vector<int> points, std::function<std::string(int)> names)
{
    if (IsRunning())
        return 1;
    src_ = std::move(src);
    points_ = std::move(points);
    names_ = std::move(names);
    ok_ = false;
    pieces.clear();
    return ProcessBase::Start();
}

int Cut_Frame::Run()
{
    ok_ = Split();
    return 0;
}

bool Cut_Frame::Split()
{
    const std::vector<int> points = Normalise(points_);
    Reader_Frame reader;
    if (reader.Open(src_) < 0 || !CanEdit(reader))
        return false;
    const StreamInfo info = reader.info;
    FrameProgress progress(info, reader.GetDuration(0) * 1000.0);

    std::unique_ptr<FrameOutput> piece;
    // Sound decoded ahead of the pictures that belongs after the boundary:
    // it waits for its piece.
    std::deque<std::pair<int, AVFrame*>> ahead;
    auto freeAhead = [&] {
        for (auto& a : ahead)
            av_frame_free(&a.second);
        ahead.clear();
    };
    auto writeAhead = [&](int upTo) {
        while (!ahead.empty() && ahead.front().first <= upTo) {
            AVFrame* s = ahead.front().second;
            ahead.pop_front();
            const bool written = piece->Write(s);
            av_frame_free(&s);
            if (!written)
                return false;
        }
        return true;
    };
    auto startPiece = [&] {
        pieces.push_back(std::make_unique<PendingOutput>(names_(static_cast<int>(pieces.size()))));
        piece = std::make_unique<FrameOutput>();
        return piece->Open(pieces.back()->TempPath(), info);
    };
    auto split = [&] {
        if (!startPiece())
            return false;
        std::size_t k = 1;
        int boundary = points[1];
        int times[2] = {INT_MIN, INT_MIN};
        AVStream* streams[2] = {reader.videoStream, reader.audioStream};
        AVFrame* f = nullptr;
        while (reader.ReadFrame(&f)) {
            if (stopRequested.load() || (outerStop_ && outerStop_->load()))
                return false;
            const int kind = f->width > 0 ? 0 : 1;
            const int t = times[kind] = FrameTimeMs(f, streams[kind]->time_base, times[kind]);
            if (kind == 1) {
                if (t > boundary || !ahead.empty()) {
                    AVFrame* copy = av_frame_clone(f);
                    if (!copy)
                        return false;
                    ahead.emplace_back(t, copy);
                    continue;
                }
            } else {
                const int pct = progress.Next(t);
                if (pct >= 0 && reporter_)
                    reporter_->Report(pct);
                if (t > boundary && k + 1 < points.size()) {
                    if (!piece->Finish())
                        return false;
                    ++k;
                    boundary = points[k];
                    if (!startPiece())
                        return false;
                }
                if (!writeAhead(boundary))
                    return false;
            }
            if (!piece->Write(f))
                return false;
        }
        return writeAhead(INT_MAX) && piece->Finish() && piece->Pictures() > 0;
    };
    const bool ok = split();
    freeAhead();
    return ok;
}

std::string Cut::PieceName(const std::string& src, const std::string& folder, int k)
{
    char number[16];
    std::snprintf(number, sizeof number, "%03d", k);
    return (fs::path(folder) / (fs::path(src).stem().string() + "_切分_" + number + ".mp4")).string();
}

int Cut::Start(std::string src, std::vector<int> points, std::string outFolder)
{
    if (IsRunning())
        return 1;
    src_ = std::move(src);
    points_ = std::move(points);
    outFolder_ = std::move(outFolder);
    return ProcessBase::Start();
}

int Cut::Run()
{
    // The cut reports no 0 at its start.
    reporter.SetRange(0, 100);
    bool ok = false;
    {
        Cut_Frame worker(&reporter, &stopRequested);
        const std::string src = src_;
        const std::string folder = outFolder_;
        worker.Start(src_, points_, [src, folder](int k) { return PieceName(src, folder, k); });
        worker.Wait(-1);
        ok = worker.Ok();
        // The pieces take their names only when every one of them is complete.
        for (std::size_t i = 0; ok && i < worker.pieces.size(); ++i) {
            ok = worker.pieces[i]->Commit();
            if (!ok)
                edit_log::Line("cut: a piece could not be moved into place: " + PieceName(src_, outFolder_, (int)i));
        }
        if (!worker.Ok())
            edit_log::Line("cut failed: " + src_);
    }
    reporter.Complete(ok);
    return 0;
}
