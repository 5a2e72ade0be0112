/*
 * Builds all help output from the command registry: the lookup of a command named by the leading
 * words of the command line, the general list, one command's help, the help for a group of
 * commands sharing leading words, a roff man page and a bash completion script. Multi-word names
 * such as "font show" are split on blanks and matched word by word. The longest matching name
 * wins. The same common option table and exit status text feed both the terminal help and the man
 * page. Every function reads Commands() when called, so it shows whatever has registered by then.
 */
#include "cli/Help.h"

#include <algorithm>
#include <map>
#include <set>

#include "startup/ProgramFolder.h"

namespace tablo::cli {

namespace {

// Splits on single blanks and keeps empty words, because the loop runs while start <= size. So
// "font show" gives {"font","show"}, "" gives {""} and "a " gives {"a",""}. The result is never
// empty.
std::vector<std::string> Words(const std::string& name) {
    std::vector<std::string> words;
    size_t start = 0;
    while (start <= name.size()) {
        size_t sp = name.find(' ', start);
        if (sp == std::string::npos) sp = name.size();
        words.push_back(name.substr(start, sp - start));
        start = sp + 1;
    }
    return words;
}

// The options every command accepts, with what they do.
struct TCommonOption {
    const char* name;
    const char* value;  // "" for a flag
    const char* text;
};
// An empty value string marks a flag; the printers test *o.value to decide whether to show a
// value.
constexpr TCommonOption kCommonOptions[] = {
    {"program-dir", "ПАПКА",
     "папка программы (Tablo.ini, Travon.ini, Fonts); без неё — текущая папка, а у установленной "
     "программы, когда в текущей папке нет Tablo.ini, — папка пользователя ~/.local/share/tablo"},
    {"profile", "ФАЙЛ", "описание оборудования вместо Tablo.ini папки программы"},
    {"yes", "", "отвечать «да» на вопросы (без терминала ответ — «нет»)"},
    {"help", "", "справка по команде"},
};

constexpr const char* kExitStatus =
    "0 — успех, 1 — работа не удалась (сообщение в стандартном потоке ошибок), 2 — неверный вызов";

// The command's own options as "--name" (flags) and "--name ЗНАЧЕНИЕ".
std::vector<std::string> OwnOptions(const TCommand& c) {
    // "yes" is skipped because the common options already list it. For example, generate's flags
    // {"yes"} leave it with no own options.
    std::vector<std::string> list;
    for (const auto& f : c.flags)
        if (f != "yes") list.push_back("--" + f);
    for (const auto& o : c.options) list.push_back("--" + o + " ЗНАЧЕНИЕ");
    return list;
}

// roff: a backslash printed as itself, a line never starting with a control character, minus signs.
std::string Roff(const std::string& text) {
    // The escapes are: backslash becomes \e, '-' becomes \- (a real minus), and '.' or '\'' at the
    // start of a line gets \& so roff does not read it as a request. For example, "--out" becomes
    // "\-\-out".
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\\')
            out += "\\e";
        else if (ch == '-')
            out += "\\-";
        else if ((ch == '.' || ch == '\'') && (i == 0 || text[i - 1] == '\n'))
            out += std::string("\\&") + ch;
        else
            out += ch;
    }
    return out;
}

}  // namespace

// Longest match wins. For {"font","show","a.fnt"}, "font show" matches with two words and used
// becomes 2. A name longer than args, or one no longer than the current best, is skipped, so
// between equal lengths the first registered is kept. With no match, the result is null and used
// is 0.
const TCommand* FindCommand(const std::vector<std::string>& args, size_t& used) {
    const TCommand* best = nullptr;
    size_t bestWords = 0;
    for (const auto& c : Commands()) {
        const std::vector<std::string> words = Words(c.name);
        if (words.size() > args.size() || words.size() <= bestWords) continue;
        if (std::equal(words.begin(), words.end(), args.begin())) {
            best = &c;
            bestWords = words.size();
        }
    }
    used = bestWords;
    return best;
}

void PrintHelp(std::ostream& os) {
    os << "Использование: tablo КОМАНДА [АРГУМЕНТЫ] [--program-dir ПАПКА] [--profile ФАЙЛ]\n"
          "               tablo help [КОМАНДА], tablo КОМАНДА --help, tablo --version\n\nКоманды:\n";
    for (const auto& c : Commands()) os << "  tablo " << c.name << " " << c.usage << "\n      " << c.summary << "\n";
}

