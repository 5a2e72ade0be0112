/*
 * Reads and writes board scripts as TabloScripts XML. Writing lists every loaded library font with
 * its index, then the stop tree recursively, storing each node's Code, Speed and Pause under
 * attribute names that depend on the node's kind. Reading goes through TScriptReader, which checks
 * the shape of the document and maps stored font numbers to library fonts by name. It then
 * rebuilds the tree element by element, remaps the /F codes inside texts, and drops elements whose
 * attributes cannot be read, warning once with the first reason. The three Load functions differ
 * only in where the XML comes from.
 */
#include "scripts/ScriptFile.h"

#include <algorithm>
#include <array>

#include "core/DeviceProfile.h"
#include "core/Xml.h"
#include "fonts/FontsLib.h"
#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "routedata/BusStop.h"
#include "scripts/BoardText.h"
#include "scripts/StrTree.h"

namespace tablo {

namespace {

// Marks a stored font number whose name no loaded font has; NewFontNumber turns it into font 0 on
// first use.
constexpr int kMissingFont = 255;

const char* const kBadFormat = "Неверный формат файла";

// ---------------------------------------------------------------------------------------------------
// Writing

const char* TypeName(int type) {
    switch (type) {
        case kNodeBlock: return "Block";
        case kNodeEffect: return "Effect";
        default: return "Text";
    }
}

// A board stores its Code as both Width and Tablo and its Speed as Height. An event stores its
// Pause as Event, and any other block stores it as Reapeats. Only texts store Effect, Speed and
// Pause, and only blocks get their children written.
void WriteElement(TXmlNode parent, const TStrNode& n) {
    TXmlNode e = parent.AppendChild("Element");
    e.SetAttribute("Type", TypeName(n.Type));
    e.SetAttribute("Command", n.Command);
    e.SetAttribute("Text", n.Text);
    e.SetAttribute("Strs", n.Strs);
    if (n.Type == kNodeBlock) {
        if (n.IsBoard()) {
            e.SetAttribute("Width", n.Code);
            e.SetAttribute("Height", n.Speed);
            e.SetAttribute("Tablo", n.Code);
        } else if (n.IsEvent()) {
            e.SetAttribute("Event", n.Pause);
        } else {
            e.SetAttribute("Reapeats", n.Pause);  // the stored name is spelt so
        }
        for (int i = 0; i < n.Count(); ++i) WriteElement(e, *n.Child(i));
    } else if (n.Type == kNodeText) {
        e.SetAttribute("Effect", n.Code);
        e.SetAttribute("Speed", n.Speed);
        e.SetAttribute("Pause", n.Pause);
    }
}

// ---------------------------------------------------------------------------------------------------
// Reading

// Whether the document's first node is its root element (no declaration, comment or other node first).
bool StartsWithElement(std::string_view text) {
    // A UTF-8 byte order mark is skipped before looking for the first '<'.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    // "<?" (a declaration) or "<!" (a comment or DOCTYPE) makes the result false, and so does a
    // text of white space only.
    return i + 1 < text.size() && text[i] == '<' && text[i + 1] != '?' && text[i + 1] != '!';
}

[[noreturn]] void BadValue(std::string_view name, const std::string& value, const char* what) {
    throw TXmlFormatError("Неверное значение атрибута " + Cp1251ToUtf8(name) + " (" + Cp1251ToUtf8(value) +
                          "): " + what);
}

// A number of an attribute text (TXmlNode::RawAttributes) within lo..hi; absent, and empty with
// emptyIsMissing, give def.
long long IntInRange(std::string_view name, const char* raw, long long def, long long lo, long long hi,
                     bool emptyIsMissing) {
    // With emptyIsMissing, an empty text gives def before any conversion; otherwise it is
    // converted by IntOfRaw like any other text, and the result must lie in lo..hi.
    const long long v = emptyIsMissing && raw && !*raw ? def : TXmlNode::IntOfRaw(name, raw, def);
    if (v < lo || v > hi)
        BadValue(name, std::to_string(v),
                 ("ожидается число от " + std::to_string(lo) + " до " + std::to_string(hi)).c_str());
    return v;
}

// Whether an attribute text (TXmlNode::RawAttributes) is the ASCII word, letter case ignored, as
// SameTextNoCase(TXmlNode::TextOfRaw(raw), word) tells; an ASCII text is compared without converting it.
bool RawIsWordNoCase(const char* raw, std::string_view word) {
    if (!raw) return word.empty();
    const std::string_view text(raw);
    // Texts with bytes of 0x80 and above are decoded before comparing; pure ASCII is compared
    // directly.
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return SameTextNoCase(TXmlNode::TextOfRaw(raw), word);
    return SameTextNoCase(text, word);
}

class TScriptReader {
public:
    TScriptReader(TStrTree& tree, const TFontsLib& fonts, TReporter& reporter, std::string what)
        : tree_(tree), fonts_(fonts), reporter_(reporter), what_(std::move(what)) {
        // Each stored number first maps to itself, so a font code with no Font entry in the file
        // keeps its number.
        for (int i = 0; i < kMaxLibraryFonts; ++i) map_[static_cast<size_t>(i)] = i;
    }

