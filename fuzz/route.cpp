// The route reader (.bus) against a fresh copy of the demo's stop database (a route adds points to
// the stops it uses).
#include "routedata/Route.h"
#include "FuzzSupport.h"
#include "platform/Paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tablo;
    static const std::string stops = StoredPath(fuzz::Demo().ProgramDirNative() / "WorkDir" / "BusStops.db");
    const auto file = fuzz::WriteInput("Route.bus", fuzz::Bytes(data, size));
    fuzz::Load([&] {
        TBusStopsDB db(NullReporter());
        db.Load(stops);
        TRoute route;
        route.Load(file, &db, NullReporter());
    });
    return 0;
}
