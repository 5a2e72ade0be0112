// KML import into an empty stop database (tablo stops import-kml).
#include "FuzzSupport.h"
#include "core/Xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tablo;
    const auto file = fuzz::WriteInput("stops.kml", fuzz::Bytes(data, size));
    fuzz::Load([&] {
        const TXmlDocument doc = TXmlDocument::LoadFile(file);
        TBusStopsDB db(NullReporter());
        db.ImportKmlDocument(doc.Root());
    });
    return 0;
}
