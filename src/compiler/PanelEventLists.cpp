// Device type 7: the panels' event lists of the first group's routes and Fonts.evt.
#include "compiler/PanelEventLists.h"

#include <memory>

#include "compiler/Compiler.h"
#include "compiler/FontImage.h"
#include "compiler/FramedBlock.h"
#include "compiler/SmartDir.h"
#include "core/Setup.h"
#include "fonts/ProgramCodes.h"
#include "platform/Bytes.h"
#include "platform/Collation.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "routedata/Project.h"
#include "routedata/Route.h"
#include "scripts/StrNode.h"

namespace tablo {

namespace {

const std::string kEol = "\r\n";

std::string Line(int indent, std::string_view text) {
    std::string s(static_cast<size_t>(std::max(indent, 0)), '\t');
    s += text;
    s += kEol;
    return s;
}

const std::string& PlayMarker() {
    static const std::string marker = "imatic";
    return marker;
}

// The panel blocks of one event's programs for boards 0..3 (time value 9, encoded).
std::string EventPanelBlocks(const TTabProgs& programs, int event, int indent) {
    std::string out;
    for (int b = 0; b < kPanelBoards; ++b) {
        const std::string& program = programs.At(event, b);
        if (!program.empty()) out += PanelBlock(b, 9, true, indent, program);
    }
    return out;
}

}  // namespace

std::string SixBitText(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t v = 0;
        for (size_t j = 0; j < 3; ++j) v = v << 8 | (i + j < bytes.size() ? static_cast<uint8_t>(bytes[i + j]) : 0u);
        for (int shift = 18; shift >= 0; shift -= 6) out += static_cast<char>(0xC0 + ((v >> shift) & 0x3F));
    }
    return out;
}

