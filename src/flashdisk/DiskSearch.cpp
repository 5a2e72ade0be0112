/*
 * Walks the groups and their routes in disk order and returns the first route whose title matches.
 * A match is either the number-and-name title cut to the record's width or the route's file stem.
 * Both sides are trimmed on the right and upper-cased before comparing.
 */
#include "flashdisk/DiskSearch.h"

#include <string>

#include "platform/Text.h"

namespace tablo {

namespace {

// Number and name as a route record holds them.
constexpr size_t kRecordTitle = 20;

std::string Key(std::string_view text) { return UpperCase(TrimRight(text)); }

}  // namespace

std::optional<std::pair<int, int>> FindRouteOnDisk(const TFlashDisk& disk, std::string_view number,
                                                   std::string_view name, std::string_view fileStem) {
    std::string title = std::string(number) + "-" + std::string(name);
    // Cut like the record: number "12" with a 30-character name keeps only the first 20 characters
    // of "12-" plus the name.
    if (title.size() > kRecordTitle) title.resize(kRecordTitle);
    const std::string wanted = Key(title);
    const std::string stem = Key(fileStem);
    for (size_t g = 0; g < disk.groups.size(); ++g) {
        const auto& routes = disk.groups[g].routes;
        for (size_t r = 0; r < routes.size(); ++r) {
            const std::string have = Key(routes[r].title);
            // An empty stem is skipped so that it cannot match a route whose title is blank.
            if (have == wanted || (!stem.empty() && have == stem))
                return std::pair{static_cast<int>(g), static_cast<int>(r)};
        }
    }
    return std::nullopt;
}

}  // namespace tablo
