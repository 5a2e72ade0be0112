/*
 * Implements glyph pixel access and the TMyFont container. Loading parses the .fnt layout into
 * chars_: a name length byte, the name, width, height and count bytes, three header bytes per
 * glyph, then each glyph's column-major bitmap. FntBytes writes the same layout back, and CodBytes
 * lists each glyph's code, Alt flag and 1-based position. Lookups return copies passed through
 * Placed, which spreads an 8-row glyph over 16 rows for two-line selectors. Loading ends with a
 * mode-2 sort, so glyph numbers follow that order rather than the file order.
 */
#include "fonts/MyFont.h"

#include <algorithm>
#include <cstdio>

#include "platform/Error.h"
#include "platform/FileUtil.h"
#include "platform/Text.h"

namespace tablo {

namespace {

// Heights are whole multiples of 8 up to 32, so a column is 1 to 4 whole bytes.
bool ValidHeight(int h) { return h == 8 || h == 16 || h == 24 || h == 32; }

// "%02X" of a value masked to one byte is at most two digits plus the terminator, so four bytes
// always fit; 211 gives "D3".
std::string Hex2(int v) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
    return buf;
}

// The bitmap is width x height/8 clear bytes: a 12 x 16 glyph gets 24 bytes.
TMyChar MakeGlyph(uint8_t code, uint8_t alt, uint8_t special, int width, int height) {
    TMyChar c;
    c.code = code;
    c.alt = alt;
    c.special = special;
    c.width = width;
    c.height = height;
    c.bitmap.assign(static_cast<size_t>(width) * (height / 8), 0);
    return c;
}

}  // namespace

bool TMyChar::Pixel(int column, int row) const {
    if (column < 0 || row < 0 || column >= width || row >= height) return false;
    // Example: in a 16-row glyph, column 3, row 10 is byte 3*2 + 1 = 7, bit 2.
    const size_t i = static_cast<size_t>(column) * BytesPerColumn() + row / 8;
    // The size check also covers a bitmap shorter than width x height/8, which then reads as
    // clear.
    return i < bitmap.size() && (bitmap[i] >> (row % 8)) & 1;
}

void TMyChar::SetPixel(int column, int row, bool lit) {
    if (column < 0 || row < 0 || column >= width || row >= height) return;
    const size_t i = static_cast<size_t>(column) * BytesPerColumn() + row / 8;
    if (i >= bitmap.size()) return;
    const uint8_t bit = static_cast<uint8_t>(1u << (row % 8));
    bitmap[i] = lit ? (bitmap[i] | bit) : (bitmap[i] & ~bit);
}

std::string TMyChar::ShortLabel() const {
    // Only special numbers above 210 show as hex, e.g. special 211 gives "D3"; other glyphs show
    // their code as a character, with "A+" for Alt.
    if (special > 210) return Hex2(special);
    std::string s(1, static_cast<char>(code));
    return alt ? "A+" + s : s;
}

std::string TMyChar::LongLabel() const {
    // Any special glyph shows as hex here; the space character is spelled out as a word.
    if (special != 0) return Hex2(special);
    const std::string s = code == ' ' ? Cp("Пробел") : std::string(1, static_cast<char>(code));
    return alt ? "Control+" + s : s;
}

TMyFont::TMyFont(int width, int height) : width_(width), height_(height) {
    // The width must fit the single width byte of the .fnt header.
    if (width < 1 || width > 255) throw TError("TMyFont - неверная ширина шрифта: " + std::to_string(width));
    if (!ValidHeight(height)) throw TError("TMyFont - неверная высота шрифта: " + std::to_string(height));
}

TMyFont TMyFont::CreateFromFile(const std::filesystem::path& path) {
    TMyFont f;
    f.LoadFromFile(path);
    return f;
}

void TMyFont::LoadFromFile(const std::filesystem::path& path) {
    const std::string bytes = ReadFileBytes(path);
    LoadFromBytes(bytes, path);
    std::error_code ec;
    auto abs = std::filesystem::absolute(path, ec);
    filePath_ = ec ? path : abs.lexically_normal();
}

