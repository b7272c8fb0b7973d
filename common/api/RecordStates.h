#pragma once

namespace tav_record {

// tavRecord_Video_SetState and tavRecord_Audio_SetState. The toolbar keeps
// the last one it gave the recorder, so kStop also means idle.
enum RecordState : int {
    kStart = 0,
    kPrepare = 1, // video only: open the output and wait for kStart
    kPause = 2,
    kResume = 3,
    kStop = 4, // the file is finished when the call returns
    kIdle = kStop,
};

// tavRecord_SetAudioType: the sound the next start records. The recording
// panel lists the sources in this order.
enum AudioSource : int {
    kMicrophone = 0,
    kSystemSound = 1, // what the speakers play, by loopback
    kBothSounds = 2,  // the two mixed
};
constexpr int kAudioSourceCount = 3;

// WM_RECORD_ERROR's wParam: the output file could not be opened at the
// prepare (lParam the recorder's text).
enum RecordError : int {
    kOutputFailed = 0,
};

} // namespace tav_record
