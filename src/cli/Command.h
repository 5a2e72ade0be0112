#pragma once
// The `tablo` command line: sub-commands register themselves from their own source files.
//
//   static tablo::cli::TRegisterCommand reg{{"info", "[--json]", "Описание", RunInfo}};
//
// Every sub-command accepts --program-dir DIR and --profile FILE. Exit status: 0 success, 1 the work
// failed (the message is on standard error), 2 a wrong call.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Error.h"
#include "platform/Reporter.h"
#include "startup/Startup.h"

namespace tablo::cli {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// A wrong call: printed with the command's usage, exit 2.
struct TUsageError {
    std::string message;
};

class TArgs {
public:
    // flagOptions: options without a value (--json, --yes, ...); every other "--name" takes a value.
    TArgs(std::vector<std::string> args, const std::vector<std::string>& flagOptions);

    const std::vector<std::string>& Positional() const { return positional_; }
    std::string Positional(size_t i) const;  // TUsageError when missing
    bool Flag(const std::string& name) const;
    std::optional<std::string> Option(const std::string& name) const;
    int IntOption(const std::string& name, int def) const;  // TUsageError when not a number
    // Options that were given but that the command does not know raise TUsageError.
    void CheckKnown(const std::vector<std::string>& known) const;

    std::filesystem::path ProgramDir() const;
    std::filesystem::path ProfileFile() const;

private:
    std::vector<std::string> positional_;
    std::map<std::string, std::string> options_;
    std::vector<std::string> flags_;
};

struct TCommand {
    std::string name;                  // may hold a blank: "font show"
    std::string usage;                 // arguments after the name
    std::string summary;               // one line, for "tablo help"
    std::vector<std::string> flags;    // options without a value
    std::vector<std::string> options;  // options with a value (besides --program-dir and --profile)
    std::function<int(const TArgs&)> run;
};

struct TRegisterCommand {
    explicit TRegisterCommand(TCommand command);
};

const std::vector<TCommand>& Commands();

// Prints errors and warnings on standard error; asks on the terminal, else answers "No" (or "Yes"
// with --yes).
class TConsoleReporter : public TReporter {
public:
    explicit TConsoleReporter(bool assumeYes = false) : assumeYes_(assumeYes) {}
    void Report(TBoxKind kind, const std::string& text) override;
    bool Ask(const std::string& text) override;
    int Errors() const { return errors_; }
    int Warnings() const { return warnings_; }

private:
    bool assumeYes_;
    int errors_ = 0;
    int warnings_ = 0;
};

// Runs start-up for a command: read-only for commands that only show or check.
std::unique_ptr<TStartup> StartFor(const TArgs& args, TReporter& reporter, bool readOnly);

// Native text of a stored path, in UTF-8.
std::string NativeText(const std::string& stored);

// `tablo check`: the loaders of the file kinds. A checker returns an empty text when the file is fine,
// else the problem. matches() sees the file name in lower case.
struct TCheckContext {
    TStartup& startup;
    TReporter& reporter;
};
struct TChecker {
    std::string kind;
    std::function<bool(const std::string& lowerName)> matches;
    std::function<std::string(const std::filesystem::path& file, TCheckContext& context)> check;
};
struct TRegisterChecker {
    explicit TRegisterChecker(TChecker checker);
};
const std::vector<TChecker>& Checkers();

}  // namespace tablo::cli
