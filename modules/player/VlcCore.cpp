/*
 * Runs one libVLC instance with one media player, whose playback calls do nothing, or return 0,
 * false or -1, when libVLC could not start. Open gives the media a new serial number, and the time
 * event stores its values with that number under mutex_ and then calls the notifier. A reader
 * compares LatestTimes().media with MediaSerial() to drop values left from an earlier file.
 */
#include "VlcCore.h"

#include <vlc/vlc.h>

#include <vector>

#include "PlayerLog.h"

VlcCore::VlcCore(bool nativeVideo)
{
    // No user configuration and no plug-in folder of ours: libVLC loads the
    // system's plug-ins only. Xlib is not made thread-safe for it, so it
    // draws through xcb.
    std::vector<const char*> args = {"--ignore-config", "--no-xlib", "--no-video-title-show", "--aout=pulse",
                                     "--quiet"};
    // With no X11 window handed over, libVLC would otherwise open a top-level window of its own
    // for the picture.
    if (!nativeVideo)
        args.push_back("--vout=vdummy");
    instance_ = libvlc_new(static_cast<int>(args.size()), args.data());
    // Leaving here keeps player_ null, and the playback calls test player_ before they touch
    // libVLC.
    if (!instance_) {
        player_log::Line("libVLC could not be started");
        return;
    }
    player_ = libvlc_media_player_new(instance_);
    if (!player_) {
        player_log::Line("libVLC has no media player");
        return;
    }
    events_ = libvlc_media_player_event_manager(player_);
    // Clicks and keys belong to the window, not to libVLC's video window.
    libvlc_video_set_mouse_input(player_, 0);
    libvlc_video_set_key_input(player_, 0);
    // libVLC keeps this as the callback's pointer, so the object must stay at its address while
    // attached. The call returns 0 on success, and the destructor detaches only then.
    attached_ = libvlc_event_attach(events_, libvlc_MediaPlayerTimeChanged, &VlcCore::OnEvent, this) == 0;
}

VlcCore::~VlcCore()
{
    // No event may reach a freed window: detach, stop, then release.
    if (attached_)
        libvlc_event_detach(events_, libvlc_MediaPlayerTimeChanged, &VlcCore::OnEvent, this);
    if (player_) {
        libvlc_media_player_stop(player_);
        libvlc_media_player_release(player_);
    }
    // The player holds a reference of its own; this gives back the one from libvlc_media_new_path.
    if (media_)
        libvlc_media_release(media_);
    if (instance_)
        libvlc_release(instance_);
}

void VlcCore::SetWindow(std::uint32_t xid)
{
    if (player_)
        libvlc_media_player_set_xwindow(player_, xid);
}

void VlcCore::SetTimeNotifier(std::function<void()> notify)
{
    std::lock_guard<std::mutex> lock(mutex_);
    notify_ = std::move(notify);
}

bool VlcCore::Open(const std::string& utf8Path)
{
    if (!player_)
        return false;
    // Stopped first, so no event of the previous media comes after this.
    libvlc_media_player_stop(player_);
    libvlc_media_t* m = libvlc_media_new_path(instance_, utf8Path.c_str());
    // A null m is handed on as well: the player then holds no media, and with media_ null Play
    // does nothing, so a failed Open does not leave the previous file playable.
    libvlc_media_player_set_media(player_, m);
    if (media_)
        libvlc_media_release(media_);
    media_ = m;
    {
        // serial_ belongs to the calling thread; the event thread reads only this copy, under the
        // lock. On the second Open both go from 1 to 2, while latest_ keeps media 1 until the next
        // time event.
        std::lock_guard<std::mutex> lock(mutex_);
        eventSerial_ = ++serial_;
    }
    if (!m)
        player_log::Line("libVLC cannot open " + utf8Path);
    return m != nullptr;
}

void VlcCore::Play()
{
    if (player_ && media_)
        libvlc_media_player_play(player_);
}

void VlcCore::Pause()
{
    // The 1 sets the paused state instead of toggling it, so a repeated call stays paused.
    if (player_)
        libvlc_media_player_set_pause(player_, 1);
}

void VlcCore::Stop()
{
    if (player_)
        libvlc_media_player_stop(player_);
}

bool VlcCore::IsPlaying() const
{
    return player_ && libvlc_media_player_is_playing(player_) == 1;
}

std::int64_t VlcCore::Length() const
{
    return player_ ? libvlc_media_player_get_length(player_) : 0;
}

void VlcCore::SetTime(std::int64_t ms)
{
    if (player_)
        libvlc_media_player_set_time(player_, ms);
}

void VlcCore::SetVolume(int v)
{
    if (player_)
        libvlc_audio_set_volume(player_, v);
}

int VlcCore::Volume() const
{
    return player_ ? libvlc_audio_get_volume(player_) : -1;
}

VlcCore::Times VlcCore::LatestTimes() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return latest_;
}

void VlcCore::OnEvent(const libvlc_event_t* e, void* opaque)
{
    if (e->type != libvlc_MediaPlayerTimeChanged)
        return;
    auto* self = static_cast<VlcCore*>(opaque);
    const std::int64_t length = libvlc_media_player_get_length(self->player_);
    const std::int64_t time = e->u.media_player_time_changed.new_time;
    // Copied under the lock and called after it: the notifier may then call LatestTimes, which
    // takes the same non-recursive mutex, without a deadlock.
    std::function<void()> notify;
    {
        std::lock_guard<std::mutex> lock(self->mutex_);
        self->latest_ = {self->eventSerial_, time, length};
        notify = self->notify_;
    }
    if (notify)
        notify();
}
