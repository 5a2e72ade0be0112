// BDF fonts: the parser, then the import into an LED font (tablo font import-bdf).
#include "FuzzSupport.h"
#include "fonts/BdfImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tablo;
    fuzz::Load([&] {
        const TBdfFont bdf = ParseBdf(fuzz::Bytes(data, size), "fuzz.bdf");
        TBdfImportOptions options;
        options.name = "fuzz";
        ImportBdf(bdf, options, NullReporter());
        options.variableWidth = true;
        options.height = 16;
        ImportBdf(bdf, options, NullReporter());
    });
    return 0;
}
