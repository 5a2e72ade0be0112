/*
 * Builds the board script (XML text) of one stop from the setup's templates and a route's stops,
 * and runs the same build for every stop of a route, storing each script there. GenerateStopScript
 * fills the shared state (stops_, current_, number_, start_, end_, langs_, langPause_) and resets
 * tree_. It then hands each active board to LayoutBoard or InteriorBoard, which add text nodes to
 * tree_ through the TMeasure helpers. GenerateRouteScripts encodes each stop's script with the
 * encoder to find board programs that repeat the previous one of the same slot. It empties those
 * board elements before storing the script.
 */
#include "scripts/Generation.h"

#include <algorithm>
#include <optional>
#include <set>

#include "fonts/FontsLib.h"
#include "fonts/ProgramCodes.h"
#include "platform/Error.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "routedata/BusStopDescription.h"
#include "routedata/Route.h"
#include "scripts/BoardText.h"
#include "scripts/Encoder.h"
#include "scripts/ScriptFile.h"

namespace tablo {

namespace fs = std::filesystem;

namespace {

// Fonts, lines and pauses that generation writes.
constexpr int kSpaceFont = 6;  // "Space": its blank is one column wide
constexpr int kFont8x8 = 0, kFont8x16 = 1, kFont6x8 = 2, kFont12x16 = 3, kFont12x32 = 5, kFont5x8 = 7;
constexpr int kLine1 = 17, kLine2 = 33, kLines12 = 18, kLines34 = 50, kLines1to4 = 20;
// Pauses are seconds × 256 + hundredths: 306 = 1 × 256 + 50, i.e. 1 s 50 hundredths; 512 = 2 × 256
// + 0.
constexpr int kListPause = 306;      // 1.5 s
constexpr int kDateTimePause = 512;  // 2 s

// Bit flags of TScriptTemplate::Options, tested with &; several can be set at once.
constexpr int kOptEndFirst = 1, kOptScrolling = 2, kOptKeyStops = 4, kOptDateTime = 8, kOptNumber = 16;

// Every generated text node goes through here, so its speed is always set, kSpeedNormal unless
// given.
TStrNode* Add(TStrNode& parent, const std::string& text, int pause, int effect, int strs, int speed = kSpeedNormal) {
    TStrNode* n = AddText(parent, text, pause, effect, strs);
    n->Speed = speed;
    return n;
}

// Names are escaped one by one before joining, so a " - " separator is never itself escaped; an
// empty list gives "".
std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) out += (i ? " - " : "") + EscapeStopText(names[i]);
    return out;
}

}  // namespace

// A stop as generation needs it; a stop without a description keeps an empty name and key = false.
struct TScriptGenerator::TStop {
    TLangStrings name;
    bool key = false;
};

// Passes each distinct message on once: a damaged stop.prg is read for every stop of a route.
class TScriptGenerator::TOnceReporter : public TReporter {
public:
    explicit TOnceReporter(TReporter& to) : to_(to) {}
    void Report(TBoxKind kind, const std::string& text) override {
        // Only the first report of each text is forwarded, whatever its kind; a repeated text with
        // another kind is dropped too.
        if (seen_.insert(text).second) to_.Report(kind, text);
    }
    // Questions are never filtered: each one reaches the wrapped reporter.
    bool Ask(const std::string& text) override { return to_.Ask(text); }

private:
    TReporter& to_;
    std::set<std::string> seen_;
};

// The encoder is handed *reporter_, so it depends on reporter_ being initialised before encoder_;
// both then see only de-duplicated messages.
TScriptGenerator::TScriptGenerator(const DeviceProfile& profile, const TSetup& setup, const TFontsLib& fonts,
                                   const TEffectSpeeds& speeds, TReporter& reporter)
    : profile_(profile),
      setup_(setup),
      fonts_(fonts),
      reporter_(std::make_unique<TOnceReporter>(reporter)),
      encoder_(std::make_unique<TProgramEncoder>(profile, fonts, speeds, *reporter_)),
      tree_(profile) {
    setup.RequireLoaded();
}

TScriptGenerator::~TScriptGenerator() = default;

