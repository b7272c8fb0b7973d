#pragma once
#include <QMessageBox>
#include <QStringList>

#include "tests/support/QtApp.h"

// The module's own test (ExportsTest) sees only its exports.
#if __has_include("PictureLoader.h")
#include "PictureLoader.h"
#define TAV_TEST_PICTURE_BOXES 1
#endif

// The boxes the board showed for refused pictures: "caption|text".
inline QStringList& PictureBoxes()
{
    static QStringList boxes;
    return boxes;
}

// The test program's application, offscreen; the board's picture boxes are
// answered at once and kept in PictureBoxes().
inline QApplication* TestApp()
{
    static QApplication* app = [] {
        auto* a = test_support::App<QApplication>();
#ifdef TAV_TEST_PICTURE_BOXES
        SetPictureBoxHook([](QMessageBox* box) { PictureBoxes() << box->windowTitle() + '|' + box->text(); });
#endif
        return a;
    }();
    return app;
}
