// The board script reader (.prg) with the demo's profile and font library.
#include "FuzzSupport.h"
#include "scripts/ScriptFile.h"
#include "scripts/StrTree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tablo;
    TStartup& demo = fuzz::Demo();
    const auto file = fuzz::WriteInput("stop.prg", fuzz::Bytes(data, size));
    fuzz::Load([&] {
        TStrTree tree(demo.Profile());
        LoadScriptFile(tree, file, true, demo.Fonts(), NullReporter());
    });
    return 0;
}
