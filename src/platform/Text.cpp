/*
 * Converts between Windows-1251 and Unicode forms using one 128-entry table for the upper half of
 * the code page, and folds case with two 256-byte tables built once on first use. UTF-8 conversion
 * in both directions has fast paths: ASCII is copied eight bytes at a time by CopyAscii8, and the
 * main Cyrillic letter block is mapped by arithmetic. Only the remaining bytes go through the
 * table or DecodeUtf8. Output buffers are sized for the worst case up front and trimmed to the
 * written length at the end.
 */
#include "platform/Text.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace tablo {
namespace {

// Code points of the bytes 0x80..0xFF.
constexpr std::array<char16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C,
    0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A,
    0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9,
    0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    // 0xC0..0xFF: А..я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B,
    0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439,
    0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

// Both tables start as the identity, so any byte without a pair maps to itself. pair(up, low) sets
// both directions at once.
struct CaseTables {
    std::array<unsigned char, 256> upper{};
    std::array<unsigned char, 256> lower{};
    CaseTables() {
        for (int i = 0; i < 256; ++i) upper[i] = lower[i] = static_cast<unsigned char>(i);
        auto pair = [this](int up, int low) {
            upper[low] = static_cast<unsigned char>(up);
            lower[up] = static_cast<unsigned char>(low);
        };
        for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 32);
        // 0xC0..0xDF pair with 0xE0..0xFF, 32 apart, the same distance as the ASCII letters.
        for (int c = 0xC0; c <= 0xDF; ++c) pair(c, c + 32);
        // The remaining pairs are listed as {upper, lower} and lie in 0x80..0xBF.
        const int pairs[][2] = {{0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D},
                                {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4},
                                {0xA8, 0xB8}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE}};
        for (auto& p : pairs) pair(p[0], p[1]);
    }
};

const CaseTables& Tables() {
    // A function-local static is built once on first call, even when several threads call at the
    // same time.
    static const CaseTables tables;
    return tables;
}

}  // namespace

char32_t Cp1251ToUnicode(unsigned char byte) {
    return byte < 0x80 ? static_cast<char32_t>(byte) : static_cast<char32_t>(kHigh[byte - 0x80]);
}

int UnicodeToCp1251(char32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    // The contiguous block U+0410..U+044F maps by offset (U+0410 to 0xC0, U+044F to 0xFF). Only
    // 0x80..0xBF then need the linear search over the first 64 table entries.
    if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(cp - 0x0410 + 0xC0);
    for (int i = 0; i < 64; ++i)
        if (kHigh[i] == cp) return 0x80 + i;
    return -1;
}

char32_t DecodeUtf8(std::string_view s, size_t& pos) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int len = 0;
    char32_t cp = 0;
    // The top bits of the lead byte give the length: 110xxxxx means two bytes, 1110xxxx three and
    // 11110xxx four. A continuation byte or 0xF8..0xFF as lead byte falls to the else branch.
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        ++pos;
        return 0xFFFD;
    }
    // A sequence cut off by the end of the text gives U+FFFD and consumes only the lead byte, so
    // decoding resumes at the next byte.
    if (pos + len > s.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, where the value fits a shorter sequence (C0 80 gives 0, below 0x80).
    // It also rejects values past U+10FFFF and UTF-16 surrogates.
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return 0xFFFD;
    }
    pos += len;
    return cp;
}

// Writes 1 to 4 bytes depending on the range of cp. The value is not checked here.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

namespace {

// The UTF-8 form of each byte 0x80..0xFF (two or three bytes, the length in the first byte).
struct Utf8OfHigh {
    // form[i][0] holds the byte count, and form[i][1..] holds the UTF-8 bytes of kHigh[i].
    std::array<std::array<char, 4>, 128> form{};
    Utf8OfHigh() {
        for (int i = 0; i < 128; ++i) {
            std::string u;
            AppendUtf8(u, kHigh[i]);
            form[i][0] = static_cast<char>(u.size());
            for (size_t k = 0; k < u.size(); ++k) form[i][k + 1] = u[k];
        }
    }
};

const Utf8OfHigh& HighForms() {
    static const Utf8OfHigh forms;
    return forms;
}

}  // namespace

