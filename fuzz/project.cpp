// The project reader (.prj).
#include "routedata/Project.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tablo;
    // The demo's settings are made once per process and shared by all inputs; each input is a
    // freshly written project file.
    const TSetup& setup = fuzz::Demo().Setup();
    const auto file = fuzz::WriteInput("Demo.prj", fuzz::Bytes(data, size));
    fuzz::Load([&] {
        TProject project;
        project.Load(file, setup, NullReporter());
    });
    return 0;
}