void PrintCommandHelp(std::ostream& os, const TCommand& c) {
    os << "Использование: tablo " << c.name << " " << c.usage << "\n\n" << c.summary << "\n";
    const std::vector<std::string> own = OwnOptions(c);
    if (!own.empty()) {
        os << "\nПараметры команды:";
        for (const auto& o : own) os << " " << o;
        os << "\n";
    }
    os << "\nОбщие параметры:\n";
    for (const auto& o : kCommonOptions)
        os << "  --" << o.name << (*o.value ? std::string(" ") + o.value : "") << "\n      " << o.text << "\n";
    os << "\nКод завершения: " << kExitStatus << "\n";
}

bool PrintHelpFor(std::ostream& os, const std::vector<std::string>& words) {
    size_t used = 0;
    // Help for a command is printed only when the name uses every word. {"compile","x"} finds
    // compile with used 1, falls through to the group search, finds nothing there and returns
    // false.
    if (const TCommand* c = FindCommand(words, used); c && used == words.size()) {
        PrintCommandHelp(os, *c);
        return true;
    }
    // A group: every command whose name begins with the words.
    bool any = false;
    for (const auto& c : Commands()) {
        const std::vector<std::string> name = Words(c.name);
        // A group entry's name must be strictly longer than the given words and start with them,
        // so {"font"} lists "font import-bdf" and "font show".
        if (name.size() <= words.size() || !std::equal(words.begin(), words.end(), name.begin())) continue;
        // Entries are separated by a blank line, with none before the first.
        os << (any ? "\n" : "") << "tablo " << c.name << " " << c.usage << "\n    " << c.summary << "\n";
        any = true;
    }
    return any;
}

void WriteManPage(std::ostream& os) {
    // The date field of .TH is left empty. Fixed markup is written with its escapes inline, while
    // free text goes through Roff.
    os << ".TH TABLO 1 \"\" \"tablo " << ProgramVersion() << "\" \"Tablo\"\n"
       << ".SH ИМЯ\ntablo \\- командная строка Tablo: подготовка маршрутов, сценариев табло и шрифтов и запись "
          "их на флэш\\-диск контроллера автобуса\n"
       << ".SH СИНТАКСИС\n.B tablo\n.I КОМАНДА\n[\\fIАРГУМЕНТЫ\\fR] [\\fB\\-\\-program\\-dir\\fR \\fIПАПКА\\fR] "
          "[\\fB\\-\\-profile\\fR \\fIФАЙЛ\\fR]\n.br\n.B tablo help\n[\\fIКОМАНДА\\fR]\n.br\n.B tablo\n"
          "\\fIКОМАНДА\\fR \\fB\\-\\-help\\fR\n.br\n.B tablo \\-\\-version\n"
       << ".SH ОПИСАНИЕ\n"
       << Roff("tablo делает то же, что редактор tablo-editor, из командной строки: показывает и проверяет файлы "
               "данных, формирует сценарии табло и готовит файлы проекта для записи на флэш-диск.")
       << "\n.SH КОМАНДЫ\n";
    for (const auto& c : Commands()) {
        os << ".TP\n.B tablo " << Roff(c.name) << "\n" << Roff(c.usage) << "\n.br\n" << Roff(c.summary) << "\n";
        const std::vector<std::string> own = OwnOptions(c);
        if (!own.empty()) {
            os << ".br\nПараметры:";
            for (const auto& o : own) os << " " << Roff(o);
            os << "\n";
        }
    }
    os << ".SH ОБЩИЕ ПАРАМЕТРЫ\n";
    for (const auto& o : kCommonOptions)
        os << ".TP\n.BR \\-\\-" << Roff(o.name) << (*o.value ? std::string(" \" ") + o.value + "\"" : "") << "\n"
           << Roff(o.text) << "\n";
    os << ".SH ПАПКА ПРОГРАММЫ\n"
       << Roff("Папка программы задаётся параметром --program-dir. Без него программа, запущенная из папки сборки, "
               "работает на текущей папке. Установленная программа работает на текущей папке, если в ней есть "
               "Tablo.ini, иначе на папке пользователя $XDG_DATA_HOME/tablo (по умолчанию ~/.local/share/tablo); "
               "при первом запуске туда копируются начальные шрифты и образец описания оборудования. "
               "Какая папка в работе и почему, показывает tablo info.")
       << "\n.SH КОД ЗАВЕРШЕНИЯ\n"
       << Roff(kExitStatus) << "\n"
       << ".SH ФАЙЛЫ\n.TP\n.I /usr/share/tablo/demo\nдемонстрационная папка программы с проектом Demo.prj\n"
       << ".TP\n.I /usr/share/tablo/Fonts\nначальные шрифты табло\n"
       << ".SH СМ. ТАКЖЕ\n.BR tablo\\-editor (1)\n";
}

