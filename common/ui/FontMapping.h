#pragma once
#include <QStringList>

// Maps the Windows face names that settings and records carry ("宋体",
// "仿宋", "MS Shell Dlg", ...) to the installed Chinese families, and the
// Chinese names fontconfig gives installed families ("文泉驿微米黑") to
// those families. Applied once per process on the user-interface thread by
// the program and by the modules that draw texts; calling it again changes
// nothing.
void MapWindowsFonts();

// The names of installed families that begin with a character above U+007F,
// one per family (its Chinese name where it has one), in fontconfig's order.
QStringList LocalFontNames();
