// Word wrap and hyphenation of stop texts (used by script generation and the compiler).
#include "scripts/BoardText.h"

namespace tablo {

THyphenation Hyphenate(std::u32string_view word, int n) { return {}; }

bool WrapText(std::string_view text, int width, bool hyphenate, std::vector<std::string>& lines) {
    lines.clear();
    return false;
}

std::pair<std::string, std::string> SplitTwoLines(std::string_view text) {
    std::vector<std::string> lines;
    WrapText(text, 20, true, lines);
    return {lines.size() > 0 ? lines[0] : std::string(), lines.size() > 1 ? lines[1] : std::string()};
}

}  // namespace tablo
