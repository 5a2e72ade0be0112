// The GTFS feed reader and the import: the input holds stops.txt, routes.txt, trips.txt and
// stop_times.txt in that order, separated by form feeds; an input that begins as a zip archive is read as
// one. A feed that loads is imported into an empty stop database and a folder of its own.
#include "FuzzSupport.h"
#include "gtfs/GtfsFeed.h"
#include "gtfs/GtfsImport.h"
#include "platform/Paths.h"
#include "routedata/BusStopsDB.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tablo;
    const std::string_view input = fuzz::Bytes(data, size);
    fuzz::Load([&] {
        TGtfsFeed feed;
        if (input.starts_with("PK")) {
            feed = TGtfsFeed::Load(fuzz::WriteInput("feed.zip", input));
        } else {
            std::vector<TGtfsFeed::TTable> tables;
            size_t at = 0;
            for (const char* file : {"stops.txt", "routes.txt", "trips.txt", "stop_times.txt"}) {
                if (at > input.size()) break;
                const size_t end = std::min(input.find('\f', at), input.size());
                tables.push_back({file, std::string(input.substr(at, end - at))});
                at = end + 1;
            }
            feed = TGtfsFeed::FromTables(tables, "feed");
        }
        const auto folder = fuzz::WorkFolder() / "gtfs";
        std::filesystem::create_directories(folder);
        TBusStopsDB db(NullReporter());
        db.Open(StoredPath(folder / "BusStops.db"), false);
        TGtfsImportOptions options;
        options.overwrite = true;
        ImportGtfs(feed, db, folder, options);
    });
    return 0;
}
