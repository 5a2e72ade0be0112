/*
 * Formats doubles through std::to_chars and parses numbers from trimmed text. Reals go through
 * std::from_chars; integers take an optional sign and a hexadecimal prefix, and ParseInt narrows
 * them to int. ZeroPadded pads integers to a width.
 */
#include "platform/Numbers.h"

#include <charconv>
#include <climits>
#include <cmath>

#include "platform/Text.h"

namespace tablo {

std::string FormatReal(double value) {
    char buf[64];
    // Without a precision, to_chars gives the shortest fixed text that reads back as the same
    // double: 0.1 gives 0.1.
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    std::string s(buf, r.ptr);
    // The shortest fixed form may still carry a long tail for huge numbers; that is fine.
    return s;
}

std::string FormatReal(double value, int decimals) {
    char buf[128];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    // When the requested digits do not fit the buffer, the shortest form is returned instead.
    if (r.ec != std::errc()) return FormatReal(value);
    return std::string(buf, r.ptr);
}

std::string FormatRealGeneral(double value, int significant) {
    char buf[64];
    // general chooses fixed or scientific form like %g: 1234.5 with 3 significant digits gives
    // 1.23e+03.
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, significant);
    if (r.ec != std::errc()) return FormatReal(value);
    return std::string(buf, r.ptr);
}

namespace {
// The text without the blanks (bytes up to the space) at its ends, as Trim gives it, without a copy.
std::string_view TrimmedView(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}
}  // namespace

std::optional<double> ParseReal(std::string_view text) {
    const std::string_view t = TrimmedView(text);
    if (t.empty()) return std::nullopt;
    const char* b = t.data();
    const char* e = b + t.size();
    // from_chars does not take a leading '+', so it is skipped here.
    if (*b == '+') ++b;
    double v = 0;
    auto r = std::from_chars(b, e, v, std::chars_format::general);
    // The whole trimmed text must be the number. 'inf' and 'nan', which from_chars accepts, are
    // refused by isfinite.
    if (r.ec != std::errc() || r.ptr != e || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<long long> ParseInt64(std::string_view text) {
    const std::string_view t = TrimmedView(text);
    if (t.empty()) return std::nullopt;
    const char* b = t.data();
    const char* e = b + t.size();
    bool neg = false;
    if (*b == '-' || *b == '+') {
        neg = *b == '-';
        ++b;
    }
    int base = 10;
    // '$' or 0x/0X after the sign selects base 16: '$FF' is 255 and '-0x10' is -16. The length
    // test treats a bare '0x' as decimal, where parsing then fails.
    if (b < e && *b == '$') {
        base = 16;
        ++b;
    } else if (e - b > 2 && b[0] == '0' && (b[1] == 'x' || b[1] == 'X')) {
        base = 16;
        b += 2;
    }
    // Rejects an empty number after the prefix, and a second sign as in '--5'.
    if (b == e || *b == '-' || *b == '+') return std::nullopt;
    unsigned long long v = 0;
    auto r = std::from_chars(b, e, v, base);
    if (r.ec != std::errc() || r.ptr != e) return std::nullopt;
    // Magnitudes above LLONG_MAX fail for either sign, so LLONG_MIN itself is not accepted.
    if (v > static_cast<unsigned long long>(LLONG_MAX)) return std::nullopt;
    return neg ? -static_cast<long long>(v) : static_cast<long long>(v);
}

std::optional<int> ParseInt(std::string_view text) {
    auto v = ParseInt64(text);
    if (!v || *v < INT_MIN || *v > INT_MAX) return std::nullopt;
    return static_cast<int>(*v);
}

std::string ZeroPadded(long long number, int width) {
    const bool negative = number < 0;
    std::string digits = std::to_string(number);
    if (negative) digits.erase(0, 1);
    const int len = static_cast<int>(digits.size()) + (negative ? 1 : 0);
    // The width counts the minus sign: ZeroPadded(-5, 4) gives -005. A number already at least
    // width long comes back unchanged.
    if (len < width) digits.insert(0, static_cast<size_t>(width - len), '0');
    return negative ? "-" + digits : digits;
}

}  // namespace tablo
