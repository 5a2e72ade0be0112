#include "gtfs/GtfsImport.h"

#include "gtfs/GtfsFeed.h"
#include "platform/Error.h"
#include "platform/Text.h"

namespace tablo {

TGtfsImportResult ImportGtfs(const TGtfsFeed& feed, TBusStopsDB& db, const std::filesystem::path& workDir,
                             const TGtfsImportOptions& options) {
    throw TError("Импорт GTFS ещё не готов");
}

std::string GtfsGroupName(const TGtfsFeed& feed) {
    return feed.AgencyName().empty() ? std::string("GTFS") : feed.AgencyName();
}

void AddGtfsRoutesToProject(const TGtfsImportResult& result, const std::string& groupName,
                            const std::filesystem::path& projectFile, const TSetup& setup, TReporter& reporter) {
    throw TError("Импорт GTFS ещё не готов");
}

}  // namespace tablo