// Without stop scripts, every stop after the first (j ≥ 1) gets types 1..3 turned to 0. The
// start/end, end-only and number layouts are then written only for stop 0, and the other types
// stay.
std::array<TScriptTemplate, kBoardCount> TScriptGenerator::TemplatesForStop(int j) const {
    std::array<TScriptTemplate, kBoardCount> t = setup_.ScriptTemplates;
    if (!profile_.UseStopScript && j >= 1)
        for (auto& tt : t)
            if (tt.Type >= 1 && tt.Type <= 3) tt.Type = 0;
    return t;
}

// ---- Fonts and measures ----
namespace {

struct TMeasure {
    const DeviceProfile& profile;
    const TFontsLib& fonts;

    // The 8-row font: the preferred one, else the one named; the 5x8 font always with variable width.
    int Font8(int named) const {
        // A preferred font above 255 is clamped so it still fits the byte FontCode takes; a
        // negative preference means "use the named font".
        int f = profile.PreferedFont8 >= 0 ? std::min(profile.PreferedFont8, 255) : named;
        if ((f & kFontNumberMask) == kFont5x8) f |= kFontVariableWidth;
        return f;
    }
    int Font16() const { return profile.PreferedFont16 >= 0 ? std::min(profile.PreferedFont16, 255) : kFont8x16; }
    int Font32() const { return profile.PreferedFont32 >= 0 ? std::min(profile.PreferedFont32, 255) : kFont12x32; }
    // Needs both the library's 5x8 flag and at least kFont5x8 + 1 loaded fonts, so font slot 7
    // really exists.
    bool Has5x8() const { return fonts.Has5x8() && fonts.LoadedCount() > kFont5x8; }

    // BoardTextWidth starts in font 0, so the font code is put in front to measure in the wanted
    // font.
    int Width(int font, const std::string& boardText) const {
        return BoardTextWidth(fonts, FontCode(static_cast<uint8_t>(font)) + boardText);
    }
    int NameWidth(int font, const std::string& name) const { return Width(font, EscapeStopText(name)); }
    bool Fits(int font, const std::string& name, int W) const { return NameWidth(font, name) <= W; }
    // Board text centred on W with one-pixel blanks of the Space font; measure is the board text whose
    // width counts (the text itself, or its sample form).
    std::string Centred(int font, const std::string& boardText, const std::string& measure, int W) const {
        // Example: W = 96 and a text 40 pixels wide give (96 − 40) / 2 = 28 one-column blanks; a
        // text wider than W gives 0 blanks, not a negative count.
        const int n = std::max(0, (W - Width(font, measure)) / 2);
        return FontCode(kSpaceFont) + std::string(static_cast<size_t>(n), ' ') + FontCode(static_cast<uint8_t>(font)) +
               boardText;
    }
    std::string CentredName(int font, const std::string& name, int W) const {
        const std::string t = EscapeStopText(name);
        return Centred(font, t, t, W);
    }
    // Characters per line of a font: W div the width of its glyph number 45.
    int CharsPerLine(int font, int W) const {
        // The width of glyph 45 is taken as the width of one character; it is at least 1, so a
        // missing glyph cannot divide by zero. Example: W = 96 and a 6-pixel glyph give 16
        // characters.
        const int g = std::max(1, Width(font, NumberCode(45)));
        return std::max(0, W) / g;
    }
};

// A word wrap without hyphenation into one or two lines that holds the whole text.
bool WrapsInto(const std::string& text, int width, std::vector<std::string>& lines) {
    const bool ok = WrapText(text, width, false, lines);
    // A successful wrap must give one or two lines. A failed wrap is still accepted when it
    // produced exactly one line.
    return ok ? !lines.empty() && lines.size() <= 2 : lines.size() == 1;
}

}  // namespace

// ---- One stop ----

