#pragma once
// GUIDs in the 38-character text form with braces and upper-case digits:
// {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tablo {

struct TGuid {
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    std::array<uint8_t, 8> Data4{};

    static TGuid New();                                        // random, version 4
    static std::optional<TGuid> Parse(std::string_view text);  // case-insensitive digits; braces required
    std::string ToString() const;
    bool IsNull() const;
    // The 16 bytes as the platform lays the structure out in memory (Data1..3 little-endian).
    std::array<uint8_t, 16> Bytes() const;

    friend bool operator==(const TGuid&, const TGuid&) = default;
};

}  // namespace tablo
