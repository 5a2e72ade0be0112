// The route compiler: the event files, board programs, zone triggers and name lists of each direction
// of a route, and what the route adds after its directions (board tables, messages, Dir.inf).
#include "compiler/RouteTables.h"

#include <algorithm>
#include <filesystem>

#include "compiler/Compiler.h"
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

constexpr int kEventsPerDirection = 1000;
const char* const kNoEventText = "----";

std::string Record32(std::string text) {
    text.resize(32, '\0');
    return text;
}

}  // namespace

std::string LineSafeText(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (uint8_t(c) < 0x20) c = ' ';
    return out;
}

std::string ZoneTriggerRecord(const TZoneRecord& zone, const std::string& enter, const std::string& exit) {
    std::string r(zone.begin(), zone.end());
    r += '\0';
    r += PadText(enter, 4, false, '-');
    r += '\0';
    r += PadText(exit, 4, false, '-');
    r.append(5, '\0');
    return r;
}

std::string BoardColorSuffix(const TBoardProfile& board, uint32_t deviceColor, bool firstProgram) {
    if (!board.Color) return {};
    if (firstProgram && deviceColor == 0) return {};
    std::string s = BigEndianBytes(deviceColor, 4);
    s += char(board.NumberSofit ? 0xFF : board.SofitWidth);
    return s;
}

