#pragma once
// The sound list of a compilation: gives every sound file the compilation uses a device name of eight
// characters (four letters of its name and four base-36 digits of the CRC-16/CMS of its stored path),
// keeps the names stable between compilations through Sounds.inf in the work folder, and copies the
// sounds into the output's Sounds folder under their device names.
#include <string>
#include <unordered_map>
#include <vector>

#include "compiler/CompilerFileList.h"

namespace tablo {

using TSoundFileInfo = TMediaFileInfo;

class TCompilerSoundList : public TCompilerFileList {
public:
    // root: the work folder (stored form); extension without the dot. With loadCache, Sounds.inf is read.
    TCompilerSoundList(const std::string& root, bool loadCache, std::string extension = "mp3");

    // Adds or refreshes every sound file under the root folder (sub-folders included, hidden ones not
    // entered), then writes Sounds.inf.
    void Scan();
    // The device name + "." + extension of a file (full stored path), adding it when it is new; empty
    // when the file does not exist. A name once given is given again for the rest of the list's life
    // (one compilation).
    std::string DeviceName(const std::string& fullPath);
    // Copies every listed sound under the work folder or named by DeviceName to targetFolder + "\" +
    // device name + "." + extension through the smart folder, then saves the smart folder's manifest.
    // Returns the sources that had vanished.
    std::vector<std::string> CopyAll(TSmartDir& smartDir, const std::string& targetFolder);

    const std::string& Extension() const { return extension_; }

protected:
    std::string NewDeviceName(const TMediaFileInfo& entry) override;
    bool IsGeneratedName(const TMediaFileInfo& entry) const override;

private:
    void Collect(const std::string& folder, std::vector<std::string>& out) const;
    std::string extension_;
    std::unordered_map<std::string, std::string> named_;
};

}  // namespace tablo