std::string TScriptGenerator::GenerateStopScript(const std::vector<const TBusStopDescription*>& stops, int stopIndex,
                                                 const TLangStrings& endNames, const TLangStrings& startNames,
                                                 const std::array<TScriptTemplate, kBoardCount>& templates,
                                                 const std::string& routeNumber) {
    // An empty stop list or an index outside it produces no script at all.
    if (stops.empty() || stopIndex < 0 || stopIndex >= static_cast<int>(stops.size())) return {};
    stops_.clear();
    for (const TBusStopDescription* d : stops) {
        TStop s;
        if (d) {
            s.name = d->Name;
            s.key = d->key;
        }
        stops_.push_back(s);
    }
    current_ = stopIndex;
    number_ = routeNumber;
    for (int l = 0; l < kLanguages; ++l) {
        // A language without its own start or end name takes that language's name of the first or
        // last stop.
        start_[static_cast<size_t>(l)] = startNames.Get(l).empty() ? stops_.front().name.Get(l) : startNames.Get(l);
        end_[static_cast<size_t>(l)] = endNames.Get(l).empty() ? stops_.back().name.Get(l) : endNames.Get(l);
    }

    // The flag is cleared before Reset so the tree starts as a main script, not an additional one.
    tree_.AdditionalScript = false;
    tree_.Reset();
    const bool useStopScript = profile_.UseStopScript;
    // The stop-name script is loaded into tree_ only with stop scripts enabled and an existing
    // regular file. A read failure is only warned about, and generation goes on with the tree as
    // the loader left it.
    if (useStopScript && !setup_.StopScriptPath.empty()) {
        const fs::path file = NativePath(setup_.StopScriptPath);
        std::error_code ec;
        if (!file.empty() && fs::is_regular_file(file, ec)) {
            const TScriptLoad load = LoadScriptFile(tree_, file, false, fonts_, *reporter_);
            if (!load)
                reporter_->Warning("Сценарий названия остановки " + PathForMessage(file) +
                                   " не прочитан: " + load.problem);
        }
    }

    const auto named = [](const std::string& s) { return !s.empty(); };
    // Language 2 counts only when language 1 has both names, and language 3 only when 2 and 3 both
    // have them. Example: names in languages 1 and 3 but not 2 give langs_ = 1.
    langs_ = 1;
    if (named(start_[1]) && named(end_[1])) {
        langs_ = 2;
        if (named(start_[2]) && named(end_[2])) langs_ = 3;
    }
    // MaxLangs is clamped to 1..kLanguages first, so a setup value of 0 still allows one language.
    langs_ = std::min(langs_, std::clamp(static_cast<int>(setup_.MaxLangs), 1, kLanguages));
    // With one language the text stays (kPauseStays); otherwise each language is held LangPause
    // seconds (seconds × 256, no hundredths).
    langPause_ = langs_ == 1 ? kPauseStays : static_cast<int>(setup_.LangPause) * 256;

    for (int b = 0; b < kBoardCount; ++b) {
        const TScriptTemplate& t = templates[static_cast<size_t>(b)];
        // Inactive boards and templates of type 0 get no generated content.
        if (!profile_.Boards[static_cast<size_t>(b)].Active() || t.Type == 0) continue;
        if (profile_.Boards[static_cast<size_t>(b)].IsInner)
            InteriorBoard(b, t);
        else
            LayoutBoard(b, t);
    }

    // Events beyond kStopEvents came from the loaded stop script (event 3 holds the stop's own
    // board texts) and are dropped before the text is written.
    if (useStopScript)
        while (tree_.EventCount() > kStopEvents) tree_.Root().Take(kStopEvents);
    return ScriptText(tree_, fonts_);
}

