#pragma once
// The board script editor's operations on the script tree, apart from any window: adding texts and
// program blocks with the editor's last choices, deleting by element kind, the pause entry, the effect of
// a text, the block parameters, and the scrolling blocks built from lines of text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scripts/StrTree.h"

namespace tablo {

class TFontsLib;

// What the editor gives a new text: the last font, effect, speed and pause chosen.
struct TScriptEditDefaults {
    int font = 0;
    int effect = kEffectRunning;
    int speed = kSpeedNormal;
    int pause = 50;  // 0.50 s
};

// "Добавить текст": a text element with the defaults and all lines of the board, added at the element
// (after it when it is a text); nullptr on an event or the stop root.
TStrNode* AddTextElement(TStrNode& at, int boardLines, const TScriptEditDefaults& defaults);
// "Добавить блок": a program block (one repetition, all lines); nullptr on an event or the stop root.
TStrNode* AddProgramBlock(TStrNode& at, int boardLines);

// "Удалить выделенный элемент": a text or program block is removed; a board loses its contents, an event
// the contents of its boards, the stop root gives the default tree. The element to select afterwards.
TStrNode* DeleteElement(TStrTree& tree, TStrNode& element);
// Whether deleting that element asks first (a board, an event or the stop root).
bool DeleteAsksFirst(const TStrNode& element);

// The pause word of seconds (0..255) and hundredths (0..99), each clamped.
int PauseWord(int seconds, int hundredths);
int PauseSeconds(int pause);
int PauseHundredths(int pause);
// Direct entry of a number: clamped to 0..max; nothing for a text that is not a number (the value
// then stays as it was).
std::optional<int> NumberEntry(std::string_view text, int max);

// The effect of a text: its Code and Command; "Зафиксировать текст" also puts it on all lines.
void SetTextEffect(TStrNode& text, int effect, int boardLines);

// "Параметры блока": the nearest board or program block at or above the element that has children
// (nullptr for an event, the root, or an empty block), and the values it shows: those of the selected
// text, or of the block's first text when the block itself is selected.
TStrNode* BlockParamsTarget(TStrNode& selection);
void BlockParamsDefaults(const TStrNode& selection, const TStrNode& block, int& speed, int& pause);
// Sets the speed and pause of every text directly below the block.
void ApplyBlockParams(TStrNode& block, int speed, int pause);

// A scrolling block: lines of board text rolled in from below, one after another, in one font.
struct TScrolling {
    std::vector<std::string> lines;  // board texts (Windows-1251), without the centring
    int font = 0;
    int speed = kSpeedNormal;
};
// "Добавить/изменить скроллинг": the block the command works on: the selected program block, else the
// selection's parent; nullptr on an event or the stop root.
TStrNode* ScrollingTarget(TStrNode& selection);
// The scrolling a block holds when every child is a text rolled in from below or scrolled (effects 9
// and 41): each line as the user wrote it (the one-pixel spaces and the font code the build put in
// front taken off, nothing else) and the font; nothing otherwise.
std::optional<TScrolling> ExistingScrolling(const TStrNode& block);
// Replaces the block's children by the scrolling texts: a line with text becomes "Выезд снизу:" centred
// on the available width by one-pixel spaces ("/F006", spaces, the font code, the line) with a pause of
// 1.5 s; an empty line the font code alone with no pause. Strs: the second line for an 8-row font on a
// two-line board, both lines for a taller one, lines 3 and 4 on a board of another height.
void BuildScrolling(TStrNode& block, const TScrolling& scrolling, int boardLines, int availableWidth,
                    const TFontsLib& fonts);

}  // namespace tablo
