#pragma once
// Reading and checking a compiled flash-disk folder as the controller will meet it.
#include <filesystem>
#include <string>
#include <vector>

#include "flashdisk/FlashDisk.h"

namespace tablo {

// Reads the disk in dir (any layout Tablo writes) against the boards of profile. Problems found on the
// way are appended to findings; the disk holds whatever could be read.
TFlashDisk ReadFlashDisk(const std::filesystem::path& dir, const DeviceProfile& profile,
                         std::vector<TDiskFinding>& findings);

struct TVerifyReport {
    TFlashDisk disk;
    std::vector<TDiskFinding> findings;  // errors and warnings in the order found
    int files = 0;                       // the files the disk holds

    int Errors() const;
    int Warnings() const;
    // No errors, and with strict no warnings either.
    bool Passed(bool strict) const;
};

// Reads the disk and checks everything on it: every file a record, event file, table or manifest
// names, framed blocks, archives, manifests, board programs, fonts, sounds, sizes, and the zones.
// Raises TError only when dir is no folder.
TVerifyReport VerifyFlashDisk(const std::filesystem::path& dir, const DeviceProfile& profile);

}  // namespace tablo
