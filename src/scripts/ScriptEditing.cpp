/*
 * Carries out the script editor's operations on the tree without any window. Each function takes
 * the selected node, checks whether that kind of node accepts the operation, edits the tree
 * through TStrNode and calls Changed on the node it edited. The scrolling functions work as a
 * pair: BuildScrolling writes centred texts prefixed by a one-pixel-space font code, padding and
 * the line's font code, and ExistingScrolling strips exactly those prefixes to give the lines back
 * for editing.
 */
#include "scripts/ScriptEditing.h"

#include <algorithm>
#include <charconv>

#include "fonts/FontsLib.h"
#include "scripts/BoardText.h"
#include "scripts/Encoder.h"

namespace tablo {

namespace {

constexpr int kSpaceFont = 6;         // the font whose space is one pixel wide
constexpr int kScrollingPause = 306;  // 1.5 s
const std::string kOnePixelSpaces = "/F006";

// Adding elements, block parameters and scrolling are all refused on the stop root and on events.
bool TakesNoElements(const TStrNode& at) { return at.IsRoot() || at.IsEvent(); }

// The font number of a "/Fnnn" code at pos, or -1.
int FontCodeAt(std::string_view text, size_t pos) {
    // Exactly three digits must follow "/F": "/F012" gives 12, while "/F0x2" or a code cut off at
    // the end of the text gives -1.
    if (pos + 5 > text.size() || text[pos] != '/' || text[pos + 1] != 'F') return -1;
    int n = 0;
    for (size_t i = pos + 2; i < pos + 5; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        n = n * 10 + (text[i] - '0');
    }
    return n;
}

}  // namespace

TStrNode* AddTextElement(TStrNode& at, int boardLines, const TScriptEditDefaults& defaults) {
    if (TakesNoElements(at)) return nullptr;
    // A null result from AddElement is passed on without setting anything.
    TStrNode* text = at.AddElement(EffectCommand(defaults.effect), "");
    if (!text) return nullptr;
    text->Type = kNodeText;
    text->Code = defaults.effect;
    text->Speed = defaults.speed;
    text->Pause = defaults.pause;
    text->Strs = AllLinesStrs(boardLines);
    text->Changed();
    return text;
}

TStrNode* AddProgramBlock(TStrNode& at, int boardLines) {
    if (TakesNoElements(at)) return nullptr;
    TStrNode* block = at.AddElement(BlockCommand(), "");
    if (!block) return nullptr;
    block->Pause = 256;
    block->Speed = kSpeedNormal;
    block->Strs = AllLinesStrs(boardLines);
    block->Changed();
    return block;
}

bool DeleteAsksFirst(const TStrNode& element) { return element.IsRoot() || element.IsEvent() || element.IsBoard(); }

// Deleting the stop root rebuilds the default tree and selects its root. An event keeps its boards
// but empties each one. A board is cleared in place. Any other element is removed, and Delete
// gives the node to select.
TStrNode* DeleteElement(TStrTree& tree, TStrNode& element) {
    if (element.IsRoot()) {
        tree.Reset();
        tree.SetSelected(&tree.Root());
        return &tree.Root();
    }
    if (element.IsEvent()) {
        for (int i = 0; i < element.Count(); ++i)
            if (element.Child(i)->IsBoard()) element.Child(i)->ClearChildren();
        element.Changed();
        return &element;
    }
    if (element.IsBoard()) {
        element.Clear();
        return &element;
    }
    return element.Delete();
}

// Seconds go in the high byte and hundredths in the low byte: 1 s and 50 give 1*256+50 = 306, the
// scrolling pause.
int PauseWord(int seconds, int hundredths) { return std::clamp(seconds, 0, 255) * 256 + std::clamp(hundredths, 0, 99); }
int PauseSeconds(int pause) { return (pause >> 8) & 0xFF; }
int PauseHundredths(int pause) { return pause & 0xFF; }

std::optional<int> NumberEntry(std::string_view text, int max) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    long long value = 0;
    // Only spaces are trimmed; from_chars takes no leading '+', so "+5" gives nothing, and so does
    // "12a", because it does not end where the text ends.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec == std::errc::invalid_argument || end != text.data() + text.size()) return std::nullopt;
    // A number too large for long long gives max, or 0 when it is negative; otherwise "-5" clamps
    // to 0 and "300" with max 255 gives 255.
    if (ec == std::errc::result_out_of_range) return text.front() == '-' ? 0 : max;
    return static_cast<int>(std::clamp<long long>(value, 0, max));
}

