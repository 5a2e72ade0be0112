// The route compiler: the event files, board programs, zone triggers and name lists of each direction
// of a route, and what the route adds after its directions (board tables, messages, Dir.inf).
#include "compiler/RouteTables.h"

#include <algorithm>
#include <filesystem>

#include "compiler/CompilerSoundList.h"
#include "compiler/CompilerVideoList.h"
#include "compiler/FramedBlock.h"
#include "compiler/SmartDir.h"
#include "core/DeviceProfile.h"
#include "core/Setup.h"
#include "platform/Bytes.h"
#include "platform/Error.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "routedata/Calendar.h"
#include "routedata/MessageDB.h"
#include "routedata/Route.h"
#include "routedata/StringFuncs.h"
#include "scripts/BoardText.h"
#include "scripts/Encoder.h"

namespace tablo {

namespace {

// Each direction p owns the event numbers p*1000 to p*1000+999. TDirectionEvents starts its
// counter at p*1000, so direction 2's first event file is "2000.evt". AddEvent raises TError once
// a direction has used all 1000.
constexpr int kEventsPerDirection = 1000;
constexpr size_t kRecordSize = 32;  // Dir.inf records
// Marks an enter or exit slot that has no event. Its four characters match the width PadText gives
// the slots in ZoneTriggerRecord.
const char* const kNoEventText = "----";

}  // namespace

// Turns every byte below 0x20 into a space, so a CR, LF or TAB inside a name cannot break the CR-
// or CRLF-ended lines it is written into. Bytes from 0x80 up, the Windows-1251 letters, are kept
// because the test is made on the unsigned byte.
std::string LineSafeText(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<uint8_t>(c) < 0x20) c = ' ';
    return out;
}

// Record layout: the zone bytes, NUL, the enter event number padded with '-', NUL, the exit event
// number padded the same way, then five NULs. Both numbers come from AddEvent, or are "----" when
// the slot is empty.
std::string ZoneTriggerRecord(const TZoneRecord& zone, const std::string& enter, const std::string& exit) {
    std::string r(zone.begin(), zone.end());
    r += '\0';
    r += PadText(enter, 4, false, '-');
    r += '\0';
    r += PadText(exit, 4, false, '-');
    r.append(5, '\0');
    return r;
}

// Empty for a board without colour, and for a direction's first program when the route colour is
// 0. Otherwise it is the colour as 4 big-endian bytes, then one byte: 0xFF for a numbered soffit,
// else the soffit width. For example, colour 0x00FF0000 with width 8 gives 00 FF 00 00 08.
std::string BoardColorSuffix(const TBoardProfile& board, uint32_t deviceColor, bool firstProgram) {
    if (!board.Color) return {};
    if (firstProgram && deviceColor == 0) return {};
    std::string s = BigEndianBytes(deviceColor, 4);
    s += static_cast<char>(board.NumberSofit ? 0xFF : board.SofitWidth);
    return s;
}

// Layout: a 2-byte count, then 5 bytes per entry (a 3-byte offset from the table's start and a
// 2-byte length), then the entries back to back. With two entries of 10 and 7 bytes, the offsets
// are 2+5*2 = 12 and 22. TError is raised when an offset passes 0xFFFFFF or an entry passes 0xFFFF
// bytes.
std::string BoardTable(const std::vector<std::string>& entries) {
    const size_t n = entries.size();
    std::string out = BigEndianBytes(static_cast<uint32_t>(n), 2);
    size_t offset = 2 + 5 * n;
    for (const std::string& e : entries) {
        if (offset > 0xFFFFFF || e.size() > 0xFFFF)
            throw TError("Таблица программ табло слишком велика для контроллера");
        out += BigEndianBytes(static_cast<uint32_t>(offset), 3);
        out += BigEndianBytes(static_cast<uint32_t>(e.size()), 2);
        offset += e.size();
    }
    for (const std::string& e : entries) out += e;
    return out;
}

