/*
 * Turns BDF text into a TBdfFont, then renders that font into a fixed-cell LED font. LoadBdf reads
 * the file's bytes and hands them to ParseBdf. ParseBdf walks the text one line at a time through
 * three states (Header, Char, Bitmap), keeps each glyph that has a valid code, and after ENDFONT
 * maps those codes through the declared charset. ImportBdf then walks the Windows-1251 bytes and
 * the Alt letters and looks up each one's Unicode glyph. It scales that glyph, sets it on the
 * baseline in the cell and can trim it to its ink. Faults in the text raise TError, while cut or
 * dropped glyphs become warnings sent to the reporter.
 */
#include "fonts/BdfImport.h"

#include <algorithm>
#include <sstream>

#include "platform/AltLetters.h"
#include "platform/Error.h"
#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/Reporter.h"
#include "platform/Text.h"

namespace tablo {

namespace {

// Caps each glyph's BBX size and the sum of ascent and descent. number() accepts values up to four
// times this (±2048), because offsets and bounding-box values may go beyond one glyph's size.
constexpr int kMaxBdfDimension = 512;
constexpr size_t kMaxBdfGlyphs = 200000;

// Splits the line on whitespace, so runs of spaces or tabs count as a single break.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

// Drops leading spaces, then one pair of enclosing quotes: ` "ISO10646"` gives `ISO10646`.
std::string Unquote(std::string_view s) {
    // For a string of spaces only, find_first_not_of gives npos; the min turns that into size(),
    // so the result is empty and no out-of-range substr happens.
    s = s.substr(std::min(s.find_first_not_of(' '), s.size()));
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return std::string(s);
}

}  // namespace

// Linear search that returns the first glyph with the code, so when the BDF repeats a code the
// earlier glyph is used.
const TBdfGlyph* TBdfFont::Find(char32_t code) const {
    for (const auto& g : glyphs)
        if (g.code == code) return &g;
    return nullptr;
}

TBdfFont ParseBdf(std::string_view text, const std::filesystem::path& file) {
    TBdfFont font;
    font.file = file;
    enum class TCharset { Unknown, Unicode, Latin1, Cp1251 } charset = TCharset::Unknown;
    std::string registry, encodingName;
    int lineNo = 0;
    // Never returns: it throws with the file and the current lineNo, so every check below stops
    // the parse at the line that failed.
    auto fail = [&](const std::string& what) -> void {
        throw TError("Шрифт BDF " + PathForMessage(file) + ", строка " + std::to_string(lineNo) + ": " + what);
    };
    auto number = [&](const std::string& s) {
        auto v = ParseInt(s);
        if (!v || *v < -kMaxBdfDimension * 4 || *v > kMaxBdfDimension * 4) fail("неверное число \"" + s + "\"");
        return *v;
    };
    bool started = false, ended = false, haveAscent = false, haveDescent = false;
    int boxHeight = 0, boxY = 0;
    TBdfGlyph glyph;
    long long encoding = -1;
    enum class TState { Header, Char, Bitmap } state = TState::Header;
    size_t pos = 0;
    std::vector<TBdfGlyph> raw;
    // Reading stops at ENDFONT, and any text after it is ignored.
    while (pos < text.size() && !ended) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string line(text.substr(pos, eol - pos));
        // Moves past the newline; a last line with no newline ends at text.size(), and pos then
        // passes the end, which ends the loop.
        pos = eol + 1;
        ++lineNo;
        // Drops the carriage return of CRLF line ends, so the last hex row and the keywords still
        // compare equal.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto w = Words(line);
        // Blank lines are skipped in every state, including inside a bitmap.
        if (w.empty()) continue;
        const std::string& key = w[0];
        if (!started) {
            if (key != "STARTFONT") fail("нет строки STARTFONT");
            started = true;
            continue;
        }
        // In Bitmap state every line up to ENDCHAR is one hex row, whatever its first word is.
        if (state == TState::Bitmap) {
            if (key == "ENDCHAR") {
                if (static_cast<int>(glyph.rows.size()) != glyph.height) fail("строк точек меньше, чем высота символа");
                // A glyph whose code is invalid (encoding -1) is still checked row by row but is
                // dropped here. The size check comes after the push, so the limit is exceeded by
                // one before it fails.
                if (encoding >= 0) raw.push_back(std::move(glyph));
                if (raw.size() > kMaxBdfGlyphs) fail("слишком много символов");
                glyph = TBdfGlyph{};
                state = TState::Header;
                continue;
            }
            if (key == "ENDFONT" || key == "STARTCHAR") fail("файл обрезан внутри символа (нет ENDCHAR)");
            if (static_cast<int>(glyph.rows.size()) >= glyph.height) fail("лишняя строка точек");
            // Rows are padded to whole bytes, two hex digits per byte: width 10 needs 2 bytes, so
            // 4 digits. Longer rows pass, and their extra digits are ignored.
            const size_t need = (static_cast<size_t>(glyph.width) + 7) / 8 * 2;
            if (key.size() < need) fail("строка точек короче ширины символа");
            std::vector<bool> row(static_cast<size_t>(glyph.width));
            for (int x = 0; x < glyph.width; ++x) {
                // Pixel x is bit 3 - x%4 of hex digit x/4, most significant bit first: x=5 reads
                // bit 2 of the second digit.
                const int d = HexDigit(key[static_cast<size_t>(x / 4)]);
                if (d < 0) fail("неверная строка точек \"" + key + "\"");
                row[static_cast<size_t>(x)] = (d >> (3 - x % 4)) & 1;
            }
            glyph.rows.push_back(std::move(row));
            continue;
        }
        if (key == "ENDFONT") {
            if (state != TState::Header) fail("ENDFONT внутри символа");
            ended = true;
        } else if (key == "FONT" && w.size() >= 2) {
            // Keeps the raw rest of the line after "FONT ", spaces included.
            font.name = line.substr(5);
        } else if (key == "FONTBOUNDINGBOX" && w.size() >= 5) {
            // FONTBOUNDINGBOX is width, height, x and y; the x offset in w[3] is not used.
            font.cellWidth = number(w[1]);
            boxHeight = number(w[2]);
            boxY = number(w[4]);
        } else if (key == "FONT_ASCENT" && w.size() >= 2) {
            font.ascent = number(w[1]);
            haveAscent = true;
        } else if (key == "FONT_DESCENT" && w.size() >= 2) {
            font.descent = number(w[1]);
            haveDescent = true;
        } else if (key == "CHARSET_REGISTRY" && w.size() >= 2) {
            registry = UpperCase(Unquote(line.substr(key.size())));
        } else if (key == "CHARSET_ENCODING" && w.size() >= 2) {
            encodingName = UpperCase(Unquote(line.substr(key.size())));
        } else if (key == "COPYRIGHT" && w.size() >= 2) {
            font.copyright = Unquote(line.substr(key.size()));
        } else if (key == "STARTCHAR") {
            if (state != TState::Header) fail("STARTCHAR внутри символа");
            state = TState::Char;
            glyph = TBdfGlyph{};
            encoding = -1;
        } else if (state == TState::Char && key == "ENCODING" && w.size() >= 2) {
            auto v = ParseInt64(w[1]);
            if (!v) fail("неверный код символа");
            encoding = *v;
            if (encoding < 0 || encoding > 0x10FFFF) encoding = -1;  // a glyph without a standard code
            glyph.code = encoding >= 0 ? static_cast<char32_t>(encoding) : 0;
        } else if (state == TState::Char && key == "DWIDTH" && w.size() >= 2) {
            // Only the horizontal part of DWIDTH is kept; it sets the blank width of a space in a
            // variable-width import.
            glyph.advance = number(w[1]);
        } else if (state == TState::Char && key == "BBX" && w.size() >= 5) {
            glyph.width = number(w[1]);
            glyph.height = number(w[2]);
            glyph.xOffset = number(w[3]);
            glyph.yOffset = number(w[4]);
            if (glyph.width < 0 || glyph.height < 0 || glyph.width > kMaxBdfDimension ||
                glyph.height > kMaxBdfDimension)
                fail("неверный размер символа");
        } else if (state == TState::Char && key == "BITMAP") {
            state = TState::Bitmap;
        } else if (state == TState::Char && key == "ENDCHAR") {
            fail("символ без BITMAP");
        }
    }
    if (!started) fail("нет строки STARTFONT");
    if (state != TState::Header) fail("файл обрезан внутри символа");
    if (!ended) fail("нет строки ENDFONT");
    // Missing metrics come from the bounding box: a height of 16 with y -4 gives ascent 12 and
    // descent 4.
    if (!haveAscent) font.ascent = boxHeight + boxY;
    if (!haveDescent) font.descent = -boxY;
    if (font.ascent < 0 || font.descent < 0 || font.ascent + font.descent > kMaxBdfDimension)
        fail("неверные FONT_ASCENT / FONT_DESCENT");

