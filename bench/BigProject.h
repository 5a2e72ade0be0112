#pragma once
// The big project of the benchmarks: the demo program folder with 200 routes of 2 directions x 40
// stops, each made from the demo's first route (its board scripts and playlists), in one group of
// Big.prj, and announcements of a realistic size (48 KB each) in place of the demo's short sounds.
#include <filesystem>
#include <random>
#include <string>

#include "platform/FileUtil.h"

namespace tablo::bench {

constexpr int kBigRoutes = 200;
constexpr int kBigStopsPerDirection = 40;

// The route file's text with each direction's stops repeated up to count, and a number of its own.
inline std::string BigRoute(std::string text, int number, int count) {
    size_t at = 0;
    while ((at = text.find("<BusStops>", at)) != std::string::npos) {
        const size_t begin = at + 10;
        const size_t end = text.find("</BusStops>", begin);
        const std::string stops = text.substr(begin, end - begin);
        std::string grown;
        size_t from = 0;
        for (int k = 0; k < count;) {
            const size_t close = stops.find("</BusStop>", from);
            if (close == std::string::npos) {
                from = 0;
                continue;
            }
            grown += stops.substr(from, close + 10 - from);
            from = close + 10;
            ++k;
        }
        text.replace(begin, end - begin, grown);
        at = begin + grown.size();
    }
    const size_t numberAt = text.find("number=\"") + 8;
    text.replace(numberAt, text.find('"', numberAt) - numberAt, std::to_string(number));
    return text;
}

// Copies the demo into root (anew) and adds the big project; returns the project file.
inline std::filesystem::path MakeBigProject(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    fs::remove_all(root);
    fs::copy(fs::path(TABLO_SOURCE_DIR) / "data" / "demo", root, fs::copy_options::recursive);
    const fs::path work = root / "WorkDir";
    std::mt19937 random(7);
    for (const auto& e : fs::recursive_directory_iterator(work / "Sounds")) {
        if (!e.is_regular_file()) continue;
        std::string bytes(48 * 1024, '\0');
        for (auto& c : bytes) c = static_cast<char>(random());
        WriteFileAtomic(e.path(), bytes, TDurability::Generated);
    }
    const std::string route = ReadFileBytes(work / "Route1.bus");
    std::string prj = "Big\r\n";
    for (int r = 1; r <= kBigRoutes; ++r) {
        const std::string name = "Big" + std::to_string(r) + ".bus";
        WriteFileAtomic(work / name, BigRoute(route, r, kBigStopsPerDirection), TDurability::Generated);
        prj += "- .\\" + name + "\r\n";
    }
    WriteFileAtomic(work / "Big.prj", prj);
    return work / "Big.prj";
}

}  // namespace tablo::bench