std::string StopDisplayLines(const std::string& name) {
    const auto [line1, line2] = SplitTwoLines(name);
    return "D10" + PadText(LineSafeText(line1), 20, true) + "\r" + "D20" + PadText(LineSafeText(line2), 20, true) +
           "\r";
}

// index must be 0 to 3. The values 0 to 2 are the event j of AddEvent (departure, approach,
// arrival). The value 3 is used only by Finish, for the last file of the direction.
std::string EventLabelLine(int index) {
    static const char* const labels[4] = {"D30  Отправка к ост. \r", "D30Приближение к ост.\r",
                                          "D30     Остановка    \r", "D30     Конечная     \r"};
    return Cp(labels[index]);
}

namespace {

// A UTF-16 file of an empty text is not written (and an older one is deleted), as for every other file.
void WriteUtf16Text(TSmartDir& smart, const std::string& path, const std::string& text) {
    if (text.empty())
        smart.WriteText(path, {});
    else
        smart.WriteUtf16(path, text);
}

}  // namespace

// Callers build this only for a direction with stops. TBoardProgramDirections::Write returns
// before that when Count() is 0, so the last-stop lookup below always has a stop to find.
TDirectionEvents::TDirectionEvents(TCompilation& compilation, const TRoute& route, int p,
                                   const std::filesystem::path& routeFolder)
    : c_(compilation),
      route_(route),
      p_(p),
      pText_(std::to_string(p)),
      folder_(routeFolder),
      storedFolder_(StoredPath(routeFolder)),
      counter_(p * kEventsPerDirection),
      zone_(NoZoneRecord()),
      enter_(kNoEventText),
      exit_(kNoEventText) {
    const TPassage& passage = route.Passage(p);
    endName_ = passage.Last.Get(0);
    if (endName_.empty()) endName_ = passage.Stop(passage.Count() - 1).Name();
    // This route line is added to the display part of every event file of the direction.
    d00_ = "D00" + PadText(LineSafeText(route.Number() + " " + endName_), 20, false) + "\r";
    // The .dnf text grows as events are added. BeginStop appends each stop's first-language name
    // and a NUL. AddEvent appends "-" for a departure or approach and ".\r\n" for an arrival.
    // Finish writes the result as UTF-16.
    dnf_ = route.Number() + "\r\n";
}

// Must be called once per stop, before that stop's AddEvent calls, so that the .dnf name comes
// before its event marks.
const TBusStop& TDirectionEvents::BeginStop(int k) {
    const TPassage& passage = route_.Passage(p_);
    if (!passage.ValidIndex(k)) throw TError("Несуществующая остановка");
    const TBusStop& stop = passage.Stop(k);
    dnf_ += stop.Description().GetName(0) + '\0';
    return stop;
}

// Writes the open trigger record and resets the zone and both slots, ready for the next zone.
void TDirectionEvents::FlushTrigger() {
    triggers_ += ZoneTriggerRecord(zone_, enter_, exit_);
    zone_ = NoZoneRecord();
    enter_ = exit_ = kNoEventText;
}