    // The charset is chosen only once all lines are read. ISO10646 is accepted whatever its
    // encoding name is.
    if (registry == "ISO10646")
        charset = TCharset::Unicode;
    else if (registry == "ISO8859" && encodingName == "1")
        charset = TCharset::Latin1;
    else if ((registry == "MICROSOFT" && encodingName == "CP1251") || registry == "CP1251" ||
             (registry == "WINDOWS" && encodingName == "1251"))
        charset = TCharset::Cp1251;
    if (charset == TCharset::Unknown)
        fail("кодировка шрифта \"" + registry + "-" + encodingName +
             "\" не поддерживается (нужна ISO10646, ISO8859-1 или CP1251)");
    for (auto& g : raw) {
        // Windows-1251 codes above 0xFF are dropped, and the rest are converted to Unicode.
        // Latin-1 codes are kept as they are, since they equal their Unicode code points.
        if (charset == TCharset::Cp1251) {
            if (g.code > 0xFF) continue;
            g.code = Cp1251ToUnicode(static_cast<unsigned char>(g.code));
        } else if (charset == TCharset::Latin1 && g.code > 0xFF) {
            continue;
        }
        font.glyphs.push_back(std::move(g));
    }
    return font;
}

TBdfFont LoadBdf(const std::filesystem::path& file) { return ParseBdf(ReadFileBytes(file), file); }