void TScriptGenerator::LayoutBoard(int b, const TScriptTemplate& t) {
    const TMeasure m{profile_, fonts_};
    const TBoardProfile& board = profile_.Boards[static_cast<size_t>(b)];
    int W = board.TextWidth();
    const int H = board.Height;

    // Generated text normally goes to the board's element of event 2.
    TStrNode* event2 = tree_.Event(2);
    TStrNode* target = event2 ? event2->BoardChild(b) : nullptr;
    // When the loaded stop script has its own non-empty board element in event 3 at the same
    // index, that content is pasted into event 2. The generated layout then goes to event 0
    // instead.
    if (target && profile_.UseStopScript) {
        const TStrNode* stopEvent = tree_.Event(3);
        const TStrNode* own = stopEvent ? stopEvent->Child(target->Index()) : nullptr;
        if (own && own->IsBoard() && own->Count() > 0) {
            target->Paste(own->Serialize());
            TStrNode* event0 = tree_.Event(0);
            target = event0 ? event0->BoardChild(b) : nullptr;
        }
    }
    // No board element for this slot in the chosen event: nothing to generate.
    if (!target) return;

    const std::string number = EscapeStopText(number_);
    // Type 3 shows only the route number, centred. A 4-line board uses the 32-row font and
    // returns.
    if (t.Type == 3) {
        if (number_.empty()) return;
        if (H == 4) {
            Add(*target, m.Centred(m.Font32(), number, number, W), kPauseStays, kEffectInstant, kLines1to4);
            return;
        }
        // Otherwise the 16-row font: the preferred one, or 8x16 when 12 pixels per character would
        // reach W, else 12x16. Example: "123" on W = 36 gives 36 ≥ 36, so 8x16. Type 3 then falls
        // through to the options below.
        int font = profile_.PreferedFont16 >= 0                         ? m.Font16()
                   : static_cast<int>(DisplayLength(number_)) * 12 >= W ? kFont8x16
                                                                        : kFont12x16;
        Add(*target, m.Centred(font, number, number, W), kPauseStays, kEffectInstant, kLines12);
    }
    // The number option fixes the number at the left (kEffectFix, no pause) and takes its width
    // from W before the layout below.
    if ((t.Options & kOptNumber) && !number_.empty()) {
        int font, strs;
        if (H != 4) {
            font = profile_.PreferedFont16 >= 0 ? m.Font16() : DisplayLength(number_) == 1 ? kFont12x16 : kFont8x16;
            strs = kLines12;
        } else {
            font = m.Font32();
            strs = kLines1to4;
        }
        Add(*target, FontCode(static_cast<uint8_t>(font)) + number, 0, kEffectFix, strs);
        // With NumberSofit the number's width is taken twice, as the encoder's AvailableWidth
        // counts it. W may become negative here; the layouts then treat it as below 16.
        W -= m.Width(font, number) * (board.NumberSofit ? 2 : 1);
    }
    // Types 1 and 9 share the start–end layout (9 forces a running line on short boards). Type 2
    // shows the end only, 4 the stop list; any other type adds nothing more.
    switch (t.Type) {
        case 1:
        case 9: StartAndEnd(*target, t, W, H); break;
        case 2: EndOnly(*target, W, H); break;
        case 4: StopList(*target, t, W, H); break;
        default: break;
    }
}

void TScriptGenerator::StartAndEnd(TStrNode& target, const TScriptTemplate& t, int W, int H) {
    const TMeasure m{profile_, fonts_};
    // Boards narrower than 16 pixels get one empty text holding the language pause in place of
    // names.
    if (W < 16) {
        Add(target, "", langPause_, kEffectInstant, kLines12);
        return;
    }
    for (int l = 0; l < langs_; ++l) {
        const std::string& S = start_[static_cast<size_t>(l)];
        const std::string& E = end_[static_cast<size_t>(l)];
        const auto bothFit = [&](int f) { return m.Fits(f, S, W) && m.Fits(f, E, W); };
        // Boards other than 4 lines high use two 8-row lines. A preferred 8-row font is used even
        // when the names do not fit.
        if (H != 4) {
            int F = -1;
            if (profile_.PreferedFont8 >= 0)
                F = m.Font8(kFont8x8);
            else if (t.Type == 9)
                F = -1;
            else if (bothFit(kFont8x8))
                F = kFont8x8;
            else if (bothFit(kFont6x8))
                F = kFont6x8;
            else if (m.Has5x8() && bothFit(m.Font8(kFont5x8)))
                F = m.Font8(kFont5x8);
            // Two centred lines, start above end; only the second holds the language pause, so
            // both appear together.
            if (F >= 0) {
                Add(target, m.CentredName(F, S, W), 0, kEffectInstant, kLine1);
                Add(target, m.CentredName(F, E, W), langPause_, kEffectInstant, kLine2);
            } else {
                // No 8-row font fits both names (or type 9): one running line "start - end" in the
                // 16-row font.
                Add(target, FontCode(static_cast<uint8_t>(m.Font16())) + EscapeStopText(S) + " - " + EscapeStopText(E),
                    0, kEffectRunning, kLines12);
            }
        } else if (t.Type == 1 && bothFit(m.Font16())) {
            Add(target, m.CentredName(m.Font16(), S, W), 0, kEffectInstant, kLines12);
            Add(target, m.CentredName(m.Font16(), E, W), langPause_, kEffectInstant, kLines34);
        } else {
            Add(target, FontCode(static_cast<uint8_t>(m.Font32())) + EscapeStopText(S) + " - " + EscapeStopText(E), 0,
                kEffectRunning, kLines1to4);
        }
    }
}

