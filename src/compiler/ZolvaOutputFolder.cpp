#include "compiler/ZolvaOutputFolder.h"

#include <system_error>

#include "platform/Error.h"

namespace tablo {

namespace fs = std::filesystem;

namespace {

fs::path Resolved(const fs::path& path) {
    std::error_code ec;
    fs::path full = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) full = fs::absolute(path).lexically_normal();
    return full;
}

// Whether inner is folder itself or lies inside it, component by component.
bool IsInside(const fs::path& inner, const fs::path& folder) {
    auto f = folder.begin();
    auto i = inner.begin();
    for (; f != folder.end(); ++f, ++i) {
        if (f->empty()) continue;  // the trailing "" of a path ending in a separator
        if (i == inner.end() || *i != *f) return false;
    }
    return true;
}

std::string Utf8(const fs::path& p) {
    const auto u8 = p.u8string();
    return std::string(u8.begin(), u8.end());
}

}  // namespace

void EmptyOutputFolder(const fs::path& folder, const std::vector<fs::path>& sources) {
    const fs::path target = Resolved(folder);
    for (const fs::path& source : sources) {
        if (source.empty()) continue;
        if (IsInside(Resolved(source), target))
            throw TError("Папка \"" + Utf8(folder) + "\" не может быть очищена: в ней находится \"" +
                         Utf8(source) + "\"");
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    if (ec) throw TError("Не удалось очистить папку \"" + Utf8(folder) + "\": " + ec.message());
    fs::create_directories(folder, ec);
    if (ec) throw TError("Не удалось создать папку \"" + Utf8(folder) + "\": " + ec.message());
}

}  // namespace tablo