    // Reads the script from its root element; startsWithElement tells whether the document's first node
    // is that element (nothing but white space before it).
    TScriptLoad Read(const TXmlNode& root, bool startsWithElement, bool clearFirst) {
        // The root may be named TabloScripts or Busstop, in any letter case; FontsList and Script
        // must both have children.
        if (!startsWithElement || !root ||
            !(SameTextNoCase(root.Name(), "TabloScripts") || SameTextNoCase(root.Name(), "Busstop")))
            return BadFormat();
        TXmlNode fontsList = root.Child("FontsList");
        if (!fontsList || fontsList.ChildCount() == 0) return BadFormat();
        TXmlNode script = root.Child("Script");
        if (!script || script.ChildCount() == 0) return BadFormat();
        // Only the first child of Script is read, as the stop, and a stop without elements is a
        // bad format.
        TXmlNode stop = script.FirstChild();
        if (stop.ChildCount() == 0) return BadFormat();

        ReadFontsList(fontsList);
        // Without clearFirst the elements are appended below the current root, whose Text is still
        // replaced.
        if (clearFirst) tree_.Clear();
        TStrNode& top = tree_.Root();
        top.Text = stop.ReadText("Text");
        for (const TXmlNode& child : stop.Children()) ReadElement(child, top, 2);
        top.Expanded = true;

        // A clean replace ends unmodified, but a missing font or a dropped element marks the tree
        // modified, because it then differs from the file.
        if (clearFirst) tree_.Modified = false;
        if (fontMissing_ || dropped_) tree_.Modified = true;
        if (dropped_)
            reporter_.Warning(what_ + ": часть сценария не прочитана (" + dropReason_ + "); такие элементы пропущены");
        top.Changed();
        TScriptLoad result;
        result.ok = true;
        return result;
    }

private:
    TScriptLoad BadFormat() {
        TScriptLoad result;
        result.problem = std::string(kBadFormat) + " (" + what_ + ")";
        reporter_.Error(result.problem);
        return result;
    }

    void Drop(const std::string& why) {
        // Only the first reason is kept, for the single warning in Read.
        if (!dropped_) dropReason_ = why;
        dropped_ = true;
    }

    void ReadFontsList(const TXmlNode& list) {
        for (const TXmlNode& f : list.Children()) {
            if (f.Name() != "Font") continue;
            long long number = 0;
            try {
                // A Font without Number is ignored silently; an unreadable Number drops only that
                // entry, with a warning.
                if (!f.HasAttribute("Number")) continue;
                number = f.ReadInt("Number", 0);
            } catch (const TXmlFormatError& e) {
                Drop(e.what());
                continue;
            }
            if (number < 0 || number >= kMaxLibraryFonts) continue;  // beyond the selector's reach
            const std::string name = f.ReadText("Name");
            int found = kMissingFont;
            // The library font with exactly that display name.
            for (int i = 0; i < fonts_.LoadedCount(); ++i)
                if (fonts_.Font(i)->Name() == name) {
                    found = i;
                    break;
                }
            map_[static_cast<size_t>(number)] = found;
            // The name is kept for the missing-font message.
            names_[static_cast<size_t>(number)] = name;
        }
    }

    int NewFontNumber(int stored) {
        int& mapped = map_[static_cast<size_t>(stored)];
        // The error is raised once per stored number, because the mapping is then set to 0.
        if (mapped == kMissingFont) {
            reporter_.Error("Шрифт '" + Cp1251ToUtf8(names_[static_cast<size_t>(stored)]) + "' не подключен (" + what_ +
                            ")");
            mapped = 0;
            fontMissing_ = true;
        }
        return mapped;
    }

    std::string Remap(std::string_view text) {
        return RemapFontCodes(text, [this](int n) { return NewFontNumber(n); });
    }