// On boards other than 4 lines high the end name is tried first as one centred line in a 16-row
// font. Then it is word-wrapped into two 8-row lines, and last it becomes a running line.
void TScriptGenerator::EndOnly(TStrNode& target, int W, int H) {
    const TMeasure m{profile_, fonts_};
    if (W < 16) {
        Add(target, "", langPause_, kEffectInstant, kLines12);
        return;
    }
    // One or two centred lines; a single line takes the language pause.
    const auto twoLines = [&](int font, const std::vector<std::string>& lines, int first, int second) {
        TStrNode* line1 = Add(target, m.CentredName(font, lines[0], W), 0, kEffectInstant, first);
        if (lines.size() > 1)
            Add(target, m.CentredName(font, lines[1], W), langPause_, kEffectInstant, second);
        else
            line1->Pause = langPause_;
    };
    for (int l = 0; l < langs_; ++l) {
        const std::string& E = end_[static_cast<size_t>(l)];
        if (H != 4) {
            int F = -1;
            // A preferred 16-row font is the only one tried; the built-in order is 12x16, then
            // 8x16.
            if (profile_.PreferedFont16 >= 0) {
                if (m.Fits(m.Font16(), E, W)) F = m.Font16();
            } else if (m.Fits(kFont12x16, E, W)) {
                F = kFont12x16;
            } else if (m.Fits(kFont8x16, E, W)) {
                F = kFont8x16;
            }
            if (F >= 0) {
                Add(target, m.CentredName(F, E, W), langPause_, kEffectInstant, kLines12);
                continue;
            }
            // Wrap candidates in order: the preferred 8-row font alone, or 8x8, 6x8 and, when
            // loaded, 5x8 with variable width.
            std::vector<int> candidates;
            if (profile_.PreferedFont8 >= 0)
                candidates = {m.Font8(kFont8x8)};
            else {
                candidates = {kFont8x8, kFont6x8};
                if (m.Has5x8()) candidates.push_back(m.Font8(kFont5x8));
            }
            bool done = false;
            for (int G : candidates) {
                std::vector<std::string> lines;
                // The wrap width is in characters of the candidate font (CharsPerLine), not
                // pixels; the first font whose wrap gives one or two lines wins.
                if (!WrapsInto(E, m.CharsPerLine(G, W), lines)) continue;
                twoLines(G, lines, kLine1, kLine2);
                done = true;
                break;
            }
            if (!done)
                Add(target, FontCode(static_cast<uint8_t>(m.Font16())) + EscapeStopText(E), 0, kEffectRunning,
                    kLines12);
        } else {
            // A 4-line board shows the name in the 32-row font when it fits.
            if (m.Fits(m.Font32(), E, W)) {
                Add(target, m.CentredName(m.Font32(), E, W), langPause_, kEffectInstant, kLines1to4);
                continue;
            }
            // The result of WrapText is not checked here; only the line count decides.
            std::vector<std::string> lines;
            WrapText(E, m.CharsPerLine(m.Font16(), W), false, lines);
            // No lines or three and more: a running line in the 16-row font over all four lines;
            // otherwise the lines take rows 1–2 and 3–4.
            if (lines.empty() || lines.size() >= 3)
                Add(target, FontCode(static_cast<uint8_t>(m.Font16())) + EscapeStopText(E), 0, kEffectRunning,
                    kLines1to4);
            else
                twoLines(m.Font16(), lines, kLines12, kLines34);
        }
    }
}

