// The video list's cache of device names (Video.nfo in the video folder). The folder holds one video,
// so that entries may name an existing file.
#include "FuzzSupport.h"
#include "compiler/CompilerVideoList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tablo;
    static const std::string folder = fuzz::FolderWithFile("video", "a.avi", "RIFF");
    fuzz::WriteInput("video/Video.nfo", fuzz::Bytes(data, size));
    fuzz::Load([&] {
        TCompilerVideoList list(folder);
        list.DeviceName(folder + "\\a.avi");
        list.CacheBytes();
    });
    return 0;
}
