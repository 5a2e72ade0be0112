#pragma once
// The state of one reading of a flash disk: the root, the profile of its boards, the disk being filled
// and the findings so far. Every layout's reader works through it.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flashdisk/FlashDisk.h"

namespace tablo {

class TDiskReading {
public:
    TDiskReading(TFlashDisk& disk, std::vector<TDiskFinding>& findings) : disk_(disk), findings_(findings) {}

    TFlashDisk& Disk() { return disk_; }
    const DeviceProfile& Profile() const { return disk_.profile; }

    void Error(std::string file, std::string what, std::string where = {}, TDiskPlace place = {});
    void Warning(std::string file, std::string what, std::string where = {}, TDiskPlace place = {});

    // The full path of a file named relative to the root ("/" between folders, UTF-8).
    std::filesystem::path PathOf(const std::string& relative) const;
    bool Exists(const std::string& relative) const;
    // The bytes of a file under the root. A file that is missing, unreadable or longer than maxBytes is
    // reported as an error of that file (with the given place) and gives nothing.
    std::optional<std::string> Read(const std::string& relative, TDiskPlace place = {},
                                    size_t maxBytes = static_cast<size_t>(64) << 20);
    // The payload of a file that is one framed block (length, payload, CRC-16/UMTS). A file that is
    // missing or whose length or CRC is wrong is reported and gives nothing.
    std::optional<std::string> ReadFramed(const std::string& relative, TDiskPlace place = {});

private:
    TFlashDisk& disk_;
    std::vector<TDiskFinding>& findings_;
};

// Why the bytes are no framed block (a length that disagrees with the file, a wrong CRC), or empty. UTF-8.
std::string FramedBlockProblem(std::string_view block);

// The readers of the layouts. Each fills the disk's groups (and fonts) and reports what it finds.
void ReadFullSet(TDiskReading& reading);
void ReadTableSet(TDiskReading& reading);
void ReadRouteFiles(TDiskReading& reading);
void ReadPanelEvents(TDiskReading& reading);

}  // namespace tablo
