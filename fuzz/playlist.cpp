// The video playlist reader (.pls).
#include "FuzzSupport.h"
#include "routedata/VideoPlaylist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tablo;
    const auto file = fuzz::WriteInput("video.pls", fuzz::Bytes(data, size));
    fuzz::Load([&] {
        TVideoPlayList list;
        list.LoadFile(file);
        // TextForm runs after loading so that whatever the reader parsed is also turned back into
        // text.
        list.TextForm();
    });
    return 0;
}
