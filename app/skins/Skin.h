#pragma once
#include <QString>
#include <QStringList>

#include "SkinList.h"

// The picture paths of the main program's windows, built once at start-up.
// Every path is absolute: the program folder + "res/" + folder + file, so the
// pictures are found whatever the current folder is.
#define TAV_SKIN_MEMBER(name, file, w, h) QString name;

struct MainDlgSkin {
    TAV_MAIN_SKINS(TAV_SKIN_MEMBER)
};

struct SecDlgSkin {
    TAV_SEC_SKINS(TAV_SKIN_MEMBER)
    // Index arrays into the entries above.
    const QString* editImages[11] = {};
    const QString* bgThumbs[10] = {};
    const QString* bgPictures[10] = {};
};

struct ThiDlgSkin {
    TAV_THI_SKINS(TAV_SKIN_MEMBER)
};

#undef TAV_SKIN_MEMBER

extern MainDlgSkin* pMainDlgSkin;
extern SecDlgSkin* pSecDlgSkin;
extern ThiDlgSkin* pThiDlgSkin;

// Builds the holders with paths under resDir (ending in '/'); the default is
// the program folder's res/. Reads no file.
void CreateSkins(const QString& resDir = QString());
void FreeSkins();

// Every picture path below res/ that the program names, for the generator and checks.
struct SkinFile {
    const char* path;
    int width;
    int height;
};
const SkinFile* SkinFiles(int* count);
