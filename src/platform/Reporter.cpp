/*
 * Gives the box titles for the three kinds, and one shared reporter that drops every message and
 * answers every question with false.
 */
#include "platform/Reporter.h"

namespace tablo {

const char* BoxTitle(TBoxKind kind) {
    switch (kind) {
        case TBoxKind::Error: return "Ошибка";
        case TBoxKind::Warning: return "Предупреждение";
        case TBoxKind::Confirmation: return "Подтверждение";
    }
    // Reached only for a value outside the three enumerators.
    return "";
}

namespace {
class TNullReporter final : public TReporter {
public:
    void Report(TBoxKind, const std::string&) override {}
    bool Ask(const std::string&) override { return false; }
};
}  // namespace

TReporter& NullReporter() {
    static TNullReporter reporter;
    return reporter;
}

}  // namespace tablo
