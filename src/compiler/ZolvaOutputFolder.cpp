#include "compiler/ZolvaOutputFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/Error.h"
#include "platform/FileUtil.h"
#include "platform/FolderListing.h"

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
    // Only the link itself goes when one stands in the folder's place: what it leads to is not emptied.
    std::error_code linkEc;
    const fs::path target =
        fs::is_symlink(folder, linkEc) ? Resolved(folder.parent_path()) / folder.filename() : Resolved(folder);
    for (const fs::path& source : sources) {
        if (source.empty()) continue;
        if (IsInside(Resolved(source), target))
            throw TError("Папка \"" + Utf8(folder) + "\" не может быть очищена: в ней находится \"" + Utf8(source) +
                         "\"");
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    if (ec) throw TError("Не удалось очистить папку \"" + Utf8(folder) + "\": " + ec.message());
    fs::create_directories(folder, ec);
    if (ec) throw TError("Не удалось создать папку \"" + Utf8(folder) + "\": " + ec.message());
}

TDiskSpace DiskSpaceOf(const fs::path& folder) {
    struct statvfs st {};
    if (::statvfs(folder.c_str(), &st) != 0)
        throw TError("Не удалось узнать свободное место на диске " + PathForMessage(folder) + ": " +
                     std::strerror(errno));
    const uintmax_t block = st.f_frsize ? st.f_frsize : st.f_bsize;
    return {uintmax_t(st.f_bavail) * block, block ? block : 4096};
}

namespace {

// The bytes that deleting everything in folder gives back to the disk.
uintmax_t HeldBytes(const fs::path& folder) {
    std::error_code ec;
    if (folder.empty() || fs::is_symlink(folder, ec) || !fs::is_directory(folder, ec)) return 0;
    TFolderListing listing;
    if (!listing.List(folder, TTemporaries::Listed)) return 0;
    uintmax_t held = 0;
    for (const TFolderEntry& e : listing.Entries()) {
        struct stat st {};
        if (e.link) continue;  // a link frees nothing of what it leads to
        if (e.type == TEntryType::Folder)
            held += HeldBytes(folder / e.name);
        else if (::fstatat(listing.Fd(), e.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
                 st.st_nlink == 1)
            held += uintmax_t(st.st_blocks) * 512;
    }
    return held;
}

}  // namespace

void CheckOutputSpace(const fs::path& output, const std::vector<TOutputStep>& steps, const TDiskSpaceProbe& probe) {
    const TDiskSpace disk = probe(output);
    const uintmax_t block = std::max<uintmax_t>(disk.block, 1);
    // Bytes taken beyond what the disk held at the start (negative: given back), and the most of it.
    intmax_t taken = 0, most = 0;
    for (const TOutputStep& step : steps) {
        taken -= intmax_t(HeldBytes(step.emptied));
        for (const uintmax_t size : step.files) taken += intmax_t((size + block - 1) / block * block);
        most = std::max(most, taken);
    }
    if (uintmax_t(most) > disk.available)
        throw TError("Недостаточно места на диске: " + PathForMessage(output) + " (нужно " + std::to_string(most) +
                     " байт, свободно " + std::to_string(disk.available) + " байт)");
}

}  // namespace tablo
