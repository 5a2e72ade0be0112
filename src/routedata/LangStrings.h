#pragma once
// A text in the three languages of the system ("Язык №1" … "Язык №3"): stop names, sound files of a
// stop, generated board texts.
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tablo {

class TLangStrings {
public:
    static constexpr int kCount = 3;

    TLangStrings() = default;
    // The given texts fill indexes 0, 1, 2 in order; the rest stay empty, more than three are ignored.
    TLangStrings(std::initializer_list<std::string> texts);
    explicit TLangStrings(const std::vector<std::string>& texts);

    static constexpr int Count() { return kCount; }
    // Empty for an index outside 0..2.
    const std::string& Get(int index) const;
    const std::string& operator[](int index) const { return Get(index); }
    // Ignored for an index outside 0..2.
    void Set(int index, std::string text);
    // Copies all three; nullptr clears.
    void Assign(const TLangStrings* other);
    void Clear();
    // Each empty text takes the other's text at the same index; nothing happens for nullptr.
    void FillGaps(const TLangStrings* other);

    friend bool operator==(const TLangStrings&, const TLangStrings&) = default;

private:
    std::array<std::string, kCount> texts_;
};

}  // namespace tablo