void TMyFont::LoadFromBytes(std::string_view bytes, const std::filesystem::path& file) {
    // fail always throws, so no check below runs on data an earlier check refused.
    auto fail = [&](const std::string& what) -> void { throw TError("Шрифт " + PathForMessage(file) + ": " + what); };
    auto byteAt = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    if (bytes.empty()) fail("пустой файл");
    const size_t nameLen = byteAt(0);
    // The header needs the length byte, the name and the width, height and count bytes: a 5-byte
    // name needs at least 9 bytes.
    if (bytes.size() < 1 + nameLen + 3) fail("файл обрезан: нет заголовка шрифта");
    std::string name(bytes.substr(1, nameLen));
    const int width = byteAt(1 + nameLen);
    const int height = byteAt(2 + nameLen);
    // The count is one byte, so a file holds at most 255 glyphs.
    const int count = byteAt(3 + nameLen);
    if (width == 0) fail("ширина шрифта 0");
    if (!ValidHeight(height))
        fail("недопустимая высота шрифта " + std::to_string(height) + " (допустимы 8, 16, 24, 32)");
    if (count == 0) fail("в шрифте нет ни одного символа");
    // Offset of the first glyph header; with a 5-byte name, glyph i's three bytes start at 9 + 3i.
    const size_t headers = 4 + nameLen;
    if (bytes.size() < headers + 3 * static_cast<size_t>(count)) fail("файл обрезан: не хватает заголовков символов");

    std::vector<TMyChar> chars;
    chars.reserve(count);
    for (int i = 0; i < count; ++i) {
        const size_t h = headers + 3 * static_cast<size_t>(i);
        // Any non-zero stored alt byte becomes 1, so Find's comparison works on a plain flag.
        const uint8_t code = byteAt(h), alt = byteAt(h + 1), special = byteAt(h + 2);
        // A special glyph is numbered by its position in the file; the stored number is not used.
        if (special == 0)
            chars.push_back(MakeGlyph(code, alt ? 1 : 0, 0, width, height));
        else
            chars.push_back(MakeGlyph(0, 0, static_cast<uint8_t>(i + 1), width, height));
    }
    // Bitmaps follow the headers back to back in file order, each exactly width x height/8 bytes;
    // bytes after the last one are ignored.
    size_t pos = headers + 3 * static_cast<size_t>(count);
    bool truncated = false;
    for (auto& c : chars) {
        const size_t n = c.bitmap.size();
        // A short file copies only what is left, and the rest stays clear from MakeGlyph. An 8 x 8
        // glyph with 5 bytes left gets 5 copied, 3 clear and sets truncated; once pos passes the
        // end, nothing more is copied.
        const size_t avail = pos < bytes.size() ? std::min(n, bytes.size() - pos) : 0;
        if (avail < n) truncated = true;
        std::copy_n(reinterpret_cast<const uint8_t*>(bytes.data()) + pos, avail, c.bitmap.begin());
        pos += n;
    }
    // The font's state is replaced only after every check passed, so a load that throws leaves the
    // font as it was.
    width_ = width;
    height_ = height;
    chars_ = std::move(chars);
    name_.clear();
    // Cleared and set anew; SetName keeps only the first kMaxFontName bytes of a name that may be
    // up to 255 long.
    SetName(name);
    truncated_ = truncated;
    // Mode 2 moves space, digits, "+", "," and "-" ahead of the rest, so glyph numbers after
    // loading can differ from the file order.
    Sort(0, 2);
}

std::string TMyFont::FntBytes() const {
    std::string out;
    out.push_back(static_cast<char>(name_.size()));
    out += name_;
    out.push_back(static_cast<char>(width_));
    out.push_back(static_cast<char>(height_));
    out.push_back(static_cast<char>(chars_.size()));
    for (const auto& c : chars_) {
        out.push_back(static_cast<char>(c.code));
        out.push_back(static_cast<char>(c.alt));
        out.push_back(static_cast<char>(c.special));
    }
    // Each bitmap is written at exactly the cell size, a longer one cut and a shorter one padded
    // with zeros, so LoadFromBytes finds every glyph at its expected offset.
    const size_t n = static_cast<size_t>(width_) * (height_ / 8);
    for (const auto& c : chars_) {
        std::string bits(reinterpret_cast<const char*>(c.bitmap.data()), std::min(n, c.bitmap.size()));
        bits.resize(n, '\0');
        out += bits;
    }
    return out;
}

std::string TMyFont::CodBytes() const {
    std::string out;
    for (size_t i = 0; i < chars_.size(); ++i) {
        out.push_back(static_cast<char>(chars_[i].code));
        out.push_back(static_cast<char>(chars_[i].alt));
        // The third byte is the 1-based position whatever the glyph's special number is: 1 for the
        // first glyph.
        out.push_back(static_cast<char>(i + 1));
    }
    return out;
}

