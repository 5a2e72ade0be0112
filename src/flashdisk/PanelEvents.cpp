// The event-list layout (device type 7): one text of event lists per route of the first group
// (NAME.evt) and Fonts.evt, which loads the font image into the panels. A line is its indent in TABs,
// the text and CR LF. An event list names a direction ("route:end"), says in a start reaction what the
// panels show at the start, and holds one event per stop: its circle zone, the reaction on entering it
// ("rise": the arrival) and the reaction on leaving it ("fall": the departure towards the next stop).
// Board programs travel as framed blocks in a 6-bit text: each four letters 0xC0 + 6 bits carry three
// bytes, most significant bits first, the block padded with 0x00 to a multiple of three.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "flashdisk/DiskReading.h"
#include "flashdisk/FullSetRecords.h"
#include "flashdisk/LayoutReading.h"
#include "platform/Collation.h"
#include "platform/FolderListing.h"
#include "platform/Text.h"

namespace tablo {

namespace {

using fullset::LittleEndian;

// The position in this list is the board index of a panel's program: front 0, side 1, back 2,
// cabin 3.
constexpr std::array<std::string_view, 4> kPanels = {"front", "side", "back", "cabin"};
// Read limit for each .evt file: 16 MiB.
constexpr size_t kEventListLimit = static_cast<size_t>(16) << 20;

// One line of an event list: indent is the number of leading TABs, and text is the rest of the
// line without them.
struct TLine {
    int number = 0;  // from 1
    size_t indent = 0;
    std::string_view text;
};

// Splits on CR LF only. A last line without CR LF still counts, and a final CR LF adds no empty
// line, so an empty last line means the file ended with an extra CR LF. Empty input gives no
// lines.
std::vector<TLine> SplitLines(std::string_view bytes) {
    std::vector<TLine> lines;
    for (size_t pos = 0; pos < bytes.size();) {
        size_t end = bytes.find("\r\n", pos);
        const size_t next = end == std::string_view::npos ? bytes.size() : end + 2;
        if (end == std::string_view::npos) end = bytes.size();
        TLine line{.number = static_cast<int>(lines.size()) + 1, .text = bytes.substr(pos, end - pos)};
        while (line.indent < line.text.size() && line.text[line.indent] == '\t') ++line.indent;
        line.text.remove_prefix(line.indent);
        lines.push_back(line);
        pos = next;
    }
    return lines;
}

// The text between head and tail when the line is exactly head + text + tail.
std::optional<std::string_view> Between(std::string_view text, std::string_view head, std::string_view tail) {
    // The size check keeps head and tail from overlapping. Example: Between("<name>x</name>",
    // "<name>", "</name>") gives "x".
    if (text.size() < head.size() + tail.size() || !text.starts_with(head) || !text.ends_with(tail))
        return std::nullopt;
    return text.substr(head.size(), text.size() - head.size() - tail.size());
}

std::optional<double> Number(std::string_view text) {
    double value = 0;
    // The whole text must be a number: "55.75" parses, but "55.75 " and "+1" do not.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

// The bytes of a 6-bit text, or nullopt when it holds another letter or is no whole number of groups.
std::optional<std::string> DecodeSixBitText(std::string_view text) {
    // Example: the letters C0 C0 C4 C1 carry the values 0, 0, 4, 1, which form 0x000101 and the
    // bytes 00 01 01. Empty text gives no bytes.
    if (text.size() % 4 != 0) return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t group = 0;
        for (size_t j = 0; j < 4; ++j) {
            const auto letter = static_cast<uint8_t>(text[i + j]);
            // Any letter from 0xC0 to 0xFF is valid and carries its value minus 0xC0.
            if (letter < 0xC0) return std::nullopt;
            group = (group << 6) | (letter - 0xC0u);
        }
        bytes += static_cast<char>(group >> 16);
        bytes += static_cast<char>((group >> 8) & 0xFF);
        bytes += static_cast<char>(group & 0xFF);
    }
    return bytes;
}

namespace {

// Parses the lines of one .evt file with a cursor at_ that only moves forward. Errors name the
// file, the line and place_, whose direction and stop follow the list and event being read.
// ReadRoute reads each event list as a direction; ReadFonts only searches for the font image.
class TEventListReader {
public:
    TEventListReader(TDiskReading& reading, std::string file, std::string_view bytes, TDiskPlace place)
        : reading_(reading), file_(std::move(file)), lines_(SplitLines(bytes)), place_(place) {}

