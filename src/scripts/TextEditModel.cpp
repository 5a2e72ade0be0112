/*
 * Keeps a board text and its parsed element list in step with a cursor and selection counted in
 * visible elements. Every edit builds a new text string, through ReplaceRange or RewriteSelection,
 * and hands it to Changed. Changed normalises the text, reparses elements_, clamps the scroll
 * start, places the cursor and fires OnChange. The current font and colour are reloaded from the
 * element before the cursor on each cursor move via SetCurAttributes, which also reports changes
 * of the line parameters. Widths come from the font library when one is set, otherwise 8 columns
 * per cell.
 */
#include "scripts/TextEditModel.h"

#include <algorithm>
#include <cstdio>

#include "fonts/FontsLib.h"

namespace tablo {

namespace {

// Writes the elements with their attributes, each attribute code only where it changes something.
std::string BuildText(std::string_view source, const std::vector<TTextElement>& elements, bool oneLine) {
    std::string out;
    // -1 equals no uint8_t value, so the first element always gets both a colour and a font code.
    int font = -1, colour = -1;
    for (const TTextElement& e : elements) {
        const uint8_t f = oneLine ? static_cast<uint8_t>(e.font & ~kFontLowerLine) : e.font;
        if (e.colour != colour) out += ColourCode(e.colour);
        if (f != font) out += FontCode(f);
        font = f;
        colour = e.colour;
        out.append(source.substr(e.codePos, e.end - e.codePos));
    }
    return out;
}

// The number of elements a fragment adds, which is how far the cursor moves past an insertion.
int VisibleCount(std::string_view fragment) {
    int n = 0;
    for (const TTextCode& c : ScanText(fragment))
        if (c.Visible()) ++n;
    return n;
}

// Board text from outside (the clipboard) never brings control characters into a text.
std::string WithoutControls(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return s;
}

}  // namespace

// Codes that no element follows vanish, because BuildText writes codes only in front of elements.
std::string NormalizeText(std::string_view text, bool oneLine) { return BuildText(text, TextElements(text), oneLine); }

TTextEditModel::TTextEditModel(const TFontsLib* fonts) : fonts_(fonts) {}

void TTextEditModel::SetText(std::string_view boardText) {
    selected_ = false;
    selStart_ = selEnd_ = 0;
    // Reset before Changed so that a new text starts scrolled to its beginning; cursor -1 puts the
    // cursor after the last element.
    firstShown_ = 0;
    Changed(std::string(boardText), -1);
}

void TTextEditModel::Changed(std::string text, int cursor) {
    // With one line the lower-line bit is stripped, so shrinking to one line rewrites every font
    // code.
    text_ = NormalizeText(text, ySize_ <= 1);
    elements_ = TextElements(text_);
    if (cursor < 0) cursor = ElementCount();
    // A shorter text could leave the scroll start past the last element.
    firstShown_ = std::min(firstShown_, ElementCount());
    // Every edit drops the selection; RewriteSelection restores it afterwards with Select.
    selected_ = false;
    SetCursor(cursor);
    if (OnChange) OnChange();
}

// Negative positions map to byte 0, and positions at or past the end map to the text's size.
size_t TTextEditModel::ByteOfPosition(int position) const {
    if (position < 0) return 0;
    if (position >= ElementCount()) return text_.size();
    return elements_[static_cast<size_t>(position)].begin;
}

void TTextEditModel::SetCursor(int position, bool extend) {
    position = std::clamp(position, 0, ElementCount());
    if (extend) {
        // The first extending move anchors the selection at the old cursor; later moves shift only
        // its end.
        if (!selected_) {
            selected_ = true;
            selStart_ = cursor_;
        }
        selEnd_ = position;
    } else {
        selected_ = false;
        selStart_ = selEnd_ = position;
    }
    cursor_ = position;
    // The attributes at the cursor are those of the element before it (of the first at the start).
    if (!elements_.empty()) {
        const TTextElement& e = elements_[static_cast<size_t>(cursor_ > 0 ? cursor_ - 1 : 0)];
        // With colours hidden the current colour becomes 0 instead of the element's colour.
        SetCurAttributes(e.font, coloursShown_ ? e.colour : 0);
    }
}

void TTextEditModel::Select(int anchor, int end) {
    anchor = std::clamp(anchor, 0, ElementCount());
    SetCursor(anchor);
    SetCursor(end, true);
}

void TTextEditModel::ClearSelection() {
    selected_ = false;
    selStart_ = selEnd_ = cursor_;
}

void TTextEditModel::SetCurAttributes(uint8_t font, uint8_t colour) {
    if (ySize_ <= 1) font = static_cast<uint8_t>(font & ~kFontLowerLine);
    // OnCurFontChange fires only when the font byte differs, but the line parameters are rechecked
    // on every call.
    const bool fontChanged = font != curFont_;
    curFont_ = font;
    curColor_ = colour;
    if (fontChanged && OnCurFontChange) OnCurFontChange();
    FontParamsMaybeChanged();
}

void TTextEditModel::RewriteSelection(uint8_t keepFontBits, uint8_t setFontBits, int colour) {
    // Works on a copy because Changed reparses text_. The anchor and end are saved first because
    // Changed clears the selection; Select then restores it with the same direction.
    std::vector<TTextElement> elements = elements_;
    for (int i = SelStart(); i < SelEnd(); ++i) {
        TTextElement& e = elements[static_cast<size_t>(i)];
        e.font = static_cast<uint8_t>((e.font & keepFontBits) | setFontBits);
        if (colour >= 0) e.colour = static_cast<uint8_t>(colour);
    }
    const int anchor = selStart_, end = selEnd_;
    Changed(BuildText(text_, elements, ySize_ <= 1), end);
    Select(anchor, end);
}

void TTextEditModel::SetCurFont(uint8_t font) {
    // In number entry the font stays locked, with or without a selection.
    if (numberEntry_) return;
    const uint8_t number = static_cast<uint8_t>(font & kFontNumberMask);
    if (Selected()) {
        RewriteSelection(static_cast<uint8_t>(~kFontNumberMask), number, -1);
        return;
    }
    SetCurAttributes(static_cast<uint8_t>((curFont_ & ~kFontNumberMask) | number), curColor_);
}

void TTextEditModel::SetCurSelector(uint8_t selector) { SetCurAttributes(selector, curColor_); }

void TTextEditModel::SetCurColor(uint8_t colour) {
    if (Selected()) {
        // Keep mask 0xFF with set 0 leaves every font as it is, so only the colour changes.
        RewriteSelection(0xFF, 0, colour);
        return;
    }
    // Without a selection only the next insertion's colour changes; the text is untouched.
    curColor_ = colour;
}

void TTextEditModel::SetSecondLine(bool secondLine) {
    const uint8_t bit = secondLine ? kFontLowerLine : 0;
    if (Selected()) {
        RewriteSelection(static_cast<uint8_t>(~kFontLowerLine), bit, -1);
        return;
    }
    SetCurAttributes(static_cast<uint8_t>((curFont_ & ~kFontLowerLine) | bit), curColor_);
}

void TTextEditModel::SetVariableWidth(bool variable) {
    const uint8_t bit = variable ? kFontVariableWidth : 0;
    if (Selected()) {
        RewriteSelection(static_cast<uint8_t>(~kFontVariableWidth), bit, -1);
        return;
    }
    SetCurAttributes(static_cast<uint8_t>((curFont_ & ~kFontVariableWidth) | bit), curColor_);
}

// Only the number bits choose the library font; without a library every cell is 8 wide.
int TTextEditModel::CellWidth(uint8_t font) const { return fonts_ ? fonts_->FontWidth(font & kFontNumberMask) : 8; }

int TTextEditModel::CellHeight(uint8_t font) const { return fonts_ ? fonts_->FontHeight(font & kFontNumberMask) : 8; }

// Applies only to multi-line areas and 8-row fonts, e.g. YSize 2 with a 16-row font disables it.
bool TTextEditModel::LineChoiceEnabled() const { return ySize_ > 1 && CellHeight(curFont_) == 8; }

uint8_t TTextEditModel::FontParams() const {
    if (!LineChoiceEnabled()) return 0;
    return (curFont_ & kFontLowerLine) ? 3 : 1;
}

bool TTextEditModel::FontFits(int fontNumber) const {
    if (!fonts_ || !fonts_->Font(fontNumber)) return false;
    // A font fits when its cell height is at most 8 rows per line, so a 16-row font needs YSize 2
    // or more.
    return fonts_->Font(fontNumber)->CellHeight() <= ySize_ * 8;
}

void TTextEditModel::FontParamsMaybeChanged() {
    const uint8_t p = FontParams();
    // lastParams_ starts at 0, so the first notification comes when the parameters become 1 or 3.
    if (p == lastParams_) return;
    lastParams_ = p;
    if (OnFontParamsChange) OnFontParamsChange(p);
}

void TTextEditModel::SetYSize(int lines) {
    ySize_ = std::max(lines, 1);
    // Changed renormalises the text for the new height and keeps the cursor.
    Changed(text_, cursor_);
    FontParamsMaybeChanged();
}

void TTextEditModel::SetColoursShown(bool shown) {
    coloursShown_ = shown;
    if (!shown) curColor_ = 0;
}

bool TTextEditModel::AcceptInNumberEntry(std::string_view fragment) const {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Font number 1 accepts a single digit, or a three-byte "/E" or "/e" code with a digit. Other
    // fonts take one byte: a space anywhere, digits in positions 0..2, and bytes 0xC0..0xDF after
    // them.
    if ((curFont_ & kFontNumberMask) == 1)
        return (fragment.size() == 1 && digit(fragment[0])) ||
               (fragment.size() == 3 && (fragment[1] == 'E' || fragment[1] == 'e') && fragment[0] == '/' &&
                digit(fragment[2]));
    if (fragment.size() != 1) return false;
    const unsigned char c = static_cast<unsigned char>(fragment[0]);
    if (c == ' ') return true;
    // With a selection the fragment replaces it from its start, so that position decides.
    const int position = Selected() ? SelStart() : cursor_;
    return position < 3 ? digit(static_cast<char>(c)) : (c >= 0xC0 && c <= 0xDF);
}

void TTextEditModel::ReplaceRange(int from, int to, std::string_view fragment) {
    const size_t a = ByteOfPosition(from), b = ByteOfPosition(to);
    // Attributes in force at both ends are read before the text is cut.
    const auto [fontBefore, colourBefore] = AttributesAtEnd(std::string_view(text_).substr(0, a));
    const auto [fontAfter, colourAfter] = AttributesAtEnd(std::string_view(text_).substr(0, b));
    std::string t = text_.substr(0, a);
    if (!fragment.empty()) {
        // The fragment carries the current attributes; the text after it keeps its own.
        t += FontCode(curFont_) + ColourCode(curColor_);
        t += fragment;
        // Restores the attributes in force at from, so the text after the fragment keeps its own;
        // normalisation later drops codes made redundant.
        t += ColourCode(colourBefore) + FontCode(fontBefore);
    }
    // Attributes met inside a deleted range stay in force for the text that follows.
    if (b > a) t += ColourCode(colourAfter) + FontCode(fontAfter);
    t += text_.substr(b);
    // Changed reloads the attributes from the element before the new cursor. Saving them first
    // lets the insertion's attributes stay current for further typing.
    const uint8_t font = curFont_, colour = curColor_;
    // The cursor lands after the inserted elements: from plus their visible count.
    Changed(std::move(t), from + VisibleCount(fragment));
    if (!fragment.empty()) SetCurAttributes(font, colour);
}

bool TTextEditModel::InsertFragment(std::string_view boardText, bool typed) {
    const std::string fragment = WithoutControls(boardText);
    if (numberEntry_ && !AcceptInNumberEntry(fragment)) return false;
    // An empty fragment can only delete a selection.
    if (fragment.empty() && !Selected()) return false;
    int from = cursor_, to = cursor_;
    if (Selected()) {
        from = SelStart();
        to = SelEnd();
    } else if (typed && !insertMode_ && cursor_ < ElementCount()) {
        to = cursor_ + 1;
    }
    ReplaceRange(from, to, fragment);
    return true;
}

bool TTextEditModel::InsertPlain(std::string_view plain, bool typed) {
    return InsertFragment(EscapePlainText(plain), typed);
}

bool TTextEditModel::TypeChar(unsigned char c) {
    // Control characters and DEL are refused.
    if (c < 32 || c == 127) return false;
    return InsertPlain(std::string(1, static_cast<char>(c)), true);
}

bool TTextEditModel::TypeAlt(unsigned char key) {
    static const std::string_view punctuation = ";=,-./`[\\]'";
    char k;
    // Lower-case letters are uppercased, so Alt+a and Alt+A insert the same code; keys other than
    // letters, digits and the listed punctuation are refused.
    if (key >= 'a' && key <= 'z')
        k = static_cast<char>(key - 32);
    else if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        k = static_cast<char>(key);
    else if (punctuation.find(static_cast<char>(key)) != std::string_view::npos)
        k = static_cast<char>(key);
    else
        return false;
    return InsertFragment(AltCode(k), true);
}

bool TTextEditModel::InsertGlyph(uint8_t code, bool alt, uint8_t special, int number) {
    // A non-zero special inserts a number code and ignores code and alt.
    if (special != 0) return InsertFragment(NumberCode(number));
    if (alt) return InsertFragment(AltCode(static_cast<char>(code)));
    return InsertPlain(std::string(1, static_cast<char>(code)));
}

void TTextEditModel::DeleteSelection() {
    if (!Selected()) return;
    ReplaceRange(SelStart(), SelEnd(), {});
}

void TTextEditModel::Backspace() {
    if (Selected()) return DeleteSelection();
    if (cursor_ == 0) return;
    ReplaceRange(cursor_ - 1, cursor_, {});
}

void TTextEditModel::Delete() {
    if (Selected()) return DeleteSelection();
    if (cursor_ >= ElementCount()) return;
    ReplaceRange(cursor_, cursor_ + 1, {});
}

std::string TTextEditModel::CopyBoardText() const {
    if (!Selected()) return {};
    const TTextElement& first = elements_[static_cast<size_t>(SelStart())];
    char head[16];
    // Two-or-more digits of colour and exactly three digits of font, e.g. colour 1 and font 5 give
    // "/C1/F005".
    std::snprintf(head, sizeof head, "/C%d/F%3.3d", first.colour, first.font);
    // The head gives the attributes of the first element, so its own codes are left out.
    const size_t a = first.codePos, b = ByteOfPosition(SelEnd());
    return head + text_.substr(a, b - a);
}

std::string TTextEditModel::CopyPlainText() const {
    // Without a selection the whole text is converted.
    if (!Selected()) return PlainOfText(text_);
    const size_t a = ByteOfPosition(SelStart()), b = ByteOfPosition(SelEnd());
    return PlainOfText(std::string_view(text_).substr(a, b - a));
}

bool TTextEditModel::Paste(std::string_view boardText, std::string_view plainText) {
    if (!boardText.empty()) return InsertFragment(boardText);
    return InsertPlain(plainText);
}

int TTextEditModel::ElementWidth(int index) const {
    if (index < 0 || index >= ElementCount()) return 0;
    const TTextElement& e = elements_[static_cast<size_t>(index)];
    const int cell = CellWidth(e.font);
    if (e.code.kind != TCodeKind::Field) return cell;
    // A field widens to its sample's length in cells, except values 64 and 65, which take one
    // cell.
    if (e.code.value == 64 || e.code.value == 65) return cell;
    return cell * static_cast<int>(FieldSample(e.code.value).size());
}

int TTextEditModel::OffsetOf(int position) const {
    int x = 0;
    for (int i = 0; i < std::min(position, ElementCount()); ++i) x += ElementWidth(i);
    return x;
}

void TTextEditModel::ScrollToCursor(int viewColumns) {
    // Scrolls left first so that the cursor is not before the view.
    if (cursor_ < firstShown_) firstShown_ = cursor_;
    // In insert mode one column is kept for the caret, in overwrite mode the width of the element
    // under the cursor. Then the view advances one element at a time until it fits: with 8-wide
    // cells, cursor 5 and a 40-column view, 40+1-0 > 40 moves to 1, and 40+1-8 = 33 fits.
    const int need = insertMode_ ? 1 : std::max(ElementWidth(cursor_), 1);
    while (firstShown_ < cursor_ && OffsetOf(cursor_) + need - OffsetOf(firstShown_) > viewColumns) ++firstShown_;
}

}  // namespace tablo
