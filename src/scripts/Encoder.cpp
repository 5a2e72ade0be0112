/*
 * Turns stop scripts into the byte programs of the boards. A script is loaded into a TStrTree,
 * then each board element of each stop event is written as its width byte followed by one top
 * block. EncodeNode and EncodeTextNode build that block, and EncodeText maps characters to 1-based
 * glyph numbers of the current font. TBoardState carries the width held by the last fixed text
 * from node to node, so the room a later text gets depends on node order; StateFor replays that
 * order so a single element can be encoded or measured. The encoder keeps a glyph index per font,
 * the set of used fonts and the warnings already given.
 */
#include "scripts/Encoder.h"

#include <algorithm>
#include <climits>

#include "fonts/FontsLib.h"
#include "platform/Error.h"
#include "platform/FileUtil.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "scripts/BoardText.h"
#include "scripts/ScriptFile.h"
#include "scripts/StrTree.h"

namespace tablo {

namespace {

// Running texts get this width, so EncodeText never cuts them short.
constexpr int kUnlimitedWidth = INT_MAX / 2;
// Width of the texts that stand outside any board element (the byte range of a board).
constexpr int kNoBoardWidth = 255;

// Only the low byte is kept: 261 gives 5, and -1 gives 0xFF.
void Put(std::string& out, int byte) { out.push_back(static_cast<char>(static_cast<uint8_t>(byte))); }

// A library font as a "/F" selector reaches it: a number beyond the loaded fonts reads font 0.
struct TFontView {
    const TMyFont* font = nullptr;
    TFontSelector selector = 0;
    const std::vector<int16_t>* index = nullptr;  // the encoder's glyph index of the font, when it has one

    // 1-based glyph number of a character; a missing character gives the first glyph.
    int NumberOfCode(uint8_t code, bool alt) const {
        // With no font at all, every character is glyph 1 and 8 dots wide.
        if (!font) return 1;
        // The index has one slot per byte value, with alt characters 256 slots higher. Both the
        // index and Find give a 0-based position or a negative value; a negative value falls back
        // to glyph 1.
        const int i = index ? (*index)[code + (alt ? 256 : 0)] : font->Find(code, alt);
        return i < 0 ? 1 : i + 1;
    }
    // Width of glyph number n (0 or beyond the count: the first glyph).
    int WidthOfNumber(int n) const {
        if (!font) return 8;
        // A font with no glyphs uses its general width.
        if (font->Count() == 0) return font->Width();
        if (n < 1 || n > font->Count()) n = 1;
        return GlyphWidth(font->CharAt(n - 1), font->Width(), selector);
    }
    int WidthOfCode(uint8_t code, bool alt) const { return WidthOfNumber(NumberOfCode(code, alt)); }
    // Width of a data field: its sample text; the day and month names are one numbered glyph.
    int WidthOfField(int field) const {
        const std::string sample = FieldSample(field);
        // Fields with no sample other than the day and month names add no width.
        if (sample.empty()) return field == kFieldWeekdayName || field == kFieldMonthName ? WidthOfNumber(1) : 0;
        int w = 0;
        for (unsigned char ch : sample) w += WidthOfCode(ch, false);
        return w;
    }
};

TFontView ViewOf(const TFontsLib& fonts, TFontSelector selector) {
    TFontView v;
    v.selector = selector;
    v.font = fonts.Font(FontNumberOf(selector));
    // An unloaded font number falls back to font 0. The selector then drops its number bits but
    // keeps its flag bits. The index is left null, so lookups go through Find.
    if (!v.font) {
        v.font = fonts.Font(0);
        v.selector = static_cast<TFontSelector>(selector & ~kFontNumberMask);
    }
    return v;
}

bool IsRunning(int code) { return code == kEffectRunning || code == kEffectRunningStop; }

}  // namespace

const std::string& TTabProgs::At(int event, int slot) const {
    static const std::string empty;
    // Out of range, the result refers to a static empty string, so the returned reference stays
    // valid.
    if (event < 0 || event >= kStopEvents || slot < 0 || slot >= kBoardCount) return empty;
    return Program[static_cast<size_t>(event)][static_cast<size_t>(slot)];
}

bool TTabProgs::Empty() const {
    for (const auto& row : Program)
        for (const auto& p : row)
            if (!p.empty()) return false;
    return true;
}

TBoardGeometry BoardGeometry(const DeviceProfile& profile, int slot) {
    TBoardGeometry g;
    if (slot < 0 || slot >= kBoardCount) return g;
    const TBoardProfile& b = profile.Boards[static_cast<size_t>(slot)];
    // The width in dots must fit one program byte: Length 31 gives 248, while 32 gives 256 and
    // throws.
    if (b.Length * 8 > 255)
        throw TError("Табло «" + Cp1251ToUtf8(b.Name) + "» (слот " + std::to_string(slot) + "): ширина " +
                     std::to_string(b.Length * 8) + " точек не помещается в байт программы табло");
    g.widthByte = b.Length * 8;
    g.textWidth = std::max(0, b.TextWidth());
    g.height = b.Height;
    g.numberSofit = b.NumberSofit;
    // Colour codes are written only for one-line inner colour boards.
    g.colourCodes = b.Color && b.IsInner && b.Height == 1;
    return g;
}

int BoardTextWidth(const TFontsLib& fonts, std::string_view boardText) {
    TFontView view = ViewOf(fonts, 0);
    int width = 0;
    // Colour codes take no width. Number and field codes with a non-numeric argument add nothing.
    // A number outside 1..kMaxProgramGlyph is measured as glyph 1.
    for (const TTextCode& c : ScanText(boardText)) {
        switch (c.kind) {
            case TCodeKind::Plain:
            case TCodeKind::Slash: width += view.WidthOfCode(static_cast<uint8_t>(c.value), false); break;
            case TCodeKind::Alt: width += view.WidthOfCode(UpperChar(static_cast<unsigned char>(c.value)), true); break;
            case TCodeKind::Number:
                if (c.valid) width += view.WidthOfNumber(c.value >= 1 && c.value <= kMaxProgramGlyph ? c.value : 1);
                break;
            case TCodeKind::Field:
                if (c.valid) width += view.WidthOfField(c.value);
                break;
            case TCodeKind::Font:
                // Only the low byte of the selector is used, unlike EncodeText, which rejects
                // values above 255.
                if (c.valid) view = ViewOf(fonts, static_cast<TFontSelector>(c.value & 0xFF));
                break;
            default: break;
        }
    }
    return width;
}

// ---- TProgramEncoder ----

struct TProgramEncoder::TBoardState {
    TBoardGeometry geometry;
    int taken = 0;  // width held by the fixed text in force

