// Device type 21: directions with stop information files for the driver display instead of board programs.
#include "compiler/StopInfo.h"

#include <array>

#include "compiler/Compilation.h"
#include "compiler/RouteTables.h"
#include "compiler/SmartDir.h"
#include "core/Setup.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "routedata/Calendar.h"
#include "routedata/Route.h"
#include "routedata/StringFuncs.h"

namespace tablo {

namespace {

// Windows-1251 0xA0..0xFF on the display: Cyrillic letters go to the cells of the display's Cyrillic
// character generator, letters that look like Latin ones (А, В, Е, К, о, р, с…) to the Latin cells, and
// signs the display lacks to 0x00 or blanks.
constexpr std::array<uint8_t, 96> kUpperHalf = {
    0xCB, 0x20, 0x49, 0x69, 0x04, 0x20, 0xFE, 0xEF, 0xA2, 0xCC, 0x00, 0xC9, 0x20, 0x20, 0x20, 0x02,  // A0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xB5, 0x4E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // B0
    0x41, 0xA0, 0x42, 0xA1, 0xE0, 0x45, 0xA3, 0xA4, 0xA5, 0xA6, 0x4B, 0xA7, 0x4D, 0x48, 0x4F, 0xA8,  // C0
    0x50, 0x43, 0x54, 0xA9, 0xAA, 0x58, 0xE1, 0xAB, 0xAC, 0xE2, 0xAD, 0xAE, 0x62, 0xAF, 0xB0, 0xB1,  // D0
    0x61, 0xB2, 0xB3, 0xB4, 0xE3, 0x65, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0x6F, 0xBE,  // E0
    0x70, 0x63, 0xBF, 0x79, 0xE4, 0x78, 0xE5, 0xC0, 0xC1, 0xE6, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7,  // F0
};

// Built at compile time: bytes below 0x80 map to themselves apart from the few remapped signs,
// 0x80..0x9F become blanks, and 0xA0..0xFF are taken from kUpperHalf in order.
constexpr std::array<uint8_t, 256> MakeDisplayTable() {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 0x80; ++c) t[static_cast<size_t>(c)] = static_cast<uint8_t>(c);
    t[0x5C] = 0x20;  // backslash
    t[0x7C] = 0x20;  // vertical bar
    t[0x7B] = 0x5B;  // braces as brackets
    t[0x7D] = 0x5D;
    t[0x7E] = 0xE9;  // tilde
    for (int c = 0x80; c < 0xA0; ++c) t[static_cast<size_t>(c)] = 0x20;
    for (int c = 0xA0; c < 0x100; ++c) t[static_cast<size_t>(c)] = kUpperHalf[static_cast<size_t>(c - 0xA0)];
    return t;
}

constexpr std::array<uint8_t, 256> kDisplayTable = MakeDisplayTable();

}  // namespace