std::string BoardTable(const std::vector<std::string>& entries) {
    const size_t n = entries.size();
    std::string out = BigEndianBytes(uint32_t(n), 2);
    size_t offset = 2 + 5 * n;
    for (const std::string& e : entries) {
        if (offset > 0xFFFFFF || e.size() > 0xFFFF)
            throw TError("Таблица программ табло слишком велика для контроллера");
        out += BigEndianBytes(uint32_t(offset), 3);
        out += BigEndianBytes(uint32_t(e.size()), 2);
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

std::string EventLabelLine(int index) {
    static const char* const labels[4] = {"D30  Отправка к ост. \r", "D30Приближение к ост.\r",
                                          "D30     Остановка    \r", "D30     Конечная     \r"};
    return Cp(labels[index]);
}

TTabProgs TCompiler::StopPrograms(const TBusStop& stop, const TRoute& route) {
    if (stop.Script.empty()) return {};
    if (!ctx_.encoder)
        throw TError("Маршрут " + Cp1251ToUtf8(route.Number()) +
                     ": программы табло не построены, нет кодировщика программ табло");
    return ctx_.encoder->EncodeStopPrograms(stop.Script, Cp1251ToUtf8(route.Number() + ", " + stop.Name()));
}

std::string TCompiler::SoundLines(const TPlayList& list, const TBusStopDescription* current,
                                  const TBusStopDescription* next) {
    std::string lines;
    for (const TPlaylistItem& item : list.Items()) {
        const std::string stored = item.Resolve(current, next);
        if (stored.empty()) continue;
        const std::string full = ctx_.setup.ExpandPath(stored);
        if (full.empty()) continue;
        const std::string name = sounds_ ? sounds_->DeviceName(full) : std::string();
        if (name.empty()) {
            AddMissingFile(full);
            break;
        }
        lines += "P" + name + "\r";
    }
    return lines;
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

std::string TCompiler::VideoPlaylistText(const TVideoPlayList& list) {
    if (!videos_) return list.TextForm();
    return list.TextForm(ctx_.setup.ExpandPath(ctx_.setup.VideoDir),
                         [this](const std::string& path) { return videos_->DeviceName(path); });
}

TDirectionEvents::TDirectionEvents(TSmartDir& smart, const TCompilerContext& context, const TRoute& route, int p,
                                   std::string routeFolder)
    : smart_(smart),
      ctx_(context),
      route_(route),
      p_(p),
      pText_(std::to_string(p)),
      folder_(std::move(routeFolder)),
      counter_(p * kEventsPerDirection),
      zone_(NoZoneRecord()),
      enter_(kNoEventText),
      exit_(kNoEventText) {
    const TPassage& passage = route.Passage(p);
    endName_ = passage.Last.Get(0);
    if (endName_.empty()) endName_ = passage.Stop(passage.Count() - 1).Name();
    d00_ = "D00" + PadText(LineSafeText(route.Number() + " " + endName_), 20, false) + "\r";
    dnf_ = route.Number() + "\r\n";
}

const TBusStop& TDirectionEvents::BeginStop(int k) {
    const TPassage& passage = route_.Passage(p_);
    if (!passage.ValidIndex(k)) throw TError("Несуществующая остановка");
    const TBusStop& stop = passage.Stop(k);
    dnf_ += stop.Description().GetName(0) + '\0';
    return stop;
}

void TDirectionEvents::FlushTrigger() {
    triggers_ += ZoneTriggerRecord(zone_, enter_, exit_);
    zone_ = NoZoneRecord();
    enter_ = exit_ = kNoEventText;
}

std::string TDirectionEvents::AddEvent(const TBusStop& stop, int j, const std::string& display,
                                       const std::string& content) {
    if (counter_ - p_ * kEventsPerDirection >= kEventsPerDirection)
        throw TError("Маршрут " + Cp1251ToUtf8(route_.Number()) + ": направление " + pText_ +
                     " требует более 1000 файлов событий");
    if (pending_) {
        const std::string part = display + d00_ + EventLabelLine(j);
        const std::string file = firstPending_ ? part + pendingContent_ : pendingContent_ + part;
        smart_.WriteText(JoinPath(folder_, pendingName_), file + "W\r");
        firstPending_ = false;
    }
    const std::string number = ZeroPadded(counter_, 4);
    pendingContent_ = content;
    pendingName_ = number + ".evt";
    pending_ = true;
    dnf_ += j == 2 ? ".\r\n" : "-";
    const bool useAzimuth = ctx_.profile.UseAzimuth;
    if (j == 0) {
        exit_ = number;
        FlushTrigger();
    } else if (j == 1) {
        if (enter_ != kNoEventText) FlushTrigger();
        zone_ = stop.ExtraZoneRecord(useAzimuth);
        enter_ = number;
        exit_ = kNoEventText;
        FlushTrigger();
    } else {
        if (enter_ != kNoEventText) FlushTrigger();
        zone_ = stop.ZoneRecord(useAzimuth);
        enter_ = number;
        exit_ = kNoEventText;
    }
    ++counter_;
    return number;
}

void TDirectionEvents::EndStop(const TBusStop& stop) { zone_ = stop.ZoneRecord(ctx_.profile.UseAzimuth); }

std::string TDirectionEvents::Finish() {
    const int nextDirection = (p_ + 1 < kPassages && route_.StopCount(p_ + 1) > 0) ? p_ + 1 : 0;
    if (enter_ != kNoEventText) FlushTrigger();
    if (pending_) {
        const std::string file =
            firstPending_ ? EventLabelLine(3) + pendingContent_ : pendingContent_ + EventLabelLine(3);
        smart_.WriteText(JoinPath(folder_, pendingName_), file + "W\r");
        pending_ = false;
    }
    smart_.WriteText(JoinPath(folder_, pText_ + ".dir"), triggers_);
    smart_.WriteUtf16(JoinPath(folder_, pText_ + ".dnf"), dnf_);

    const TPassage& passage = route_.Passage(p_);
    if (ctx_.profile.UseExtSound && !passage.ExtSounds.Empty()) {
        const std::string path = JoinPath(folder_, pText_ + ".mp3");
        if (passage.ExtSounds.Concatenate(NativePath(path), ctx_.setup.WorkDir)) smart_.Register(path);
    }
    const std::string head = pText_ + std::string(2, '\0') + PadText(endName_, 20, false) + " \r";
    return Record32(head + ZeroPadded(counter_ - p_ * kEventsPerDirection - 1, 3) + std::to_string(nextDirection));
}

std::string TCompiler::CompileDirection(TRoute& route, int p, bool boardChangesOnly, const std::string& routeFolder) {
    const TPassage& passage = route.Passage(p);
    const int count = passage.Count();
    if (p == 0)
        for (auto& t : boardTables_) t.clear();
    if (count == 0) return {};
    place_.AtStop(route, p, 0);
    if (deviceType_ == 21) return CompileStopInfoDirection(route, p, routeFolder);
    const bool programFiles = deviceType_ != 22;
    const DeviceProfile& profile = ctx_.profile;
    const std::string pText = std::to_string(p);

    // Per-direction state.
    std::array<int, kBoardCount> lastNamed{};
    std::array<std::vector<std::string>, kBoardCount> framed;  // the files of device types 2 and 20
    for (int b = 0; b < kBoardCount; ++b) {
        boardLists_[size_t(b)].clear();
        boardCurrent_[size_t(b)] = -1;
        lastNamed[size_t(b)] = -1;
    }
    TDirectionEvents events(smart_, ctx_, route, p, routeFolder);
    std::string commandLines;
    int schedule = 100;
    std::string di3 = LineSafeText(route.Number()) + "\r\n";

    auto addProgram = [&](int b, const std::string& entry) {
        auto& list = boardLists_[size_t(b)];
        boardCurrent_[size_t(b)] = int(list.size());
        list.push_back(entry);
        if (programFiles) {
            framed[size_t(b)].push_back(FramedBlock(entry));
            smart_.WriteText(JoinPath(routeFolder, pText + std::to_string(b) + ZeroPadded(int(list.size()) - 1, 3)),
                             framed[size_t(b)].back());
        }
    };

    // The first programs of the direction (the first stop's, used again for that stop below).
    TTabProgs first = StopPrograms(passage.Stop(0), route);
    for (int b = 0; b < kBoardCount; ++b) {
        const std::string& program = first.First(b);
        if (program.empty()) continue;
        addProgram(b, program + BoardColorSuffix(profile.Boards[size_t(b)], route.BoardColor(b, true), true));
    }

    for (int k = 0; k < count; ++k) {
        place_.AtStop(route, p, k);
        StepAdvance();
        const TBusStop& stop = events.BeginStop(k);
        const TBusStopDescription& desc = stop.Description();
        const TBusStopDescription* next = k + 1 < count ? &passage.Stop(k + 1).Description() : nullptr;
        const std::string name = desc.GetName(0);
        for (int lang = 0; lang < 3; ++lang) di3 += LineSafeText(desc.GetName(lang)) + "\t";
        if (profile.UseVideo)
            WriteUtf16Text(smart_, JoinPath(routeFolder, pText + ZeroPadded(k + 1, 3) + ".pls"), VideoPlaylistText(stop.Video));
        const TTabProgs programs = k == 0 ? std::move(first) : StopPrograms(stop, route);
        const std::string display = StopDisplayLines(name);

        for (int j = 0; j < kStopEvents; ++j) {
            std::string sound;
            if (const TPlayList* list = stop.Events.PlayList(j)) sound = SoundLines(*list, &desc, next);
            if (calendar_ && j == calendar_->Event && ++schedule > ctx_.setup.Skip) {
                schedule = 0;
                sound += "S\r";
            }

            bool refresh = commandLines.empty();
            for (int b = 0; b < kBoardCount; ++b) {
                const std::string& program = programs.At(j, b);
                if (program.empty()) continue;
                if (boardLists_[size_t(b)].empty())
                    throw TError("Маршрут " + Cp1251ToUtf8(route.Number()) +
                                 " содержит ошибки, перегенерируйте сценарии табло.\n\rRoute " +
                                 Cp1251ToUtf8(route.Number()) + " has errors, regenerate scripts");
                const std::string entry =
                    program + BoardColorSuffix(profile.Boards[size_t(b)], route.BoardColor(b, true), false);
                if (entry != boardLists_[size_t(b)].back()) {
                    refresh = true;
                    addProgram(b, entry);
                }
            }
            if (refresh) {
                commandLines.clear();
                for (int b = 0; b < kBoardCount; ++b) {
                    const int current = boardCurrent_[size_t(b)];
                    if (current == -1) continue;
                    if (programFiles) {
                        if (boardChangesOnly && current == lastNamed[size_t(b)]) continue;
                        const std::string& block = framed[size_t(b)][size_t(current)];
                        commandLines += "T" + pText + std::to_string(b) + ZeroPadded(current, 3) +
                                        block.substr(block.size() - 2) + "\r";
                        lastNamed[size_t(b)] = current;
                    } else {
                        commandLines +=
                            "T" + std::to_string(b) + BigEndianBytes(uint32_t(boardBase_[size_t(b)] + current), 2) + "\r";
                    }
                }
                refresh = !commandLines.empty();
            }

            if (sound.empty() && j != 2 && !refresh) continue;
            di3 += events.AddEvent(stop, j, display, commandLines + sound) + ";";
            if (j == 2) di3 += "\r\n";
        }
        events.EndStop(stop);
    }

    place_.AtDirection(p);
    const std::string record = events.Finish();
    smart_.WriteText(JoinPath(routeFolder, pText + ".di3"), FramedBlock(di3));
    if (profile.UseSpCity) smart_.WriteText(JoinPath(routeFolder, pText + ".cit"), FramedBlock(route.SpCity + pText));

    if (!programFiles) {
        for (int b = 0; b < kBoardCount; ++b) {
            auto& list = boardLists_[size_t(b)];
            boardBase_[size_t(b)] += int(list.size());
            boardTables_[size_t(b)].insert(boardTables_[size_t(b)].end(), list.begin(), list.end());
        }
    }
    return record;
}

void TCompiler::FinishRoute(TRoute& route, const std::string& routeFolder, const std::string& dirRecords) {
    if (deviceType_ == 22) {
        for (int b = 0; b < kBoardCount; ++b) {
            if (!boardTables_[size_t(b)].empty())
                smart_.WriteText(JoinPath(routeFolder, std::to_string(b) + ".tab"), BoardTable(boardTables_[size_t(b)]));
            boardTables_[size_t(b)].clear();
        }
    }
    if (ctx_.profile.UseDisplay) {
        AppendMessageTexts(route.Messages());
        std::vector<std::string> unique;
        std::string text;
        for (const std::string& m : messageList_) {
            if (std::find(unique.begin(), unique.end(), m) != unique.end()) continue;
            unique.push_back(m);
            if (!text.empty()) text += "\r\n";
            text += LineSafeText(m);
        }
        WriteUtf16Text(smart_, JoinPath(routeFolder, "Messages.txt"), text);
        if (ctx_.profile.UseVideo)
            WriteUtf16Text(smart_, JoinPath(routeFolder, "Global.pls"), VideoPlaylistText(route.Video));
    }
    smart_.WriteText(JoinPath(routeFolder, "Dir.inf"), dirRecords);
    // The route folder's manifest lets the next compilation into this folder skip unchanged files.
    smart_.SwitchTo(routeFolder);
    smart_.SaveManifest();
}

void TCompiler::CompileSingleFolderDirection(TRoute& route, int p) {
    const std::string& number = route.Number();
    if (number.empty() || number.find_first_of("\\/") != std::string::npos || number.find("..") != std::string::npos)
        throw TError("Маршрут «" + Cp1251ToUtf8(number) + "» (" + Cp1251ToUtf8(route.Name()) +
                     "): номер маршрута не годится для имени папки");
    const std::string folder = OutPath(number);
    MakeFolder(folder);
    const TPassage& passage = route.Passage(p);
    const int count = passage.Count();
    if (count == 0) return;
    std::array<std::string, kBoardCount> current;
    place_.AtStop(route, p, 0);
    TTabProgs first = StopPrograms(passage.Stop(0), route);  // used again for the first stop below
    for (int b = 0; b < kBoardCount; ++b)
        current[size_t(b)] = first.First(b);
    for (int k = 0; k < count; ++k) {
        place_.AtStop(route, p, k);
        StepAdvance();
        if (!passage.ValidIndex(k)) throw TError("Несуществующая остановка");
        const TTabProgs programs = k == 0 ? std::move(first) : StopPrograms(passage.Stop(k), route);
        for (int e : {0, 2}) {
            for (int b = 0; b < kBoardCount; ++b) {
                if (!programs.At(e, b).empty()) current[size_t(b)] = programs.At(e, b);
                if (current[size_t(b)].empty()) continue;
                smart_.WriteText(JoinPath(folder, std::to_string(p) + std::to_string(b) + ZeroPadded(k, 2) +
                                                      std::to_string(e) + ".tab"),
                                 FramedBlock(current[size_t(b)]));
            }
        }
    }
}

}  // namespace tablo
