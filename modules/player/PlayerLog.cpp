/*
 * Writes the player's log lines, dropping them while no log file name is set, and builds full
 * paths to skin pictures.
 */
#include "PlayerLog.h"

#include "LogWriter.h"
#include "PathUtil.h"

namespace player_log {

void Open()
{
    LogFileName = QStringLiteral("tavPlayer.log");
}

void Line(const std::string& text)
{
    if (!LogFileName.isEmpty())
        WriteLog(text.c_str());
}

} // namespace player_log

namespace player {

QString Skin(const char* name)
{
    return GetExeDir() + QStringLiteral("res/tavPlayer/") + QLatin1String(name);
}

} // namespace player