void TMyFont::Save() const {
    // Both checks run before anything is written. The .fnt is written before the .cod, so a
    // failure on the second leaves the new .fnt in place.
    if (filePath_.empty()) throw TError("TMyFont - не задано имя файла шрифта");
    if (chars_.empty()) throw TError("Шрифт " + PathForMessage(filePath_) + ": в шрифте нет ни одного символа");
    WriteFileAtomic(filePath_, FntBytes());
    std::filesystem::path cod = filePath_;
    // The side file appends to the full name: "8x8.fnt" becomes "8x8.fnt.cod".
    cod += ".cod";
    WriteFileAtomic(cod, CodBytes());
}

void TMyFont::SaveAs(const std::filesystem::path& path) {
    std::error_code ec;
    auto abs = std::filesystem::absolute(path, ec);
    const std::filesystem::path old = filePath_;
    filePath_ = ec ? path : abs.lexically_normal();
    try {
        Save();
    } catch (...) {
        filePath_ = old;  // a font that was not saved keeps the file it had
        throw;
    }
}

void TMyFont::SetName(std::string_view name) { name_ = std::string(name.substr(0, kMaxFontName)); }

size_t DrawnBytes(const TMyChar& glyph, TFontSelector selector) {
    // Without the variable-width bit, every byte is drawn. With it, bytes count up to the first
    // kVariableWidthEnd byte, or the whole bitmap when there is none.
    if (!(selector & kFontVariableWidth)) return glyph.bitmap.size();
    const auto end = std::find(glyph.bitmap.begin(), glyph.bitmap.end(), kVariableWidthEnd);
    return static_cast<size_t>(end - glyph.bitmap.begin());
}

int GlyphWidth(const TMyChar& glyph, int cellWidth, TFontSelector selector) {
    const size_t drawn = DrawnBytes(glyph, selector);
    // No end marker gives the full cell width. Example: in a 16-row glyph (2 bytes per column)
    // with the marker at byte 5, 5 bytes are drawn, (5 + 1) / 2 = 3 columns are begun, and the
    // width is 4.
    if (drawn == glyph.bitmap.size()) return cellWidth;
    const size_t bytesPerColumn = static_cast<size_t>(std::max(1, glyph.BytesPerColumn()));
    return static_cast<int>((drawn + bytesPerColumn - 1) / bytesPerColumn) + 1;
}

// Fonts taller than 8 rows ignore the two-line bit.
bool TMyFont::TwoLine(TFontSelector selector) const { return (selector & kFontTwoLine) && height_ == 8; }

int TMyFont::Height(TFontSelector selector) const { return height_ + (TwoLine(selector) ? 8 : 0); }

int TMyFont::AddChar(uint8_t code, bool alt) {
    // Count after the push is the new glyph's 1-based position; the new glyph is appended at the
    // end and takes the font's current cell size.
    if (Count() >= kMaxGlyphs) throw TError("TMyFont - в шрифте не может быть больше 255 символов");
    chars_.push_back(MakeGlyph(code, alt ? 1 : 0, 0, width_, height_));
    return Count();
}

int TMyFont::AddSpecial(uint8_t number) {
    if (Count() >= kMaxGlyphs) throw TError("TMyFont - в шрифте не может быть больше 255 символов");
    chars_.push_back(MakeGlyph(0, 0, number, width_, height_));
    return Count();
}

void TMyFont::DeleteChar(int index) {
    if (index < 0 || index >= Count()) return;
    chars_.erase(chars_.begin() + index);
}

TMyChar TMyFont::Placed(const TMyChar& c, TFontSelector selector) const {
    if (!TwoLine(selector)) return c;
    TMyChar r = c;
    // Byte i of the source goes to byte 2i on the upper line or 2i + 1 with kFontLowerLine, and
    // the other byte stays clear: an 8-byte glyph becomes 16 bytes.
    r.height = 16;
    r.bitmap.assign(c.bitmap.size() * 2, 0);
    const size_t shift = (selector & kFontLowerLine) ? 1 : 0;
    for (size_t i = 0; i < c.bitmap.size(); ++i) r.bitmap[2 * i + shift] = c.bitmap[i];
    return r;
}

