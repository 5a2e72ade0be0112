#pragma once
// The panels' event lists (device type 7). The panels read a text language of their own: an event list
// names a direction, says what the panels show and play when the list starts, and holds one event per
// stop, tied to the stop's circular GPS zone, with a reaction when the bus enters the zone ("rise") and
// one when it leaves it ("fall"). Board programs and the font image travel inside these texts in the
// 6-bit text form. Every line is its indent level in TABs, the text and CR LF; all texts are
// Windows-1251.
//
// The free functions here build the texts; TCompiler::CompileEventLists writes one list file per route
// of the project's first group (route file name + ".evt") and Fonts.evt.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DeviceProfile.h"
#include "scripts/Encoder.h"

namespace tablo {

class TBusStop;
class TPlayList;
class TRoute;

// Boards 0..3 take part in the event lists; boards 4..7 are ignored.
constexpr int kPanelBoards = 4;
// The list that loads the font image into the panels.
inline constexpr std::string_view kFontsEventList = "Fonts.evt";

// The 6-bit text form of bytes: padded with 0x00 to a multiple of three, every three bytes read as a
// 24-bit big-endian number and written as four letters 0xC0 + 6 bits, most significant first (А..я).
std::string SixBitText(std::string_view bytes);

// The characters of text in order without '"', '\'', '<', '>' and control bytes, at most n of them.
std::string Clean(std::string_view text, size_t n);

// "front", "side", "back", "cabin" for boards 0..3; empty for any other slot.
std::string_view PanelType(int board);

// The characters of each part of a list name.
constexpr size_t kListNamePart = 16;

// The list name of direction p: Clean(number + "-" + name, 16) + ":" + Clean(end name, 16); the end
// name is the direction's first-language end name or, when that is empty, its last stop's name.
std::string PanelListName(const TRoute& route, int p);

// The panel block of board b (0..3) at an indent: the panel element with the text line (time value t)
// and the delay line after it. encode frames the text and writes it in the 6-bit form; otherwise the text
// is written as it stands. Empty for boards outside 0..3. A text longer than 65535 bytes cannot be framed
// and raises TError.
std::string PanelBlock(int board, int time, bool encode, int indent, std::string_view text);

// The play line of a resolved sound path, or empty when the path has no "imatic" in it: the path in
// lower case with "/" separators from its first "imatic" on. *unsafe is set when the part to write holds
// a character that would break the line ('<', '>', '"', '\'', CR, LF); the line is empty then.
std::string PlayLine(std::string_view fullPath, int indent, bool* unsafe = nullptr);

// The delay lines that end the last stop's arrival: "<delay time=100/>" while more than 100 is left, the
// rest, then "<nextlist>" with the following direction's list name. Empty when delay is not above 0.
std::string DelayLines(int delay, std::string_view nextListName, int indent);

// What the event list of a direction needs from the compilation.
struct TPanelListSources {
    // The encoded board programs of a stop [event][board] (width byte + program).
    std::function<TTabProgs(const TBusStop&)> programs;
    // The full path of a stored sound path (the work folder put in for a leading ".").
    std::function<std::string(const std::string&)> expandPath;
    // A sound path that cannot be written into a play line (reported as a missing file).
    std::function<void(const std::string&)> unsafeSound;
    // Called once per stop before its event is built.
    std::function<void()> stepAdvance;
    // Called with the direction and the stop whose programs or event are built next (for error messages).
    std::function<void(int p, int k)> atStop;
};

// The play lines of a playlist at a stop (current and next stop for the name-sound items).
std::string PlayLines(const TPlayList& list, const TBusStop* current, const TBusStop* next, int indent,
                      const TPanelListSources& sources);

// The event list of direction p; empty when the direction has no stops.
std::string DirectionEventList(const TRoute& route, int p, const TPanelListSources& sources);

// The event-list file name of a route file: its name without folder and extension + ".evt".
std::string EventListFileName(std::string_view routePath);

// Raises TError (naming both) when two route files give the same event-list file name (letter case
// ignored) or one gives Fonts.evt.
void CheckEventListNames(const std::vector<std::string>& routePaths);

// The 30-byte board program that Fonts.evt sends to every board after the font image, in the 6-bit
// form (40 letters). See PanelEventLists.cpp for what it holds.
const std::string& FontsLoadedProgramText();
// The 30-byte program behind FontsLoadedProgramText() as the encoder makes it with the fonts it has.
std::string FontsLoadedProgram(TProgramEncoder& encoder);

// The content of Fonts.evt: the font image (unframed) to every board 0..3 of the profile, then the
// fonts-loaded program.
std::string FontsEventList(std::string_view fontImage, const DeviceProfile& profile);

}  // namespace tablo
