// Word wrap and hyphenation of stop texts (used by script generation and the compiler). The text is
// wrapped as Unicode so that a "•"-key pair counts as the one letter it stands for.
#include <algorithm>

#include "scripts/BoardText.h"

namespace tablo {

namespace {

char32_t Lower(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c >= 0x0410 && c <= 0x042F) return c + 0x20;
    if (c == 0x0401) return 0x0451;
    switch (c) {
        case 0x0492:
        case 0x0498:
        case 0x04A0:
        case 0x04A2:
        case 0x04AA:
        case 0x04AE:
        case 0x04BA:
        case 0x04D8:
        case 0x04E8: return c + 1;
        default: return c;
    }
}

bool IsLetter(char32_t c) {
    c = Lower(c);
    if (c >= U'a' && c <= U'z') return true;
    if ((c >= 0x0430 && c <= 0x044F) || c == 0x0451) return true;
    switch (c) {
        case 0x0493:
        case 0x0499:
        case 0x04A1:
        case 0x04A3:
        case 0x04AB:
        case 0x04AF:
        case 0x04BB:
        case 0x04D9:
        case 0x04E9: return true;
        default: return false;
    }
}

bool IsVowel(char32_t c) {
    static const std::u32string_view vowels = U"aeouyаеиоуыэюяёүәө";
    return vowels.find(Lower(c)) != std::u32string_view::npos;
}

std::u32string TrimRightSpaces(std::u32string s) {
    while (!s.empty() && s.back() == U' ') s.pop_back();
    return s;
}

}  // namespace

THyphenation Hyphenate(std::u32string_view word, int n) {
    THyphenation h;
    const size_t limit = n > 0 ? static_cast<size_t>(n) : 0;
    h.taken = std::min(limit, word.size());
    h.front = std::u32string(word.substr(0, h.taken)) + U"-";
    if (n < 2) return h;
    if (word.size() < limit) {
        h.front = std::u32string(word) + U"-";
        h.taken = word.size();
        h.good = true;
        return h;
    }
    bool vowelMark = false;
    for (size_t i = word.size() - 1; i >= 1; --i) {
        const char32_t c = word[i];
        if (!IsLetter(c)) {
            if (i < limit) {
                // A break after a sign or a blank needs no hyphen.
                h.taken = i + 1;
                h.front = std::u32string(word.substr(0, h.taken));
                h.good = true;
                return h;
            }
            vowelMark = false;
        } else if (IsVowel(c)) {
            if (i < limit && vowelMark) {
                size_t end = i + 1;
                if (i + 1 < limit && i + 2 < word.size() && !IsVowel(word[i + 1]) && !IsVowel(word[i + 2])) ++end;
                h.taken = end;
                h.front = std::u32string(word.substr(0, end)) + U"-";
                h.good = true;
                return h;
            }
            vowelMark = true;
        }
    }
    return h;
}

bool WrapText(std::string_view text, int width, bool hyphenate, std::vector<std::string>& lines) {
    lines.clear();
    if (width <= 2) return false;
    const size_t w = static_cast<size_t>(width);
    std::u32string rest = StopTextToUnicode(text);
    if (rest.size() < w) {
        lines.emplace_back(text);
        return false;
    }
    auto emit = [&](const std::u32string& line) { lines.push_back(UnicodeToStopText(line)); };
    std::u32string line;
    for (;;) {
        const size_t start = rest.find_first_not_of(U' ');
        if (start == std::u32string::npos) {
            // The text ran out after a word and its blank: the lines are complete.
            line = TrimRightSpaces(line);
            if (!line.empty()) emit(line);
            return true;
        }
        rest.erase(0, start);
        const size_t space = rest.find(U' ');
        if (space == std::u32string::npos) break;
        const std::u32string word = rest.substr(0, space);
        if (line.size() + word.size() <= w) {
            line += word + U" ";
            rest.erase(0, space + 1);
            continue;
        }
        if (!hyphenate) return false;
        const int room = static_cast<int>(w) - static_cast<int>(line.size()) - 1;
        const THyphenation h = Hyphenate(word + U" ", room);
        // Rather than leave a stub of one or two letters (or nothing) at the end of a line, the word
        // starts a new line when it fits on one.
        if (!line.empty() && (h.taken == 0 || (word.size() <= w && h.taken <= 2))) {
            emit(TrimRightSpaces(line));
            line.clear();
            continue;
        }
        emit(line + h.front);
        rest.erase(0, h.taken);
        line.clear();
    }
    // The last word, with no blank after it.
    const std::u32string& word = rest;
    if (line.size() + word.size() <= w) {
        emit(line + word);
        return false;
    }
    if (word.size() <= w && !line.empty()) {
        emit(TrimRightSpaces(line));
        emit(word);
        return true;
    }
    const THyphenation h = Hyphenate(word, static_cast<int>(w) - static_cast<int>(line.size()) - 1);
    if (h.good) {
        emit(line + h.front);
        emit(word.substr(h.taken));
        return false;
    }
    line = TrimRightSpaces(line);
    if (!line.empty()) emit(line);
    const THyphenation full = Hyphenate(word, static_cast<int>(w) - 1);
    emit(full.front);
    emit(word.substr(full.taken));
    return false;
}

std::pair<std::string, std::string> SplitTwoLines(std::string_view text) {
    std::vector<std::string> lines;
    WrapText(text, 20, true, lines);
    return {lines.size() > 0 ? lines[0] : std::string(), lines.size() > 1 ? lines[1] : std::string()};
}

}  // namespace tablo
