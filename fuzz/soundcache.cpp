// The sound list's cache of device names (Sounds.inf in the work folder). The folder holds one sound, so
// that entries may name an existing file.
#include "FuzzSupport.h"
#include "compiler/CompilerSoundList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tablo;
    static const std::string folder = fuzz::FolderWithFile("work", "a.mp3", "ID3");
    fuzz::WriteInput("work/Sounds.inf", fuzz::Bytes(data, size));
    fuzz::Load([&] {
        TCompilerSoundList list(folder, true);
        list.DeviceName(folder + "\\a.mp3");
        list.CacheBytes();
    });
    return 0;
}