void SetTextEffect(TStrNode& text, int effect, int boardLines) {
    text.Code = effect;
    text.Command = EffectCommand(effect);
    // Only the fixed effect resets the lines; any other effect keeps the text's Strs.
    if (effect == kEffectFix) text.Strs = AllLinesStrs(boardLines);
    text.Changed();
}

TStrNode* BlockParamsTarget(TStrNode& selection) {
    if (TakesNoElements(selection)) return nullptr;
    // Climbs from the selection toward the root. The first board or program block met decides, and
    // an empty one gives nullptr rather than a higher ancestor.
    for (TStrNode* n = &selection; n && !n->IsRoot(); n = n->Parent())
        if (n->IsBoard() || n->IsProgramBlock()) return n->Count() > 0 ? n : nullptr;
    return nullptr;
}

void BlockParamsDefaults(const TStrNode& selection, const TStrNode& block, int& speed, int& pause) {
    const TStrNode* source = selection.IsText() ? &selection : nullptr;
    // Without a selected text, the block's first text child gives the values; with no text at all,
    // the result is normal speed and 50.
    for (int i = 0; !source && i < block.Count(); ++i)
        if (block.Child(i)->IsText()) source = block.Child(i);
    speed = source ? source->Speed : kSpeedNormal;
    pause = source ? source->Pause : 50;
}

void ApplyBlockParams(TStrNode& block, int speed, int pause) {
    for (int i = 0; i < block.Count(); ++i) {
        TStrNode& child = *block.Child(i);
        if (!child.IsText()) continue;
        child.Speed = speed;
        child.Pause = pause;
    }
    block.Changed();
}

TStrNode* ScrollingTarget(TStrNode& selection) {
    if (TakesNoElements(selection)) return nullptr;
    if (selection.IsProgramBlock()) return &selection;
    // A selected text or other element uses its parent, which must not be the root or an event.
    TStrNode* parent = selection.Parent();
    return parent && !TakesNoElements(*parent) ? parent : nullptr;
}

std::optional<TScrolling> ExistingScrolling(const TStrNode& block) {
    if (block.Count() == 0) return std::nullopt;
    TScrolling s;
    bool fontFound = false;
    for (int i = 0; i < block.Count(); ++i) {
        const TStrNode& child = *block.Child(i);
        // One child that is not a text, or that has any other effect, means the block is not a
        // scrolling.
        if (!child.IsText() || (child.Code != kEffectSlideBottom && child.Code != kEffectScrolling))
            return std::nullopt;
        std::string_view line = child.Text;
        // The centring the build puts in front: one-pixel spaces, then the line's font.
        if (line.substr(0, kOnePixelSpaces.size()) == kOnePixelSpaces) {
            line.remove_prefix(kOnePixelSpaces.size());
            while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        }
        const int font = FontCodeAt(line, 0);
        // Font 6 here is the spacing font, not the line's font. The first other font code sets
        // s.font, and the speed ends as the last child's speed.
        if (font >= 0 && font != kSpaceFont) {
            line.remove_prefix(5);
            if (!fontFound) s.font = font;
            fontFound = true;
        }
        s.lines.emplace_back(line);
        s.speed = child.Speed;
    }
    return s;
}

void BuildScrolling(TStrNode& block, const TScrolling& scrolling, int boardLines, int availableWidth,
                    const TFontsLib& fonts) {
    block.ClearChildren();
    const std::string font = FontCode(static_cast<uint8_t>(scrolling.font));
    // The Strs value depends on the font height only on a two-line board.
    const int strs =
        boardLines == 2 ? (fonts.FontHeight(static_cast<TFontSelector>(scrolling.font)) <= 8 ? 0x21 : 0x12) : 0x32;
    for (const std::string& raw : scrolling.lines) {
        std::string_view line = raw;
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        TStrNode* text;
        if (line.empty()) {
            // An empty line is the font code alone, with pause 0.
            text = AddText(block, font, 0, kEffectSlideBottom, strs);
        } else {
            const int width = BoardTextWidth(fonts, font + std::string(line));
            // Half the spare width becomes that many one-pixel spaces: 100 px available and a 60
            // px text give 20; a line wider than the space gets none.
            const int spaces = std::max(0, (availableWidth - width) / 2);
            text = AddText(block,
                           kOnePixelSpaces + std::string(static_cast<size_t>(spaces), ' ') + font + std::string(line),
                           kScrollingPause, kEffectSlideBottom, strs);
        }
        text->Speed = scrolling.speed;
    }
    block.Expanded = true;
    block.Changed();
}

}  // namespace tablo
