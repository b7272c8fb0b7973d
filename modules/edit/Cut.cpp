/*
 * Splits a video at ms points into numbered files. Cut starts a Cut_Frame, waits for it, then
 * gives all pieces their final names together. The worker can make the pieces by copying groups
 * (Copy) or by decoding and encoding (Work, through Split). Both use the normalised points and the
 * same rule for which picture opens a piece, and both fill pieces, from which the job commits.
 */
#include "Cut.h"

#include <climits>
#include <cstdio>
#include <deque>
#include <filesystem>

#include "EditLog.h"
#include "FrameOutput.h"
#include "GroupCopy.h"
#include "PathUtil.h"

namespace fs = std::filesystem;

std::vector<int> Cut_Frame::Normalise(std::vector<int> points)
{
    // {5000} becomes {0, 5000, INT_MAX}, two pieces; an empty list becomes {0, INT_MAX}, the whole
    // source as one. The result thus has at least two entries, which makes points[1] valid for
    // Route and Split. Nothing is sorted, so points must come in rising order.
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
    names_ = std::move(names);
    pieces.clear();
    return SourceWorker::Start(std::move(src), std::move(points));
}

std::vector<int> Cut_Frame::Route(const std::vector<int>& points, const std::vector<int>& times)
{
    // As Split goes: a picture after the boundary starts the next piece.
    std::vector<int> route;
    route.reserve(times.size());
    std::size_t k = 1;
    int boundary = points[1];
    for (int t : times) {
        // A picture passes at most one boundary. With {0, 1000, 1010, INT_MAX} and pictures at
        // 1000, 1040 and 1080 the route is 0, 1, 2, so close points still give each piece a
        // picture. k indexes the open piece's end, hence k - 1.
        if (t > boundary && k + 1 < points.size())
            boundary = points[++k];
        route.push_back(static_cast<int>(k) - 1);
    }
    return route;
}

int Cut_Frame::Copy()
{
    GroupCopy copy(Reporter(), &stopRequested, OuterStop());
    if (!copy.Plan(src_))
        return 0;
    const std::vector<int> route = Route(Normalise(ms_), copy.Times());
    const bool ok = copy.Run(route, [this](int k) {
        pieces.push_back(std::make_unique<PendingOutput>(names_(k)));
        return pieces.back()->TempPath();
    });
    if (ok)
        return 1;
    // Split numbers a piece by the size of this list, so leftovers would shift its names.
    pieces.clear();
    // -1 tells a stop from 0, a copy that did not work out.
    return copy.Stopped() || StopWanted() ? -1 : 0;
}

bool Cut_Frame::Work()
{
    // Sound decoded ahead of the pictures that belongs after the boundary:
    // it waits for its piece.
    std::deque<std::pair<int, AVFrame*>> ahead;
    const bool ok = Split(ahead);
    // Split may return early at many points; whatever still waits in the queue is freed here.
    for (auto& a : ahead)
        av_frame_free(&a.second);
    return ok;
}

bool Cut_Frame::Split(std::deque<std::pair<int, AVFrame*>>& ahead)
{
    const std::vector<int> points = Normalise(ms_);
    const StreamInfo info = reader.info;
    // One output for all the pieces: each piece starts with a key frame
    // in a file of its own.
    FrameOutput out;
    auto writeAhead = [&](int upTo) {
        while (!ahead.empty() && ahead.front().first <= upTo) {
            AVFrame* s = ahead.front().second;
            // Taken off the queue before the write, so a failed write does not leave it to be
            // freed a second time in Work.
            ahead.pop_front();
            const bool written = out.Write(s);
            av_frame_free(&s);
            if (!written)
                return false;
        }
        return true;
    };
    auto nextPath = [&] {
        pieces.push_back(std::make_unique<PendingOutput>(names_(static_cast<int>(pieces.size()))));
        return pieces.back()->TempPath();
    };
    if (!out.Open(nextPath(), info))
        return false;
    std::size_t k = 1;
    int boundary = points[1];
    AVFrame* f = nullptr;
    int kind = 0;
    int t = 0;
    while (Next(&f, &kind, &t)) {
        if (kind == 1) {
            // Once one sound frame waits, later ones wait behind it, which keeps the sound in
            // order. The clone holds its own reference to the samples, so it outlasts f.
            if (t > boundary || !ahead.empty()) {
                AVFrame* copy = av_frame_clone(f);
                if (!copy)
                    return false;
                ahead.emplace_back(t, copy);
                continue;
            }
        } else {
            PictureRead(t);
            if (t > boundary && k + 1 < points.size()) {
                ++k;
                boundary = points[k];
                if (!out.Next(nextPath()))
                    return false;
            }
            // Runs after the switch and before the picture is written. With a boundary at 1000,
            // sound at 1020 read early waits through a picture at 1000; the picture at 1040 opens
            // the next piece, and the sound goes there first.
            if (!writeAhead(boundary))
                return false;
        }
        if (!out.Write(f, kind == 0 ? t : INT_MIN))
            return false;
    }
    // Sound still waiting goes into the last piece, before Finish closes it; a stop skips both.
    return !Stopped() && writeAhead(INT_MAX) && out.Finish() && out.Pictures() > 0;
}

std::string Cut::PieceName(const std::string& src, const std::string& folder, int k)
{
    char number[16];
    std::snprintf(number, sizeof number, "%03d", k);
    const std::string tail = std::string("_切分_") + number + ".mp4";
    std::string stem = fs::path(src).stem().string();
    // A file name holds at most 255 bytes: a long stem is shortened, on a
    // character boundary, so the number and the extension stay.
    constexpr std::size_t kNameMax = 255;
    if (stem.size() + tail.size() > kNameMax) {
        std::size_t keep = kNameMax - tail.size();
        // Bytes of the form 10xxxxxx continue a UTF-8 character. After one ASCII byte and 3-byte
        // characters, a cut at 240 falls inside the character starting at 238, so keep goes back
        // to 238.
        while (keep > 0 && (static_cast<unsigned char>(stem[keep]) & 0xC0) == 0x80)
            --keep;
        stem.resize(keep);
    }
    return (fs::path(folder) / (stem + tail)).string();
}

int Cut::Run()
{
    // The cut reports no 0 at its start.
    reporter.SetRange(0, 100);
    bool ok = false;
    {
        // The inner block destroys the worker and its pieces before the job reports completion.
        Cut_Frame worker(&reporter, &stopRequested);
        const std::string src = src_;
        const std::string folder = target_;
        worker.Start(src_, ms_, [src, folder](int k) { return PieceName(src, folder, k); });
        worker.Wait(-1);
        ok = worker.Ok();
        // The pieces take their names only when every one of them is
        // complete, all numbered alike so that none replaces an earlier piece.
        std::vector<std::string> names;
        for (const auto& piece : worker.pieces)
            names.push_back(piece->Target());
        const int set = FreeSetNumber(names);
        // ok starts as the worker's result, so after a failed cut no piece is committed; the first
        // failed commit ends the loop.
        for (std::size_t i = 0; ok && i < worker.pieces.size(); ++i) {
            worker.pieces[i]->SetTarget(NumberedName(names[i], set));
            ok = worker.pieces[i]->Commit();
            if (!ok)
                edit_log::Line("cut: a piece could not be moved into place: " + worker.pieces[i]->Target());
        }
        if (!worker.Ok())
            edit_log::Line("cut failed: " + src_);
    }
    reporter.Complete(ok);
    return 0;
}