void TScriptGenerator::StopList(TStrNode& target, const TScriptTemplate& t, int W, int H) {
    const TMeasure m{profile_, fonts_};
    if (W < 16) {
        Add(target, "", langPause_, kEffectInstant, kLines12);
        return;
    }
    const int last = static_cast<int>(stops_.size()) - 1;
    const bool keyOnly = t.Options & kOptKeyStops;
    const bool endFirst = t.Options & kOptEndFirst;
    const bool scrolling = t.Options & kOptScrolling;
    for (int l = 0; l < langs_; ++l) {
        bool anyName = false;
        std::vector<std::string> listed;
        // Only stops from the current one to the last are considered for the list.
        for (int s = current_; s <= last; ++s) {
            const TStop& st = stops_[static_cast<size_t>(s)];
            // A language has something to show when any considered name is non-empty. With key
            // stops only, that means a key stop, the current stop or the last one.
            if (!st.name.Get(l).empty() && (!keyOnly || st.key || s == current_ || s == last)) anyName = true;
            // The key-only list holds key stops other than the current one, the next stop and the
            // last stop. The current stop itself is listed only when it is the last. A stop that
            // is both next and key is added once.
            if (!keyOnly || (st.key && s != current_) || s == current_ + 1 || s == last)
                listed.push_back(st.name.Get(l));
        }
        // A language with no names adds nothing, not even the end-first line or date.
        if (!anyName) continue;
        const std::string& E = end_[static_cast<size_t>(l)];

        // The end name stands on the first line when end-first is set, and also whenever the list
        // scrolls.
        if (endFirst || scrolling) {
            if (H != 4) {
                int font;
                if (profile_.PreferedFont8 >= 0)
                    font = m.Font8(kFont8x8);
                else if (m.Fits(kFont8x8, E, W))
                    font = kFont8x8;
                else if (m.Has5x8() && !m.Fits(kFont6x8, E, W))
                    font = m.Font8(kFont5x8);
                else
                    font = kFont6x8;
                Add(target, m.CentredName(font, E, W), 0, kEffectInstant, kLine1);
            } else {
                Add(target, m.CentredName(m.Font16(), E, W), 0, kEffectInstant, kLines12);
            }
        }

        int dtFont, dtStrs, dtSpeed;
        if (scrolling) {
            // Scrolling puts the names in a block with a 1 s pause (256), code 16 and Strs 16 + H;
            // each name slides in from the bottom and holds 1.5 s.
            TStrNode* block = target.Append(std::make_unique<TStrNode>(kNodeBlock, BlockCommand(), ""));
            block->Pause = 256;
            block->Code = 16;
            block->Speed = kSpeedNormal;
            block->Strs = 16 + H;
            const int font = H != 4 ? m.Font8(kFont6x8) : m.Font16();
            const int strs = H != 4 ? kLine2 : kLines34;
            const int speed = H != 4 ? kSpeedVerySlow : kSpeedFast;
            for (const std::string& name : listed)
                Add(*block, m.CentredName(font, name, W), kListPause, kEffectSlideBottom, strs, speed);
            // A final blank entry slides in after the last name, so the last name also leaves by
            // sliding.
            Add(*block, FontCode(static_cast<uint8_t>(font)) + " ", 0, kEffectSlideBottom, strs, speed);
            dtFont = font;
            dtStrs = strs;
            dtSpeed = kSpeedVerySlow;
        } else {
            int font, strs;
            if (H != 4) {
                font = endFirst ? m.Font8(kFont6x8) : m.Font16();
                strs = endFirst ? kLine2 : kLines12;
            } else {
                font = endFirst ? m.Font16() : m.Font32();
                strs = endFirst ? kLines34 : kLines1to4;
            }
            Add(target, FontCode(static_cast<uint8_t>(font)) + Joined(listed), 0, kEffectRunning, strs);
            dtFont = font;
            dtStrs = strs;
            // The date/time that follows the running list slides very fast on a 4-line board and
            // very slowly on others.
            dtSpeed = H == 4 ? kSpeedVeryFast : kSpeedVerySlow;
        }
        // The date/time field is centred by the width of the sample "11:11 11.11", since the
        // controller fills in the real digits.
        if (t.Options & kOptDateTime)
            Add(target, m.Centred(dtFont, "/T00:/T01 /T03./T04", "11:11 11.11", W), kDateTimePause, kEffectSlideBottom,
                dtStrs, dtSpeed);
    }
}

