#pragma once
// The video list of a compilation: every video of the video folder gets the device name made of its
// transliterated name, "_", four base-36 digits of the CRC-16/CMS of its stored path and its own
// extension; Video.nfo in the video folder keeps names, dates and CRCs between compilations.
#include <string>
#include <vector>

#include "compiler/CompilerFileList.h"

namespace tablo {

using TVideoFileInfo = TMediaFileInfo;

class TCompilerVideoList : public TCompilerFileList {
public:
    // root: the video folder (stored form). Video.nfo is always read.
    explicit TCompilerVideoList(const std::string& root);

    // Adds or refreshes every file directly in the video folder (not ".nfo" files), then writes
    // Video.nfo.
    void Scan();
    // The device name (with its extension) of a file (full stored path), adding it when it is new; empty
    // when the file does not exist.
    std::string DeviceName(const std::string& fullPath);
    // Copies every video of the video folder or named by DeviceName to targetFolder + "\" + device name
    // through the smart folder, then saves the smart folder's manifest. Returns the sources that had
    // vanished.
    std::vector<std::string> CopyAll(TSmartDir& smartDir, const std::string& targetFolder);

protected:
    std::string NewDeviceName(const TMediaFileInfo& entry) override;
    bool IsGeneratedName(const TMediaFileInfo& entry) const override;
};

}  // namespace tablo