TMyFont ImportBdf(const TBdfFont& bdf, const TBdfImportOptions& o, TReporter& reporter) {
    const std::string source = "Шрифт BDF" + (bdf.file.empty() ? std::string() : " " + PathForMessage(bdf.file)) + ": ";
    const int scale = o.scale;
    // Scale is checked before anything else, because every size computed below depends on it.
    if (scale < 1 || scale > 8) throw TError("Масштаб шрифта должен быть от 1 до 8");
    const int srcHeight = (bdf.ascent + bdf.descent) * scale;
    int height = o.height;
    // Auto height rounds the scaled source height up to a multiple of 8 and clamps it to 8..32:
    // ascent 11 plus descent 3 at scale 1 is 14, which gives 16, and a height of 40 becomes 32.
    if (height == 0) height = std::clamp((srcHeight + 7) / 8 * 8, 8, 32);
    if (height != 8 && height != 16 && height != 24 && height != 32)
        throw TError("Высота шрифта должна быть 8, 16, 24 или 32");
    // Auto width is the scaled cell width, at least 1, plus one column in variable width for the
    // end marker: cellWidth 6 at scale 2 gives 12, or 13.
    int width = o.width ? o.width : std::max(bdf.cellWidth * scale, 1) + (o.variableWidth ? 1 : 0);
    if (width < 1 || width > 255) throw TError("Ширина шрифта должна быть от 1 до 255");
    // Cell row just below the baseline.
    int baseline = o.baseline;
    if (baseline < 0) {
        const int extra = height - srcHeight;
        // Centres the source vertically: height 16, srcHeight 14 and ascent 11 give 1 + 11 = 12. A
        // source taller than the cell keeps as much of its ascent as fits.
        baseline = extra >= 0 ? extra / 2 + bdf.ascent * scale : std::min(height, bdf.ascent * scale);
    }
    // Centres fixed-width glyphs horizontally: width 8 with a cell of 6 gives a pad of 1. It is 0
    // when the cell is narrower or the width is variable.
    const int leftPad = o.variableWidth ? 0 : std::max(0, (width - bdf.cellWidth * scale) / 2);

    TMyFont font(width, height);
    int cut = 0, markerClash = 0;
    bool full = false;
    // Places one source glyph in a new font glyph at index.
    auto place = [&](const TBdfGlyph& g, int index) {
        TMyChar& c = font.CharAt(index);
        // Scratch canvas 512 columns wide, so ink past the cell width can be found before it is
        // copied; columns beyond 512, and negative ones from a negative xOffset, are clipped.
        std::vector<std::vector<bool>> cell(static_cast<size_t>(height), std::vector<bool>(512, false));
        bool clipped = false;
        int minX = 1 << 20, maxX = -1;
        for (int r = 0; r < g.height; ++r)
            for (int x = 0; x < g.width; ++x) {
                if (!g.rows[static_cast<size_t>(r)][static_cast<size_t>(x)]) continue;
                // For BBX height 10 with yOffset -2, the top row (r=0) gives y=7 and the bottom
                // row (r=9) gives y=-2.
                const int y = g.yOffset + g.height - 1 - r;  // rows above the baseline, from 0
                for (int sy = 0; sy < scale; ++sy)
                    for (int sx = 0; sx < scale; ++sx) {
                        // At scale 1, y=0 lands on row baseline-1, just above the baseline row,
                        // and y=-2 lands on row baseline+1. Each source row fills scale rows, its
                        // top row first.
                        const int row = baseline - 1 - (y * scale + (scale - 1 - sy));
                        const int col = (g.xOffset + x) * scale + sx + (o.variableWidth ? 0 : leftPad);
                        if (row < 0 || row >= height || col < 0 || col >= 512) {
                            clipped = true;
                            continue;
                        }
                        cell[static_cast<size_t>(row)][static_cast<size_t>(col)] = true;
                        minX = std::min(minX, col);
                        maxX = std::max(maxX, col);
                    }
            }
        // Variable width shifts the ink so its leftmost column becomes column 0 and keeps only the
        // ink span. A blank glyph with advance 5 at scale 1 gets 2 columns.
        int shift = 0, columns = width;
        if (o.variableWidth) {
            // Ink columns, then the end marker, which the drawing turns into the one blank column
            // between glyphs; a blank glyph (space) keeps about half its advance.
            if (maxX < 0) {
                columns = std::max(1, (g.advance * scale) / 2);
            } else {
                shift = minX;
                columns = maxX - minX + 1;
            }
        }
        for (int col = 0; col < std::min(columns, width); ++col)
            for (int row = 0; row < height; ++row)
                if (cell[static_cast<size_t>(row)][static_cast<size_t>(col + shift)]) c.SetPixel(col, row, true);
        // Ink that runs past the cell width counts as cut even though it lies inside the canvas.
        if (maxX >= 0 && maxX - shift >= width) clipped = true;
        if (o.variableWidth) {
            // The bitmap holds bpc bytes per column, indexed by column * bpc + byte, so a height
            // of 16 gives 2 bytes a column.
            const int bpc = height / 8;
            const int inked = std::min(columns, width) * bpc;
            // A drawn byte equal to the marker would end the glyph early.
            if (std::find(c.bitmap.begin(), c.bitmap.begin() + inked, kVariableWidthEnd) != c.bitmap.begin() + inked)
                ++markerClash;
            // The marker goes in the column after the ink only when there is room, so a glyph
            // whose ink fills the cell gets no marker column.
            if (columns < width)
                for (int b = 0; b < bpc; ++b) c.bitmap[static_cast<size_t>(columns * bpc + b)] = kVariableWidthEnd;
        }
        if (clipped) ++cut;
    };
    auto add = [&](uint8_t code, bool alt, const TBdfGlyph& g) {
        // Once kMaxGlyphs is reached, every later glyph is skipped, and a single warning reports
        // it below.
        if (font.Count() >= kMaxGlyphs) {
            full = true;
            return;
        }
        // AddChar's result minus one is the index of the glyph just added, which place then draws
        // into.
        place(g, font.AddChar(code, alt) - 1);
    };
    // An empty only list takes every character.
    auto wanted = [&](char32_t cp) { return o.only.empty() || o.only.find(cp) != std::u32string::npos; };
    // Walks the Windows-1251 bytes 0x20..0xFF in order, skipping 0x7F and 0x98, and adds a glyph
    // only for a byte whose Unicode character the BDF font has.
    for (int b = 0x20; b <= 0xFF; ++b) {
        if (b == 0x7F || b == 0x98) continue;
        const char32_t cp = Cp1251ToUnicode(static_cast<unsigned char>(b));
        if (!wanted(cp)) continue;
        if (const TBdfGlyph* g = bdf.Find(cp)) add(static_cast<uint8_t>(b), false, *g);
    }
    // The Alt letters come after the single-byte glyphs and are stored under their key byte with
    // the alt flag, so they are the first to go when the font is full.
    for (const auto& [key, letter] : kAltLetters) {
        if (!wanted(letter)) continue;
        if (const TBdfGlyph* g = bdf.Find(letter)) add(static_cast<uint8_t>(key), true, *g);
    }
    if (font.Count() == 0) throw TError(source + "в шрифте BDF нет ни одного нужного символа");
    // These two warnings exclude each other: a full font reports only the skipped characters.
    if (full)
        reporter.Warning(source + "в шрифте не может быть больше 255 символов: остальные символы пропущены");
    else if (font.Count() > kMaxProgramGlyph)
        reporter.Warning(source + "в шрифте " + std::to_string(font.Count()) +
                         " символов: номера от 250 совпадают с командами программы табло");
    if (cut > 0)
        reporter.Warning(source + "символов, не поместившихся в ячейку " + std::to_string(width) + "x" +
                         std::to_string(height) + " и обрезанных: " + std::to_string(cut));
    if (markerClash > 0)
        reporter.Warning(source + "символов с байтом 0xAA внутри (при переменной ширине они обрываются): " +
                         std::to_string(markerClash));
    // Named and sorted before it is returned.
    font.SetName(o.name);
    font.Sort(0, 2);
    return font;
}

}  // namespace tablo
