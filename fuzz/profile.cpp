// The device profile reader (Tablo.ini).
#include "FuzzSupport.h"
#include "core/DeviceProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tablo;
    const auto file = fuzz::WriteInput("Tablo.ini", fuzz::Bytes(data, size));
    fuzz::Load([&] {
        DeviceProfile profile;
        // The second argument is left empty and reports go nowhere; only a thrown TError is caught
        // by Load.
        profile.Load(file, {}, NullReporter());
    });
    return 0;
}
