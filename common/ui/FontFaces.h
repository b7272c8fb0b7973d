#pragma once
#include <QString>
#include <QStringList>

// Names of the installed font families, as fontconfig knows them in every
// language, and the faces offered for Chinese text.

// The family the font database knows for a face name: a family name or full
// name in any language fontconfig lists, or a substitute name mapped with
// QFont::insertSubstitution (the Windows names the program maps at start-up).
// Exact case. Empty when no installed font carries the name.
QString InstalledFamilyOf(const QString& face);

// The families that write Simplified Chinese, each by its Chinese name where
// fontconfig has one, else by its own name, in the font database's order
// with the default Chinese face first. The same in every locale.
QStringList ChineseFaceNames();

// Forgets what was read from fontconfig (after fonts were added).
void ResetFontNames();
