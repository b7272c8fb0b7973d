#pragma once
#include <QLocale>

class QTranslator;

// Installs Qt's own translations (the buttons and texts of the file dialogs
// and message boxes) for the locale into the application; the translator
// belongs to the application. Null when there are none for the locale.
QTranslator* LoadQtTranslations(const QLocale& locale = QLocale::system());
