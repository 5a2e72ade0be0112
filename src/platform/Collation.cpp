#include "platform/Collation.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>
#include <unordered_map>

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
        for (size_t i = 0; i < text.size(); ++i)
            out[i] = static_cast<char16_t>(Cp1251ToUnicode(static_cast<unsigned char>(text[i])));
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

namespace {

std::string MakeCollationKey(std::string_view text) {
    const TUtf16 u(text);
    const icu::Collator& collator = RootCollator();
    std::string key(static_cast<size_t>(u.Size()) * 4 + 16, '\0');
    for (;;) {
        const int32_t n = collator.getSortKey(u.Data(), u.Size(), reinterpret_cast<uint8_t*>(key.data()),
                                              static_cast<int32_t>(key.size()));
        if (n <= 0) return std::string(text) + '\0';  // no key: the bytes themselves, terminated
        if (static_cast<size_t>(n) <= key.size()) {
            key.resize(static_cast<size_t>(n));
            return key;
        }
        key.resize(static_cast<size_t>(n));
    }
}

// The keys made so far: a compilation asks for the key of the same file name several times (cache,
// manifest, copy), and an editor session compiles the same names again and again.
class TKeyMemo {
public:
    std::string Key(std::string_view text) {
        {
            std::lock_guard lock(mutex_);
            if (const auto it = keys_.find(text); it != keys_.end()) return it->second;
        }
        std::string key = MakeCollationKey(text);
        std::lock_guard lock(mutex_);
        if (keys_.size() >= kLimit) keys_.clear();  // bounded: a long session starts over
        keys_.emplace(std::string(text), key);
        return key;
    }

private:
    static constexpr size_t kLimit = 1 << 14;  // a few megabytes at most
    struct THash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::mutex mutex_;
    std::unordered_map<std::string, std::string, THash, std::equal_to<>> keys_;
};

}  // namespace

std::string CollationKey(std::string_view text) {
    static TKeyMemo memo;
    return memo.Key(text);
}

std::string CollationKeyUnmemoised(std::string_view text) { return MakeCollationKey(text); }

}  // namespace tablo
