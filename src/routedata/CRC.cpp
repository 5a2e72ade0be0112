/*
 * Table-driven CRC-16 and CRC-32 over bytes, UTF-16 text and whole files, computed most
 * significant bit first, with no bit reflection and no final inversion. Callers pass the initial
 * value, so results can be chained. Both byte tables are built at compile time from kCrc16Poly and
 * kCrc32Poly, and every routine goes through the one-byte Step functions.
 */
#include "routedata/CRC.h"

#include <array>
#include <fstream>

#include "platform/Error.h"
#include "platform/FileUtil.h"

namespace tablo {

namespace {

template <typename T, T Poly>
constexpr std::array<T, 256> MakeTable() {
    constexpr int width = sizeof(T) * 8;
    constexpr T top = static_cast<T>(T(1) << (width - 1));
    std::array<T, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        T crc = static_cast<T>(T(i) << (width - 8));
        // Each byte is shifted through eight steps, and Poly is folded in whenever the top bit
        // leaves. For i = 1 the bit reaches the top after seven shifts, so table[1] equals Poly.
        for (int b = 0; b < 8; ++b) crc = static_cast<T>((crc & top) ? T(crc << 1) ^ Poly : T(crc << 1));
        table[i] = crc;
    }
    return table;
}

constexpr auto kTable16 = MakeTable<uint16_t, kCrc16Poly>();
constexpr auto kTable32 = MakeTable<uint32_t, kCrc32Poly>();

}  // namespace

uint16_t Crc16Step(uint16_t crc, uint8_t byte) {
    return static_cast<uint16_t>(kTable16[((crc >> 8) ^ byte) & 0xFF] ^ (crc << 8));
}

uint32_t Crc32Step(uint32_t crc, uint8_t byte) { return kTable32[((crc >> 24) ^ byte) & 0xFF] ^ (crc << 8); }

uint16_t Crc16(std::string_view bytes, uint16_t initial) {
    uint16_t crc = initial;
    for (unsigned char c : bytes) crc = Crc16Step(crc, c);
    return crc;
}

uint32_t Crc32(std::string_view bytes, uint32_t initial) {
    uint32_t crc = initial;
    for (unsigned char c : bytes) crc = Crc32Step(crc, c);
    return crc;
}

uint32_t Crc32Wide(std::u16string_view text, uint32_t initial) {
    // Two fixed bytes, 0xFF then 0xFE, go in ahead of the text; each unit then goes in low byte
    // first.
    uint32_t crc = Crc32Step(Crc32Step(initial, 0xFF), 0xFE);
    for (char16_t ch : text) {
        crc = Crc32Step(crc, static_cast<uint8_t>(ch & 0xFF));
        crc = Crc32Step(crc, static_cast<uint8_t>(ch >> 8));
    }
    return crc;
}

uint32_t Crc32File(const std::filesystem::path& path) {
    std::error_code ec;
    // A missing file yields 0xFFFFFFFF, the same result as an empty file.
    if (!std::filesystem::exists(path, ec)) return 0xFFFFFFFF;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw TError("Не удалось открыть файл " + PathForMessage(path));
    uint32_t crc = 0xFFFFFFFF;
    std::array<char, 10000> block;
    while (in) {
        in.read(block.data(), block.size());
        const std::streamsize got = in.gcount();
        for (std::streamsize i = 0; i < got; ++i) crc = Crc32Step(crc, static_cast<uint8_t>(block[i]));
    }
    if (in.bad()) throw TError("Ошибка чтения файла " + PathForMessage(path));
    return crc;
}

}  // namespace tablo
