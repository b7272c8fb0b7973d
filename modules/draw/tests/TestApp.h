#pragma once
#include <QApplication>
#include <QMessageBox>
#include <QStringList>

// The module's own test (ExportsTest) sees only its exports.
#if __has_include("PictureLoader.h")
#include "PictureLoader.h"
#define TAV_TEST_PICTURE_BOXES 1
#endif

#include <cstdlib>

// The boxes the board showed for refused pictures: "caption|text".
inline QStringList& PictureBoxes()
{
    static QStringList boxes;
    return boxes;
}

// One QApplication per test program, on the offscreen platform; the board's
// picture boxes are answered at once and kept in PictureBoxes().
inline QApplication* TestApp()
{
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "draw_tests";
        static char* argv[] = {name, nullptr};
        auto* a = new QApplication(argc, argv);
#ifdef TAV_TEST_PICTURE_BOXES
        SetPictureBoxHook([](QMessageBox* box) { PictureBoxes() << box->windowTitle() + '|' + box->text(); });
#endif
        return a;
    }();
    return app;
}
