// The smart folder's records of written files kept in the user's cache folder. The records are read as
// they are, and once more with a correct hash trailer appended, so that the mutations reach the reader
// behind the hash check.
#include "platform/FileRecords.h"
#include "FuzzSupport.h"
#include "platform/Hash.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tablo;
    const std::string_view bytes = fuzz::Bytes(data, size);
    std::map<std::string, TFileRecord> records;
    TFileRecords::Parse(bytes, "/f", records);
    std::string sealed(bytes);
    const THash128 hash = Hash128(bytes);
    sealed.append(hash.begin(), hash.end());
    if (TFileRecords::Parse(sealed, "/f", records)) TFileRecords::Bytes("/f", records);
    return 0;
}
