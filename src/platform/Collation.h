#pragma once
// The one locale-aware, case-insensitive comparison of names (stop names, file names in lists and
// caches): ICU's root collation at secondary strength. Case is ignored; Ё and Е differ but sort side by
// side; punctuation sorts before digits, digits before Latin, Latin before Cyrillic.
#include <string>
#include <string_view>

namespace tablo {

// < 0, 0 or > 0 for two Windows-1251 texts. Safe to call from any thread.
int CompareText(std::string_view a, std::string_view b);
inline bool SameText(std::string_view a, std::string_view b) { return CompareText(a, b) == 0; }

// The collation key of a text: comparing two keys byte by byte (as unsigned bytes) gives the order and
// equality of CompareText; a key ends with a 0 byte and holds no other, so keys can be joined to compare
// by several texts in turn. For texts compared many times (the lists of a compilation).
std::string CollationKey(std::string_view text);
// The same key without the memo of CollationKey, for texts met once each (a whole stop list at a time).
std::string CollationKeyUnmemoised(std::string_view text);

// Strict weak ordering for sorting with CompareText.
struct TextLess {
    bool operator()(std::string_view a, std::string_view b) const { return CompareText(a, b) < 0; }
};

}  // namespace tablo
