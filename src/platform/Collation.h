#pragma once
// The one locale-aware, case-insensitive comparison of names (stop names, file names in lists and
// caches): ICU's root collation at secondary strength. Case is ignored; Ё and Е differ but sort side by
// side; punctuation sorts before digits, digits before Latin, Latin before Cyrillic.
#include <string_view>

namespace tablo {

// < 0, 0 or > 0 for two Windows-1251 texts. Safe to call from any thread.
int CompareText(std::string_view a, std::string_view b);
inline bool SameText(std::string_view a, std::string_view b) { return CompareText(a, b) == 0; }

// Strict weak ordering for sorting with CompareText.
struct TextLess {
    bool operator()(std::string_view a, std::string_view b) const { return CompareText(a, b) < 0; }
};

}  // namespace tablo
