// tablo: the command-line front end of the core.
#include <iostream>
#include <string>
#include <vector>

#include "cli/Command.h"

using namespace tablo;
using namespace tablo::cli;

namespace {

void PrintHelp(std::ostream& os) {
    os << "Использование: tablo КОМАНДА [АРГУМЕНТЫ] [--program-dir ПАПКА] [--profile ФАЙЛ]\n\nКоманды:\n";
    for (const auto& c : Commands()) os << "  tablo " << c.name << " " << c.usage << "\n      " << c.summary << "\n";
}

// The longest registered name that the arguments begin with ("font show" before "font").
const TCommand* FindCommand(const std::vector<std::string>& args, size_t& used) {
    const TCommand* best = nullptr;
    size_t bestWords = 0;
    for (const auto& c : Commands()) {
        std::vector<std::string> words;
        size_t start = 0;
        while (start <= c.name.size()) {
            size_t sp = c.name.find(' ', start);
            if (sp == std::string::npos) sp = c.name.size();
            words.push_back(c.name.substr(start, sp - start));
            start = sp + 1;
        }
        if (words.size() > args.size() || words.size() <= bestWords) continue;
        bool match = true;
        for (size_t i = 0; i < words.size(); ++i) match = match && words[i] == args[i];
        if (match) {
            best = &c;
            bestWords = words.size();
        }
    }
    used = bestWords;
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
        PrintHelp(args.empty() ? std::cerr : std::cout);
        return args.empty() ? kExitUsage : kExitOk;
    }
    size_t used = 0;
    const TCommand* cmd = FindCommand(args, used);
    if (!cmd) {
        std::cerr << "tablo: неизвестная команда '" << args[0] << "' (tablo help — список команд)\n";
        return kExitUsage;
    }
    try {
        std::vector<std::string> flags = cmd->flags;
        flags.push_back("yes");
        TArgs parsed(std::vector<std::string>(args.begin() + static_cast<long>(used), args.end()), flags);
        std::vector<std::string> known = cmd->flags;
        known.insert(known.end(), cmd->options.begin(), cmd->options.end());
        parsed.CheckKnown(known);
        return cmd->run(parsed);
    } catch (const TUsageError& e) {
        std::cerr << "tablo " << cmd->name << ": " << e.message << "\nИспользование: tablo " << cmd->name << " "
                  << cmd->usage << "\n";
        return kExitUsage;
    } catch (const TError& e) {
        std::cerr << BoxTitle(TBoxKind::Error) << ": " << e.what() << std::endl;
        return kExitFailed;
    } catch (const std::exception& e) {
        std::cerr << BoxTitle(TBoxKind::Error) << ": " << e.what() << std::endl;
        return kExitFailed;
    }
}
