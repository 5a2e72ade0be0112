#pragma once
// A strong content hash: BLAKE2b (RFC 7693) without a key, with a digest of 16 bytes (128 bits), for
// telling contents apart where a 32-bit checksum could be fooled (records kept between runs).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tablo {

using THash128 = std::array<uint8_t, 16>;

class THasher {
public:
    THasher();
    void Add(std::string_view bytes);
    // A number as 8 bytes, little-endian: lengths put before variable parts keep the input unambiguous.
    void AddU64(uint64_t value);
    // The digest of everything added; the hasher is not used afterwards.
    THash128 Finish();

private:
    void Compress(const uint8_t* block, bool last);

    std::array<uint64_t, 8> h_{};
    std::array<uint8_t, 128> buffer_{};
    size_t filled_ = 0;
    uint64_t count_ = 0;  // bytes compressed so far (fewer than 2^64 are ever hashed)
};

THash128 Hash128(std::string_view bytes);
// The digest as 32 lower-case hexadecimal digits.
std::string HexOf(const THash128& hash);

}  // namespace tablo
