#include "FontMapping.h"

#include <QFont>
#include <QStringList>

void MapWindowsFonts()
{
    const QStringList cjk = {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")};
    for (const char* name : {"宋体", "SimSun", "新宋体", "仿宋", "FangSong", "微软雅黑", "Microsoft YaHei", "黑体",
                             "SimHei", "楷体", "MS Shell Dlg", "MS Shell Dlg 2", "Tahoma", "Arial"})
        QFont::insertSubstitutions(QString::fromUtf8(name), cjk);
}
