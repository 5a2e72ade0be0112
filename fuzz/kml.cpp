// KML import into an empty stop database (tablo stops import-kml), the same text taken from the
// clipboard by the stop editor, and the database's map file written again, which must be well-formed.
#include <cstdlib>

#include "FuzzSupport.h"
#include "core/Xml.h"
#include "routedata/MapKml.h"
#include "routedata/StopEditing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tablo;
    const auto file = fuzz::WriteInput("stops.kml", fuzz::Bytes(data, size));
    TBusStopsDB db(NullReporter());
    fuzz::Load([&] {
        const TXmlDocument doc = TXmlDocument::LoadFile(file);
        db.ImportKmlDocument(doc.Root());
    });
    fuzz::Load([&] { ParseMapPlacemark(fuzz::Bytes(data, size)); });
    fuzz::Load([&] {
        TBusStopDescription work;
        ReadMapStop(fuzz::Bytes(data, size), work, 0);
    });
    try {
        TXmlDocument::ParseUtf8(StopsKml(db, true));
    } catch (const TError&) {
        std::abort();  // the program's own map file did not parse
    }
    return 0;
}
