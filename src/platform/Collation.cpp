#include "platform/Collation.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

#include "platform/Error.h"
#include "platform/Text.h"

namespace tablo {
namespace {

const icu::Collator& RootCollator() {
    // One collator per thread: comparing needs no locking that way.
    thread_local std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !c) throw TError("Не удалось создать правило сравнения строк (ICU)");
        c->setStrength(icu::Collator::SECONDARY);
        return c;
    }();
    return *collator;
}

// A text in UTF-16 for the collator; short texts (nearly all names) need no allocation.
class TUtf16 {
public:
    explicit TUtf16(std::string_view text) {
        char16_t* out = text.size() <= kShort ? small_ : (large_ = std::make_unique<char16_t[]>(text.size())).get();
        for (size_t i = 0; i < text.size(); ++i) out[i] = char16_t(Cp1251ToUnicode(static_cast<unsigned char>(text[i])));
        data_ = out;
        size_ = static_cast<int32_t>(text.size());
    }
    const UChar* Data() const { return reinterpret_cast<const UChar*>(data_); }
    int32_t Size() const { return size_; }

private:
    static constexpr size_t kShort = 128;
    char16_t small_[kShort];
    std::unique_ptr<char16_t[]> large_;
    const char16_t* data_ = nullptr;
    int32_t size_ = 0;
};

}  // namespace

int CompareText(std::string_view a, std::string_view b) {
    if (a == b) return 0;
    const TUtf16 ua(a), ub(b);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = RootCollator().compare(ua.Data(), ua.Size(), ub.Data(), ub.Size(), status);
    if (U_FAILURE(status)) return a.compare(b);
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

std::string CollationKey(std::string_view text) {
    const TUtf16 u(text);
    const icu::Collator& collator = RootCollator();
    std::string key(size_t(u.Size()) * 4 + 16, '\0');
    for (;;) {
        const int32_t n = collator.getSortKey(u.Data(), u.Size(), reinterpret_cast<uint8_t*>(key.data()),
                                              static_cast<int32_t>(key.size()));
        if (n <= 0) return std::string(text) + '\0';  // no key: the bytes themselves, terminated
        if (size_t(n) <= key.size()) {
            key.resize(size_t(n));
            return key;
        }
        key.resize(size_t(n));
    }
}

}  // namespace tablo
