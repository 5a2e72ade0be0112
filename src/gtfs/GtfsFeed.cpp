#include "gtfs/GtfsFeed.h"

#include "platform/Error.h"

namespace tablo {

TGtfsFeed TGtfsFeed::Load(const std::filesystem::path& zipOrFolder, const std::vector<std::string>& onlyRoutes) {
    throw TError("Импорт GTFS ещё не готов");
}

TGtfsFeed TGtfsFeed::FromTables(const std::vector<TTable>& tables, const std::string& name,
                                const std::vector<std::string>& onlyRoutes) {
    throw TError("Импорт GTFS ещё не готов");
}

int TGtfsFeed::FindRoute(const std::string& shortName) const {
    for (size_t i = 0; i < routes_.size(); ++i)
        if (routes_[i].shortName == shortName) return static_cast<int>(i);
    return -1;
}

}  // namespace tablo
