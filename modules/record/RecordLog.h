#pragma once
#include <string>

// One line in the recorder's log (tavRecord.log in the program folder once
// the module is initialised): what failed and its technical cause.
void RecordLog(const std::string& text);
