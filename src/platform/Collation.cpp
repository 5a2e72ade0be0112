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

icu::UnicodeString ToUnicode(std::string_view text) {
    const std::u16string u = Cp1251ToUtf16(text);
    return icu::UnicodeString(u.data(), static_cast<int32_t>(u.size()));
}

}  // namespace

int CompareText(std::string_view a, std::string_view b) {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = RootCollator().compare(ToUnicode(a), ToUnicode(b), status);
    if (U_FAILURE(status)) return a.compare(b);
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

}  // namespace tablo
