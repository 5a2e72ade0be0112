#pragma once
// Board script documents ("TabloScripts"): stand-alone ".prg" files, the stop-name script "stop.prg" and
// the script text that route files keep for each stop.
//
// The document has no XML declaration; its root "TabloScripts" holds "FontsList" (one "Font" per library
// font: "Name", "Number") and "Script" with the stop root "Element" and the tree nested below it. Texts
// name fonts by number, so reading maps the stored numbers through the stored names to the numbers of
// the current font library.
//
// The text form is Windows-1251 (as every text in memory); files hold its UTF-8 form.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tablo {

class TFontsLib;
class TReporter;
class TStrTree;
class TXmlNode;

// The script as XML text (Windows-1251, no declaration, one tab per level).
std::string ScriptText(const TStrTree& tree, const TFontsLib& fonts);
// Writes the script to a file (atomically, UTF-8) and returns its text. Raises TError naming the file
// when it cannot be written; an existing file then stays as it was.
std::string SaveScript(const TStrTree& tree, const TFontsLib& fonts, const std::filesystem::path& file);

struct TScriptLoad {
    bool ok = false;
    // Why the script could not be loaded (UTF-8; empty on success): the file or parse error, or
    // "Неверный формат файла".
    std::string problem;
    explicit operator bool() const { return ok; }
};

// Reads a script into the tree; clearFirst replaces the tree's elements, else the script's events
// follow those already there.
//  - A file that is missing or not well-formed XML fails without a message.
//  - An empty text resets the tree to its default tree (Reset) and succeeds.
//  - A document whose first node is not an element "TabloScripts" or "Busstop" (letter case ignored),
//    whose "FontsList" or "Script" is empty, or whose stop root has no children reports
//    "Неверный формат файла" and fails; the tree is then unchanged.
//  - A font of the script that the library lacks is reported once as "Шрифт '<name>' не подключен" when
//    a text first uses it; its texts get font 0.
//  - An element with an attribute that cannot be converted is left out with its subtree; this is
//    reported once per load.
// After a load with clearFirst the tree counts as not modified unless a font was missing or an element
// was left out; either sets tree.Modified.
TScriptLoad LoadScriptFile(TStrTree& tree, const std::filesystem::path& file, bool clearFirst, const TFontsLib& fonts,
                           TReporter& reporter);
TScriptLoad LoadScriptText(TStrTree& tree, std::string_view text, bool clearFirst, const TFontsLib& fonts,
                           TReporter& reporter);
// The same for the root element of a script document parsed already (the "TabloScripts" element a route
// file holds for a stop), read exactly as LoadScriptText reads that element's text: the checks, the font
// mapping, the elements left out and the messages are the same.
TScriptLoad LoadScriptElement(TStrTree& tree, const TXmlNode& root, bool clearFirst, const TFontsLib& fonts,
                              TReporter& reporter);

// Font remapping of one board text: every "/F" (or "/f") code's font number (bits 0..5) is replaced by
// newNumber(number) (0..63), keeping bits 6 and 7 and the code letter's case; "//F" and "/E/F" are not
// font codes. Codes with a non-numeric argument or a value above 255 stay as they are.
std::string RemapFontCodes(std::string_view text, const std::function<int(int number)>& newNumber);

}  // namespace tablo
