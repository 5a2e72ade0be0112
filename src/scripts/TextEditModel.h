#pragma once
// The editing model behind the board-text editor control: the text, the cursor and selection counted in
// visible elements, insert and overwrite mode, the font and colour for the next insertion, and every
// edit the control offers (typing, Alt glyphs, delete, colour and font on a selection, the line and
// width bits, copy and paste, number entry). The control adds painting and key and mouse plumbing.
//
// After every change the text is normalised: attribute codes stand only where they change something.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "scripts/BoardText.h"

namespace tablo {

class TFontsLib;

// Rewrites a text so that before each visible element a colour code stands when the colour differs from
// the previous element's and a font code when the font differs (both before the first element); codes
// that no element follows are dropped. oneLine clears the lower-line bit (128) of every font code.
std::string NormalizeText(std::string_view text, bool oneLine);

// Name of the private clipboard format of board-text fragments.
constexpr const char* kClipboardFormat = "CF_STR_TEXT";

class TTextEditModel {
public:
    explicit TTextEditModel(const TFontsLib* fonts = nullptr);

    // Notifications for the control and its owner.
    std::function<void()> OnChange;
    std::function<void()> OnCurFontChange;
    std::function<void(uint8_t params)> OnFontParamsChange;  // 1 first line, 3 second line, 0 n/a

    void SetFonts(const TFontsLib* fonts) { fonts_ = fonts; }
    const TFontsLib* Fonts() const { return fonts_; }

    // The board text (normalised). SetText puts the cursor at the end and drops the selection.
    const std::string& Text() const { return text_; }
    void SetText(std::string_view boardText);
    const std::vector<TTextElement>& Elements() const { return elements_; }
    int ElementCount() const { return static_cast<int>(elements_.size()); }

    // Cursor: 0 = before the first element. With extend the selection runs from the anchor to it.
    int Cursor() const { return cursor_; }
    void SetCursor(int position, bool extend = false);
    void MoveLeft(bool extend = false) { SetCursor(cursor_ - 1, extend); }
    void MoveRight(bool extend = false) { SetCursor(cursor_ + 1, extend); }
    void Home(bool extend = false) { SetCursor(0, extend); }
    void End(bool extend = false) { SetCursor(ElementCount(), extend); }

    bool Selected() const { return selected_ && selStart_ != selEnd_; }
    int SelStart() const { return selStart_ < selEnd_ ? selStart_ : selEnd_; }
    int SelEnd() const { return selStart_ < selEnd_ ? selEnd_ : selStart_; }
    void Select(int anchor, int end);
    void ClearSelection();

    bool InsertMode() const { return insertMode_; }
    void SetInsertMode(bool on) { insertMode_ = on; }
    void ToggleInsertMode() { insertMode_ = !insertMode_; }

    // Attributes for the next insertion; with a selection, setting them rewrites the selected range.
    uint8_t CurFont() const { return curFont_; }
    uint8_t CurColor() const { return curColor_; }
    // Sets the font number (bits 0..5), keeping bits 6 and 7 (of the codes inside a selection, and of the
    // current selector). Refused in number entry.
    void SetCurFont(uint8_t font);
    // Sets the whole current selector for the next insertion without touching the text.
    void SetCurSelector(uint8_t selector);
    void SetCurColor(uint8_t colour);
    // "Вывод в первую строку" / "Вывод во вторую строку" (bit 7) and "Переменная ширина букв" (bit 6).
    void SetSecondLine(bool secondLine);
    void SetVariableWidth(bool variable);
    // 1 first line, 3 second line, 0 when the line choice does not apply (one-line control or a font
    // that is not 8 rows high).
    uint8_t FontParams() const;
    // Whether the line choices are enabled, and whether a library font fits the control's height.
    bool LineChoiceEnabled() const;
    bool FontFits(int fontNumber) const;

    // Number of 8-row lines of the text area (1..); 1 clears the lower-line bit everywhere.
    int YSize() const { return ySize_; }
    void SetYSize(int lines);

    // Colour commands shown; hiding them also sets the current colour to 0.
    bool ColoursShown() const { return coloursShown_; }
    void SetColoursShown(bool shown);

    // Number entry mode: the font cannot change and only digits (font 1: a digit or "/E" + digit) or, from
    // position 3 on, capital Cyrillic letters and spaces are accepted.
    bool NumberEntry() const { return numberEntry_; }
    void SetNumberEntry(bool on) { numberEntry_ = on; }

    // Inserts a board-text fragment at the cursor, replacing a selection; typed = true in overwrite mode
    // replaces the element at the cursor. False when the fragment was refused (number entry).
    bool InsertFragment(std::string_view boardText, bool typed = false);
    // Plain text, escaped first.
    bool InsertPlain(std::string_view plain, bool typed = false);
    // A typed character (32 or more, not 127) and Alt + key ("/E" + the key's character).
    bool TypeChar(unsigned char c);
    bool TypeAlt(unsigned char key);
    // The character picker's choice: a glyph of the current font.
    bool InsertGlyph(uint8_t code, bool alt, uint8_t special, int number);

    void Backspace();
    void Delete();
    void DeleteSelection();

    // Clipboard: "CF_STR_TEXT" content of the selection ("/C%d/F%03d" + the selected text; empty without
    // a selection) and the plain text of the whole text.
    std::string CopyBoardText() const;
    std::string CopyPlainText() const;
    // Inserts the board-text content when given (non-empty), else the plain text.
    bool Paste(std::string_view boardText, std::string_view plainText);

    // Widths in LED columns: of one element (cell width of its font; a field: cell width times its
    // sample's length) and of the elements before position.
    int ElementWidth(int index) const;
    int OffsetOf(int position) const;
    // Horizontal scroll: the first shown element, moved so that the cursor stays in a view of
    // viewColumns LED columns.
    int FirstShown() const { return firstShown_; }
    void ScrollToCursor(int viewColumns);

private:
    void ReplaceRange(int from, int to, std::string_view fragment);
    void Changed(std::string text, int cursor);
    void SetCurAttributes(uint8_t font, uint8_t colour);
    void FontParamsMaybeChanged();
    bool AcceptInNumberEntry(std::string_view boardText) const;
    size_t ByteOfPosition(int position) const;
    // Rewrites the attributes of the selected elements: font = (font & keep) | set, colour when >= 0.
    void RewriteSelection(uint8_t keepFontBits, uint8_t setFontBits, int colour);
    int CellWidth(uint8_t font) const;
    int CellHeight(uint8_t font) const;

    const TFontsLib* fonts_;
    std::string text_;
    std::vector<TTextElement> elements_;
    int cursor_ = 0;
    int firstShown_ = 0;
    bool selected_ = false;
    int selStart_ = 0;
    int selEnd_ = 0;
    bool insertMode_ = true;
    uint8_t curFont_ = 0;
    uint8_t curColor_ = 0;
    int ySize_ = 1;
    bool coloursShown_ = true;
    bool numberEntry_ = false;
    uint8_t lastParams_ = 0;
};

}  // namespace tablo
