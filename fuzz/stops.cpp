// The stop database reader (BusStops.db, Merge.db).
#include "FuzzSupport.h"
#include "platform/Paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tablo;
    const auto file = fuzz::WriteInput("BusStops.db", fuzz::Bytes(data, size));
    fuzz::Load([&] {
        TBusStopsDB db(NullReporter());
        // The database is made anew for every input, so nothing loaded from one damaged file
        // carries over to the next.
        db.Load(StoredPath(file));
    });
    return 0;
}
