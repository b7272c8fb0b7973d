#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

struct libvlc_instance_t;
struct libvlc_media_player_t;
struct libvlc_media_t;
struct libvlc_event_manager_t;
struct libvlc_event_t;

// libVLC's instance and media player for one window. Video goes into a
// native X11 window of ours, sound to the sound server. The player's time
// events arrive on libVLC's threads: they only store the newest values and
// call the notifier, which must not wait for the window's thread.
class VlcCore {
public:
    struct Times {
        std::uint64_t media = 0; // which Open the values belong to
        std::int64_t time = 0;
        std::int64_t length = 0;
    };

    // nativeVideo false: pictures are decoded and dropped (no X11 window).
    explicit VlcCore(bool nativeVideo);
    ~VlcCore();
    VlcCore(const VlcCore&) = delete;
    VlcCore& operator=(const VlcCore&) = delete;

    bool IsValid() const { return player_ != nullptr; }
    void SetWindow(std::uint32_t xid);
    void SetTimeNotifier(std::function<void()> notify);

    // A local file, whatever its name looks like; releases the previous media.
    bool Open(const std::string& utf8Path);
    void Play();
    void Pause();
    void Stop();
    bool IsPlaying() const;
    std::int64_t Length() const;
    void SetTime(std::int64_t ms);
    void SetVolume(int v);
    int Volume() const;

    // Which Open the window shows now, and the newest values of the events.
    std::uint64_t MediaSerial() const { return serial_; }
    Times LatestTimes() const;

private:
    static void OnEvent(const libvlc_event_t* e, void* self);

    libvlc_instance_t* instance_ = nullptr;
    libvlc_media_player_t* player_ = nullptr;
    libvlc_media_t* media_ = nullptr;
    libvlc_event_manager_t* events_ = nullptr;
    bool attached_ = false;
    std::uint64_t serial_ = 0;

    mutable std::mutex mutex_;
    Times latest_;
    std::uint64_t eventSerial_ = 0; // serial_ as the event thread sees it
    std::function<void()> notify_;
};
