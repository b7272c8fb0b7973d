/*
 * Prefixes the text and writes it only when LogFileName is set.
 */
#include "RecordLog.h"

#include "LogWriter.h"

void RecordLog(const std::string& text)
{
    if (!LogFileName.isEmpty())
        WriteLog(("record:" + text).c_str());
}
