/*
 * Turns a text template into a coloured preview. The text is scanned for %-delimited names. Colour
 * names switch the current colour, known variable names are replaced by fixed sample values
 * converted to Windows-1251, and everything else is copied literally. The pieces are gathered into
 * runs of one colour, which TemplatePreview joins back into plain text.
 */
#include "scripts/TemplatePreview.h"

#include <array>
#include <optional>
#include <utility>

#include "platform/Text.h"

namespace tablo {

namespace {

// The sample values of the variables (UTF-8 here, Windows-1251 once looked up).
constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kSamples{{
    {"", "%"},
    {"num", "123А"},
    {"stop", "Остановка"},
    {"next_stop", "Следующая_остановка"},
    {"start_stop", "Начальная"},
    {"end_stop", "Конечная"},
    {"time", "12:34"},
    {"date", "23.12"},
    {"date_rus", "23-дек"},
    {"date_eng", "23-dec"},
    {"t_out", "-12°"},
    {"t_in", "+21°"},
    {"t_in2", "+22°"},
    {"t_in3", "+23°"},
    {"list", "Остановка 1 - Остановка 2 - Остановка 3 - Остановка 4 - Остановка 5 - Остановка 6 - "
             "Остановка 7 - Остановка 8"},
    {"key_list", "Остановка 1 - Остановка 2 - Остановка 4 - Остановка 8"},
}};

// Only ASCII letters are lowered, so bytes above 127 pass unchanged and case is ignored only for
// Latin names.
std::string AsciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Called with the lowered name, so %R% also switches to colour 0.
std::optional<int> ColourCommand(const std::string& name) {
    if (name == "r") return 0;
    if (name == "y") return 1;
    if (name == "g") return 2;
    return std::nullopt;
}

}  // namespace

std::vector<TPreviewRun> TemplatePreviewRuns(std::string_view text) {
    std::vector<TPreviewRun> runs;
    int colour = 0;
    // Extends the last run while the colour is unchanged, so a colour command that repeats the
    // current colour, or that nothing follows, adds no run.
    auto put = [&](std::string_view piece) {
        if (piece.empty()) return;
        if (runs.empty() || runs.back().colour != colour) runs.push_back({colour, {}});
        runs.back().text += piece;
    };
    size_t pos = 0;
    // The <= lets the loop run once more at pos == size after a closing % at the very end; find
    // then fails and the empty rest is dropped.
    while (pos <= text.size()) {
        const size_t open = text.find('%', pos);
        if (open == std::string_view::npos) {
            put(text.substr(pos));
            break;
        }
        put(text.substr(pos, open - pos));
        const size_t close = text.find('%', open + 1);
        if (close == std::string_view::npos) {  // an unpaired "%": the rest is literal
            put(text.substr(open + 1));
            break;
        }
        // For "%%" the name is empty, which the first sample maps to a single %.
        const std::string_view name = text.substr(open + 1, close - open - 1);
        const std::string key = AsciiLower(name);
        if (const auto c = ColourCommand(key)) {
            colour = *c;
        } else {
            bool found = false;
            for (const auto& [var, sample] : kSamples)
                if (var == key) {
                    put(Utf8ToCp1251(sample));
                    found = true;
                    break;
                }
            // An unknown name is shown without its % signs and in its original case.
            if (!found) put(name);
        }
        pos = close + 1;
    }
    return runs;
}

std::string TemplatePreview(std::string_view templateText) {
    std::string out;
    for (const TPreviewRun& run : TemplatePreviewRuns(templateText)) out += run.text;
    return out;
}

}  // namespace tablo
