// tablo: the command-line front end of the core.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/Help.h"
#include "startup/ProgramFolder.h"

using namespace tablo;
using namespace tablo::cli;

namespace {

// tablo help [COMMAND...], and the texts built from the same help: --man (tablo(1)), --bash-completion.
int RunHelp(const std::vector<std::string>& words) {
    // With no words after help, the general help goes to stdout and the result is success.
    if (words.empty()) {
        PrintHelp(std::cout);
        return kExitOk;
    }
    if (words.size() == 1 && words[0] == "--man") {
        WriteManPage(std::cout);
        return kExitOk;
    }
    if (words.size() == 1 && words[0] == "--bash-completion") {
        WriteBashCompletion(std::cout);
        return kExitOk;
    }
    // PrintHelpFor reports false when the words name no command or group; only then is the first
    // word shown as unknown and kExitUsage returned.
    if (PrintHelpFor(std::cout, words)) return kExitOk;
    std::cerr << "tablo help: неизвестная команда '" << words[0] << "' (tablo help — список команд)\n";
    return kExitUsage;
}

}  // namespace

// Dispatch order: no arguments prints help to stderr with kExitUsage; a first word of help, --help
// or -h goes to RunHelp; --version prints the version. Otherwise FindCommand picks the command and
// sets used to how many leading words named it.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        PrintHelp(std::cerr);
        return kExitUsage;
    }
    if (args[0] == "help" || args[0] == "--help" || args[0] == "-h")
        return RunHelp(std::vector<std::string>(args.begin() + 1, args.end()));
    if (args[0] == "--version") {
        std::cout << "tablo " << ProgramVersion() << "\n";
        return kExitOk;
    }
    size_t used = 0;
    const TCommand* cmd = FindCommand(args, used);
    // --help or -h anywhere asks for help. For example, "tablo verify DIR --help" prints verify's
    // help and does not run the command.
    const bool wantsHelp =
        std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; });
    if (!cmd) {
        // "tablo font --help": the commands of the group.
        if (wantsHelp && PrintHelpFor(std::cout, {args[0]})) return kExitOk;
        std::cerr << "tablo: неизвестная команда '" << args[0] << "' (tablo help — список команд)\n";
        return kExitUsage;
    }
    if (wantsHelp) {
        PrintCommandHelp(std::cout, *cmd);
        return kExitOk;
    }
    try {
        // "yes" is parsed as a flag for every command. Only the command's own flags and options
        // are passed to CheckKnown.
        std::vector<std::string> flags = cmd->flags;
        flags.push_back("yes");
        // Only the words after the command's own words are parsed. For example, with used = 1,
        // "verify DIR --json" gives TArgs {DIR, --json}.
        TArgs parsed(std::vector<std::string>(args.begin() + static_cast<long>(used), args.end()), flags);
        std::vector<std::string> known = cmd->flags;
        known.insert(known.end(), cmd->options.begin(), cmd->options.end());
        parsed.CheckKnown(known);
        return cmd->run(parsed);
    } catch (const TUsageError& e) {
        std::cerr << "tablo " << cmd->name << ": " << e.message << "\nИспользование: tablo " << cmd->name << " "
                  << cmd->usage << "\n(tablo help " << cmd->name << " — справка по команде)\n";
        return kExitUsage;
    } catch (const TError& e) {
        std::cerr << BoxTitle(TBoxKind::Error) << ": " << e.what() << std::endl;
        return kExitFailed;
    } catch (const std::exception& e) {
        std::cerr << BoxTitle(TBoxKind::Error) << ": " << e.what() << std::endl;
        return kExitFailed;
    }
}
