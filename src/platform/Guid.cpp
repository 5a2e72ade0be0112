/*
 * Makes, parses and prints GUIDs and lays them out as 16 bytes. Parse and ToString use the braced
 * text form, reading and writing the first three fields most significant digit first, while Bytes
 * stores those fields least significant byte first.
 */
#include "platform/Guid.h"

#include <random>

#include "platform/Numbers.h"

namespace tablo {

TGuid TGuid::New() {
    // Each thread gets its own generator, seeded with two random_device draws joined into 64 bits.
    thread_local std::mt19937_64 rng{std::random_device{}() ^ (static_cast<uint64_t>(std::random_device{}()) << 32)};
    const uint64_t a = rng(), b = rng();
    TGuid g;
    g.Data1 = static_cast<uint32_t>(a >> 32);
    g.Data2 = static_cast<uint16_t>(a >> 16);
    // Bits 12 to 15 of a are dropped and the top nibble is forced to 4. For example, a whose low
    // 32 bits are 0x12345678 gives Data2 0x1234 and Data3 0x4678.
    g.Data3 = static_cast<uint16_t>((a & 0x0FFF) | 0x4000);
    for (int i = 0; i < 8; ++i) g.Data4[i] = static_cast<uint8_t>(b >> (8 * (7 - i)));
    // The top two bits of Data4[0] become binary 10; the other six stay random.
    g.Data4[0] = static_cast<uint8_t>((g.Data4[0] & 0x3F) | 0x80);
    return g;
}

std::optional<TGuid> TGuid::Parse(std::string_view t) {
    // Hyphens must sit at their fixed places, so the loop below reads exactly 32 hex digits into
    // 16 bytes.
    if (t.size() != 38 || t[0] != '{' || t[37] != '}' || t[9] != '-' || t[14] != '-' || t[19] != '-' || t[24] != '-')
        return std::nullopt;
    uint8_t bytes[16];
    int n = 0;
    for (size_t i = 1; i < 37;) {
        if (t[i] == '-') {
            ++i;
            continue;
        }
        const int h = HexDigit(t[i]), l = HexDigit(t[i + 1]);
        if (h < 0 || l < 0) return std::nullopt;
        bytes[n++] = static_cast<uint8_t>(h * 16 + l);
        i += 2;
    }
    TGuid g;
    // Text order is most significant first, so bytes 0 to 3 become Data1 from its high byte down.
    g.Data1 = static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
              static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
    g.Data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
    g.Data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
    for (int i = 0; i < 8; ++i) g.Data4[i] = bytes[8 + i];
    return g;
}

std::string TGuid::ToString() const {
    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" written digit by digit: a stop database of many stops
    // writes one per stop.
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The string starts filled with '{', so position 0 needs no write; every later position is
    // overwritten.
    std::string out(38, '{');
    size_t at = 1;
    const auto put = [&](uint32_t value, int digits) {
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out[at++] = kHex[(value >> shift) & 15];
    };
    put(Data1, 8);
    out[at++] = '-';
    put(Data2, 4);
    out[at++] = '-';
    put(Data3, 4);
    out[at++] = '-';
    for (int i = 0; i < 8; ++i) {
        if (i == 2) out[at++] = '-';
        put(Data4[i], 2);
    }
    out[at] = '}';
    return out;
}

bool TGuid::IsNull() const { return *this == TGuid{}; }

std::array<uint8_t, 16> TGuid::Bytes() const {
    std::array<uint8_t, 16> b{};
    // Data1 goes lowest byte first, as do Data2 and Data3 below.
    for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(Data1 >> (8 * i));
    b[4] = static_cast<uint8_t>(Data2);
    b[5] = static_cast<uint8_t>(Data2 >> 8);
    b[6] = static_cast<uint8_t>(Data3);
    b[7] = static_cast<uint8_t>(Data3 >> 8);
    for (int i = 0; i < 8; ++i) b[8 + i] = Data4[i];
    return b;
}

}  // namespace tablo
