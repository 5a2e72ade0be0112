#include "flashdisk/DiskReading.h"

#include <system_error>
#include <utility>

#include "platform/Error.h"
#include "platform/FileUtil.h"

namespace tablo {

namespace fs = std::filesystem;

void TDiskReading::Error(std::string file, std::string what, std::string where, TDiskPlace place) {
    findings_.push_back({TFindingLevel::Error, std::move(file), std::move(what), std::move(where), place});
}

void TDiskReading::Warning(std::string file, std::string what, std::string where, TDiskPlace place) {
    findings_.push_back({TFindingLevel::Warning, std::move(file), std::move(what), std::move(where), place});
}

fs::path TDiskReading::PathOf(const std::string& relative) const {
    return disk_.root / fs::path(std::u8string(relative.begin(), relative.end()));
}

bool TDiskReading::Exists(const std::string& relative) const {
    std::error_code ec;
    return fs::is_regular_file(PathOf(relative), ec);
}

std::optional<std::string> TDiskReading::Read(const std::string& relative, TDiskPlace place, size_t maxBytes) {
    const fs::path path = PathOf(relative);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        Error(relative, "файл не найден", {}, place);
        return std::nullopt;
    }
    const auto size = fs::file_size(path, ec);
    if (ec) {
        Error(relative, "файл не читается", {}, place);
        return std::nullopt;
    }
    if (size > maxBytes) {
        Error(relative, "файл слишком велик (" + std::to_string(size) + " байт)", {}, place);
        return std::nullopt;
    }
    try {
        return ReadFileBytes(path);
    } catch (const TError&) {
        Error(relative, "файл не читается", {}, place);
        return std::nullopt;
    }
}

}  // namespace tablo