    // The attributes a script element may have, taken in one pass over the element.
    enum TAttribute {
        kType,
        kCommand,
        kText,
        kStrs,
        kWidth,
        kHeight,
        kTablo,
        kEvent,
        kReapeats,
        kSpeed,
        kPause,
        kAttributes
    };
    static constexpr std::string_view kAttributeNames[kAttributes] = {
        "Type", "Command", "Text", "Strs", "Width", "Height", "Tablo", "Event", "Reapeats", "Speed", "Pause"};

    // Builds the element's own node; raises TXmlFormatError when an attribute cannot be converted.
    // Returns nullptr for an element that is skipped on purpose.
    std::unique_ptr<TStrNode> BuildNode(const TXmlNode& x) {
        const char* raw[kAttributes];
        // RawAttributes fills raw in the order of kAttributeNames, with null for an absent
        // attribute.
        x.RawAttributes(kAttributeNames, kAttributes, raw);
        const auto text = [&](TAttribute a) { return TXmlNode::TextOfRaw(raw[a]); };
        const auto number = [&](TAttribute a, long long hi, bool emptyIsMissing) {
            return static_cast<int>(IntInRange(kAttributeNames[a], raw[a], 0, 0, hi, emptyIsMissing));
        };
        const std::string command = text(kCommand);
        if (RawIsWordNoCase(raw[kType], "Block")) {
            if (command == StopCommand()) return nullptr;  // a stop root below the top
            auto n = std::make_unique<TStrNode>(kNodeBlock, command, Remap(text(kText)));
            if (command == BoardCommand()) {
                TXmlNode::IntOfRaw("Width", raw[kWidth], 0);  // the slot; "Tablo" or the board counter decides
                n->Speed = number(kHeight, 255, false);
                int slot = -1;
                if (raw[kTablo] && *raw[kTablo]) {
                    const std::string t = text(kTablo);
                    const auto v = ParseInt64(t);
                    if (!v) BadValue("Tablo", t, "ожидается целое число");
                    if (*v >= 0 && *v < kBoardCount) slot = int(*v);  // outside 0..7 counts as missing
                }
                // Without a valid Tablo, the slot is the next active board at or after
                // boardCounter_, which is one past the previous board's slot and reset by each
                // event. For example, a board with slot 2 followed by one without Tablo gives 3,
                // or the next active slot after it, or kBoardCount when none is left.
                int counter = std::min(boardCounter_, kBoardCount);
                while (counter < kBoardCount && !tree_.Profile().Boards[static_cast<size_t>(counter)].Active())
                    ++counter;
                n->Code = slot >= 0 ? slot : counter;
                // Boards always get kPauseStays, whatever the file holds.
                n->Pause = kPauseStays;
                n->Strs = number(kStrs, 255, false);
                boardCounter_ = n->Code + 1;
            } else if (command == EventCommand()) {
                // An empty Event counts as missing and gives 0; any value must fit 0..65535.
                n->Pause = number(kEvent, 65535, true);
                n->Strs = number(kStrs, 255, false);
                boardCounter_ = 0;
            } else {
                n->Pause = number(kReapeats, 65535, true);
                n->Code = 16;
                n->Speed = kSpeedNormal;
                n->Strs = number(kStrs, 255, false);
            }
            return n;
        }
        // "Text", "Effect" or anything else: a text; its effect comes from the Command.
        auto n = std::make_unique<TStrNode>(kNodeText, command, Remap(text(kText)));
        // The effect code comes from Command alone; the stored Effect attribute is never read.
        n->Code = EffectCodeOfCommand(command);
        n->Speed = number(kSpeed, 255, false);
        n->Pause = number(kPause, 65535, false);
        n->Strs = number(kStrs, 255, false);
        return n;
    }

    void ReadElement(const TXmlNode& x, TStrNode& parent, int depth) {
        if (depth > kMaxScriptDepth) {  // a hostile file must not exhaust the stack
            Drop("слишком глубокая вложенность элементов");
            return;
        }
        std::unique_ptr<TStrNode> built;
        try {
            // A conversion error drops this element with its whole subtree, and reading goes on
            // with the next sibling.
            built = BuildNode(x);
        } catch (const TXmlFormatError& e) {
            Drop(e.what());
            return;
        }
        // A nested stop root is skipped with its children, without a warning.
        if (!built) return;
        TStrNode* n = parent.Append(std::move(built));
        parent.Expanded = true;
        // Children that a text element has in the file are ignored.
        if (n->IsText()) return;  // texts have no children
        for (const TXmlNode& child : x.Children()) ReadElement(child, *n, depth + 1);
    }

