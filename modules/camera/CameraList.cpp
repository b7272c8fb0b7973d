/*
 * Keeps the devices, their in-use flags and the camera windows it owns. Refresh reshapes the
 * device entries from a new capture list while entries in use survive, so an entry's index can
 * differ from its position. Windows mark devices through SetInUse, and Choose and the usable
 * lookups read those entries. Windows leave by PruneClosed, CloseAll or ReleaseAll, and hidden_
 * holds borrowed pointers that must go before their windows are deleted.
 */
#include "CameraList.h"

#include <vector>

CameraList::~CameraList()
{
    for (CameraWindow* w : windows_)
        delete w;
}

bool UsableCameraName(const QString& name)
{
    // "realsense rgb" passes and "realsense depth" does not. The match is case-sensitive, so the
    // name must already be lower case.
    return !name.contains(QLatin1String("realsense")) || name.indexOf(QLatin1String("rgb"), 1) > 0;
}

void CameraList::Refresh(const std::vector<CameraInput>& kit)
{
    const int n = static_cast<int>(kit.size());
    // An empty capture list changes nothing: the earlier devices and inputs stay.
    if (n < 1)
        return;
    kit_ = kit;
    while (static_cast<int>(devices_.size()) < n) {
        bool filled = false;
        for (size_t i = 0; i < devices_.size(); ++i) {
            // An index above its position marks a gap. If 0, 1, 2 shrank to 0, 2 because 2 was in
            // use, growing to three finds index 2 at position 1 and inserts 1 there.
            if (devices_[i].index > static_cast<int>(i)) {
                devices_.insert(devices_.begin() + static_cast<long>(i),
                                CameraDevice{static_cast<int>(i), false, true, {}});
                filled = true;
                break;
            }
        }
        if (!filled)
            devices_.push_back(CameraDevice{static_cast<int>(devices_.size()), false, true, {}});
    }
    while (static_cast<int>(devices_.size()) > n) {
        // Entries in use stay, even beyond the count.
        int last = -1;
        for (int i = static_cast<int>(devices_.size()) - 1; i >= 0 && last < 0; --i)
            if (!devices_[i].inUse)
                last = i;
        // With every entry in use nothing can go, and the list stays longer than n.
        if (last < 0)
            break;
        devices_.erase(devices_.begin() + last);
    }
    for (int i = 0; i < static_cast<int>(devices_.size()) && i < n; ++i) {
        devices_[i].name = QString::fromStdString(kit[i].name).toLower();
        devices_[i].usable = UsableCameraName(devices_[i].name);
    }
}

int CameraList::Choose() const
{
    for (const CameraDevice& d : devices_)
        if (d.usable && !d.inUse)
            return d.index;
    return -1;
}

std::vector<int> CameraList::Usable() const
{
    std::vector<int> out;
    for (size_t i = 0; i < devices_.size(); ++i)
        if (devices_[i].usable)
            out.push_back(static_cast<int>(i));
    return out;
}

int CameraList::UsablePosition(int index) const
{
    int k = 0;
    for (const CameraDevice& d : devices_) {
        if (!d.usable)
            continue;
        if (d.index == index)
            return k;
        ++k;
    }
    return -1;
}

// Usable() gives positions, so the result is read back through devices_ to get the index, which is
// what SetInUse and Input take.
int CameraList::UsableIndex(int k) const
{
    const std::vector<int> usable = Usable();
    return k >= 0 && k < static_cast<int>(usable.size()) ? devices_[usable[k]].index : -1;
}

CameraDevice* CameraList::Device(int index)
{
    for (CameraDevice& d : devices_)
        if (d.index == index)
            return &d;
    return nullptr;
}

void CameraList::SetInUse(int index, bool inUse)
{
    if (CameraDevice* d = Device(index))
        d->inUse = inUse;
}

bool CameraList::InUse(int index) const
{
    for (const CameraDevice& d : devices_)
        if (d.index == index)
            return d.inUse;
    return false;
}

const CameraInput* CameraList::Input(int index) const
{
    return index >= 0 && index < static_cast<int>(kit_.size()) ? &kit_[index] : nullptr;
}

int CameraList::PruneClosed()
{
    std::vector<CameraWindow*> open;
    for (CameraWindow* w : windows_) {
        if (w->IsClosed()) {
            // Must come before the delete, or TempReshow would call into a window that no longer
            // exists.
            std::erase(hidden_, w);
            delete w;
        } else {
            open.push_back(w);
        }
    }
    windows_ = std::move(open);
    return static_cast<int>(windows_.size());
}

void CameraList::CloseAll()
{
    std::vector<CameraWindow*> all;
    // CloseWindow may send an event that is handled before it returns. With windows_ emptied
    // first, a handler that prunes the list cannot delete these windows a second time.
    all.swap(windows_);
    hidden_.clear();
    for (CameraWindow* w : all) {
        w->CloseWindow();
        delete w;
    }
}

void CameraList::ReleaseAll()
{
    std::vector<CameraWindow*> all;
    all.swap(windows_);
    hidden_.clear();
    for (CameraWindow* w : all) {
        if (!w->IsClosed())
            w->ReleaseWindow();
        delete w;
    }
}

// Records only windows still open, and starts afresh on each call, so TempReshow restores those of
// the latest call.
void CameraList::TempHide()
{
    hidden_.clear();
    for (CameraWindow* w : windows_) {
        if (!w->IsClosed()) {
            w->SetShown(false);
            hidden_.push_back(w);
        }
    }
}

void CameraList::TempReshow()
{
    // A window closed meanwhile stays hidden.
    for (CameraWindow* w : hidden_)
        if (!w->IsClosed())
            w->SetShown(true);
    hidden_.clear();
}