TMyChar TMyFont::GetChar(int index, TFontSelector selector) const {
    // The empty glyph has width and height 0 and no bitmap.
    if (index < 0 || index >= Count()) return TMyChar{};
    return Placed(chars_[static_cast<size_t>(index)], selector);
}

TMyChar TMyFont::GetCharByCode(TFontSelector selector, uint8_t code, bool alt) const {
    return GetChar(IndexOf(code, alt), selector);
}

TMyChar TMyFont::GetCharByNumber(TFontSelector selector, int n) const {
    // Number 0, a negative number or one past the count falls back to glyph 1.
    if (n < 1 || n > Count()) n = 1;
    return GetChar(n - 1, selector);
}

int TMyFont::Find(uint8_t code, bool alt) const {
    for (size_t i = 0; i < chars_.size(); ++i) {
        const auto& c = chars_[i];
        // Special glyphs never match, and Alt is compared as a flag.
        if (c.special == 0 && c.code == code && (c.alt != 0) == alt) return static_cast<int>(i);
    }
    return -1;
}

// A missing character maps to index 0, so GetCharByCode then gives the first glyph.
int TMyFont::IndexOf(uint8_t code, bool alt) const { return std::max(Find(code, alt), 0); }

void TMyFont::SetWidth(int width) {
    if (width < 1 || width > 255) throw TError("TMyFont - неверная ширина шрифта: " + std::to_string(width));
    // Column-major layout lets a resize keep the leading columns: narrowing a 16-row glyph from 8
    // to 6 columns cuts 16 bytes to 12 and drops the rightmost columns, while widening appends
    // clear columns.
    const size_t bpc = height_ / 8;
    for (auto& c : chars_) {
        c.bitmap.resize(static_cast<size_t>(width) * bpc, 0);
        c.width = width;
    }
    width_ = width;
}

void TMyFont::SetHeight(int height) {
    if (!ValidHeight(height)) throw TError("TMyFont - неверная высота шрифта: " + std::to_string(height));
    // Bytes per column change, so each column is rebuilt. Going from 8 to 16 rows, column c's byte
    // moves to c*2 and byte c*2 + 1 stays clear; going back down keeps only the top byte.
    const int oldBpc = height_ / 8, newBpc = height / 8, keep = std::min(oldBpc, newBpc);
    for (auto& c : chars_) {
        std::vector<uint8_t> b(static_cast<size_t>(width_) * newBpc, 0);
        for (int col = 0; col < width_; ++col)
            for (int s = 0; s < keep; ++s) {
                const size_t from = static_cast<size_t>(col) * oldBpc + s;
                if (from < c.bitmap.size()) b[static_cast<size_t>(col) * newBpc + s] = c.bitmap[from];
            }
        c.bitmap = std::move(b);
        c.height = height;
    }
    height_ = height;
}

int TMyFont::SortKey(uint8_t code, int mode) {
    if (mode != 2) return code;
    if (code == ' ') return 0;
    // Mode-2 keys: space 0, "0".."9" 1..10, "+" 26, "," 27, "-" 28, all below the codes of
    // printable characters, which keep their code as key.
    if (code >= '0' && code <= '9') return code - '0' + 1;
    if (code == '+') return 26;
    if (code == ',') return 27;
    if (code == '-') return 28;
    return code;
}

int TMyFont::Sort(int focus, int mode) {
    // Modes other than 1 and 2 leave the order and the focus unchanged.
    if (mode != 1 && mode != 2) return focus;
    auto greater = [mode](const TMyChar& a, const TMyChar& b) {
        // Character glyphs (special 0) come before special ones, which follow in number order;
        // within each group, non-Alt glyphs come before Alt ones.
        if (a.special != b.special) return a.special > b.special;
        if ((a.alt != 0) != (b.alt != 0)) return a.alt != 0;
        return SortKey(a.code, mode) > SortKey(b.code, mode);
    };
    // The selection sort the glyph numbers of existing fonts were made with: equal keys end up in the
    // order this procedure leaves them.
    const int n = Count();
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (greater(chars_[i], chars_[j])) {
                std::swap(chars_[i], chars_[j]);
                // The focus follows its glyph through each swap, so the caller's selection stays
                // on the same glyph.
                if (focus == i)
                    focus = j;
                else if (focus == j)
                    focus = i;
            }
    return focus;
}

}  // namespace tablo