std::string TDirectionEvents::AddEvent(const TBusStop& stop, int j, const std::string& display,
                                       const std::string& content) {
    // counter_ - p*1000 is the number of events already used by this direction, so the 1001st
    // event raises TError.
    if (counter_ - p_ * kEventsPerDirection >= kEventsPerDirection)
        throw TError("Маршрут " + Cp1251ToUtf8(route_.Number()) + ": направление " + pText_ +
                     " требует более 1000 файлов событий");
    // Files are written one event behind. An event's content waits until the next event's display
    // part is known, since that part includes the next event's label. The last file waits for
    // Finish.
    if (pending_) {
        const std::string part = display + d00_ + EventLabelLine(j);
        // In the direction's first file, the display part comes before the content; in every later
        // file it comes after it.
        const std::string file = firstPending_ ? part + pendingContent_ : pendingContent_ + part;
        c_.Smart().WriteText(JoinPath(storedFolder_, pendingName_), file + "W\r");
        firstPending_ = false;
    }
    const std::string number = ZeroPadded(counter_, 4);
    pendingContent_ = content;
    pendingName_ = number + ".evt";
    pending_ = true;
    dnf_ += j == 2 ? ".\r\n" : "-";
    const bool useAzimuth = c_.Profile().UseAzimuth;
    // A departure closes the zone left open by the previous stop's arrival and EndStop. For
    // example, with direction 1 and stop 0 giving 1000 (departure) and 1001 (arrival), the
    // departure 1002 of stop 1 writes (stop 0's zone, 1001, 1002). The first stop's departure has
    // no zone to close, so it writes a record with no zone and only an exit.
    if (j == 0) {
        exit_ = number;
        FlushTrigger();
    } else if (j == 1) {
        // An arrival still open, because the stop after it had no departure event, is written
        // first with no exit.
        if (enter_ != kNoEventText) FlushTrigger();
        // The approach gets its own record at the stop's extra zone, with an enter only, and it is
        // written at once.
        zone_ = stop.ExtraZoneRecord(useAzimuth);
        enter_ = number;
        exit_ = kNoEventText;
        FlushTrigger();
    } else {
        if (enter_ != kNoEventText) FlushTrigger();
        // The arrival's record stays open so that the next stop's departure becomes its exit.
        zone_ = stop.ZoneRecord(useAzimuth);
        enter_ = number;
        exit_ = kNoEventText;
    }
    ++counter_;
    return number;
}

// Leaves the zone at this stop's own zone, so the next stop's departure fills its exit slot.
void TDirectionEvents::EndStop(const TBusStop& stop) { zone_ = stop.ZoneRecord(c_.Profile().UseAzimuth); }

std::string TDirectionEvents::Finish() {
    // A list ends by going on to the next direction if that direction has stops, and otherwise
    // back to direction 0.
    const int nextDirection = (p_ + 1 < kPassages && route_.StopCount(p_ + 1) > 0) ? p_ + 1 : 0;
    if (enter_ != kNoEventText) FlushTrigger();
    if (pending_) {
        const std::string file =
            firstPending_ ? EventLabelLine(3) + pendingContent_ : pendingContent_ + EventLabelLine(3);
        c_.Smart().WriteText(JoinPath(storedFolder_, pendingName_), file + "W\r");
        pending_ = false;
    }
    c_.Smart().WriteText(JoinPath(storedFolder_, pText_ + ".dir"), triggers_);
    c_.Smart().WriteUtf16(JoinPath(storedFolder_, pText_ + ".dnf"), dnf_);

    const TPassage& passage = route_.Passage(p_);
    // The mp3 is registered with the smart folder only when Concatenate reports success.
    if (c_.Profile().UseExtSound && !passage.ExtSounds.Empty()) {
        const std::filesystem::path path = folder_ / (pText_ + ".mp3");
        if (passage.ExtSounds.Concatenate(OnDiskCase(path), c_.Setup().WorkDir))
            c_.Smart().Register(JoinPath(storedFolder_, pText_ + ".mp3"));
    }
    const std::string head = pText_ + std::string(2, '\0') + PadText(endName_, 20, false) + " \r";
    // The Dir.inf record holds the direction, two NULs, the end name padded to 20, a space and CR.
    // Then come the index of the last event as three digits and the next direction, zero-filled to
    // 32 bytes. For example, direction 0 with five events and a direction 1 that has stops gives
    // "004" then "1".
    return ZeroFilled(head + ZeroPadded(counter_ - p_ * kEventsPerDirection - 1, 3) + std::to_string(nextDirection),
                      kRecordSize);
}

// ---- The board-program directions ----

// The state of the direction being written.
struct TBoardProgramDirections::TDirection {
    TDirection(TCompilation& c, const TRoute& r, int direction, const std::filesystem::path& routeFolder)
        : route(r),
          p(direction),
          pText(std::to_string(direction)),
          passage(r.Passage(direction)),
          folder(StoredPath(routeFolder)),
          events(c, r, direction, routeFolder),
          di3(LineSafeText(r.Number()) + "\r\n") {
        // -1 means that no program exists yet for the board and that none has been named in a T
        // line.
        current.fill(-1);
        lastNamed.fill(-1);
    }

