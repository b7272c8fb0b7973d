#pragma once
#include <QString>
#include <string>

// The player module's log, tavPlayer.log in the program folder, and the
// paths of its skin pictures (res/tavPlayer/ of the program folder, never of
// the current folder).
namespace player_log {

void Open();
void Line(const std::string& text);

} // namespace player_log

namespace player {

QString Skin(const char* name);

} // namespace player
