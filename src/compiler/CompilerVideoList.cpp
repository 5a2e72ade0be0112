/*
 * Builds the video list over one flat folder, and the constructor always loads Video.nfo. A name
 * is the transliterated title, "_", four base-36 digits of the path's CRC-16 and the file's own
 * extension, so CopyAll copies each video under its device name alone.
 */
#include "compiler/CompilerVideoList.h"

#include "compiler/SmartDir.h"
#include "platform/Crc.h"
#include "platform/Paths.h"
#include "routedata/StringFuncs.h"

namespace tablo {

TCompilerVideoList::TCompilerVideoList(const std::string& root) : TCompilerFileList(root, "Video.nfo") { LoadCache(); }

std::string TCompilerVideoList::NewDeviceName(const TMediaFileInfo& entry) {
    // No NameTaken loop runs here, so the name depends only on the entry's path.
    return DeviceFileName(FileTitle(entry.path)) + "_" + Base36(Crc16Cms(entry.path), 4, true) +
           ExtractFileExt(entry.path);
}

bool TCompilerVideoList::IsGeneratedName(const TMediaFileInfo& entry) const {
    // The expected title length is the title's length in the path, passed together with the "_"
    // separator and the extension.
    return IsMediaDeviceName(entry.deviceName, FileTitle(entry.path).size(), "_", ExtractFileExt(entry.path));
}

void TCompilerVideoList::Scan() {
    std::vector<std::string> files, videos;
    ListFolder(root_, &files, nullptr);
    for (const auto& f : files)
        if (ExtractFileExt(f) != ".nfo") videos.push_back(f);
    AddAll(videos);
    SaveCache();
}

std::string TCompilerVideoList::DeviceName(const std::string& fullPath) {
    const TMediaFileInfo* entry = AddNamed(fullPath);
    return entry ? entry->deviceName : std::string();
}

std::vector<std::string> TCompilerVideoList::CopyAll(TSmartDir& smartDir, const std::string& targetFolder) {
    return CopyEach(smartDir, targetFolder, [](const TMediaFileInfo& e) { return e.deviceName; });
}

}  // namespace tablo
