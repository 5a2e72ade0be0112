#pragma once
// How the core speaks to the user without showing UI itself: errors, warnings and questions of the
// three box kinds. The editor shows them as message boxes, the command line prints them.
#include <string>
#include <vector>

namespace tablo {

enum class TBoxKind { Error, Warning, Confirmation };

// Title of a box of that kind: "Ошибка", "Предупреждение", "Подтверждение".
const char* BoxTitle(TBoxKind kind);

class TReporter {
public:
    virtual ~TReporter() = default;
    // Texts are UTF-8.
    virtual void Report(TBoxKind kind, const std::string& text) = 0;
    // A yes/no question; the safe answer is false.
    virtual bool Ask(const std::string& text) = 0;

    void Error(const std::string& text) { Report(TBoxKind::Error, text); }
    void Warning(const std::string& text) { Report(TBoxKind::Warning, text); }
};

// Keeps every message and answers questions with a fixed answer; for tests and batch work.
class TCollectingReporter : public TReporter {
public:
    struct Entry {
        TBoxKind kind;
        std::string text;
    };
    explicit TCollectingReporter(bool answer = false) : answer_(answer) {}
    void Report(TBoxKind kind, const std::string& text) override { entries.push_back({kind, text}); }
    bool Ask(const std::string& text) override {
        entries.push_back({TBoxKind::Confirmation, text});
        return answer_;
    }
    std::vector<Entry> entries;

private:
    bool answer_;
};

// Discards messages, answers "No".
TReporter& NullReporter();

}  // namespace tablo