// The output has the same length as the input because each byte maps to exactly one byte. A byte
// that maps to 0x00 is kept as 0x00 here; only TaggedDisplayText replaces it.
std::string ToDisplayCharset(std::string_view text) {
    std::string out(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(kDisplayTable[static_cast<uint8_t>(text[i])]);
    return out;
}

// Every text takes exactly its length plus 3 bytes. An empty text gives the three bytes 00, tag,
// 00, which is what reserve allows for.
std::string TaggedDisplayText(uint8_t tag, std::string_view text) {
    std::string out;
    out.reserve(text.size() + 3);
    out += '\0';
    out += static_cast<char>(tag);
    // The check runs on the converted bytes, because a zero inside the text would end it early.
    for (char c : ToDisplayCharset(text)) out += c == '\0' ? ' ' : c;
    out += '\0';
    return out;
}

// The order of the texts is fixed regardless of content. The empty tags still cost 3 bytes each,
// route "12" is written as "12  ", and only the first kStopInfoLaterStops later stops appear even
// when the vector is longer. The trailer is appended without conversion.
std::string StopInfoFile(const TStopInfo& info, std::string_view trailer) {
    std::string number = info.routeNumber;
    if (number.size() < 4) number.resize(4, ' ');  // a longer number stays whole
    std::string out = TaggedDisplayText(kStopInfoRoute, number);
    out += TaggedDisplayText(kStopInfoName, info.stopName);
    out += TaggedDisplayText(kStopInfoNameAgain, info.stopName);
    out += TaggedDisplayText(kStopInfoEmpty6, {});
    for (size_t i = 0; i < info.laterStops.size() && i < kStopInfoLaterStops; ++i)
        out += TaggedDisplayText(kStopInfoLater, info.laterStops[i]);
    out += TaggedDisplayText(kStopInfoEmpty8, {});
    out += TaggedDisplayText(kStopInfoStart, info.startName);
    out += TaggedDisplayText(kStopInfoEnd, info.endName);
    for (const std::string& message : info.messages)
        if (!message.empty()) out += TaggedDisplayText(kStopInfoMessage, message);
    out += trailer;
    return out;
}

// A direction without stops returns before anything is written or the place is moved. Each stop k
// writes one info file, named by p followed by k padded to three digits: p = 1 and k = 7 give
// "1007".
std::string TStopInfoDirections::Write(const TRoute& route, int p, const std::filesystem::path& routeFolder) {
    const TPassage& passage = route.Passage(p);
    const int count = passage.Count();
    if (count == 0) return {};
    c_.Place().AtStop(route, p, 0);
    const std::string pText = std::to_string(p);
    const std::string folder = StoredPath(routeFolder);
    const TCalendar* calendar = c_.Calendar();
    TDirectionEvents events(c_, route, p, routeFolder);
    int schedule = 100;

    TStopInfo info;
    info.routeNumber = route.Number();
    // When the passage has no first name of its own, the name of stop 0 is used.
    info.startName = passage.First.Get(0);
    if (info.startName.empty()) info.startName = passage.Stop(0).Name();
    info.endName = events.EndName();

    for (int k = 0; k < count; ++k) {
        c_.Place().AtStop(route, p, k);
        c_.StepAdvance();
        const TBusStop& stop = events.BeginStop(k);
        const TBusStopDescription& desc = stop.Description();
        const TBusStopDescription* next = k + 1 < count ? &passage.Stop(k + 1).Description() : nullptr;
        const std::string name = desc.GetName(0);

        // At the last stop there is no next stop, so the stop itself is the coming one. With count
        // 5 and k = 4, coming is 4 and the later-stop loop below starts at 5, leaving the list
        // empty.
        const int coming = k + 1 < count ? k + 1 : k;
        const TBusStop& comingStop = passage.Stop(coming);
        info.stopName = comingStop.Name();
        info.laterStops.clear();
        for (int i = coming + 1; i < count && info.laterStops.size() < kStopInfoLaterStops; ++i)
            info.laterStops.push_back(passage.Stop(i).Name());
        info.messages = comingStop.Messages;
        const std::string infoName = pText + ZeroPadded(k, 3);
        c_.Smart().WriteText(JoinPath(folder, infoName), StopInfoFile(info, c_.Profile().IntegralAddText));
        // This line is put before the sound of every event that this stop writes, so every such
        // event shows this stop's info file.
        const std::string showInfo = "R" + infoName + "\r";
        const std::string display = StopDisplayLines(name);

        for (int j = 0; j < 3; ++j) {
            std::string sound;
            if (const TPlayList* list = stop.Events.PlayList(j))
                sound = c_.SoundLines(*list, &desc, next, TSoundLineRule::EndAtMissing);
            // Leaving the first stop and approaching it are not announced.
            if (k == 0 && j < 2) sound.clear();
            // The schedule sound belongs to the arrival here, whatever event the calendar names.
            if (calendar && j == 2 && ++schedule > c_.Setup().Skip) {
                schedule = 0;
                sound += "S\r";
            }
            // An event without sound is left out unless it is the arrival or event 0 of the first
            // stop; those always keep at least the "R" line.
            if (sound.empty() && j != 2 && !(j == 0 && k == 0)) continue;
            events.AddEvent(stop, j, display, showInfo + sound);
        }
        events.EndStop(stop);
    }
    c_.Place().AtDirection(p);
    return events.Finish();
}

}  // namespace tablo
