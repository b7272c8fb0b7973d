/*
 * Opens each built module and compares the symbols it defines under the "tav" prefix with the
 * names in its header's list. Using sets makes the order irrelevant, while a missing or an extra
 * symbol fails.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "LoadedModule.h"
#include "tavCameraApi.h"
#include "tavDrawApi.h"
#include "tavEditApi.h"
#include "tavEditCtrlApi.h"
#include "tavPPTApi.h"
#include "tavPenApi.h"
#include "tavPlayerApi.h"
#include "tavRecordApi.h"
#include "tavWebApi.h"

// The trailing comma lets two lists stand side by side in one initialiser, as the editing and web
// cases do.
#define EXPORT_NAME(name, ret, params) #name,

namespace {

struct ModuleCase {
    const char* file;
    std::set<std::string> names;
};

// Each built module exports exactly the names of its lists, nothing more.
TEST(ExportLists, ModulesExportExactlyTheirLists)
{
    const ModuleCase cases[] = {
        {"libtavDraw.so", {TAV_DRAW_EXPORTS(EXPORT_NAME)}},
        {"libtavPen.so", {TAV_PEN_EXPORTS(EXPORT_NAME)}},
        {"libtavRecord.so", {TAV_RECORD_EXPORTS(EXPORT_NAME)}},
        {"libtavEdit.so", {TAV_EDIT_EXPORTS(EXPORT_NAME) TAV_EDIT_UNBOUND_EXPORTS(EXPORT_NAME)}},
        {"libtavEditCtrl.so", {TAV_EDITCTRL_EXPORTS(EXPORT_NAME)}},
        {"libtavWeb.so", {TAV_WEB_EXPORTS(EXPORT_NAME) TAV_WEB_UNBOUND_EXPORTS(EXPORT_NAME)}},
        {"libtavCamera.so", {TAV_CAMERA_EXPORTS(EXPORT_NAME)}},
        {"libtavPPT.so", {TAV_PPT_EXPORTS(EXPORT_NAME)}},
        {"libtavPlayer.so", {TAV_PLAYER_EXPORTS(EXPORT_NAME)}},
    };
    for (const auto& c : cases) {
        LoadedModule lib(c.file);
        // A module that won't open ends the whole test, whereas a name mismatch below is recorded
        // and the loop goes on.
        ASSERT_TRUE(lib.IsOpen()) << lib.Path();
        EXPECT_EQ(lib.ExportedWith("tav"), c.names) << c.file;
    }
}

} // namespace