    TStrTree& tree_;
    const TFontsLib& fonts_;
    TReporter& reporter_;
    std::string what_;
    std::array<int, kMaxLibraryFonts> map_{};
    std::array<std::string, kMaxLibraryFonts> names_{};
    int boardCounter_ = 0;
    bool fontMissing_ = false;
    bool dropped_ = false;
    std::string dropReason_;
};

}  // namespace

// Copies the text unchanged except for the number in each valid font code. The low six bits are
// replaced by newNumber of them, and the top two bits are kept: selector 0x45 with font 5 mapped
// to 2 becomes 0x42.
std::string RemapFontCodes(std::string_view text, const std::function<int(int number)>& newNumber) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        if (text[pos] != '/') {  // plain letters up to the next code at once
            // Copies plain text up to the next '/', or to the end when there is none.
            const size_t next = std::min(text.find('/', pos), text.size());
            out.append(text.substr(pos, next - pos));
            pos = next;
            continue;
        }
        const TTextCode c = ScanCode(text, pos);
        if (c.kind == TCodeKind::Font && c.valid && c.value <= 255) {
            const int selector = (newNumber(c.value & 63) & 63) | (c.value & 0xC0);
            out.append(text.substr(pos, 2));  // "/F" or "/f" as written
            // FontCode's digits follow its two-character prefix, which is replaced by the prefix
            // as written.
            out += FontCode(static_cast<uint8_t>(selector)).substr(2);
        } else {
            out.append(text.substr(pos, c.length));
        }
        // At least one character is consumed each step, so a code of length 0 cannot stall the
        // loop.
        pos += std::max<size_t>(c.length, 1);
    }
    return out;
}

std::string ScriptText(const TStrTree& tree, const TFontsLib& fonts) {
    TXmlDocument doc;
    TXmlNode root = doc.SetRoot("TabloScripts");
    TXmlNode list = root.AppendChild("FontsList");
    // Fonts are listed under their library index, which is the number the tree's /F codes use and
    // which the reader maps back by name.
    for (int i = 0; i < fonts.LoadedCount(); ++i) {
        TXmlNode f = list.AppendChild("Font");
        f.SetAttribute("Name", fonts.Font(i)->Name());
        f.SetAttribute("Number", i);
    }
    WriteElement(root.AppendChild("Script"), tree.Root());
    // Child elements are indented with tabs.
    return root.OuterXml("\t");
}

std::string SaveScript(const TStrTree& tree, const TFontsLib& fonts, const std::filesystem::path& file) {
    std::string text = ScriptText(tree, fonts);
    // The tree text is Windows-1251 and is written to the file as UTF-8; the Windows-1251 text is
    // what the caller gets.
    WriteFileAtomic(file, Cp1251ToUtf8(text));
    return text;
}

TScriptLoad LoadScriptFile(TStrTree& tree, const std::filesystem::path& file, bool clearFirst, const TFontsLib& fonts,
                           TReporter& reporter) {
    TScriptLoad result;
    std::string bytes;
    TXmlDocument doc;
    try {
        bytes = ReadFileBytes(file);
        // Read or parse errors become the problem without going to the reporter, while format
        // errors found later are reported by BadFormat.
        doc = TXmlDocument::ParseUtf8(bytes, "Файл " + PathForMessage(file));
    } catch (const TError& e) {
        result.problem = e.what();
        return result;
    }
    return TScriptReader(tree, fonts, reporter, "Файл " + PathForMessage(file))
        .Read(doc.Root(), StartsWithElement(bytes), clearFirst);
}

TScriptLoad LoadScriptText(TStrTree& tree, std::string_view text, bool clearFirst, const TFontsLib& fonts,
                           TReporter& reporter) {
    TScriptLoad result;
    // An empty text is no error: whatever clearFirst says, the tree gets the default stop tree,
    // unmodified.
    if (text.empty()) {
        tree.Reset();
        tree.Modified = false;
        result.ok = true;
        return result;
    }
    TXmlDocument doc;
    try {
        doc = TXmlDocument::ParseCp1251(text, "Сценарий");
    } catch (const TError& e) {
        result.problem = e.what();
        return result;
    }
    return TScriptReader(tree, fonts, reporter, "Сценарий").Read(doc.Root(), StartsWithElement(text), clearFirst);
}

TScriptLoad LoadScriptElement(TStrTree& tree, const TXmlNode& root, bool clearFirst, const TFontsLib& fonts,
                              TReporter& reporter) {
    // An element that is already parsed counts as starting the document, so only its name and
    // content are checked.
    return TScriptReader(tree, fonts, reporter, "Сценарий").Read(root, true, clearFirst);
}

}  // namespace tablo
