// The settings reader (Setup.cfg), with the demo's work folder for the paths.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tablo;
    const TSetup& setup = fuzz::Demo().Setup();
    const auto file = fuzz::WriteInput("Setup.cfg", fuzz::Bytes(data, size));
    fuzz::Load([&] {
        TSetupConfig cfg;
        setup.ReadConfigFile(file, cfg);
    });
    return 0;
}