// Gives the board text of one %variable% of an interior template and the text whose width counts
// for centring. No value means the whole line is left out.
std::optional<TScriptGenerator::TLineText> TScriptGenerator::InteriorVariable(const std::string& var, int ev,
                                                                              int l) const {
    const int last = static_cast<int>(stops_.size()) - 1;
    const auto name = [&](int s) { return EscapeStopText(stops_[static_cast<size_t>(s)].name.Get(l)); };
    const auto same = [](std::string board) { return TLineText{board, board}; };
    if (var.empty()) return same("%");
    if (var == "num") return same(EscapeStopText(number_));
    if (var == "stop") return same(name(current_));
    if (var == "next_stop") {
        // In events 0 and 1 "next_stop" is the current stop; only event 2 moves on to the
        // following one.
        if (ev < 2) return same(name(current_));
        if (current_ < last) return same(name(current_ + 1));
        return std::nullopt;  // the last stop has no next one: the line is not shown
    }
    if (var == "start_stop") return same(EscapeStopText(start_[static_cast<size_t>(l)]));
    if (var == "end_stop") return same(EscapeStopText(end_[static_cast<size_t>(l)]));
    // The fields the controller fills in are measured by a sample of their widest form.
    if (var == "time") return TLineText{"/T00:/T01", "12:34"};
    if (var == "date" || var == "date_rus" || var == "date_eng") return TLineText{"/T03./T04", "12.34"};
    if (var == "t_out" || var == "t_in" || var == "t_in2" || var == "t_in3") {
        // Temperature fields: "/T" with field 06, 09, 11 or 12 and a degree sign, measured as
        // "+12°"; Cp gives the strings in the board code page.
        const char* field = var == "t_out" ? "06" : var == "t_in" ? "09" : var == "t_in2" ? "11" : "12";
        return TLineText{"/T" + std::string(field) + Cp("°"), Cp("+12°")};
    }
    if (var == "list" || var == "key_list") {
        std::vector<std::string> names;
        for (int st = current_; st <= last; ++st) {
            const bool key = stops_[static_cast<size_t>(st)].key;
            // key_list keeps the same stops as the key-only stop list: key stops other than the
            // current one, the next one and the last one.
            if (var == "key_list" && !((key && st != current_) || st == current_ + 1 || st == last)) continue;
            names.push_back(stops_[static_cast<size_t>(st)].name.Get(l));
        }
        return same(Joined(names));
    }
    if (var == "r" || var == "y" || var == "g") {  // colour codes take no room
        // Colour codes are written only when board slot 3 is a colour board; otherwise the
        // variable yields nothing.
        if (!profile_.Boards[3].Color) return TLineText{};
        return TLineText{var == "r" ? "/C0" : var == "y" ? "/C1" : "/C2", ""};
    }
    return TLineText{};  // an unknown variable shows nothing
}

// Expands "%name%" variables in an interior template line; names are matched lower-case, so
// "%Stop%" equals "%stop%".
std::optional<TScriptGenerator::TLineText> TScriptGenerator::InteriorLine(const std::string& s, int ev, int l) const {
    // Every line starts with colour code "/C0", which adds no measured width.
    TLineText line{"/C0", ""};
    const auto literal = [&line](const std::string& text) {
        const std::string escaped = EscapeStopText(text);
        line.text += escaped;
        line.measure += escaped;
    };
    size_t pos = 0;
    while (pos <= s.size()) {
        const size_t open = s.find('%', pos);
        // The text before the next "%" (or all the rest) is a literal and counts for both text and
        // measure. When the line ends with a closing "%", this adds "" and the loop stops.
        literal(s.substr(pos, open == std::string::npos ? open : open - pos));
        if (open == std::string::npos) break;
        const size_t close = s.find('%', open + 1);
        if (close == std::string::npos) {  // an unpaired "%": the rest is a literal
            literal(s.substr(open + 1));
            break;
        }
        const auto value = InteriorVariable(LowerCase(s.substr(open + 1, close - open - 1)), ev, l);
        // One variable without a value (next stop at the last stop) drops the whole line.
        if (!value) return std::nullopt;
        line.text += value->text;
        line.measure += value->measure;
        pos = close + 1;
    }
    return line;
}

void TScriptGenerator::InteriorBoard(int b, const TScriptTemplate& t) {
    const TMeasure m{profile_, fonts_};
    const TBoardProfile& board = profile_.Boards[static_cast<size_t>(b)];
    const int W = board.TextWidth();
    const int H = board.Height;
    const int last = static_cast<int>(stops_.size()) - 1;
    const int font = H == 1 ? m.Font8(kFont6x8) : m.Font16();
    const int strs = H == 1 ? kLine1 : kLines12;

    for (int ev = 0; ev < kStopEvents; ++ev) {
        // At the last stop, event 2 takes its lines from template set 3, not 2.
        const int te = ev == 2 && current_ == last ? 3 : ev;
        TStrNode* event = tree_.Event(ev);
        TStrNode* target = event ? event->BoardChild(b) : nullptr;
        if (!target) continue;
        for (int l = 0; l < langs_; ++l) {
            for (int k = 0; k < kTemplateLines; ++k) {
                const TTemplateStr& tl =
                    t.StrTemplates[static_cast<size_t>(te)][static_cast<size_t>(l)][static_cast<size_t>(k)];
                // Lines with no text or a time of 0 or less are skipped.
                if (tl.string.empty() || tl.time <= 0) continue;
                const auto line = InteriorLine(tl.string, ev, l);
                if (!line) continue;
                // A line that fits is centred and shown for its time; a wider one becomes a
                // running line, whose pause is 0.
                if (m.Width(font, line->measure) <= W) {
                    const int tenths = tl.time;
                    // time is in tenths of a second; whole seconds are capped at 255. Example: 25
                    // → 2 × 256 + 5 × 10 = 562, i.e. 2 s 50 hundredths.
                    const int pause = std::min(tenths / 10, 255) * 256 + (tenths % 10) * 10;
                    Add(*target, m.Centred(font, line->text, line->measure, W), pause, kEffectInstant, strs);
                } else {
                    Add(*target, FontCode(static_cast<uint8_t>(font)) + line->text, 0, kEffectRunning, strs);
                }
            }
        }
    }
}

