/*
 * Builds the sound list over a work folder. The constructor may load Sounds.inf, Scan walks the
 * folder tree for files with the list's extension and rewrites the cache, DeviceName answers
 * playlist look-ups through a per-run map, and CopyAll copies each sound under its device name
 * plus the extension. Names are generated here and checked against the same shape when the cache
 * is read.
 */
#include "compiler/CompilerSoundList.h"

#include "compiler/SmartDir.h"
#include "platform/Crc.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "routedata/StringFuncs.h"

namespace tablo {

TCompilerSoundList::TCompilerSoundList(const std::string& root, bool loadCache, std::string extension)
    : TCompilerFileList(root, "Sounds.inf"), extension_(std::move(extension)) {
    if (loadCache) LoadCache();
}

std::string TCompilerSoundList::NewDeviceName(const TMediaFileInfo& entry) {
    // The title is cut to four characters or padded with '_', then four base-36 digits of the
    // path's CRC-16 are added. While the name is taken, the suffix is incremented, and a longer
    // suffix shortens the title part so the name stays eight characters.
    std::string name = DeviceFileName(FileTitle(entry.path)).substr(0, 4);
    while (name.size() < 4) name += '_';
    std::string suffix = Base36(Crc16Cms(entry.path), 4, true);
    name += suffix;
    while (NameTaken(name)) {
        suffix = Base36Increment(suffix);
        name = name.substr(0, suffix.size() < 8 ? 8 - suffix.size() : 0) + suffix;
    }
    return name;
}

bool TCompilerSoundList::IsGeneratedName(const TMediaFileInfo& entry) const {
    // Four characters of the title (a suffix carried to five digits takes the fourth) and four digits.
    return IsMediaDeviceName(entry.deviceName, 4, "", "");
}

// A folder's own files come before those of its subfolders, each in ListFolder's order. The
// extension is compared without regard to case.
void TCompilerSoundList::Collect(const std::string& folder, std::vector<std::string>& out) const {
    std::vector<std::string> files, folders;
    ListFolder(folder, &files, &folders);
    const std::string ext = "." + extension_;
    for (const auto& f : files)
        if (SameTextNoCase(ExtractFileExt(f), ext)) out.push_back(f);
    for (const auto& d : folders) Collect(d, out);
}

void TCompilerSoundList::Scan() {
    std::vector<std::string> files;
    Collect(root_, files);
    AddAll(files);
    SaveCache();
}

// Results are kept by full path, so repeated look-ups skip AddNamed and its file-system query. A
// missing file is not kept and is looked up again each time.
std::string TCompilerSoundList::DeviceName(const std::string& fullPath) {
    // A compilation asks for the same few sounds at every stop; the answer holds for the whole run.
    if (auto known = named_.find(fullPath); known != named_.end()) return known->second;
    const TMediaFileInfo* entry = AddNamed(fullPath);
    if (!entry) return {};
    // The cached device name has no extension; it is added here and in CopyAll.
    std::string name = entry->deviceName + "." + extension_;
    named_.emplace(fullPath, name);
    return name;
}

std::vector<std::string> TCompilerSoundList::CopyAll(TSmartDir& smartDir, const std::string& targetFolder) {
    return CopyEach(smartDir, targetFolder,
                    [this](const TMediaFileInfo& e) { return e.deviceName + "." + extension_; });
}

}  // namespace tablo
