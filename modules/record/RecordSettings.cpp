/*
 * Holds the one settings object, whose rectangles and output name are copied whole under a mutex.
 * SetRect stores the requested region and its trimmed form as the current one; for a zoom it also
 * saves the old current region and raises zoomActive. Recover feeds that saved region back through
 * SetRect. The mutex is not recursive, so a method holding it must not call another that locks.
 */
#include "RecordSettings.h"

#include "RecordGeometry.h"

RecordSettings& RecordSettings::Get()
{
    static RecordSettings settings;
    return settings;
}

RECT RecordSettings::RequestedRect() const
{
    std::lock_guard<std::mutex> lk(mutex_);
    return requestedRect_;
}

RECT RecordSettings::CurrentRect() const
{
    std::lock_guard<std::mutex> lk(mutex_);
    return currentRect_;
}

RECT RecordSettings::PreviousRect() const
{
    std::lock_guard<std::mutex> lk(mutex_);
    return previousRect_;
}

RECT RecordSettings::GrabRect() const
{
    std::lock_guard<std::mutex> lk(mutex_);
    return grabRect_;
}

void RecordSettings::SetGrabRect(const RECT& r)
{
    std::lock_guard<std::mutex> lk(mutex_);
    grabRect_ = r;
}

void RecordSettings::SetScreenSize(int width, int height)
{
    std::lock_guard<std::mutex> lk(mutex_);
    requestedRect_ = RECT{0, 0, width, height};
}

RECT RecordSettings::ShownRect() const
{
    std::lock_guard<std::mutex> lk(mutex_);
    return zoomActive.load() ? grabRect_ : requestedRect_;
}

void RecordSettings::SetRect(const RECT& region, bool zoom)
{
    std::lock_guard<std::mutex> lk(mutex_);
    const RECT c = currentRect_;
    // The same choice as ShownRect, written out because calling it here would lock the mutex
    // twice.
    const RECT s = zoomActive.load() ? grabRect_ : requestedRect_;
    requestedRect_ = region;
    const bool noCurrent = c.Width() <= 0 || c.Height() <= 0;
    // A zoom needs a change of size, unless there is no current region yet; a mere move takes the
    // plain path below.
    if (zoom && (noCurrent || s.Width() != region.Width() || s.Height() != region.Height())) {
        currentRect_ = rec::CheckRect(region);
        previousRect_ = c;
        zoomActive.store(true);
        return;
    }
    // The encoder needs the checked size on every path: a width that is not a
    // multiple of 8 would shear the picture.
    currentRect_ = rec::CheckRect(region);
    // Only the unset marker is replaced, so a plain change after a zoom keeps the region Recover
    // goes back to.
    if (IsUnset(previousRect_))
        previousRect_ = currentRect_;
}

void RecordSettings::Recover()
{
    const RECT p = PreviousRect();
    // A zoom made without a current region saves an empty one, which is passed over here too.
    if (IsUnset(p) || p.Width() <= 0 || p.Height() <= 0)
        return;
    SetRect(p, true);
}

std::string RecordSettings::OutputName() const
{
    std::lock_guard<std::mutex> lk(mutex_);
    return outputName_;
}

void RecordSettings::SetOutputName(const char* path)
{
    std::lock_guard<std::mutex> lk(mutex_);
    outputName_ = path ? path : "";
}

double RecordFps(int stored)
{
    // A stored 0 gives 25, a stored 90 gives 60.
    return stored > 0 ? RecordSettings::ClampFps(stored) : 25.0;
}
