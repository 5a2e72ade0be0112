/*
 * Text helpers for file titles, base-36 counters, device-safe file names, fuzzy name matching,
 * sorted lookup and file times. Base36 and Base36Increment produce and advance the digit suffixes
 * that IsMediaDeviceName later recognises. DeviceFileChar is the one mapping behind both
 * DeviceFileName and IsDeviceFileChar, so the name check and the transliteration stay in step.
 */
#include "routedata/StringFuncs.h"

#include <chrono>
#include <filesystem>

#include "platform/Paths.h"
#include "platform/Text.h"

namespace tablo {

namespace {
constexpr char kBase36Digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// Latin letters for the Cyrillic letters А..Я (and а..я) in code-page order.
constexpr char kCyrillicToLatin[] = "ABVGDEZZIJKLMNOPRSTUFHC4WW^Y`EUA";
}  // namespace

std::string FileTitle(std::string_view path) {
    std::string name = ExtractFileName(path);
    // The dot is searched only in the file-name part, so a dot in a folder name is kept out;
    // "x.tar.gz" gives "x.tar".
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

std::string Base36(uint64_t value, int minDigits, bool leastFirst) {
    // Example: 71 gives 'Z' (71 % 36 = 35), then '1', so "Z1", which is reversed to "1Z". Padding
    // zeros are appended at the most significant end before the reversal.
    std::string out;  // least significant first
    while (value > 0) {
        out += kBase36Digits[value % 36];
        value /= 36;
    }
    while (static_cast<int>(out.size()) < minDigits) out += '0';
    // With value 0 and no minimum the loop adds nothing, so a single "0" is forced.
    if (out.empty()) out = "0";
    if (!leastFirst) out.assign(out.rbegin(), out.rend());
    return out;
}

std::string Base36Increment(std::string_view text) {
    std::string out(text);
    // Carries from the right: each 'Z' becomes '0' and carries on; '9' jumps to 'A' because they
    // are not adjacent in ASCII. When every digit carries, "1" is prefixed, as in "ZZ" → "100".
    for (size_t i = out.size(); i-- > 0;) {
        if (out[i] != 'Z') {
            const char c = out[i];
            out[i] = c == '9' ? 'A' : static_cast<char>(c + 1);
            return out;
        }
        out[i] = '0';
    }
    return "1" + out;
}

namespace {

// One byte of a device file name (see DeviceFileName).
char DeviceFileChar(unsigned char c) {
    // Checked before the punctuation range below, which would otherwise turn these two bytes into
    // '_'.
    if (c == 0xA8 || c == 0xB8) return 'E';
    if (c < 0x23 || c == 0x2A || c == 0x2B || c == 0x2C || c == 0x2E || c == 0x2F || (c >= 0x3A && c <= 0x3F) ||
        (c >= 0x5B && c <= 0x5D) || c == 0x7C || (c >= 0x7F && c <= 0xBF))
        return '_';
    // The mask folds the upper-case and lower-case halves of 0xC0..0xFF onto the same 32 table
    // entries, so both cases give the same Latin letter.
    if (c >= 0xC0) return kCyrillicToLatin[(c - 0xC0) & 0x1F];
    return static_cast<char>(c);
}

// Upper-case letters only, as Base36 writes them.
bool IsBase36Digit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string DeviceFileName(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) out += DeviceFileChar(c);
    return out;
}

bool IsDeviceFileChar(char c) {
    // The characters the transliteration gives are the printable ASCII ones it leaves as they are.
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x23 && u <= 0x7E && DeviceFileChar(u) == c;
}

bool IsMediaDeviceName(std::string_view name, size_t titleLength, std::string_view separator,
                       std::string_view extension) {
    constexpr size_t kDigits = 4;
    // The length is checked first, so every index and substr below stays in bounds. Example: title
    // 4, no separator, 4 digits and no extension means exactly 8 characters.
    if (name.size() != titleLength + separator.size() + kDigits + extension.size()) return false;
    for (size_t i = 0; i < titleLength; ++i)
        if (!IsDeviceFileChar(name[i])) return false;
    if (name.substr(titleLength, separator.size()) != separator) return false;
    for (size_t i = titleLength + separator.size(); i < titleLength + separator.size() + kDigits; ++i)
        if (!IsBase36Digit(name[i])) return false;
    return name.substr(name.size() - extension.size()) == extension;
}

int LongestCommonSubstring(std::string_view a, std::string_view b) {
    const std::string ua = UpperCase(a), ub = UpperCase(b);
    // Empty input returns 0 before the tables are sized.
    if (ua.empty() || ub.empty()) return 0;
    // Two rolling rows instead of a full table: cur[j] is the length of the common run ending at
    // ua[i-1] and ub[j-1]. Every cur[j] with j >= 1 is rewritten in each row and cur[0] stays 0,
    // so the swap needs no reset.
    std::vector<int> prev(ub.size() + 1, 0), cur(ub.size() + 1, 0);
    int best = 0;
    for (size_t i = 1; i <= ua.size(); ++i) {
        for (size_t j = 1; j <= ub.size(); ++j) {
            cur[j] = ua[i - 1] == ub[j - 1] ? prev[j - 1] + 1 : 0;
            if (cur[j] > best) best = cur[j];
        }
        std::swap(prev, cur);
    }
    return best;
}

bool SortedSearch(std::string_view key, const std::vector<std::string>& sorted, size_t& index,
                  const std::function<int(std::string_view, std::string_view)>& compare) {
    size_t lo = 0, hi = sorted.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        // The convention is compare(element, key) < 0 when the element sorts before the key. The
        // range [lo, hi) is half-open.
        const int c = compare(sorted[mid], key);
        if (c < 0)
            lo = mid + 1;
        else if (c > 0)
            hi = mid;
        else {
            // With duplicates, any equal element may be the one returned, not necessarily the
            // first.
            index = mid;
            return true;
        }
    }
    // On a miss lo is the first element not before the key, so inserting there keeps the list
    // sorted.
    index = lo;
    return false;
}

std::time_t FileTime(std::string_view storedPath) {
    const TPathInfo info = LookUpPath(storedPath);
    // An empty native path means the file was not found.
    return info.native.empty() ? 0 : info.modified;
}

}  // namespace tablo
