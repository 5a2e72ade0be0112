// The LED font reader (.fnt).
#include "FuzzSupport.h"
#include "fonts/MyFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tablo;
    const auto file = fuzz::WriteInput("Font.fnt", fuzz::Bytes(data, size));
    fuzz::Load([&] {
        const TMyFont font = TMyFont::CreateFromFile(file);
        // Truncated and Count are called only to read the loaded font; their results are dropped,
        // so only crashes and other exceptions matter.
        font.Truncated();
        font.Count();
    });
    return 0;
}