    int Available(int code) const {
        const int w = geometry.textWidth;
        // Fix and unfix replace the fixed text, so they get the whole width. Other texts get what
        // the fixed text leaves: width 120 with 40 taken leaves 80.
        if (w <= 0) return 0;
        if (code == kEffectFix || code == kEffectUnfix) return w;
        return std::max(0, w - taken);
    }
};

TProgramEncoder::TProgramEncoder(const DeviceProfile& profile, const TFontsLib& fonts, const TEffectSpeeds& speeds,
                                 TReporter& reporter)
    : profile_(profile), fonts_(fonts), speeds_(speeds), reporter_(reporter) {
    // This starts the encoder with fonts 0..6 counted as used and with an empty glyph index.
    ResetUsedFonts();
}

TProgramEncoder::~TProgramEncoder() = default;

void TProgramEncoder::Warn(const std::string& text) {
    // Each distinct message is reported once for the life of the encoder.
    if (warned_.insert(text).second) reporter_.Warning(text);
}

uint8_t TProgramEncoder::FrameDelay(int code, int speed) const { return speeds_.FrameDelay(code, speed); }

TFontSelector TProgramEncoder::ProgramFont(int value) {
    int number = value & kFontNumberMask;
    // Font 0 is never replaced. Only the variable-width and lower-line flags travel with the
    // number, and the number is recorded as used.
    if (number >= fonts_.LoadedCount() && number != 0) {
        Warn("Шрифт " + std::to_string(number) + " не подключен: в программе табло вместо него шрифт 0");
        number = 0;
    }
    used_.insert(number);
    return static_cast<TFontSelector>((value & (kFontVariableWidth | kFontLowerLine)) | number);
}

uint8_t TProgramEncoder::FirstGlyphFor(int number, TFontSelector font) {
    // Warns once per distinct glyph number and font and gives glyph 1.
    Warn("Символ номер " + std::to_string(number) + " шрифта " + std::to_string(FontNumberOf(font)) +
         " не может стоять в программе табло (номера 1.." + std::to_string(kMaxProgramGlyph) +
         "): вместо него первый символ шрифта");
    return 1;
}

std::string TProgramEncoder::EncodeText(std::string_view text, int availableWidth, bool colourCodes) {
    std::string out, pending;
    out.reserve(text.size() + 16);  // about one byte per character and code
    // a is the width still free. The loop stops once a drops below zero, so the glyph that crosses
    // the limit is still written. Example: a = 10 with glyphs 6 wide writes two glyphs (10 → 4 →
    // -2) and drops the rest.
    int a = std::max(0, availableWidth);
    TFontSelector font = 0;
    TFontView view = ViewOf(fonts_, font);
    view.index = GlyphIndex(view.font);
    // Colour and font codes wait in pending until the next glyph or field, so attribute codes with
    // no glyph after them are never written.
    auto glyph = [&](int number, int width) {
        if (!pending.empty()) {
            out += pending;
            pending.clear();
        }
        Put(out, ProgramGlyph(number, font));
        a -= width;
    };
    auto damaged = [&](const TTextCode& c) {
        Warn("Текст табло «" + Cp1251ToUtf8(std::string(text)) + "»: код «" +
             Cp1251ToUtf8(std::string(text.substr(c.pos, c.length))) + "» с неверным значением пропущен");
    };
    for (size_t pos = 0; pos < text.size() && a >= 0;) {
        const TTextCode c = ScanCode(text, pos);
        pos += c.length;
        switch (c.kind) {
            case TCodeKind::Plain:
            case TCodeKind::Slash: {
                const int n = view.NumberOfCode(static_cast<uint8_t>(c.value), false);
                glyph(n, view.WidthOfNumber(n));
                break;
            }
            case TCodeKind::Alt: {
                const int n = view.NumberOfCode(UpperChar(static_cast<unsigned char>(c.value)), true);
                glyph(n, view.WidthOfNumber(n));
                break;
            }
            case TCodeKind::Number: {
                if (!c.valid) {
                    damaged(c);
                    break;
                }
                const int n = ProgramGlyph(c.value, font);
                glyph(n, view.WidthOfNumber(n));
                break;
            }
            case TCodeKind::Field:
                if (!c.valid) {
                    damaged(c);
                    break;
                }
                // A field writes the waiting codes, its marker and number, then the glyph numbers
                // of "+", "-" and "0" in the current font. Its width comes from the field sample.
                out += pending;
                pending.clear();
                Put(out, kPrgField);
                Put(out, c.value);
                Put(out, ProgramGlyph(view.NumberOfCode('+', false), font));
                Put(out, ProgramGlyph(view.NumberOfCode('-', false), font));
                Put(out, ProgramGlyph(view.NumberOfCode('0', false), font));
                a -= view.WidthOfField(c.value);
                break;
            case TCodeKind::Colour:
                // Without colour codes on the board, colour codes are dropped silently, even those
                // with a bad argument.
                if (!colourCodes) break;
                if (!c.valid) {
                    damaged(c);
                    break;
                }
                Put(pending, kPrgColour);
                Put(pending, c.value);
                break;
            case TCodeKind::Font:
                // A font value above 255 does not fit the selector byte and is skipped with a
                // warning.
                if (!c.valid || c.value > 255) {
                    damaged(c);
                    break;
                }
                font = ProgramFont(c.value);
                view = ViewOf(fonts_, font);
                view.index = GlyphIndex(view.font);
                Put(pending, kPrgFont);
                Put(pending, font);
                break;
            default: break;
        }
    }
    return out;
}

void TProgramEncoder::EncodeTextNode(const TStrNode& e, TBoardState& state, std::string& out) {
    const int c = e.Code;
    const int s = e.Speed;
    if (e.Strs != 0) {
        // A non-zero Strs first writes a window command with that value.
        Put(out, kPrgWindow);
        Put(out, e.Strs);
    }
    if (IsRunning(c)) {
        // A running text gets its effect, its frame delay and the text at unlimited width, without
        // a text-start command.
        Put(out, kPrgCommand);
        Put(out, c);
        Put(out, FrameDelay(c, s));
        out += EncodeText(e.Text, kUnlimitedWidth, state.geometry.colourCodes);
        Put(out, kPrgTextEnd);
    } else {
        // The free width is taken before this node changes taken, so a fix text is measured
        // against the full width.
        const int a = state.Available(c);
        // Fix first clears the old fixed text. Unfix writes only this clearing command.
        if (c == kEffectUnfix || c == kEffectFix) {
            Put(out, kPrgCommand);
            Put(out, kEffectUnfix);
        }
        if (c != kEffectUnfix) {
            Put(out, kPrgCommand);
            Put(out, kPrgTextStart);
            out += EncodeText(e.Text, a, state.geometry.colourCodes);
            Put(out, kPrgTextEnd);
            Put(out, kPrgCommand);
            Put(out, c);
            // Instant and fix effects carry no frame delay byte.
            if (c != kEffectInstant && c != kEffectFix) Put(out, FrameDelay(c, s));
        }
    }
    // The pause goes in two bytes, high byte first and capped at 0xFFFF: 300 gives 0x01 0x2C.
    // Running, fix and unfix nodes never carry a pause.
    if (c != kEffectRunning && c != kEffectUnfix && c != kEffectFix && e.Pause > 0) {
        const int pause = std::min(e.Pause, 0xFFFF);
        Put(out, kPrgCommand);
        Put(out, kPrgPause);
        Put(out, pause >> 8);
        Put(out, pause & 0xFF);
    }
    // On number-sofit boards the fixed text counts twice its measured width.
    if (c == kEffectFix)
        state.taken = BoardTextWidth(fonts_, e.Text) * (state.geometry.numberSofit ? 2 : 1);
    else if (c == kEffectUnfix)
        state.taken = 0;
}

void TProgramEncoder::EncodeNode(const TStrNode& e, bool top, TBoardState& state, std::string& out) {
    std::string body;
    if (e.Type == kNodeBlock) {
        if (e.IsBoard()) {
            // Each board starts from a fresh state. A board code out of range gets the 255-dot
            // byte range as its width.
            state = TBoardState{};
            state.geometry = e.Code >= 0 && e.Code < kBoardCount ? BoardGeometry(profile_, e.Code) : TBoardGeometry{};
            if (e.Code < 0 || e.Code >= kBoardCount) state.geometry.textWidth = kNoBoardWidth;
            if (state.geometry.colourCodes) {
                // An empty text that selects yellow, in front of the board's block.
                Put(body, kPrgCommand);
                Put(body, kPrgTextStart);
                Put(body, kPrgColour);
                Put(body, 1);
                Put(body, kPrgTextEnd);
            }
        }
        Put(body, kPrgBlock);
        // The second byte is the pause divided by 256, clamped to 0..255: 600 gives 2. A top
        // element always gets 0 here.
        Put(body, top ? 0 : std::clamp(e.Pause >> 8, 0, 255));
        for (int i = 0; i < e.Count(); ++i) EncodeNode(*e.Child(i), false, state, body);
        Put(body, kPrgBlockEnd);
    } else if (e.Type == kNodeText) {
        EncodeTextNode(e, state, body);
    }
    // The top element is wrapped in an outer block with byte 255, closed by the block end and
    // program end.
    if (top) {
        Put(out, kPrgBlock);
        Put(out, 255);
        out += body;
        Put(out, kPrgBlockEnd);
        Put(out, kPrgEnd);
    } else {
        out += body;
    }
}

TProgramEncoder::TBoardState TProgramEncoder::StateFor(const TStrNode& element) const {
    TBoardState state;
    const TStrNode* board = element.OwnerBoard();
    // An element with no board, or a board code out of range, is measured against the 255-dot
    // width.
    if (!board || board->Code < 0 || board->Code >= kBoardCount) {
        state.geometry.textWidth = kNoBoardWidth;
        return state;
    }
    state.geometry = BoardGeometry(profile_, board->Code);
    // The element itself is not replayed, so its own fix or unfix does not count yet.
    if (board == &element) return state;
    // Walk the board's elements in play order up to the element.
    struct TWalk {
        const TFontsLib& fonts;
        const TStrNode& target;
        TBoardState& st;
        // Nodes are walked depth first in child order. The walk stops at the target, so only fix
        // and unfix texts in front of it set taken.
        bool Run(const TStrNode& n) {
            for (int i = 0; i < n.Count(); ++i) {
                const TStrNode& c = *n.Child(i);
                if (&c == &target) return true;
                if (c.Type == kNodeBlock) {
                    if (Run(c)) return true;
                } else if (c.Type == kNodeText) {
                    if (c.Code == kEffectFix)
                        st.taken = BoardTextWidth(fonts, c.Text) * (st.geometry.numberSofit ? 2 : 1);
                    else if (c.Code == kEffectUnfix)
                        st.taken = 0;
                }
            }
            return false;
        }
    } walk{fonts_, element, state};
    walk.Run(*board);
    return state;
}

int TProgramEncoder::AvailableWidth(const TStrNode& element) const {
    const TBoardState state = StateFor(element);
    if (element.IsBoard()) return state.geometry.textWidth;
    // A block is measured with code 0.
    return state.Available(element.Type == kNodeText ? element.Code : 0);
}

std::string TProgramEncoder::EncodeElement(const TStrNode& element, bool top) {
    // The state is rebuilt from the board for each call, so one element can be encoded on its own.
    TBoardState state = StateFor(element);
    std::string out;
    EncodeNode(element, top, state, out);
    return out;
}

TTabProgs TProgramEncoder::EncodeStopPrograms(const TStrTree& tree) {
    TTabProgs result;
    for (int k = 0; k < kStopEvents; ++k) {
        const TStrNode* event = tree.Event(k);
        // Missing or non-event nodes are skipped. Boards out of range, inactive in the profile or
        // with no elements get no program, and their slot stays empty.
        if (!event || !event->IsEvent()) continue;
        for (int i = 0; i < event->Count(); ++i) {
            const TStrNode& board = *event->Child(i);
            if (!board.IsBoard() || board.Code < 0 || board.Code >= kBoardCount) continue;
            if (!profile_.Boards[static_cast<size_t>(board.Code)].Active() || board.Count() == 0) continue;
            std::string program;
            // The program starts with the board's width byte, then the top block.
            Put(program, BoardGeometry(profile_, board.Code).widthByte);
            TBoardState state;
            EncodeNode(board, true, state, program);
            result.Program[static_cast<size_t>(k)][static_cast<size_t>(board.Code)] = std::move(program);
        }
    }
    return result;
}

TTabProgs TProgramEncoder::EncodeStopPrograms(std::string_view scriptText, std::string_view where) {
    TStrTree tree(profile_);
    // Loading failures and encoding errors both go through EncodeLoaded.
    return EncodeLoaded(tree, LoadScriptText(tree, scriptText, true, fonts_, reporter_), where);
}

TTabProgs TProgramEncoder::EncodeStopPrograms(const TXmlNode& script, std::string_view where) {
    TStrTree tree(profile_);
    return EncodeLoaded(tree, LoadScriptElement(tree, script, true, fonts_, reporter_), where);
}

TTabProgs TProgramEncoder::EncodeLoaded(const TStrTree& tree, const TScriptLoad& load, std::string_view where) {
    // A failed load throws a message with where and the load problem. Errors thrown while encoding
    // are thrown again, prefixed with where when it is given.
    if (!load) {
        std::string message = "Ошибка открытия сценария";
        if (!where.empty()) message += " (" + std::string(where) + ")";
        if (!load.problem.empty()) message += ": " + load.problem;
        throw TError(message);
    }
    try {
        return EncodeStopPrograms(tree);
    } catch (const TError& e) {
        if (where.empty()) throw;
        throw TError(std::string(where) + ": " + e.what());
    }
}

const std::vector<int16_t>* TProgramEncoder::GlyphIndex(const TMyFont* font) {
    // Fonts with more glyphs than int16_t can hold get no index, and their lookups fall back to
    // Find.
    if (!font || font->Count() > INT16_MAX) return nullptr;
    auto [it, added] = glyphIndex_.try_emplace(font);
    // The index is built once per font pointer and kept until ResetUsedFonts. It has 512 slots:
    // the code, plus 256 for alt glyphs. Special glyphs get no slot.
    if (added) {
        it->second.assign(512, -1);
        for (int i = font->Count() - 1; i >= 0; --i) {  // downwards, so the first match wins
            const TMyChar& c = font->CharAt(i);
            if (c.special == 0)
                it->second[static_cast<size_t>(c.code + (c.alt != 0 ? 256 : 0))] = static_cast<int16_t>(i);
        }
    }
    return &it->second;
}

void TProgramEncoder::ResetUsedFonts() {
    glyphIndex_.clear();
    used_.clear();
    // Fonts 0 through 6 always count as used.
    for (int i = 0; i <= 6; ++i) used_.insert(i);
}

std::string TProgramEncoder::UnusedFontsTxt() const {
    std::string out;
    for (int i = 0; i < fonts_.LoadedCount(); ++i) {
        if (FontUsed(i)) continue;
        const TMyFont* f = fonts_.Font(i);
        // Each line holds the font file path in Windows-1251, the font name in parentheses and CR
        // LF.
        out += Utf8ToCp1251(f->FilePath().string()) + " (" + f->Name() + ")\r\n";
    }
    return out;
}

void TProgramEncoder::WriteUnusedFonts(const std::filesystem::path& programDir) const {
    // The list goes to unusedFonts.txt in the program folder.
    WriteFileIfChanged(programDir / "unusedFonts.txt", UnusedFontsTxt(), TDurability::Generated);
}

}  // namespace tablo
