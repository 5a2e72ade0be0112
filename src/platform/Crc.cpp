/*
 * Computes most-significant-bit-first CRCs from tables built at compile time. MakeTable gives the
 * remainder of each single byte. MakeSlices and MakeSlices16 extend these tables so that Crc16 and
 * Crc32 take eight bytes per step. Both fall back to the one-byte step for the last bytes that do
 * not fill a group of eight. Crc32Wide and Crc32File feed the same step with a UTF-16LE byte
 * stream and with a file's blocks.
 */
#include "platform/Crc.h"

#include <array>

#include "platform/Error.h"
#include "platform/FileUtil.h"

namespace tablo {

namespace {

template <typename T, T Poly>
constexpr std::array<T, 256> MakeTable() {
    constexpr int width = sizeof(T) * 8;
    // top is the bit that shifts out of the register; when it is set, the polynomial is xored in
    // after the shift.
    constexpr T top = static_cast<T>(T(1) << (width - 1));
    std::array<T, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        // The byte is placed in the top 8 bits, so after eight shifts table[i] is the remainder of
        // that byte alone.
        T crc = static_cast<T>(T(i) << (width - 8));
        for (int b = 0; b < 8; ++b) crc = static_cast<T>((crc & top) ? T(crc << 1) ^ Poly : T(crc << 1));
        table[i] = crc;
    }
    return table;
}

constexpr auto kTable16 = MakeTable<uint16_t, kCrc16Poly>();
constexpr auto kTable32 = MakeTable<uint32_t, kCrc32Poly>();

// Tables for eight bytes at a time: kSlices[k][b] is the remainder of byte b followed by k zero bytes.
constexpr std::array<std::array<uint32_t, 256>, 8> MakeSlices() {
    std::array<std::array<uint32_t, 256>, 8> t{};
    t[0] = kTable32;
    for (int k = 1; k < 8; ++k)
        for (unsigned b = 0; b < 256; ++b) t[k][b] = (t[k - 1][b] << 8) ^ kTable32[t[k - 1][b] >> 24];
    return t;
}

constexpr auto kSlices = MakeSlices();

// The same for the 16-bit checksum.
constexpr std::array<std::array<uint16_t, 256>, 8> MakeSlices16() {
    std::array<std::array<uint16_t, 256>, 8> t{};
    t[0] = kTable16;
    for (int k = 1; k < 8; ++k)
        for (unsigned b = 0; b < 256; ++b)
            t[k][b] = static_cast<uint16_t>((t[k - 1][b] << 8) ^ kTable16[t[k - 1][b] >> 8]);
    return t;
}

constexpr auto kSlices16 = MakeSlices16();

uint32_t Word(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           static_cast<uint32_t>(p[3]);
}

}  // namespace

uint16_t Crc16Step(uint16_t crc, uint8_t byte) {
    return static_cast<uint16_t>(kTable16[((crc >> 8) ^ byte) & 0xFF] ^ (crc << 8));
}

uint32_t Crc32Step(uint32_t crc, uint8_t byte) { return kTable32[((crc >> 24) ^ byte) & 0xFF] ^ (crc << 8); }

uint16_t Crc16(std::string_view bytes, uint16_t initial) {
    uint16_t crc = initial;
    auto p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size();
    for (; n >= 8; n -= 8, p += 8) {
        // In the 16-bit register only the first two bytes meet the running crc: p[0] with its high
        // byte and p[1] with its low byte. The other six bytes go through the tables alone. p[0]
        // has seven bytes after it, so it uses slice 7.
        crc = static_cast<uint16_t>(kSlices16[7][p[0] ^ (crc >> 8)] ^ kSlices16[6][p[1] ^ (crc & 0xFF)] ^
                                    kSlices16[5][p[2]] ^ kSlices16[4][p[3]] ^ kSlices16[3][p[4]] ^ kSlices16[2][p[5]] ^
                                    kSlices16[1][p[6]] ^ kSlices16[0][p[7]]);
    }
    for (; n > 0; --n, ++p) crc = Crc16Step(crc, *p);
    return crc;
}

uint32_t Crc32(std::string_view bytes, uint32_t initial) {
    uint32_t crc = initial;
    auto p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size();
    for (; n >= 8; n -= 8, p += 8) {
        // The 32-bit crc covers the first four bytes, read big-endian to match the register, so it
        // is xored into the first word only; the second word has no crc part.
        const uint32_t a = crc ^ Word(p);
        const uint32_t b = Word(p + 4);
        crc = kSlices[7][a >> 24] ^ kSlices[6][(a >> 16) & 0xFF] ^ kSlices[5][(a >> 8) & 0xFF] ^ kSlices[4][a & 0xFF] ^
              kSlices[3][b >> 24] ^ kSlices[2][(b >> 16) & 0xFF] ^ kSlices[1][(b >> 8) & 0xFF] ^ kSlices[0][b & 0xFF];
    }
    // The bytes left over are taken one at a time; for an empty text the initial value comes back
    // unchanged.
    for (; n > 0; --n, ++p) crc = Crc32Step(crc, *p);
    return crc;
}

uint32_t Crc32Wide(std::u16string_view text, uint32_t initial) {
    // The prefix 0xFF, 0xFE is the UTF-16LE byte order mark, counted as though it were part of the
    // text.
    uint32_t crc = Crc32Step(Crc32Step(initial, 0xFF), 0xFE);
    for (char16_t ch : text) {
        crc = Crc32Step(crc, static_cast<uint8_t>(ch & 0xFF));
        crc = Crc32Step(crc, static_cast<uint8_t>(ch >> 8));
    }
    return crc;
}

uint32_t Crc32File(const std::filesystem::path& path) {
    std::error_code ec;
    // A missing file gives the same value as an empty file, so the result cannot tell the two
    // apart.
    if (!std::filesystem::exists(path, ec)) return 0xFFFFFFFF;
    uint32_t crc = 0xFFFFFFFF;
    // The running crc carries from block to block, which gives the same result as Crc32 over the
    // whole content at once.
    ReadFileBlocks(path, [&](std::string_view block) { crc = Crc32(block, crc); });
    return crc;
}

}  // namespace tablo
