#pragma once
#include <QApplication>
#include <QMessageBox>
#include <QStringList>

#include "PictureLoader.h"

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
        SetPictureBoxHook([](QMessageBox* box) { PictureBoxes() << box->windowTitle() + '|' + box->text(); });
        return a;
    }();
    return app;
}
