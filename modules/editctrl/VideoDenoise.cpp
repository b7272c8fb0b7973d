/*
 * Sets up the shared sound tool dialog for noise reduction and passes its job to the engine. The
 * constant kDenoise gives the base class the texts, geometry and numbers it works with, and RunJob
 * is the override through which source, chosen value and target reach the engine.
 */
#include "VideoDenoise.h"

#include "ModuleFacade.h"

namespace {
const SoundToolDlg::Kind kDenoise{VideoDenoise::kTemplateId,
                                  "视频降噪",
                                  true,
                                  "开始降噪",
                                  "视频源(mp4)：",
                                  "视频源(mp4): ",
                                  300,
                                  "降噪系数:%d ",
                                  QRect(10, 55, 80, 20),
                                  QRect(85, 55, 220, 20),
                                  1,
                                  5,
                                  2,
                                  1,
                                  "提示:系数越大降噪越强,过强会造成嗤嗤声音,处理对原音有一定影响",
                                  10,
                                  "_降噪",
                                  nullptr};
} // namespace

VideoDenoise::VideoDenoise(QWidget*) : SoundToolDlg(kDenoise)
{
    setObjectName(QStringLiteral("VideoDenoise"));
}

void VideoDenoise::RunJob(const std::string& src, int value, const std::string& dst)
{
    // The engine function is checked before the call; without it the user gets an error box
    // instead of a job.
    if (Modules().tavEdit_VideoDenoise.Bound())
        Modules().tavEdit_VideoDenoise(src, value, dst);
    else
        ShowError(QStringLiteral("视频编辑模块不可用"));
}
