/*
 * Turns a key code from a pen or tablet into the action, colour and width it stands for. Five
 * builder functions fill six tables, one of them being run twice with a different switch. Get
 * builds the tables together on first use and keeps them for the rest of the run. LookUpKey picks
 * a table by its number, counted from 1, then the entry by its code, and answers the table's
 * fallback for a code that is not listed. Nothing changes a table once it is built.
 */
#include "KeyMaps.h"

#include <initializer_list>
#include <map>

namespace device_keys {
namespace {

using A = KeyAction;

// The codes in one row share one entry. The list only refers to an array that lives as long as the
// Make call it is written in, so a Row must not be kept; Make copies what it needs into the map.
struct Row {
    std::initializer_list<int> codes;
    KeyEntry entry;
};

// The fallback answers for codes absent from keys. Where it is Box, a code that shall stay silent
// needs a Nothing row of its own, as 27 has in map 1.
struct KeyMap {
    std::map<int, KeyEntry> keys;
    KeyEntry fallback;
};

KeyEntry E(A a, COLORREF c = 0, int arg = 0)
{
    return KeyEntry{a, c, arg};
}
KeyEntry Pen(COLORREF c, int w)
{
    return KeyEntry{A::PenColor, c, w};
}

// A code that appears twice keeps the entry of the later row, since each assignment replaces the
// one before.
KeyMap Make(std::initializer_list<Row> rows, A fallback)
{
    KeyMap m;
    m.fallback = E(fallback);
    for (const Row& r : rows)
        for (int code : r.codes)
            m.keys[code] = r.entry;
    return m;
}

// Both ends are included, and codes already in the map are overwritten: a range that overlaps a
// row of Make would replace it.
void AddRange(KeyMap& m, int from, int to, KeyEntry e)
{
    for (int c = from; c <= to; ++c)
        m.keys[c] = e;
}

KeyMap Map1()
{
    KeyMap m = Make(
        {
            {{1}, E(A::Undo)},
            {{2, 15}, E(A::Eraser)},
            {{3}, E(A::PenPanel)},
            {{4, 25}, E(A::Text)},
            {{5}, E(A::Material)},
            {{6}, E(A::WidthUp)},
            {{7}, E(A::WidthDown)},
            {{8}, E(A::Desk)},
            {{9, 10, 28, 29}, E(A::Box)},
            {{11}, Pen(0x0000FF, kWidthP1)},
            {{12}, Pen(0x8A2E03, kWidthP1)},
            {{13}, Pen(0x05D7E4, kWidthP1)},
            {{14}, Pen(0xFFFFFF, kWidthP1)},
            {{16}, E(A::Clear)},
            {{17}, E(A::Whiteboard)},
            {{18, 35}, E(A::Line)},
            {{19}, E(A::DashLine)},
            {{20}, E(A::PrevPage)},
            {{21}, E(A::NextPage)},
            {{22}, E(A::Record)},
            {{23}, E(A::Stop)},
            {{24}, E(A::Highlighter, 0, kWidthP2)},
            {{26}, E(A::Pan)},
            {{27}, E(A::Nothing)},
            {{30}, Pen(kColorC1, 1)},
            {{31}, Pen(kColorC1, 4)},
            {{32}, Pen(kColorC1, 10)},
            {{33}, E(A::Rect)},
            {{34}, E(A::Ellipse)},
            {{36}, E(A::Cube)},
            {{37}, E(A::Cylinder)},
            {{38}, E(A::Arrow)},
            {{39}, E(A::Ruler)},
            {{40}, E(A::SetSquare45)},
            {{41}, E(A::DocCamera)},
            {{42}, E(A::Toolbar)},
            // The quick colours act: the profile that could switch them off
            // names no folder and is not read.
            {{50}, Pen(0x000000, 3)},
            {{51}, Pen(0xFFFFFF, 3)},
            {{52}, Pen(0x0000FF, 3)},
            {{53}, Pen(0x8A2E03, 3)},
            {{54}, Pen(0x067C15, 3)},
            {{55}, Pen(0x05D7E4, 3)},
            {{56}, Pen(0xC50D79, 3)},
            {{57}, Pen(0x03477C, 3)},
        },
        A::Box);
    // These close the gap between the rows, so codes 1 to 57 all have an entry. Others, such as 0
    // or 58, reach Box through the fallback.
    AddRange(m, 43, 49, E(A::Box));
    return m;
}

// Serves map 2 (five false) and map 5 (five true), which differ in three codes only. A change to
// the shared rows alters both maps.
KeyMap Map2(bool five)
{
    KeyMap m = Make(
        {
            {{1}, E(A::Undo)},
            {{2, 35}, E(A::Eraser)},
            {{3}, E(A::PenPanel)},
            {{4, 45}, E(A::Text)},
            {{5}, E(A::Insert)},
            {{6}, E(A::WidthUp)},
            {{7}, E(A::WidthDown)},
            {{8}, E(A::Desk)},
            {{31}, Pen(0x0000FF, kWidthP1)},
            {{32}, Pen(0xFF0000, kWidthP1)},
            {{33}, Pen(0x00FFFF, kWidthP1)},
            {{34}, Pen(0xFFFFFF, kWidthP1)},
            {{36}, E(A::Clear)},
            {{37}, E(A::Whiteboard)},
            {{38}, E(A::Line)},
            {{39}, E(A::Polygon)},
            {{40}, E(A::PrevPage)},
            {{41}, E(A::NextPage)},
            {{42}, E(A::Record)},
            {{43}, E(A::WebOrStop)},
            {{44}, E(A::Highlighter, 0, kWidthP2)},
            {{46}, E(A::Pan)},
        },
        A::Box);
    AddRange(m, 9, 30, E(A::Box));
    // Must follow Make, whose entries it replaces. In map 5 code 4 is silent while 45 still gives
    // Text, 43 only stops, and the highlighter on 44 has the fixed width 18 instead of the panel's
    // own.
    if (five) {
        m.keys[4] = E(A::Nothing);
        m.keys[43] = E(A::Stop);
        m.keys[44] = E(A::Highlighter, 0, 18);
    }
    return m;
}

// Only codes 31 to 46 act; the rest, 1 to 30 included, do nothing and show no box.
KeyMap Map3()
{
    return Make(
        {
            {{31}, E(A::Line)},
            {{32}, E(A::Polygon)},
            {{33}, E(A::Clear)},
            {{34}, E(A::Undo)},
            {{35}, E(A::Eraser)},
            {{36}, Pen(0x0000FF, kWidthP1)},
            {{37}, Pen(0x00FFFF, kWidthP1)},
            {{38}, Pen(0x000000, kWidthP1)},
            {{39}, Pen(0xFFFFFF, kWidthP1)},
            {{40}, E(A::Whiteboard)},
            {{41}, E(A::PrevPage)},
            {{42}, E(A::NextPage)},
            {{43}, E(A::Pan)},
            {{44}, E(A::Record)},
            {{45}, E(A::Stop)},
            {{46}, E(A::Desk)},
        },
        A::Nothing);
}

// Two blocks of codes act, 1 to 12 and 31 to 46. The gap from 13 to 30 falls back to Nothing.
KeyMap Map4()
{
    return Make(
        {
            {{1}, E(A::Undo)},
            {{2}, E(A::RegionShot)},
            {{3}, E(A::PenPanel)},
            {{4, 36}, E(A::Eraser)},
            {{5}, E(A::WidthUp)},
            {{6}, E(A::WidthDown)},
            {{7, 42}, E(A::PrevPage)},
            {{8, 43}, E(A::NextPage)},
            {{9}, E(A::Record)},
            {{10}, E(A::Stop)},
            {{11}, E(A::Toolbar)},
            {{12}, E(A::Desk)},
            {{31}, E(A::Line)},
            {{32}, E(A::Polygon)},
            {{33}, E(A::Arrow)},
            {{34}, E(A::Whiteboard)},
            {{35}, E(A::Clear)},
            {{37}, Pen(0x0000FF, kWidthP1)},
            {{38}, Pen(0x00FFFF, kWidthP1)},
            {{39}, Pen(0x000000, kWidthP1)},
            {{40}, Pen(0xFFFFFF, kWidthP1)},
            {{41}, E(A::Highlighter, 0, kWidthP2)},
            {{44}, E(A::Text)},
            {{45}, E(A::Pan)},
            {{46}, E(A::Insert)},
        },
        A::Nothing);
}

// Also the map used for an invalid map number. Codes 13 to 16 carry the custom key's number, 1 to
// 4, in arg.
KeyMap Map6()
{
    return Make(
        {
            {{1}, E(A::Whiteboard)},
            {{2}, E(A::Clear)},
            {{3}, E(A::Eraser)},
            {{4}, Pen(0x0000FF, kWidthP1)},
            {{5}, Pen(0x000000, kWidthP1)},
            {{6}, Pen(0xFFFFFF, kWidthP1)},
            {{7}, E(A::Pan)},
            {{8}, E(A::Undo)},
            {{9}, E(A::PrevPage)},
            {{10}, E(A::NextPage)},
            {{11}, E(A::Record)},
            {{12}, E(A::Stop)},
            {{13}, E(A::Custom, 0, 1)},
            {{14}, E(A::Custom, 0, 2)},
            {{15}, E(A::Custom, 0, 3)},
            {{16}, E(A::Custom, 0, 4)},
        },
        A::Box);
}

const KeyMap& Get(int map)
{
    // The position decides the number: map n is at index n - 1, so Map2(true) in the fifth place
    // is map 5. The number is checked before indexing; 0 or 7 becomes kDefaultKeyMap and reads
    // index 5.
    static const KeyMap maps[kKeyMapCount] = {Map1(), Map2(false), Map3(), Map4(), Map2(true), Map6()};
    if (map < 1 || map > kKeyMapCount)
        map = kDefaultKeyMap;
    return maps[map - 1];
}

} // namespace

KeyEntry LookUpKey(int map, int code)
{
    const KeyMap& m = Get(map);
    const auto it = m.keys.find(code);
    return it == m.keys.end() ? m.fallback : it->second;
}

} // namespace device_keys