    const TRoute& route;
    int p;
    std::string pText;
    const TPassage& passage;
    std::string folder;  // stored form, for the smart folder
    TDirectionEvents events;
    // Per board: the direction's programs, the index of the current one, the one last named in a T line
    // (device type 20), and the framed files (device types 2 and 20).
    std::array<std::vector<std::string>, kBoardCount> lists;
    std::array<int, kBoardCount> current{};
    std::array<int, kBoardCount> lastNamed{};
    std::array<std::vector<std::string>, kBoardCount> framed;
    std::string commandLines;
    // Starting at 100 lets the first calendar event carry "S" whenever Skip is below 101. After
    // that, "S" is added every Skip+1 calendar events. With Skip 2, the events that get it are the
    // 1st, 4th, 7th and so on.
    int schedule = 100;
    // Begins with the route number line. WriteStop adds three tab-ended names per stop, each
    // written event number with ";", and CRLF after the arrival.
    std::string di3;
};

// Device type 22 keeps its programs in per-route tables (.tab) instead of one framed file per
// program. Type 20 names only the boards whose program changed.
TBoardProgramDirections::TBoardProgramDirections(TCompilation& compilation, TStopPrograms stopPrograms,
                                                 uint8_t deviceType)
    : c_(compilation),
      stopPrograms_(std::move(stopPrograms)),
      programFiles_(deviceType != 22),
      boardChangesOnly_(deviceType == 20) {}

std::string TBoardProgramDirections::Write(const TRoute& route, int p, const std::filesystem::path& routeFolder) {
    // Type-22 table indexes count across the route's directions from direction 0 onward, so they
    // restart when direction 0 begins. Directions must therefore be written in order.
    if (p == 0)
        for (auto& t : tables_) t.clear();
    const int count = route.Passage(p).Count();
    if (count == 0) return {};
    c_.Place().AtStop(route, p, 0);
    TDirection d(c_, route, p, routeFolder);
    // The first programs of the direction (the first stop's, used again for that stop below).
    TTabProgs first = stopPrograms_(d.passage.Stop(0), route);
    StartPrograms(d, first);
    // The first stop's programs are moved in instead of being encoded twice, since WriteStop
    // encodes only for k > 0.
    for (int k = 0; k < count; ++k) WriteStop(d, k, k == 0 ? std::move(first) : TTabProgs{});
    return FinishDirection(d);
}

// The new entry becomes the board's current program. File types also write it framed, as
// direction, board and three-digit index; for example, direction 1, board 2, third program gives
// "12002".
void TBoardProgramDirections::AddProgram(TDirection& d, int b, const std::string& entry) {
    auto& list = d.lists[static_cast<size_t>(b)];
    d.current[static_cast<size_t>(b)] = static_cast<int>(list.size());
    list.push_back(entry);
    if (programFiles_) {
        d.framed[static_cast<size_t>(b)].push_back(FramedBlock(entry));
        c_.Smart().WriteText(
            JoinPath(d.folder, d.pText + std::to_string(b) + ZeroPadded(static_cast<int>(list.size()) - 1, 3)),
            d.framed[static_cast<size_t>(b)].back());
    }
}

void TBoardProgramDirections::StartPrograms(TDirection& d, const TTabProgs& first) {
    for (int b = 0; b < kBoardCount; ++b) {
        // A board with no first program gets no list. A later program for that board makes
        // TakePrograms raise TError.
        const std::string& program = first.First(b);
        if (program.empty()) continue;
        AddProgram(
            d, b,
            program + BoardColorSuffix(c_.Profile().Boards[static_cast<size_t>(b)], d.route.BoardColor(b, true), true));
    }
}

