/*
 * Holds exactly three texts in a fixed array. Reads out of range return a reference to one shared
 * empty string, writes out of range are dropped, and the constructors copy only the first three
 * texts given.
 */
#include "routedata/LangStrings.h"

namespace tablo {

namespace {
// A static empty string lets Get return a reference for a bad index without a dangling temporary.
const std::string kEmpty;
}

TLangStrings::TLangStrings(std::initializer_list<std::string> texts) {
    int i = 0;
    for (const auto& t : texts) {
        if (i >= kCount) break;
        texts_[i++] = t;
    }
}

TLangStrings::TLangStrings(const std::vector<std::string>& texts) {
    for (size_t i = 0; i < texts.size() && i < kCount; ++i) texts_[i] = texts[i];
}

const std::string& TLangStrings::Get(int index) const { return index >= 0 && index < kCount ? texts_[index] : kEmpty; }

void TLangStrings::Set(int index, std::string text) {
    if (index >= 0 && index < kCount) texts_[index] = std::move(text);
}

void TLangStrings::Assign(const TLangStrings* other) {
    if (other)
        texts_ = other->texts_;
    else
        Clear();
}

void TLangStrings::Clear() {
    for (auto& t : texts_) t.clear();
}

void TLangStrings::FillGaps(const TLangStrings* other) {
    if (!other) return;
    // Only empty slots are filled, so texts already present are never overwritten.
    for (int i = 0; i < kCount; ++i)
        if (texts_[i].empty()) texts_[i] = other->texts_[i];
}

}  // namespace tablo
