// The message database reader (messages.db).
#include "FuzzSupport.h"
#include "platform/Paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tablo;
    const auto file = fuzz::WriteInput("messages.db", fuzz::Bytes(data, size));
    fuzz::Load([&] {
        TMessageDB db;
        // The native path is passed in its stored form; an input the reader refuses ends as a
        // TError inside Load.
        db.Load(StoredPath(file), NullReporter());
    });
    return 0;
}