// Stop k: its names in the lists, its video playlist, and an event file for each event that has sound
// lines or changed programs, and for the arrival. programs: the first stop's, already encoded.
void TBoardProgramDirections::WriteStop(TDirection& d, int k, TTabProgs programs) {
    const int count = d.passage.Count();
    c_.Place().AtStop(d.route, d.p, k);
    c_.StepAdvance();
    const TBusStop& stop = d.events.BeginStop(k);
    const TBusStopDescription& desc = stop.Description();
    // Null at the last stop. It is passed to the sound lines for the next-stop name items.
    const TBusStopDescription* next = k + 1 < count ? &d.passage.Stop(k + 1).Description() : nullptr;
    for (int lang = 0; lang < 3; ++lang) d.di3 += LineSafeText(desc.GetName(lang)) + "\t";
    // An empty playlist text removes an older .pls file through WriteUtf16Text.
    if (c_.Profile().UseVideo)
        WriteUtf16Text(c_.Smart(), JoinPath(d.folder, d.pText + ZeroPadded(k + 1, 3) + ".pls"),
                       c_.VideoPlaylistText(stop.Video));
    if (k > 0) programs = stopPrograms_(stop, d.route);
    const std::string display = StopDisplayLines(desc.GetName(0));
    const TCalendar* calendar = c_.Calendar();

    for (int j = 0; j < kStopEvents; ++j) {
        std::string sound;
        if (const TPlayList* list = stop.Events.PlayList(j))
            sound = c_.SoundLines(*list, &desc, next, TSoundLineRule::EndAtMissing);
        // The schedule step is taken only at the calendar's event, and only when there is a
        // calendar.
        if (calendar && j == calendar->Event && ++d.schedule > c_.Setup().Skip) {
            d.schedule = 0;
            sound += "S\r";
        }
        const bool refresh = TakePrograms(d, programs, j);
        // An event with no sound and no program change is skipped. The arrival is never skipped,
        // so every stop gets its zone trigger and a line in .di3.
        if (sound.empty() && j != 2 && !refresh) continue;
        // Each written event carries the T lines from the last rebuild, followed by its sound
        // lines.
        d.di3 += d.events.AddEvent(stop, j, display, d.commandLines + sound) + ";";
        if (j == 2) d.di3 += "\r\n";
    }
    d.events.EndStop(stop);
}

bool TBoardProgramDirections::TakePrograms(TDirection& d, const TTabProgs& programs, int j) {
    // An empty command text forces a rebuild. This is how the programs added by StartPrograms get
    // their T lines at the first event.
    bool refresh = d.commandLines.empty();
    for (int b = 0; b < kBoardCount; ++b) {
        const std::string& program = programs.At(j, b);
        if (program.empty()) continue;
        if (d.lists[static_cast<size_t>(b)].empty())
            throw TError("Маршрут " + Cp1251ToUtf8(d.route.Number()) +
                         " содержит ошибки, перегенерируйте сценарии табло.\n\rRoute " +
                         Cp1251ToUtf8(d.route.Number()) + " has errors, regenerate scripts");
        const std::string entry =
            program + BoardColorSuffix(c_.Profile().Boards[static_cast<size_t>(b)], d.route.BoardColor(b, true), false);
        // A program equal to the board's latest entry adds nothing. Only a different one is
        // appended and triggers the rebuild.
        if (entry != d.lists[static_cast<size_t>(b)].back()) {
            refresh = true;
            AddProgram(d, b, entry);
        }
    }
    if (!refresh) return false;
    RebuildCommandLines(d);
    return !d.commandLines.empty();
}

