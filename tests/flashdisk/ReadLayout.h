#pragma once
// One layout's reader run on a folder, and the findings a test looks for.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "flashdisk/DiskReading.h"

namespace tablo::test {

struct TReadLayout {
    TFlashDisk disk;
    std::vector<TDiskFinding> findings;

    // The errors, one "file: what (where)" each, for a failure message.
    std::string Errors() const {
        std::string text;
        for (const auto& f : findings)
            if (f.level == TFindingLevel::Error) text += f.file + ": " + f.what + " (" + f.where + ")\n";
        return text;
    }
    // Whether an error of file says what (a part of its text) and, when given, where.
    bool HasError(const std::string& file, const std::string& what, const std::string& where = {}) const {
        return std::any_of(findings.begin(), findings.end(), [&](const TDiskFinding& f) {
            return f.level == TFindingLevel::Error && f.file == file && f.what.find(what) != std::string::npos &&
                   (where.empty() || f.where == where);
        });
    }
};

inline TReadLayout ReadLayout(void (*reader)(TDiskReading&), const std::filesystem::path& root,
                              const DeviceProfile& profile) {
    TReadLayout result;
    result.disk.root = root;
    result.disk.profile = profile;
    TDiskReading reading(result.disk, result.findings);
    reader(reading);
    return result;
}

}  // namespace tablo::test