    void ReadRoute(TDiskRoute& route);
    void ReadFonts();

private:
    // Line numbers in errors count from 1.
    void Fail(const TLine& line, const std::string& what) {
        reading_.Error(file_, what, "строка " + std::to_string(line.number), place_);
    }
    bool AtEnd() const { return at_ >= lines_.size(); }
    // The next line when it has the indent and the text head + ... + tail, else an error of that line.
    std::optional<std::string_view> Take(size_t indent, std::string_view head, std::string_view tail = {});
    // Checks the next line without consuming it.
    bool Next(size_t indent, std::string_view text) {
        return !AtEnd() && lines_[at_].indent == indent && lines_[at_].text == text;
    }
    // The payload of the framed block a 6-bit text carries.
    std::optional<std::string> Program(const TLine& line, std::string_view text);
    // The lines of a reaction up to its closing line at indent - 1, into event.
    void ReadReaction(size_t indent, TDiskEvent& event, std::string& nextList);
    void ReadList(TDiskDirection& direction, std::string& listName, std::string& nextList);
    void SkipToNextList();

    TDiskReading& reading_;
    std::string file_;
    std::vector<TLine> lines_;
    size_t at_ = 0;
    TDiskPlace place_;
};

// The cursor moves only on a match, so after an error it stays on the bad line for the caller's
// next expectation or for a resync. At the end of the file the error points one past the last
// line. The indent is mentioned only when the text itself matched.
std::optional<std::string_view> TEventListReader::Take(size_t indent, std::string_view head, std::string_view tail) {
    if (AtEnd()) {
        reading_.Error(file_, "файл оборван: нет строки «" + Cp1251ToUtf8(head) + "»",
                       "строка " + std::to_string(lines_.size() + 1), place_);
        return std::nullopt;
    }
    const TLine& line = lines_[at_];
    auto inner = Between(line.text, head, tail);
    if (!inner || line.indent != indent) {
        Fail(line, "ожидалась строка «" + Cp1251ToUtf8(head) + "»" +
                       (line.indent != indent && inner ? " с отступом " + std::to_string(indent) : ""));
        return std::nullopt;
    }
    ++at_;
    return inner;
}

std::optional<std::string> TEventListReader::Program(const TLine& line, std::string_view text) {
    auto bytes = DecodeSixBitText(text);
    if (!bytes) {
        Fail(line, "текст программы не в 6-битном виде");
        return std::nullopt;
    }
    if (bytes->size() >= 2) {
        // The block is padded with up to two zero bytes to a whole number of groups.
        const size_t block = LittleEndian(*bytes, 0, 2) + 4;
        if (block <= bytes->size() && bytes->size() - block < 3 &&
            bytes->find_first_not_of('\0', block) == std::string::npos)
            bytes->resize(block);
    }
    if (const std::string problem = FramedBlockProblem(*bytes); !problem.empty()) {
        Fail(line, problem);
        return std::nullopt;
    }
    // The payload without the 2-byte head and the last 2 bytes.
    return bytes->substr(2, bytes->size() - 4);
}

// Reads lines at indent until "</reaction>" at indent - 1; the callers pass 2 or 5. A deeper line
// is reported and skipped. A shallower one ends the reaction, and the final Take then reports the
// missing closing line at it. Every other branch advances at_, so the loop always makes progress.
void TEventListReader::ReadReaction(size_t indent, TDiskEvent& event, std::string& nextList) {
    while (!AtEnd() && !(lines_[at_].indent == indent - 1 && lines_[at_].text == "</reaction>")) {
        const TLine& line = lines_[at_];
        if (line.indent != indent) {
            // A line of a lower indent closes the reaction without its closing line.
            if (line.indent < indent) break;
            Fail(line, "неверный отступ");
            ++at_;
            continue;
        }
        if (auto type = Between(line.text, "<panel type=", ">")) {
            ++at_;
            const auto panel = std::find(kPanels.begin(), kPanels.end(), *type);
            // An unknown panel is reported, but its txt line is still consumed so the cursor stays
            // in step.
            if (panel == kPanels.end()) Fail(line, "неизвестное табло «" + Cp1251ToUtf8(*type) + "»");
            // The index is kept before Take moves the cursor, so errors about the program point at
            // the txt line.
            const size_t txtLine = at_;
            const auto text = Take(indent + 1, "<txt line=0 effect=no time=", "</txt>");
            if (text && panel != kPanels.end()) {
                // The head ends at "time="; the value runs up to '>', and the 6-bit program
                // follows it.
                const size_t close = text->find('>');
                if (close == std::string_view::npos) {
                    Fail(lines_[txtLine], "нет конца тега <txt>");
                } else if (auto program = Program(lines_[txtLine], text->substr(close + 1))) {
                    const int board = static_cast<int>(panel - kPanels.begin());
                    event.boards.push_back({.board = board,
                                            .source = file_ + ", строка " + std::to_string(lines_[txtLine].number),
                                            .program = std::move(*program)});
                }
            }
            // The delay after a panel is read only when the closing panel line was found.
            if (Take(indent, "</panel>")) Take(indent, "<delay time=", " />");
        } else if (auto sound = Between(line.text, "<play file=", "></play>")) {
            event.sounds.push_back(Cp1251ToUtf8(*sound));
            ++at_;
        } else if (auto list = Between(line.text, "<nextlist>", "</nextlist>")) {
            // A later nextlist replaces an earlier one; ReadRoute resolves the name to a
            // direction.
            nextList = std::string(*list);
            ++at_;
        } else if (auto delay = Between(line.text, "<delay time=", "/>"); delay && Number(*delay)) {
            ++at_;
        } else {
            // Only the first 60 bytes of the line are quoted.
            Fail(line, "строка не разобрана: «" + Cp1251ToUtf8(line.text.substr(0, 60)) + "»");
            ++at_;
        }
    }
    Take(indent - 1, "</reaction>");
}

// Resyncs after a broken list: skips to the next line at indent 0 that starts an event list, or to
// the end of the file.
void TEventListReader::SkipToNextList() {
    while (!AtEnd() && !(lines_[at_].indent == 0 && lines_[at_].text.starts_with("<eventlist"))) ++at_;
}

// Reads one event list: the header, the name, an optional start reaction as event 0, then one
// event per stop. listName and nextList go back to ReadRoute for linking directions. Any failed
// frame line sends the cursor to the next list.
void TEventListReader::ReadList(TDiskDirection& direction, std::string& listName, std::string& nextList) {
    if (!Take(0, "<eventlist ver=1.0 parsetime=1>")) return SkipToNextList();
    auto name = Take(1, "<name>", "</name>");
    if (!name) return SkipToNextList();
    listName = std::string(*name);
    const size_t colon = listName.find(':');
    // The end name follows the first colon: "12:Station" gives "Station", and a name without a
    // colon gives an empty end name.
    direction.endName = colon == std::string::npos ? std::string() : listName.substr(colon + 1);
    TDiskEvent start;
    start.number = 0;
    start.stop = 0;
    start.kind = 0;
    // at_ + 1 is the 1-based number of the line after the name, where the start reaction begins.
    start.source = file_ + ", строка " + std::to_string(at_ + 1);
    if (Next(1, "<reaction>")) {
        ++at_;
        ReadReaction(2, start, nextList);
    }
    // The start event is kept even when the list has no start reaction.
    direction.events.push_back(std::move(start));
    if (!Take(1, "<block order=normal>") || !Take(2, "<block order=seq>")) return SkipToNextList();
    int stop = 0;
    while (Next(3, "<event>")) {
        ++at_;
        // From here on, errors name the stop, counted from 0.
        place_.stop = stop;
        TZoneTrigger trigger;
        trigger.stop = stop;
        trigger.source = file_ + ", строка " + std::to_string(at_ + 1);
        // A missing name is reported and an empty one stored, so stopNames keeps one entry per
        // stop.
        if (auto stopName = Take(4, "<name>", "</name>"))
            direction.stopNames.emplace_back(*stopName);
        else
            direction.stopNames.emplace_back();
        if (Next(4, "<zone shape=circle>")) {
            ++at_;
            // The line is taken before Take moves on and is clamped to the last line, so the
            // reference stays valid at the end of the file.
            const TLine& pointLine = lines_[std::min(at_, lines_.size() - 1)];
            const auto point = Take(5, "<point lat=", " />");
            const TLine& radiusLine = lines_[std::min(at_, lines_.size() - 1)];
            const auto radius = Take(5, "<radius>", "</radius>");
            Take(4, "</zone>");
            if (point) {
                // The text between "<point lat=" and " />" reads "LAT lon=LON", e.g. "55.75
                // lon=37.61"; both must be numbers, within ±90 and ±180.
                const size_t lon = point->find(" lon=");
                const auto lat = Number(point->substr(0, lon));
                const auto lonValue = lon == std::string_view::npos ? std::nullopt : Number(point->substr(lon + 5));
                if (!lat || !lonValue || std::abs(*lat) > 90 || std::abs(*lonValue) > 180) {
                    Fail(pointLine, "неверные координаты точки");
                } else {
                    trigger.zone.present = true;
                    trigger.zone.circle = true;
                    trigger.zone.lat = *lat;
                    trigger.zone.lon = *lonValue;
                }
            }
            if (radius) {
                const auto r = Number(*radius);
                // A negative or non-numeric radius is reported and leaves the radius unset; the
                // point is still kept.
                if (!r || *r < 0)
                    Fail(radiusLine, "неверный радиус зоны");
                else
                    trigger.zone.radius = *r;
            }
        } else if (Next(4, "<zone shape=rectangle>")) {
            // The placeholder of a stop without a point: no zone.
            ++at_;
            Take(5, "<point lat=0 lon=0 />");
            Take(5, "<point lat=0 lon=0 />");
            Take(5, "<radius>50</radius>");
            Take(4, "</zone>");
        } else {
            // Neither zone form: Take reports the expected circle zone and does not move on.
            Take(4, "<zone shape=circle>");
        }
        TDiskEvent arrival;
        // Stops count from 0 and each takes two event numbers, with 0 left for the start event:
        // stop 3 has arrival 7 and departure 8.
        arrival.number = 1 + 2 * stop;
        arrival.stop = stop;
        arrival.kind = 2;
        arrival.source = file_ + ", строка " + std::to_string(at_ + 1);
        // The rise reaction is required. Without it the arrival stays empty, but the trigger still
        // enters it.
        if (Take(4, "<reaction logic=rise>")) ReadReaction(5, arrival, nextList);
        trigger.enter = arrival.number;
        direction.events.push_back(std::move(arrival));
        // The fall reaction is optional; without it the trigger has no exit event.
        if (Next(4, "<reaction logic=fall>")) {
            TDiskEvent departure;
            departure.number = 2 + 2 * stop;
            // The departure belongs to the stop it heads towards.
            departure.stop = stop + 1;
            departure.kind = 0;
            departure.source = file_ + ", строка " + std::to_string(at_ + 1);
            ++at_;
            ReadReaction(5, departure, nextList);
            trigger.exit = departure.number;
            direction.events.push_back(std::move(departure));
        }
        direction.triggers.push_back(std::move(trigger));
        Take(3, "</event>");
        ++stop;
    }
    // The closing lines belong to no stop.
    place_.stop = -1;
    if (!Take(2, "</block>") || !Take(1, "</block>") || !Take(0, "</eventlist>")) SkipToNextList();
}

// Reads each event list of the file as a direction, then links every direction to the one that
// follows it.
void TEventListReader::ReadRoute(TDiskRoute& route) {
    std::vector<std::string> names;
    std::vector<std::string> nextLists;
    while (!AtEnd()) {
        // A final empty line, left by an extra CR LF, ends the file.
        if (lines_[at_].text.empty() && at_ + 1 == lines_.size()) break;
        TDiskDirection direction;
        direction.number = static_cast<int>(route.directions.size());
        place_.direction = direction.number;
        std::string name;
        std::string next;
        const size_t before = at_;
        ReadList(direction, name, next);
        // ReadList can return without moving when the header fails on a line that itself starts
        // "<eventlist" at indent 0; stepping one line keeps the loop from repeating. A failed list
        // still becomes a direction.
        if (at_ == before) ++at_;  // never stay on a line that does not parse
        // The route's title is the first list's name up to the colon: "12:Station" gives "12".
        if (route.directions.empty()) route.title = name.substr(0, name.find(':'));
        names.push_back(name);
        nextLists.push_back(next);
        route.directions.push_back(std::move(direction));
    }
    if (route.directions.empty()) reading_.Error(file_, "в файле нет списков событий", {}, place_);
    const int count = static_cast<int>(route.directions.size());
    for (int d = 0; d < count; ++d) {
        auto& direction = route.directions[static_cast<size_t>(d)];
        // By default each direction leads to the next and the last back to 0, so three directions
        // get 1, 2, 0. A nextlist that names a list overrides this; among equal names the last
        // match wins, and an unknown name keeps the default.
        direction.next = d + 1 < count ? d + 1 : 0;
        for (int n = 0; n < count; ++n)
            if (!nextLists[static_cast<size_t>(d)].empty() &&
                names[static_cast<size_t>(n)] == nextLists[static_cast<size_t>(d)])
                direction.next = n;
    }
}

// Fonts.evt: the same lines, the font image sent to each panel with the time value 8.
void TEventListReader::ReadFonts() {
    // Scans every line for a font txt line, whatever the structure. Only the first decodable image
    // becomes the disk's fonts; later ones are still decoded, so their errors are reported.
    bool found = false;
    for (const TLine& line : lines_) {
        const auto text = Between(line.text, "<txt line=0 effect=no time=8>", "</txt>");
        if (!text) continue;
        if (auto image = Program(line, *text)) {
            if (!found) TakeFontImage(reading_, file_, *image);
            found = true;
        }
    }
    if (!found) reading_.Error(file_, "нет образа шрифтов");
}

}  // namespace

// Fonts.evt is handled before the route files. Every other .evt file in the root becomes a route
// of the single group 1.
void ReadPanelEvents(TDiskReading& reading) {
    reading.Disk().layout = TDiskLayout::PanelEvents;
    if (auto fonts = reading.Read("Fonts.evt", {}, kEventListLimit))
        TEventListReader(reading, "Fonts.evt", *fonts, {}).ReadFonts();
    TDiskGroup group;
    group.number = 1;
    // A route is any regular file whose name ends in ".evt" under SameText, except Fonts.evt. Its
    // position is its order in the listing, and its folder holds the file name.
    for (const auto& entry : FolderEntries(reading.Disk().root)) {
        if (!entry.RegularFile() || entry.text.size() < 4 ||
            !SameText(entry.text.substr(entry.text.size() - 4), ".evt") || SameText(entry.text, "Fonts.evt"))
            continue;
        TDiskRoute route;
        route.position = static_cast<int>(group.routes.size());
        route.folder = entry.name;
        const TDiskPlace place{.group = 0, .route = route.position};
        // An unreadable file still adds its route, without directions.
        if (auto bytes = reading.Read(entry.name, place, kEventListLimit))
            TEventListReader(reading, entry.name, *bytes, place).ReadRoute(route);
        group.routes.push_back(std::move(route));
    }
    // The group is added even when there is no route file.
    reading.Disk().groups.push_back(std::move(group));
}

}  // namespace tablo
