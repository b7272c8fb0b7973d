#include "EditJob.h"

#include <filesystem>
#include <system_error>

#include "PathUtil.h"

namespace fs = std::filesystem;

PendingOutput::PendingOutput(std::string dst) : dst_(std::move(dst))
{
    const fs::path p(dst_);
    temp_ = (p.parent_path() / (".tav-" + NewGuidStringA() + p.extension().string())).string();
}

PendingOutput::~PendingOutput()
{
    if (!committed_) {
        std::error_code ec;
        fs::remove(temp_, ec);
    }
}

bool PendingOutput::Commit()
{
    std::error_code ec;
    if (!fs::is_regular_file(temp_, ec) || fs::file_size(temp_, ec) == 0 || ec)
        return false;
    fs::rename(temp_, dst_, ec);
    committed_ = !ec;
    return committed_;
}
