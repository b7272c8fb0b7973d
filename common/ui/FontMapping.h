#pragma once

// Maps the Windows face names that settings and records carry ("宋体",
// "仿宋", "MS Shell Dlg", ...) to the installed Chinese families. Applied
// once per process on the user-interface thread by the program and by the
// modules that draw texts; calling it again changes nothing.
void MapWindowsFonts();
