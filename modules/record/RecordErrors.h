#pragma once
#include <cstddef>
#include <string>

// The texts of the recorder's error reports. Each report gets a text of its
// own, posted with its WM_RECORD_ERROR and kept well after the message has
// been read, so the next recording's report never overwrites it.
class RecordErrors {
public:
    // Posts the text to the main window with WM_RECORD_ERROR.
    static void Post(const std::string& text);
    // The number of texts kept; older ones are freed.
    static constexpr std::size_t kKept = 64;
    // Keeps the text; the pointer stays valid for the next kKept texts.
    static const char* Keep(const std::string& text);
};
