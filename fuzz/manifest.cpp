// The smart folder's change manifest (.nfo), read when the folder becomes the current one. The folder
// holds one file, so that entries may name an existing file.
#include "FuzzSupport.h"
#include "compiler/SmartDir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tablo;
    static const std::string folder = fuzz::FolderWithFile("out", "Dir.inf", "1");
    fuzz::WriteInput("out/.nfo", fuzz::Bytes(data, size));
    fuzz::Load([&] {
        TSmartDir dir;
        dir.SwitchTo(folder);
        dir.ManifestBytes();
    });
    return 0;
}
