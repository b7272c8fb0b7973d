/*
 * Expands the picture lists into three heap-allocated holders of full paths, which other code
 * reaches through global pointers. A static object at the end fills them during static
 * initialisation and registers their release at exit. CreateSkins can run again with another
 * folder, but it frees the old holders first, so pointers or references into them must not be kept
 * across the call. SkinFiles works from the same lists without needing the holders.
 */
#include "Skin.h"

#include <cstdlib>

#include "PathUtil.h"

MainDlgSkin* pMainDlgSkin = nullptr;
SecDlgSkin* pSecDlgSkin = nullptr;
ThiDlgSkin* pThiDlgSkin = nullptr;

void CreateSkins(const QString& resDir)
{
    FreeSkins();
    // A given folder is joined as is: "x/" yields "x/tavDlg/Menu.bmp", while "x" would yield
    // "xtavDlg/Menu.bmp".
    const QString res = resDir.isEmpty() ? GetExeDir() + QStringLiteral("res/") : resDir;
    const QString main = res + QStringLiteral("tavDlg/");
    const QString sec = res + QStringLiteral("SecDlg/");
    const QString thi = res + QStringLiteral("ThiDlg/");

    pMainDlgSkin = new MainDlgSkin;
// The size arguments are dropped here; only SkinFiles uses them.
#define TAV_FILL_MAIN(name, file, w, h) pMainDlgSkin->name = main + QStringLiteral(file);
    TAV_MAIN_SKINS(TAV_FILL_MAIN)
#undef TAV_FILL_MAIN

    pSecDlgSkin = new SecDlgSkin;
#define TAV_FILL_SEC(name, file, w, h) pSecDlgSkin->name = sec + QStringLiteral(file);
    TAV_SEC_SKINS(TAV_FILL_SEC)
#undef TAV_FILL_SEC
    SecDlgSkin& s = *pSecDlgSkin;
    // Order sets the index: editImages[3] is Edit_Cut. The stored addresses point into this same
    // holder, so a copied SecDlgSkin would still refer to the original's strings.
    const QString* edit[11] = {&s.Edit_Cover, &s.Edit_Reaudio, &s.Edit_Delete,    &s.Edit_Cut,
                               &s.Edit_Merge, &s.Edit_Water,   &s.Edit_Audiozoom, &s.Edit_Scale,
                               &s.Edit_Font,  &s.Edit_Noise,   &s.Edit_Transcode};
    const QString* thumbs[10] = {&s.Background_001, &s.Background_002, &s.Background_003, &s.Background_004,
                                 &s.Background_005, &s.Background_006, &s.Background_007, &s.Background_008,
                                 &s.Background_009, &s.Background_010};
    const QString* pictures[10] = {&s.Background_001A, &s.Background_002A, &s.Background_003A, &s.Background_004A,
                                   &s.Background_005A, &s.Background_006A, &s.Background_007A, &s.Background_008A,
                                   &s.Background_009A, &s.Background_010A};
    for (int i = 0; i < 11; ++i)
        s.editImages[i] = edit[i];
    for (int i = 0; i < 10; ++i) {
        s.bgThumbs[i] = thumbs[i];
        s.bgPictures[i] = pictures[i];
    }

    pThiDlgSkin = new ThiDlgSkin;
#define TAV_FILL_THI(name, file, w, h) pThiDlgSkin->name = thi + QStringLiteral(file);
    TAV_THI_SKINS(TAV_FILL_THI)
#undef TAV_FILL_THI
}

void FreeSkins()
{
    // Nulling each pointer makes a repeated call harmless, as when CreateSkins runs before
    // anything exists.
    delete pMainDlgSkin;
    pMainDlgSkin = nullptr;
    delete pSecDlgSkin;
    pSecDlgSkin = nullptr;
    delete pThiDlgSkin;
    pThiDlgSkin = nullptr;
}

const SkinFile* SkinFiles(int* count)
{
#define TAV_LIST_MAIN(name, file, w, h) {"tavDlg/" file, w, h},
#define TAV_LIST_SEC(name, file, w, h) {"SecDlg/" file, w, h},
#define TAV_LIST_THI(name, file, w, h) {"ThiDlg/" file, w, h},
// Update entries already carry their folder, as in "update/next.bmp", so no prefix is added.
#define TAV_LIST_UPD(name, file, w, h) {file, w, h},
    static const SkinFile files[] = {TAV_MAIN_SKINS(TAV_LIST_MAIN) TAV_SEC_SKINS(TAV_LIST_SEC)
                                         TAV_THI_SKINS(TAV_LIST_THI) TAV_UPDATE_SKINS(TAV_LIST_UPD)};
#undef TAV_LIST_MAIN
#undef TAV_LIST_SEC
#undef TAV_LIST_THI
#undef TAV_LIST_UPD
    *count = static_cast<int>(sizeof(files) / sizeof(files[0]));
    // The array is static, so callers must not free it.
    return files;
}

namespace {
// Built before the application object, freed at exit.
struct SkinLifetime {
    SkinLifetime()
    {
        CreateSkins();
        std::atexit(FreeSkins);
    }
} skinLifetime;
} // namespace
