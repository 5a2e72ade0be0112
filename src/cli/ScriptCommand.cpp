// tablo script show FILE.prg: prints a board script as an indented tree; `tablo check` reads ".prg"
// files with the script reader. Both only read.
#include <iostream>

#include "cli/Command.h"
#include "fonts/FontsLib.h"
#include "platform/Text.h"
#include "scripts/ScriptFile.h"
#include "scripts/StrTree.h"

namespace tablo::cli {
namespace {

// The text is converted to UTF-8 and wrapped in double quotes; quotes inside it are not escaped.
std::string Quoted(const std::string& cp1251) { return "\"" + Cp1251ToUtf8(cp1251) + "\""; }

// "строки 1-2" for a Strs byte; empty for 0.
std::string LinesOfStrs(int strs) {
    // The high nibble is the first line and the low nibble is the count: 18 (0x12) gives first 1
    // and count 2, so "строки 1-2", while 48 (0x30) has count 0 and prints "строка 3".
    const int first = strs >> 4, count = strs & 15;
    // Zero is tested after the split, so StrsText(0) prints just "Strs 0" with no bracket.
    if (strs == 0) return {};
    if (count <= 1) return "строка " + std::to_string(first);
    return "строки " + std::to_string(first) + "-" + std::to_string(first + count - 1);
}

std::string StrsText(int strs) {
    const std::string lines = LinesOfStrs(strs);
    return "Strs " + std::to_string(strs) + (lines.empty() ? "" : " (" + lines + ")");
}

std::string PauseText(int pause) {
    if (pause == kPauseStays) return "остаётся";
    // The high bits hold whole seconds and the low byte holds hundredths, padded to two digits:
    // 517 (0x205) prints "2.05 с".
    const int hundredths = pause & 255;
    return std::to_string(pause >> 8) + "." + (hundredths < 10 ? "0" : "") + std::to_string(hundredths) + " с";
}

const char* SpeedName(int speed) {
    static const char* names[] = {"очень медленно", "медленно", "нормально", "быстро", "очень быстро"};
    // Any speed outside 0 to 4 prints "?" instead of indexing past the table.
    return speed >= 0 && speed < 5 ? names[speed] : "?";
}

void PrintNode(std::ostream& os, const TStrNode& n, const DeviceProfile& profile, int level) {
    // Each level of depth indents by two spaces; the root is printed at level 0.
    os << std::string(static_cast<size_t>(level) * 2, ' ') << Cp1251ToUtf8(n.Command);
    // A text node prints everything on one line and returns, so its children, if any, are not
    // printed.
    if (n.IsText()) {
        os << " " << Quoted(n.Text) << "  эффект " << n.Code << ", скорость " << n.Speed << " (" << SpeedName(n.Speed)
           << "), пауза " << PauseText(n.Pause) << ", " << StrsText(n.Strs);
        if (n.Type == kNodeEffect) os << ", только эффект";
        os << "\n";
        return;
    }
    if (n.IsEvent())
        os << " " << n.Pause;
    else if (n.IsBoard()) {
        os << " " << n.Code;
        // A board name is shown only when Code lies within 0 to kBoardCount-1 and the profile's
        // board is active; otherwise the line says there is no such board.
        if (n.Code >= 0 && n.Code < kBoardCount && profile.Boards[static_cast<size_t>(n.Code)].Active())
            os << " (" << Cp1251ToUtf8(profile.Boards[static_cast<size_t>(n.Code)].Name) << ")";
        else
            os << " (нет такого табло)";
    } else if (!n.IsRoot())
        os << " повторов " << (n.Pause >> 8);
    if (!n.Text.empty()) os << " " << Quoted(n.Text);
    if (!n.IsEvent() && !n.IsBoard() && !n.IsRoot()) os << ", " << StrsText(n.Strs);
    os << "\n";
    // Empty containers get a placeholder line at child indentation, so they can be told apart from
    // text; the root is left without one.
    if (n.IsContainer() && n.Count() == 0 && !n.IsRoot())
        os << std::string(static_cast<size_t>(level + 1) * 2, ' ') << "(---пусто---)\n";
    for (int i = 0; i < n.Count(); ++i) PrintNode(os, *n.Child(i), profile, level + 1);
}

int RunScriptShow(const TArgs& args) {
    if (args.Positional().size() != 1) throw TUsageError{"укажите один файл .prg"};
    TConsoleReporter reporter;
    auto app = StartFor(args, reporter, true);
    const std::filesystem::path file(args.Positional(0));
    TStrTree tree(app->Profile());
    const TScriptLoad r = LoadScriptFile(tree, file, true, app->Fonts(), reporter);
    if (!r) {
        // A refused document was reported by the reader already; file and parse errors name the file.
        if (r.problem != "Неверный формат файла") throw TError(r.problem);
        return kExitFailed;
    }
    PrintNode(std::cout, tree.Root(), app->Profile(), 0);
    return kExitOk;
}

std::string CheckScript(const std::filesystem::path& file, TCheckContext& ctx) {
    TStrTree tree(ctx.startup.Profile());
    // Unlike RunScriptShow, the reader's problem text is returned as it is, including the
    // refused-format one.
    return LoadScriptFile(tree, file, true, ctx.startup.Fonts(), ctx.reporter).problem;
}

bool IsScriptFile(const std::string& lowerName) {
    // The name must be longer than ".prg" itself, and the match is case-sensitive on the
    // lower-case name given to the checker.
    return lowerName.size() > 4 && lowerName.compare(lowerName.size() - 4, 4, ".prg") == 0;
}

TRegisterChecker scriptChecker{{"сценарий табло (.prg)", IsScriptFile, CheckScript}};

TRegisterCommand reg{{"script show",
                      "FILE.prg",
                      "показывает сценарий табло деревом: события, табло, блоки и тексты с эффектом, скоростью, "
                      "паузой и строками вывода",
                      {},
                      {},
                      RunScriptShow}};

}  // namespace
}  // namespace tablo::cli