// The T lines of every board with a current program: "T" + P + b + NNN + the framed file's last two
// bytes (device types 2, 20; 20 only for the boards whose program changed), or "T" + b + the table index
// over the route, 2 bytes big-endian (device type 22).
void TBoardProgramDirections::RebuildCommandLines(TDirection& d) {
    d.commandLines.clear();
    for (int b = 0; b < kBoardCount; ++b) {
        const int current = d.current[static_cast<size_t>(b)];
        if (current == -1) continue;
        if (programFiles_) {
            // Type 20 leaves out a board whose current program was already named in an earlier T
            // line.
            if (boardChangesOnly_ && current == d.lastNamed[static_cast<size_t>(b)]) continue;
            // The T line ends with the last two bytes of the framed file of the current program.
            const std::string& block = d.framed[static_cast<size_t>(b)][static_cast<size_t>(current)];
            d.commandLines +=
                "T" + d.pText + std::to_string(b) + ZeroPadded(current, 3) + block.substr(block.size() - 2) + "\r";
            d.lastNamed[static_cast<size_t>(b)] = current;
        } else {
            // The programs of this direction are only added to tables_ in FinishDirection, so the
            // size here is the number of programs from the route's earlier directions.
            const size_t base =
                tables_[static_cast<size_t>(b)].size();  // the programs of the route's earlier directions
            d.commandLines += "T" + std::to_string(b) +
                              BigEndianBytes(static_cast<uint32_t>(base + static_cast<size_t>(current)), 2) + "\r";
        }
    }
}

std::string TBoardProgramDirections::FinishDirection(TDirection& d) {
    c_.Place().AtDirection(d.p);
    const std::string record = d.events.Finish();
    c_.Smart().WriteText(JoinPath(d.folder, d.pText + ".di3"), FramedBlock(d.di3));
    if (c_.Profile().UseSpCity)
        c_.Smart().WriteText(JoinPath(d.folder, d.pText + ".cit"), FramedBlock(d.route.SpCity + d.pText));
    // The append runs after all of the direction's T lines are built, which keeps the base they
    // used valid.
    if (!programFiles_)
        for (int b = 0; b < kBoardCount; ++b)
            tables_[static_cast<size_t>(b)].insert(tables_[static_cast<size_t>(b)].end(),
                                                   d.lists[static_cast<size_t>(b)].begin(),
                                                   d.lists[static_cast<size_t>(b)].end());
    return record;
}

// Called once per route, after all its directions. The tables are cleared afterwards whether or
// not they were written.
void TBoardProgramDirections::WriteBoardTables(const std::filesystem::path& routeFolder) {
    const std::string folder = StoredPath(routeFolder);
    for (int b = 0; b < kBoardCount; ++b) {
        if (!tables_[static_cast<size_t>(b)].empty())
            c_.Smart().WriteText(JoinPath(folder, std::to_string(b) + ".tab"),
                                 BoardTable(tables_[static_cast<size_t>(b)]));
        tables_[static_cast<size_t>(b)].clear();
    }
}

// ---- The route folder ----

TFullSetRoutes::TFullSetRoutes(TCompilation& compilation, TStopPrograms stopPrograms, uint8_t deviceType)
    : c_(compilation),
      deviceType_(deviceType),
      programs_(compilation, std::move(stopPrograms), deviceType),
      stopInfo_(compilation) {}

// Resets the list to the project's messages. Finish adds the route's own messages to it.
void TFullSetRoutes::StartMessages(const std::vector<std::string>& projectMessages) {
    messages_.clear();
    AppendMessageTexts(projectMessages);
}

void TFullSetRoutes::AppendMessageTexts(const std::vector<std::string>& messages) {
    const TMessageDB* const database = c_.Context().messages;
    for (const std::string& m : messages) {
        const auto element = TMessageElement::Parse(m);
        // Text that does not parse as a message element is kept as it stands. A parsed one takes
        // the database text for its GUID when found, and otherwise its own text.
        if (!element) {
            messages_.push_back(m);
            continue;
        }
        const TMessageElement* known = database ? database->Find(element->GUID) : nullptr;
        messages_.push_back(known ? known->Text : element->Text);
    }
}

std::string TFullSetRoutes::Direction(const TRoute& route, int p, const std::filesystem::path& routeFolder) {
    // Device type 21 writes stop information; every other type writes board programs.
    if (deviceType_ == 21) return stopInfo_.Write(route, p, routeFolder);
    return programs_.Write(route, p, routeFolder);
}

