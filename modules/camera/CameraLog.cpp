/*
 * Prefixes each line and drops it while no log file is named.
 */
#include "CameraLog.h"

#include "LogWriter.h"

void CameraLog(const std::string& text)
{
    if (!LogFileName.isEmpty())
        WriteLog(("camera:" + text).c_str());
}