std::string Clean(std::string_view text, size_t n) {
    std::string out;
    for (char c : text) {
        if (out.size() >= n) break;
        // Control bytes too: a line break in a stop name would end the line and start another element.
        if (c == '"' || c == '\'' || c == '<' || c == '>' || static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    return out;
}

std::string_view PanelType(int board) {
    static constexpr std::string_view kTypes[kPanelBoards] = {"front", "side", "back", "cabin"};
    return board >= 0 && board < kPanelBoards ? kTypes[board] : std::string_view();
}

std::string PanelListName(const TRoute& route, int p) {
    const TPassage& passage = route.Passage(p);
    std::string end = passage.Last.Get(0);
    if (end.empty() && passage.Count() > 0) end = passage.Stop(passage.Count() - 1).Name();
    return Clean(route.Number() + "-" + route.Name(), kListNamePart) + ":" + Clean(end, kListNamePart);
}

std::string PanelBlock(int board, int time, bool encode, int indent, std::string_view text) {
    const std::string_view type = PanelType(board);
    if (type.empty()) return {};
    const std::string x = encode ? SixBitText(FramedBlock(text)) : std::string(text);
    std::string out = Line(indent, "<panel type=" + std::string(type) + ">");
    out += Line(indent + 1, "<txt line=0 effect=no time=" + std::to_string(time) + ">" + x + "</txt>");
    out += Line(indent, "</panel>");
    out += Line(indent, "<delay time=" + std::to_string(x.size() / 15000 + 1) + " />");
    return out;
}

std::string PlayLine(std::string_view fullPath, int indent, bool* unsafe) {
    if (unsafe) *unsafe = false;
    std::string path = LowerCase(fullPath);
    for (char& c : path)
        if (c == '\\') c = '/';
    const size_t at = path.find(PlayMarker());
    if (at == std::string::npos) return {};
    const std::string file = path.substr(at);
    // The file name stands unquoted inside the tag: a character that ends the tag, opens a quoted value
    // or ends the line would change the list, so such a path is not written (the caller reports it as a
    // missing file). The quotes are the ones list names leave out.
    if (file.find_first_of("<>\"'\r\n") != std::string::npos) {
        if (unsafe) *unsafe = true;
        return {};
    }
    return Line(indent, "<play file=" + file + "></play>");
}

std::string DelayLines(int delay, std::string_view nextListName, int indent) {
    if (delay <= 0) return {};
    std::string out;
    int m = delay;
    for (; m > 100; m -= 100) out += Line(indent, "<delay time=100/>");
    out += Line(indent, "<delay time=" + std::to_string(m) + "/>");
    out += Line(indent, "<nextlist>" + std::string(nextListName) + "</nextlist>");
    return out;
}

std::string PlayLines(const TPlayList& list, const TBusStop* current, const TBusStop* next, int indent,
                      const TPanelListSources& sources) {
    std::string out;
    const TBusStopDescription* cur = current ? current->DescriptionPtr().get() : nullptr;
    const TBusStopDescription* nxt = next ? next->DescriptionPtr().get() : nullptr;
    for (const TPlaylistItem& item : list.Items()) {
        const std::string stored = item.Resolve(cur, nxt);
        if (stored.empty()) continue;
        const std::string full = sources.expandPath ? sources.expandPath(stored) : stored;
        bool unsafe = false;
        out += PlayLine(full, indent, &unsafe);
        if (unsafe && sources.unsafeSound) sources.unsafeSound(full);
    }
    return out;
}

std::string DirectionEventList(const TRoute& route, int p, const TPanelListSources& sources) {
    const TPassage& passage = route.Passage(p);
    const int count = passage.Count();
    if (count == 0) return {};
    auto programsOf = [&](const TBusStop& stop) { return sources.programs ? sources.programs(stop) : TTabProgs{}; };

    std::string out = Line(0, "<eventlist ver=1.0 parsetime=1>");
    out += Line(1, "<name>" + PanelListName(route, p) + "</name>");
    out += Line(1, "<reaction>");
    if (sources.atStop) sources.atStop(p, 0);
    TTabProgs next = programsOf(passage.Stop(0));
    for (int b = 0; b < kPanelBoards; ++b) {
        const std::string& program = next.First(b);
        if (!program.empty()) out += PanelBlock(b, 9, true, 2, program);
    }
    out += Line(1, "</reaction>");
    out += Line(1, "<block order=normal>");
    out += Line(2, "<block order=seq>");

    for (int k = 0; k < count; ++k) {
        if (sources.atStop) sources.atStop(p, k);
        if (sources.stepAdvance) sources.stepAdvance();
        if (!passage.ValidIndex(k)) throw TError("Несуществующая остановка");
        const TBusStop& stop = passage.Stop(k);
        const TBusStop* following = k + 1 < count ? &passage.Stop(k + 1) : nullptr;
        // The programs of stop k were made for the previous stop's "fall" reaction (or the list's start).
        const TTabProgs programs = std::move(next);

        out += Line(3, "<event>");
        out += Line(4, "<name>" + Clean(stop.Name(), 22) + "</name>");
        out += stop.CircleZoneText(4);

        out += Line(4, "<reaction logic=rise>");
        out += EventPanelBlocks(programs, 2, 5);
        if (const TPlayList* list = stop.Events.PlayList(2)) out += PlayLines(*list, &stop, following, 5, sources);
        if (!following) out += DelayLines(route.Delay, PanelListName(route, 1 - p), 5);
        out += Line(4, "</reaction>");

        if (following) {
            next = programsOf(*following);
            const TBusStop* afterNext = k + 2 < count ? &passage.Stop(k + 2) : nullptr;
            out += Line(4, "<reaction logic=fall>");
            out += EventPanelBlocks(next, 0, 5);
            if (const TPlayList* list = following->Events.PlayList(0))
                out += PlayLines(*list, following, afterNext, 5, sources);
            out += Line(4, "</reaction>");
        }
        out += Line(3, "</event>");
    }

    out += Line(2, "</block>");
    out += Line(1, "</block>");
    out += Line(0, "</eventlist>");
    return out;
}

std::string EventListFileName(std::string_view routePath) { return ChangeFileExt(ExtractFileName(routePath), ".evt"); }

void CheckEventListNames(const std::vector<std::string>& routePaths) {
    for (size_t i = 0; i < routePaths.size(); ++i) {
        const std::string name = EventListFileName(routePaths[i]);
        if (SameText(name, kFontsEventList))
            throw TError("Список событий маршрута " + Cp1251ToUtf8(routePaths[i]) + " получил бы имя " +
                         Cp1251ToUtf8(name) + ", занятое списком загрузки шрифтов " + std::string(kFontsEventList) +
                         "; переименуйте файл маршрута");
        for (size_t j = 0; j < i; ++j)
            if (SameText(name, EventListFileName(routePaths[j])))
                throw TError("Списки событий маршрутов " + Cp1251ToUtf8(routePaths[j]) + " и " +
                             Cp1251ToUtf8(routePaths[i]) + " получили бы одно имя " + Cp1251ToUtf8(name) +
                             "; переименуйте один из файлов маршрутов");
    }
}

// The program that Fonts.evt sends to every board after the font image, so that the panel tells the
// driver the fonts have arrived. What the panels expect here is not fixed by their event language; the
// project's choice is a program that shows "Шрифты загружены" on the board and keeps it there:
//   width byte 255 (the width the encoder lays out a text for that belongs to no board; the program
//     goes to boards of every width, each shows what fits)
//   'B' 255                      program frame
//   0 1 <16 glyph numbers> 255   the text in font 0 ("8x8")
//   0 4                          show it at once
//   0 3 255 0                    the text stays
//   'C' 250                      end of the frame, end of the program
// which is exactly 30 bytes. The glyph numbers are those of font 0 ("8x8") of the program's own starter
// fonts (data/demo/Fonts); the panels have just received the font image, so a library whose font 0 numbers
// its glyphs otherwise shows other glyphs. The constant is kept as it was encoded once (FontsLoadedProgram
// below), and a test re-encodes it so that it cannot drift from the encoder.
const std::string& FontsLoadedProgramText() {
    static const std::string text = Cp("яфЛяААЖчуьЯУфЭиБсляВуэЛЕсМуЪярАДААПяАДПъ");
    return text;
}

std::string FontsLoadedProgram(TProgramEncoder& encoder) {
    constexpr size_t kProgramSize = 30;
    TStrNode text(kNodeText, EffectCommand(kEffectInstant), Cp("Шрифты загружены"));
    text.Code = kEffectInstant;
    text.Pause = kPauseStays;
    std::string program(1, static_cast<char>(255));
    program += encoder.EncodeElement(text, true);
    // With font 0 holding every letter the program is 30 bytes; a library that lacks glyphs or
    // widths cannot make it longer (one byte per letter), so only padding with 0x00 after the
    // program's end can be needed.
    return ZeroFilled(std::move(program), kProgramSize);
}

std::string FontsEventList(std::string_view fontImage, const DeviceProfile& profile) {
    std::string out = Line(0, "<eventlist ver=1.0 parsetime=1>");
    out += Line(1, Cp("<name>Загрузить шрифты:Загрузить</name>"));
    out += "\t<block order=normal><block order=seq></block></block>";  // no line end: the reaction follows
    out += Line(1, "<reaction>");
    out += Line(2, Cp("<dtxt time=5>Дождитесь сообщения об окончании загрузки шрифтов</dtxt>"));
    out += Line(2, "<delay time=2 />");
    for (int b = 0; b < kPanelBoards; ++b) {
        if (!profile.Boards[static_cast<size_t>(b)].Active()) continue;
        out += PanelBlock(b, 8, true, 2, fontImage);
        out += PanelBlock(b, 9, false, 2, FontsLoadedProgramText());
    }
    out += Line(2, Cp("<dtxt time=5>Шрифты загружены</dtxt>"));
    out += Line(1, "</reaction>");
    out += Line(0, "</eventlist>");
    return out;
}

void TCompiler::CompileEventLists() {
    TCompilation& c = compilation_;
    const TProjectGroup* group = c.Project().GroupCount() > 0 ? &c.Project().Group(0) : nullptr;
    const int routes = group ? group->Count() : 0;
    std::vector<std::string> paths;
    for (int i = 0; i < routes; ++i) paths.push_back(group->Item(i).Path());
    CheckEventListNames(paths);

    c.StartRoutes(routes);
    for (int i = 0; i < routes; ++i) {
        c.NextRoute();
        std::unique_ptr<TRoute> route = c.LoadRoute(paths[static_cast<size_t>(i)], false);
        c.Place().InRoute(paths[static_cast<size_t>(i)], [&] {
            c.SetStep("Компиляция маршрута", route->TotalStopCount(), 0);
            TPanelListSources sources;
            sources.programs = [this, &route](const TBusStop& stop) { return stopPrograms_(stop, *route); };
            sources.expandPath = [&c](const std::string& stored) { return c.Setup().ExpandPath(stored); };
            sources.unsafeSound = [&c](const std::string& full) { c.AddMissingFile(full); };
            sources.stepAdvance = [&c] { c.StepAdvance(); };
            sources.atStop = [&c, &route](int p, int k) { c.Place().AtStop(*route, p, k); };
            std::string content;
            for (int p = 0; p < kPassages; ++p) content += DirectionEventList(*route, p, sources);
            c.Place().AtDirection(-1);
            c.Smart().WriteText(StoredPath(c.OutPath(EventListFileName(paths[static_cast<size_t>(i)]))), content);
        });
    }
    const std::string fontImage = BuildFontImage(c.Context().fonts, false);
    c.Smart().WriteText(StoredPath(c.OutPath(kFontsEventList)), FontsEventList(fontImage, c.Profile()));
}

}  // namespace tablo
