#pragma once
#include <QString>

#include <vector>

#include "CameraInputs.h"
#include "WinTypes.h"

// A capture device as the module keeps it.
struct CameraDevice {
    int index = 0;      // the device's number in the capture list
    bool inUse = false; // a window or the document camera shows it
    bool usable = true;
    QString name; // lower case
};

// What the camera list needs of a camera window.
class CameraWindow {
public:
    virtual ~CameraWindow() = default;
    virtual bool IsClosed() const = 0;
    // As by the window's close button: reports itself closed, frees its device.
    virtual void CloseWindow() = 0;
    // Stops the capture and ends without reporting.
    virtual void ReleaseWindow() = 0;
    virtual void SetShown(bool shown) = 0;
};

// The devices found, which of them are in use, the open camera windows and
// the place of the next one. The list owns its windows.
class CameraList {
public:
    CameraList() = default;
    ~CameraList();
    CameraList(const CameraList&) = delete;
    CameraList& operator=(const CameraList&) = delete;

    // Brings the list in line with the capture list: gaps filled first, then
    // growth at the end; shrinking removes the last entries not in use;
    // every entry takes the name of the device at its position again.
    void Refresh(const std::vector<CameraInput>& kit);

    const std::vector<CameraDevice>& Devices() const { return devices_; }
    // The first entry that is usable and not in use; -1 when none.
    int Choose() const;
    // Positions of the usable entries, in list order (a device box lists them).
    std::vector<int> Usable() const;
    // The position of the device with this index among the usable ones; -1.
    int UsablePosition(int index) const;
    // The index of the k-th usable device; -1 when there is none.
    int UsableIndex(int k) const;
    CameraDevice* Device(int index);
    void SetInUse(int index, bool inUse);
    bool InUse(int index) const;
    // The capture input of a device index as last listed; null when gone.
    const CameraInput* Input(int index) const;

    // Deletes the closed windows and counts the others.
    int PruneClosed();
    void Add(CameraWindow* window) { windows_.push_back(window); }
    const std::vector<CameraWindow*>& Windows() const { return windows_; }
    // Every window closed as by its close button, then deleted.
    void CloseAll();
    // Every open window stopped without reporting, then all deleted.
    void ReleaseAll();
    void TempHide();
    void TempReshow();

    RECT nextRect;

private:
    std::vector<CameraInput> kit_;
    std::vector<CameraDevice> devices_;
    std::vector<CameraWindow*> windows_;
    std::vector<CameraWindow*> hidden_;
};

// Whether a device of this lower-case name is offered: a depth camera's
// node ("realsense") only when its name also has "rgb" after the first letter.
bool UsableCameraName(const QString& name);
