/*
 * Computes the BLAKE2b digest of 16 bytes incrementally. The constructor sets the state from kIv
 * and the parameter word. Add buffers input in 128-byte blocks and compresses every block but the
 * last. Finish zero-pads that last block, compresses it with the final flag, and takes 16 bytes of
 * the state. count_ is the running byte total mixed into each compression; Finish changes the
 * state, so a hasher yields one digest.
 */
#include "platform/Hash.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tablo {
namespace {

constexpr std::array<uint64_t, 8> kIv = {0x6A09E667F3BCC908ULL, 0xBB67AE8584CAA73BULL, 0x3C6EF372FE94F82BULL,
                                         0xA54FF53A5F1D36F1ULL, 0x510E527FADE682D1ULL, 0x9B05688C2B3E6C1FULL,
                                         0x1F83D9ABFB41BD6BULL, 0x5BE0CD19137E2179ULL};

// Each of the 12 rows gives the order in which the 16 message words enter one round of Compress.
constexpr uint8_t kSigma[12][16] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
    {11, 8, 12, 0, 5, 2, 15, 13, 10, 14, 3, 6, 7, 1, 9, 4}, {7, 9, 3, 1, 13, 12, 11, 14, 2, 6, 5, 10, 4, 0, 15, 8},
    {9, 0, 5, 7, 2, 4, 10, 15, 14, 1, 11, 12, 6, 8, 3, 13}, {2, 12, 6, 10, 0, 11, 8, 3, 4, 13, 7, 5, 15, 14, 1, 9},
    {12, 5, 1, 15, 14, 13, 4, 10, 0, 7, 6, 3, 9, 2, 8, 11}, {13, 11, 7, 14, 12, 1, 3, 9, 5, 0, 15, 4, 8, 6, 2, 10},
    {6, 15, 14, 9, 11, 3, 0, 8, 12, 2, 13, 7, 1, 4, 10, 5}, {10, 2, 8, 4, 7, 6, 1, 5, 15, 11, 9, 14, 3, 12, 13, 0},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3}};

constexpr size_t kDigestSize = 16;

// n is only ever 16, 24, 32 or 63 here, so neither shift is by 64.
inline uint64_t Rotr(uint64_t x, int n) { return (x >> n) | (x << (64 - n)); }

// Reads 8 bytes as a little-endian number, for hosts where the memcpy in Compress would give the
// other byte order.
inline uint64_t Load64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

THasher::THasher() : h_(kIv) {
    // Parameter block: digest length, no key, fan-out 1, depth 1.
    h_[0] ^= 0x01010000ULL ^ kDigestSize;
}

void THasher::Compress(const uint8_t* block, bool last) {
    uint64_t m[16];
    // On little-endian hosts the copied bytes already are the little-endian words wanted.
    std::memcpy(m, block, sizeof m);
    if constexpr (std::endian::native != std::endian::little)
        for (int i = 0; i < 16; ++i) m[i] = Load64(block + 8 * i);
    uint64_t v0 = h_[0], v1 = h_[1], v2 = h_[2], v3 = h_[3], v4 = h_[4], v5 = h_[5], v6 = h_[6], v7 = h_[7];
    uint64_t v8 = kIv[0], v9 = kIv[1], v10 = kIv[2], v11 = kIv[3];
    uint64_t v12 = kIv[4] ^ count_;  // the high word of the 128-bit counter stays 0
    uint64_t v13 = kIv[5];
    // Inverting this word marks the final block, so the same bytes compressed as last or not last
    // give different states.
    uint64_t v14 = last ? ~kIv[6] : kIv[6];
    uint64_t v15 = kIv[7];
#define TABLO_G(a, b, c, d, x, y) \
    a = a + b + m[x];             \
    d = Rotr(d ^ a, 32);          \
    c = c + d;                    \
    b = Rotr(b ^ c, 24);          \
    a = a + b + m[y];             \
    d = Rotr(d ^ a, 16);          \
    c = c + d;                    \
    b = Rotr(b ^ c, 63);
#pragma GCC unroll 12
    for (const auto& s : kSigma) {
        TABLO_G(v0, v4, v8, v12, s[0], s[1])
        TABLO_G(v1, v5, v9, v13, s[2], s[3])
        TABLO_G(v2, v6, v10, v14, s[4], s[5])
        TABLO_G(v3, v7, v11, v15, s[6], s[7])
        TABLO_G(v0, v5, v10, v15, s[8], s[9])
        TABLO_G(v1, v6, v11, v12, s[10], s[11])
        TABLO_G(v2, v7, v8, v13, s[12], s[13])
        TABLO_G(v3, v4, v9, v14, s[14], s[15])
    }
#undef TABLO_G
    // The new state folds both halves of the working vector into the old one.
    h_[0] ^= v0 ^ v8;
    h_[1] ^= v1 ^ v9;
    h_[2] ^= v2 ^ v10;
    h_[3] ^= v3 ^ v11;
    h_[4] ^= v4 ^ v12;
    h_[5] ^= v5 ^ v13;
    h_[6] ^= v6 ^ v14;
    h_[7] ^= v7 ^ v15;
}

void THasher::Add(std::string_view bytes) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t n = bytes.size();
    // A full buffer is compressed only when more input follows: the last block is marked as such.
    while (n > 0) {
        // A full buffer is compressed only here, once more bytes have come, so Finish always has a
        // block to flag. For example, exactly 128 bytes added stay buffered, and Finish compresses
        // them with count_ 128.
        if (filled_ == buffer_.size()) {
            count_ += buffer_.size();
            Compress(buffer_.data(), false);
            filled_ = 0;
        }
        if (filled_ == 0) {
            // With an empty buffer, whole blocks are compressed straight from the input while
            // strictly more than 128 bytes remain, so the final block still goes through the
            // buffer. For example, 300 bytes give two direct blocks and 44 bytes copied.
            while (n > buffer_.size()) {
                count_ += buffer_.size();
                Compress(p, false);
                p += buffer_.size();
                n -= buffer_.size();
            }
        }
        const size_t take = std::min(n, buffer_.size() - filled_);
        std::memcpy(buffer_.data() + filled_, p, take);
        filled_ += take;
        p += take;
        n -= take;
    }
}

void THasher::AddU64(uint64_t value) {
    char bytes[8];
    for (char& b : bytes) {
        // Lowest byte first: 0x0102 becomes the bytes 02 01 followed by six zeros.
        b = static_cast<char>(value & 0xFF);
        value >>= 8;
    }
    Add(std::string_view(bytes, 8));
}

THash128 THasher::Finish() {
    count_ += filled_;
    // The unused tail is zeroed, and count_ counts only real bytes, so empty input compresses one
    // zero block with count_ 0.
    std::memset(buffer_.data() + filled_, 0, buffer_.size() - filled_);
    Compress(buffer_.data(), true);
    THash128 out{};
    // Byte i is byte i % 8 of word i / 8, lowest first, so the digest is the first two state words
    // in little-endian order.
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>(h_[i / 8] >> (8 * (i % 8)));
    return out;
}

THash128 Hash128(std::string_view bytes) {
    THasher h;
    h.Add(bytes);
    return h.Finish();
}

std::string HexOf(const THash128& hash) {
    // Each byte is written high nibble first.
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : hash) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

}  // namespace tablo