namespace {

// Most of the text that passes here (XML markup, codes, file names) is plain ASCII: it is copied eight
// bytes at a time. Copies the ASCII bytes that begin the next eight of from (when there are eight) and
// returns their number; the output must have room for eight bytes at to (bytes past the copied ones are
// written over later).
inline size_t CopyAscii8(const char* from, const char* end, char*& to) {
    if (end - from < 8) return 0;
    uint64_t w;
    std::memcpy(&w, from, 8);
    // All eight bytes are written, ASCII or not. Since to advances only by n, any non-ASCII bytes
    // are overwritten by the caller's later output.
    std::memcpy(to, &w, 8);
    // high keeps only the top bit of each byte. On little-endian the lowest set bit belongs to the
    // first non-ASCII byte: "ab" followed by 0xC0 sets bit 23, and 23 / 8 = 2 bytes are copied.
    // Big-endian counts from the other end.
    const uint64_t high = w & 0x8080808080808080ull;
    const size_t n = high == 0                                    ? 8
                     : std::endian::native == std::endian::little ? static_cast<size_t>(std::countr_zero(high)) / 8
                                                                  : static_cast<size_t>(std::countl_zero(high)) / 8;
    to += n;
    return n;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view text) {
    std::string out;
    AppendCp1251AsUtf8(out, text);
    return out;
}

void AppendCp1251AsUtf8(std::string& out, std::string_view text) {
    const Utf8OfHigh& high = HighForms();
    const size_t at = out.size();
    // Each byte becomes at most three UTF-8 bytes, so three times the input is room enough,
    // including the eight-byte writes of CopyAscii8.
    out.resize(at + text.size() * 3);
    char* p = out.data() + at;
    const char* s = text.data();
    const char* const end = s + text.size();
    while (s < end) {
        s += CopyAscii8(s, end, p);
        if (s == end) break;
        // 0xC0..0xEF become D0 followed by b - 0x30 (0xC0 gives D0 90). 0xF0..0xFF become D1
        // followed by b - 0x70 (0xF0 gives D1 80).
        const auto b = static_cast<unsigned char>(*s++);
        // A byte left after CopyAscii8, either in a tail shorter than eight or just past a stop,
        // may still be ASCII.
        if (b < 0x80) {
            *p++ = static_cast<char>(b);
        } else if (b >= 0xC0) {  // А..я
            *p++ = static_cast<char>(b < 0xF0 ? 0xD0 : 0xD1);
            *p++ = static_cast<char>(b < 0xF0 ? b - 0x30 : b - 0x70);
        } else {
            // The remaining bytes 0x80..0xBF copy their precomputed form.
            const auto& f = high.form[b - 0x80];
            for (int k = 1; k <= f[0]; ++k) *p++ = f[k];
        }
    }
    out.resize(static_cast<size_t>(p - out.data()));
}

std::string Utf8ToCp1251(std::string_view text) {
    // Every UTF-8 sequence yields one byte, so the output never exceeds the input. Because p never
    // runs past pos, the eight-byte write of CopyAscii8 stays inside the buffer.
    std::string out(text.size(), '\0');
    char* p = out.data();
    const char* const end = text.data() + text.size();
    size_t pos = 0;
    while (pos < text.size()) {
        pos += CopyAscii8(text.data() + pos, end, p);
        if (pos == text.size()) break;
        const auto b0 = static_cast<unsigned char>(text[pos]);
        if (b0 < 0x80) {
            *p++ = static_cast<char>(b0);
            ++pos;
            continue;
        }
        // А..п (D0 90..D0 BF) and р..я (D1 80..D1 8F), the most of any text here, in a loop of their own.
        bool letters = false;
        // Consumes pairs while they stay in the letter ranges (D0 90 gives 0xC0, D1 8F gives
        // 0xFF). The first other pair ends the loop.
        while (pos + 1 < text.size()) {
            const auto c0 = static_cast<unsigned char>(text[pos]);
            const auto c1 = static_cast<unsigned char>(text[pos + 1]);
            if (c0 == 0xD0 && c1 >= 0x90 && c1 <= 0xBF)
                *p++ = static_cast<char>(c1 + 0x30);
            else if (c0 == 0xD1 && c1 >= 0x80 && c1 <= 0x8F)
                *p++ = static_cast<char>(c1 + 0x70);
            else
                break;
            pos += 2;
            letters = true;
        }
        // After a run of letters the outer loop starts again, so any ASCII that follows gets the
        // fast copy.
        if (letters) continue;
        // Everything else is decoded one sequence at a time. Malformed bytes decode to U+FFFD,
        // which has no byte in the code page, and so become '?'.
        const int b = UnicodeToCp1251(DecodeUtf8(text, pos));
        *p++ = b < 0 ? '?' : static_cast<char>(b);
    }
    out.resize(static_cast<size_t>(p - out.data()));
    return out;
}

std::u16string Cp1251ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    // One code unit per byte, since every code point of the code page fits in 16 bits.
    for (unsigned char c : text) out += static_cast<char16_t>(Cp1251ToUnicode(c));
    return out;
}

std::string Cp1251ToUtf16LE(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (unsigned char c : text) {
        const char32_t u = Cp1251ToUnicode(c);
        // Low byte first, then high byte.
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

std::string Utf16ToCp1251(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t u : text) {
        // Each code unit is converted alone, so surrogate halves have no byte and become '?'.
        const int b = UnicodeToCp1251(u);
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

unsigned char UpperChar(unsigned char c) { return Tables().upper[c]; }
unsigned char LowerChar(unsigned char c) { return Tables().lower[c]; }

std::string UpperCase(std::string_view text) {
    std::string out(text);
    // Works byte by byte with the code page tables, so the length never changes.
    for (auto& c : out) c = static_cast<char>(UpperChar(static_cast<unsigned char>(c)));
    return out;
}

std::string LowerCase(std::string_view text) {
    std::string out(text);
    for (auto& c : out) c = static_cast<char>(LowerChar(static_cast<unsigned char>(c)));
    return out;
}

bool SameTextNoCase(std::string_view a, std::string_view b) {
    // Different lengths can never match, because folding maps each byte to exactly one byte.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerChar(static_cast<unsigned char>(a[i])) != LowerChar(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

namespace {
// Control bytes and the space count as blank; bytes from 0x80 up do not.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace

std::string TrimLeft(std::string_view text) {
    size_t b = 0;
    while (b < text.size() && IsBlank(text[b])) ++b;
    return std::string(text.substr(b));
}

std::string TrimRight(std::string_view text) {
    size_t e = text.size();
    while (e > 0 && IsBlank(text[e - 1])) --e;
    return std::string(text.substr(0, e));
}

// Trims the right end first, then the left end of that result.
std::string Trim(std::string_view text) { return TrimLeft(TrimRight(text)); }

}  // namespace tablo
