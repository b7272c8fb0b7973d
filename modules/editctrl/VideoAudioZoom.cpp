/*
 * Sets up the shared sound dialog for changing a recording's volume and, when the dialog runs its
 * job, passes the source, the chosen value and the target to the video editing module.
 */
#include "VideoAudioZoom.h"

#include "ModuleFacade.h"

namespace {
// The values are matched to the fields of SoundToolDlg::Kind by position, so they must keep its
// order.
const SoundToolDlg::Kind kVolume{VideoAudioZoom::kTemplateId,
                                 "视频扩音",
                                 false,
                                 "开始扩音",
                                 "视频源(mp4)：\t",
                                 "视频源(mp4):\t",
                                 250,
                                 "放大倍数:%3d%% ",
                                 QRect(10, 55, 100, 20),
                                 QRect(105, 55, 200, 20),
                                 1,
                                 50,
                                 10,
                                 10,
                                 "重要提示:声音已很大的视频请不要再放大,否则会造成噪音",
                                 15,
                                 "_扩音",
                                 "视频扩音已完成"};
} // namespace

VideoAudioZoom::VideoAudioZoom(QWidget*) : SoundToolDlg(kVolume)
{
    setObjectName(QStringLiteral("VideoAudioZoom"));
}

void VideoAudioZoom::RunJob(const std::string& src, int value, const std::string& dst)
{
    // An unbound function is not called; ShowError reports it instead.
    if (Modules().tavEdit_VideoAudioZoom.Bound())
        Modules().tavEdit_VideoAudioZoom(src, value, dst);
    else
        ShowError(QStringLiteral("视频编辑模块不可用"));
}
