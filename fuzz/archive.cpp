// Flash-disk archives (tablo unpack). The first byte chooses a compressed (odd) or a stored archive.
// The archive is read as it is, and once more with a correct CRC trailer appended, so that the
// mutations reach the reader behind the CRC check.
#include "compiler/Archive.h"
#include "FuzzSupport.h"
#include "platform/Crc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tablo;
    if (size == 0) return 0;
    const bool compressed = data[0] & 1;
    const std::string_view body = fuzz::Bytes(data + 1, size - 1);
    fuzz::Load([&] { ReadArchive(body, compressed, "fuzz.lzw"); });
    std::string sealed(body);
    const uint32_t crc = Crc32(body, 0xFFFFFFFFu);
    for (int i = 0; i < 4; ++i) sealed.push_back(static_cast<char>(crc >> (8 * i)));
    fuzz::Load([&] {
        const auto entries = ReadArchive(sealed, compressed, "fuzz.lzw");
        std::vector<std::pair<std::string_view, std::string_view>> files;
        for (const auto& e : entries) files.emplace_back(e.name, e.data);
        ArchiveHolds(sealed, compressed, files);
    });
    return 0;
}