void TFullSetRoutes::Finish(const TRoute& route, const std::filesystem::path& routeFolder,
                            const std::string& dirRecords) {
    const std::string folder = StoredPath(routeFolder);
    if (deviceType_ == 22) programs_.WriteBoardTables(routeFolder);
    // Messages are deduplicated in first-seen order and joined with CRLF. If none remain, the text
    // is empty and the file is removed.
    if (c_.Profile().UseDisplay) {
        AppendMessageTexts(route.Messages());
        std::vector<std::string> unique;
        std::string text;
        for (const std::string& m : messages_) {
            if (std::find(unique.begin(), unique.end(), m) != unique.end()) continue;
            unique.push_back(m);
            if (!text.empty()) text += "\r\n";
            text += LineSafeText(m);
        }
        WriteUtf16Text(c_.Smart(), JoinPath(folder, "Messages.txt"), text);
        if (c_.Profile().UseVideo)
            WriteUtf16Text(c_.Smart(), JoinPath(folder, "Global.pls"), c_.VideoPlaylistText(route.Video));
    }
    c_.Smart().WriteText(JoinPath(folder, "Dir.inf"), dirRecords);
    // The route folder's manifest lets the next compilation into this folder skip unchanged files.
    c_.Smart().SwitchTo(folder);
    // The manifest is saved last, after every write into the folder above.
    c_.Smart().SaveManifest();
}

// ---- The single-folder set ----

TSingleFolderDirections::TSingleFolderDirections(TCompilation& compilation, TStopPrograms stopPrograms)
    : c_(compilation), stopPrograms_(std::move(stopPrograms)) {}

void TSingleFolderDirections::Write(const TRoute& route, int p) {
    const std::string& number = route.Number();
    // The number becomes a folder name under the output path, so an empty number, a slash, a
    // backslash or ".." is rejected with TError.
    if (number.empty() || number.find_first_of("\\/") != std::string::npos || number.find("..") != std::string::npos)
        throw TError("Маршрут «" + Cp1251ToUtf8(number) + "» (" + Cp1251ToUtf8(route.Name()) +
                     "): номер маршрута не годится для имени папки");
    const std::filesystem::path native = c_.OutPath(number);
    c_.MakeFolder(native);
    const std::string folder = StoredPath(native);
    const TPassage& passage = route.Passage(p);
    const int count = passage.Count();
    if (count == 0) return;
    std::array<std::string, kBoardCount> current;
    c_.Place().AtStop(route, p, 0);
    TTabProgs first = stopPrograms_(passage.Stop(0), route);  // used again for the first stop below
    // Each board starts with the first stop's program. The loop below carries a program forward
    // until a stop gives a new one.
    for (int b = 0; b < kBoardCount; ++b) current[static_cast<size_t>(b)] = first.First(b);
    for (int k = 0; k < count; ++k) {
        c_.Place().AtStop(route, p, k);
        c_.StepAdvance();
        if (!passage.ValidIndex(k)) throw TError("Несуществующая остановка");
        const TTabProgs programs = k == 0 ? std::move(first) : stopPrograms_(passage.Stop(k), route);
        // Only departure (0) and arrival (2) get files. A board with no program so far is skipped.
        for (int e : {0, 2}) {
            for (int b = 0; b < kBoardCount; ++b) {
                if (!programs.At(e, b).empty()) current[static_cast<size_t>(b)] = programs.At(e, b);
                if (current[static_cast<size_t>(b)].empty()) continue;
                // The file name is direction, board, two-digit stop and event. For example,
                // direction 0, board 1, stop 12, arrival gives "01122.tab".
                c_.Smart().WriteText(JoinPath(folder, std::to_string(p) + std::to_string(b) + ZeroPadded(k, 2) +
                                                          std::to_string(e) + ".tab"),
                                     FramedBlock(current[static_cast<size_t>(b)]));
            }
        }
    }
}

}  // namespace tablo
