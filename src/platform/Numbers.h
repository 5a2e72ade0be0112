#pragma once
// Numbers in texts: always "." as the decimal separator, whatever the locale.
#include <optional>
#include <string>
#include <string_view>

namespace tablo {

// Shortest text that reads back to the same value ("55.75", "-1000", "0.000001" as "1e-06" never:
// the plain form is used).
std::string FormatReal(double value);
// Fixed number of decimals.
std::string FormatReal(double value, int decimals);
// Shortest general form with up to `significant` significant digits ("59.9", "-1000", "1e-07").
std::string FormatRealGeneral(double value, int significant);
// Whole text must be a number (surrounding blanks allowed). Accepts "." only.
std::optional<double> ParseReal(std::string_view text);

// Integer as the platform's ini and conversion functions read it: optional sign, decimal digits, or
// hexadecimal after "$" or "0x". Surrounding blanks are allowed; anything else fails. 32-bit range.
std::optional<int> ParseInt(std::string_view text);

// Decimal text of number with "0" put in front until it has at least width characters ("007").
// A negative number keeps its sign in front of the zeros.
std::string ZeroPadded(long long number, int width);

// Value of a hexadecimal digit (either case), or -1.
inline int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<long long> ParseInt64(std::string_view text);

}  // namespace tablo