// ---- The route-wide run ----

std::string StopPlace(const TRoute& route, int passage, int stop) {
    // Where a stop is, as UTF-8 text for messages: route number, passage, stop index and the
    // stop's first-language name (empty without a description).
    const TBusStop& s = route.Stop(passage, stop);
    return "маршрут «" + Cp1251ToUtf8(route.Number()) + "», направление " + std::to_string(passage) + ", остановка " +
           std::to_string(stop) + " «" + Cp1251ToUtf8(s.DescriptionPtr() ? s.DescriptionPtr()->GetName(0) : "") + "»";
}

std::string TScriptGenerator::GenerateRouteStop(const TRoute& route, int p, int k) {
    const TPassage& passage = route.Passage(p);
    std::vector<const TBusStopDescription*> stops;
    // Descriptions may be null; GenerateStopScript turns them into unnamed, non-key stops.
    for (int j = 0; j < passage.Count(); ++j) stops.push_back(passage.Stop(j).DescriptionPtr().get());
    // The passage's Last and First names override the end and start names; empty ones fall back to
    // the last and first stop names.
    return GenerateStopScript(stops, k, passage.Last, passage.First, TemplatesForStop(k), route.Number());
}

void TScriptGenerator::GenerateRouteScripts(TRoute& route, const TGenerationProgress& progress) {
    const int total = route.TotalStopCount();
    int done = 0;
    for (int p = 0; p < kPassages; ++p) {
        // The last distinct program of each board slot, kept per passage: comparison never crosses
        // from one passage to the next.
        std::array<std::string, kBoardCount> last{};
        for (int j = 0; j < route.StopCount(p); ++j) {
            std::string script = GenerateRouteStop(route, p, j);
            const std::string where = StopPlace(route, p, j);
            TTabProgs programs;
            try {
                // Each stop's script is encoded only to compare its programs. Only the script text
                // is stored in the route.
                programs = encoder_->EncodeStopPrograms(script, where);
            } catch (const TError& e) {
                const std::string m = e.what();
                // The location is put in front of an encoding error unless the message already
                // contains it, so it never appears twice.
                throw TError(m.find(where) == std::string::npos ? where + ": " + m : m);
            }
            std::vector<std::pair<int, int>> repeats;
            for (int k = 0; k < kStopEvents; ++k)
                for (int l = 0; l < kBoardCount; ++l) {
                    const std::string& program = programs.At(k, l);
                    if (program.empty()) continue;
                    // Programs are compared in order event 0..2, then stop after stop. Example:
                    // event 0 of a stop equal to event 2 of the previous stop on the same slot is
                    // a repeat.
                    if (program == last[static_cast<size_t>(l)])
                        repeats.emplace_back(k, l);
                    else
                        last[static_cast<size_t>(l)] = program;
                }
            // Repeated programs are removed from the script itself. It is reloaded into tree_,
            // those board elements lose their children, and the text is written again.
            if (!repeats.empty()) {
                const TScriptLoad load = LoadScriptText(tree_, script, true, fonts_, *reporter_);
                if (!load) throw TError("Ошибка открытия сценария (" + where + "): " + load.problem);
                for (const auto& [k, l] : repeats)
                    if (TStrNode* event = tree_.Event(k))
                        if (TStrNode* board = event->BoardChild(l)) board->ClearChildren();
                script = ScriptText(tree_, fonts_);
            }
            route.SetScript(p, j, script);
            ++done;
            // Progress is reported after each stored stop as (done, total) over all passages.
            if (progress) progress(done, total);
        }
    }
}

}  // namespace tablo