// Collects the distinct first words in registration order, the second words of each group, and
// every option that takes a value.
void WriteBashCompletion(std::ostream& os) {
    // First words, the second words of groups, every command's options and the options taking a value.
    std::vector<std::string> first;
    std::map<std::string, std::vector<std::string>> second;
    std::set<std::string> valueOptions = {"program-dir", "profile"};
    for (const auto& c : Commands()) {
        const std::vector<std::string> w = Words(c.name);
        // w[0] always exists, because Words never returns an empty list.
        if (std::find(first.begin(), first.end(), w[0]) == first.end()) first.push_back(w[0]);
        if (w.size() > 1) second[w[0]].push_back(w[1]);
        valueOptions.insert(c.options.begin(), c.options.end());
    }
    auto join = [](const std::vector<std::string>& list, const std::string& prefix = "", const char* sep = " ") {
        std::string s;
        for (const auto& x : list) s += (s.empty() ? "" : sep) + prefix + x;
        return s;
    };
    os << "# bash completion of tablo: sub-commands and their options (written by `tablo help --bash-completion`)\n"
          "_tablo() {\n"
          "    local cur=${COMP_WORDS[COMP_CWORD]} prev=\n"
          "    [[ $COMP_CWORD -gt 0 ]] && prev=${COMP_WORDS[COMP_CWORD-1]}\n"
          "    COMPREPLY=()\n"
          "    case \"$prev\" in\n"
          "        --program-dir) COMPREPLY=($(compgen -d -- \"$cur\")); return ;;\n";
    // Every other option with a value takes a file or a word: files are offered.
    std::vector<std::string> fileOptions;
    // valueOptions is a std::set, so the names come out sorted and distinct. program-dir is
    // handled by the directory case above; the rest become one "--a|--b" case pattern that
    // completes file names.
    for (const auto& o : valueOptions)
        if (o != "program-dir") fileOptions.push_back(o);
    os << "        " << join(fileOptions, "--", "|") << ") COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n"
       << "    esac\n";
    os << "    if [[ $COMP_CWORD -eq 1 ]]; then\n"
          "        COMPREPLY=($(compgen -W \"help --help --version "
       << join(first)
       << "\" -- \"$cur\"))\n"
          "        return\n"
          "    fi\n"
          "    local cmd=${COMP_WORDS[1]}\n"
          "    case \"$cmd\" in\n"
          "        help)\n"
          "            [[ $COMP_CWORD -eq 2 ]] && COMPREPLY=($(compgen -W \""
       << join(first)
       << "\" -- \"$cur\"))\n"
          "            [[ $COMP_CWORD -eq 3 ]] && case \"${COMP_WORDS[2]}\" in\n";
    // For "tablo help GROUP", the third word is completed from that group's second words.
    for (const auto& [group, words] : second)
        os << "                " << group << ") COMPREPLY=($(compgen -W \"" << join(words) << "\" -- \"$cur\")) ;;\n";
    os << "            esac\n"
          "            return ;;\n";
    // For a group's first word, the second word is completed at position 2. After that, cmd
    // becomes the full name, such as "font show", so the options case below can find it.
    for (const auto& [group, words] : second)
        os << "        " << group << ")\n"
           << "            if [[ $COMP_CWORD -eq 2 ]]; then\n"
           << "                COMPREPLY=($(compgen -W \"" << join(words) << "\" -- \"$cur\"))\n"
           << "                return\n"
           << "            fi\n"
           << "            cmd=\"$cmd ${COMP_WORDS[2]}\" ;;\n";
    os << "    esac\n"
          "    local opts=\n"
          "    case \"$cmd\" in\n";
    // Commands with neither flags nor options get no case, which leaves opts empty.
    for (const auto& c : Commands()) {
        std::vector<std::string> names = c.flags;
        names.insert(names.end(), c.options.begin(), c.options.end());
        if (!names.empty()) os << "        \"" << c.name << "\") opts=\"" << join(names, "--") << "\" ;;\n";
    }
    // A word starting with '-' is completed from the command's options plus the common ones; any
    // other word is completed as a file name.
    os << "    esac\n"
          "    if [[ $cur == -* ]]; then\n"
          "        COMPREPLY=($(compgen -W \"$opts --program-dir --profile --yes --help\" -- \"$cur\"))\n"
          "    else\n"
          "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
          "    fi\n"
          "}\n"
          "complete -o filenames -o bashdefault -F _tablo tablo\n";
}

}  // namespace tablo::cli
