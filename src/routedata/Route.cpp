/*
 * Implements the route: reading route files of versions 0, 1 and 2, writing version 2, reading
 * just the number and name from a file's head, and the edit methods, which nearly all set the
 * modified flag. Load parses into a separate TRoute and moves its values across only after Read
 * has finished without a TError, so a failure leaves this route as it was. RouteRoot handles the
 * root and version checks that Load and LoadHeader share. The free functions convert board colour
 * values between their packed form, the controller's bit order and screen RGB.
 */
#include "routedata/Route.h"

#include <optional>
#include <utility>

#include "core/Xml.h"
#include "platform/Error.h"
#include "platform/FileUtil.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "routedata/BusStopsDB.h"
#include "routedata/SoundTemplate.h"

namespace tablo {
namespace {

// One 16-bit half of a board colour in the controller's bit order: the low byte collects the low bits
// of the six channels in the order 4, 2, 0, 12, 10, 8, the high byte their high bits.
uint16_t PermuteHalf(uint16_t w) {
    // Output bit `bit` takes input bit kFrom[bit]; -1 leaves that output bit zero. Input bits 6,
    // 7, 14 and 15 are never read. For example, input 0x0010 (bit 4) gives 0x0001, and input
    // 0x0001 (bit 0) gives 0x0004.
    static constexpr int kFrom[16] = {4, 2, 0, 12, 10, 8, -1, -1, 5, 3, 1, 13, 11, 9, -1, -1};
    uint16_t r = 0;
    for (int bit = 0; bit < 16; ++bit)
        if (kFrom[bit] >= 0 && (w >> kFrom[bit]) & 1) r |= static_cast<uint16_t>(1u << bit);
    return r;
}

// Cuts by bytes, not by characters.
std::string Cut(const std::string& text, size_t length) { return text.size() > length ? text.substr(0, length) : text; }

}  // namespace

// Each code is masked to its low 6 bits. Number colour 7 and text colour 7 with both backgrounds 0
// give 0x07000700, which equals kDefaultBoardColor.
uint32_t PackBoardColor(uint8_t numberColor, uint8_t numberBack, uint8_t textColor, uint8_t textBack) {
    return static_cast<uint32_t>(numberColor & 0x3F) << 24 | static_cast<uint32_t>(numberBack & 0x3F) << 16 |
           static_cast<uint32_t>(textColor & 0x3F) << 8 | static_cast<uint32_t>(textBack & 0x3F);
}

// Splits the four bytes back out, most significant first. Any bits 6-7 in a byte that did not come
// from PackBoardColor are returned unmasked.
std::array<uint8_t, 4> UnpackBoardColor(uint32_t value) {
    return {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value)};
}

// The permuted low half becomes the high half and the permuted high half becomes the low half. For
// example, 0x00000001 becomes 0x00040000.
uint32_t BoardColorDeviceForm(uint32_t value) {
    return static_cast<uint32_t>(PermuteHalf(static_cast<uint16_t>(value))) << 16 |
           PermuteHalf(static_cast<uint16_t>(value >> 16));
}

// Integer arithmetic truncates: channel bits 1 give 76, bits 2 give 178 and bits 3 give 255.
std::array<uint8_t, 3> ColorCodeRgb(uint8_t code) {
    std::array<uint8_t, 3> rgb{};
    for (int ch = 0; ch < 3; ++ch) {
        const int bits = (code >> (2 * ch)) & 3;
        // 0.3 for the low bit, 0.7 for the high bit, of 255.
        rgb[static_cast<size_t>(ch)] = static_cast<uint8_t>(((bits & 1) * 300 + (bits >> 1) * 700) * 255 / 1000);
    }
    return rgb;
}

// Every passage exists from construction, so Passage does not raise "Отсутствует маршрут" on a new
// route. Every board slot starts at the default colour.
TRoute::TRoute() {
    for (auto& p : passages_) p = std::make_unique<TPassage>();
    boardColors_.fill(kDefaultBoardColor);
}

TRoute::~TRoute() = default;

TPassage& TRoute::Passage(int p) {
    if (p < 0 || p >= kPassages) throw TError("TRoute - Указан неверный номер маршрута");
    if (!passages_[static_cast<size_t>(p)]) throw TError("Отсутствует маршрут");
    return *passages_[static_cast<size_t>(p)];
}

// Reuses the checks of the non-const overload, which only validates the index and returns a
// reference without changing anything.
const TPassage& TRoute::Passage(int p) const { return const_cast<TRoute*>(this)->Passage(p); }

int TRoute::TotalStopCount() const { return Passage(0).Count() + Passage(1).Count(); }

void TRoute::Clear() {
    number_.clear();
    name_.clear();
    // Passages are replaced with fresh objects. Colours, board colours, messages, Delay, SpCity
    // and Video keep their values.
    for (auto& p : passages_) p = std::make_unique<TPassage>();
    modified_ = true;
}

void TRoute::SetNumber(const std::string& number) {
    // The modified flag is set only when the cut value differs. With number "1234" already stored,
    // SetNumber("12345") changes nothing.
    const std::string v = Cut(number, kRouteNumberLength);
    if (v != number_) {
        number_ = v;
        modified_ = true;
    }
}

void TRoute::SetName(const std::string& name) {
    const std::string v = Cut(name, kRouteNameLength);
    if (v != name_) {
        name_ = v;
        modified_ = true;
    }
}

// Unlike the number and name setters, these mark the route modified even when the value is
// unchanged.
void TRoute::SetColor0(uint8_t c) {
    color0_ = c;
    modified_ = true;
}

void TRoute::SetColor1(uint8_t c) {
    color1_ = c;
    modified_ = true;
}

uint32_t TRoute::BoardColor(int slot, bool deviceForm) const {
    // A slot outside the range does not raise; it reads as the default colour, which is converted
    // to device form as well when that is asked for.
    const uint32_t v = slot >= 0 && slot < kBoardCount ? boardColors_[static_cast<size_t>(slot)] : kDefaultBoardColor;
    return deviceForm ? BoardColorDeviceForm(v) : v;
}

void TRoute::SetBoardColor(int slot, uint32_t value) {
    // An out-of-range slot is ignored without an error and leaves the modified flag alone.
    if (slot < 0 || slot >= kBoardCount) return;
    boardColors_[static_cast<size_t>(slot)] = value;
    modified_ = true;
}

void TRoute::SetMessages(std::vector<std::string> messages) {
    messages_ = std::move(messages);
    modified_ = true;
}

void TRoute::InsertStop(int p, int position, std::unique_ptr<TBusStop> stop) {
    Passage(p).Insert(position, std::move(stop));
    modified_ = true;
}

void TRoute::ReplaceStop(int p, int position, std::unique_ptr<TBusStop> stop) {
    TPassage& passage = Passage(p);
    // An invalid position does nothing; the stop passed in is then destroyed when the parameter
    // goes out of scope.
    if (!passage.ValidIndex(position)) return;
    passage.Replace(position, std::move(stop));
    modified_ = true;
}

void TRoute::DeleteStop(int p, int position) {
    Passage(p).Delete(position);
    modified_ = true;
}

void TRoute::ClearPassage(int p) {
    Passage(p).Clear();
    modified_ = true;
}

void TRoute::ReversePassage(int p) {
    Passage(p).Reverse();
    modified_ = true;
}

int TRoute::MoveStop(int p, int from, int to) {
    const int r = Passage(p).Move(from, to);
    modified_ = true;
    return r;
}

void TRoute::AssignFrom(const TRoute& other) {
    // Guards against self-assignment. Passages are copied with CopyFrom into this route's existing
    // TPassage objects, so references to them stay valid.
    if (&other == this) return;
    number_ = other.number_;
    name_ = other.name_;
    for (int p = 0; p < kPassages; ++p) Passage(p).CopyFrom(other.Passage(p));
    modified_ = other.modified_;
    color0_ = other.color0_;
    color1_ = other.color1_;
    boardColors_ = other.boardColors_;
    messages_ = other.messages_;
    Delay = other.Delay;
    SpCity = other.SpCity;
    Video = other.Video;
    AdditionalScript = other.AdditionalScript;
}

void TRoute::CopyPassage(int from, int to) {
    const TPassage& src = Passage(from);
    Passage(to).CopyFrom(src);
    modified_ = true;
}

void TRoute::SwapPassages() {
    // Only the owning pointers are swapped, so a TPassage reference taken before the swap now
    // belongs to the other direction.
    std::swap(passages_[0], passages_[1]);
    modified_ = true;
}

int TRoute::StopPoint(int p, int position) const {
    const TPassage& passage = Passage(p);
    return passage.ValidIndex(position) ? passage.Stop(position).Point() : kNoPoint;
}

void TRoute::ChoosePoint(int p, int position, int point) {
    TBusStop& stop = Stop(p, position);
    // Choosing the point the stop already has leaves the route unmodified.
    if (stop.Point() == point) return;
    stop.ChoosePoint(point);
    modified_ = true;
}

void TRoute::SetScript(int p, int position, const std::string& script) {
    TBusStop& stop = Stop(p, position);
    // A stop holding a parsed script element is always rewritten as text and marked modified, even
    // when its Script text is equal.
    if (!stop.ScriptElement() && stop.Script == script) return;
    stop.SetScriptText(script);
    modified_ = true;
}

void TRoute::SetMessage(int p, int position, int index, const std::string& text) {
    TBusStop& stop = Stop(p, position);
    // An index outside 0..kStopMessages-1, or unchanged text, returns without an error or a
    // change.
    if (index < 0 || index >= kStopMessages || stop.Messages[static_cast<size_t>(index)] == text) return;
    stop.Messages[static_cast<size_t>(index)] = text;
    modified_ = true;
}

TPlayList& TRoute::EventPlayList(int p, int position, int event) {
    TPlayList* list = Stop(p, position).Events.PlayList(event);
    if (!list) throw TError("TEventsList - неверный номер события " + std::to_string(event));
    // The flag is set before the caller edits the list, because the route cannot see those later
    // edits.
    modified_ = true;
    return *list;
}

TPlayList& TRoute::ExtSounds(int p) {
    TPassage& passage = Passage(p);
    modified_ = true;
    return passage.ExtSounds;
}

void TRoute::GeneratePlaylists(int p, const TSoundTemplatesForEvents& templates, std::vector<std::string>& missing,
                               const std::string& baseDir) {
    // Each per-stop call marks the route modified, even when templates.Generate changes nothing.
    for (int i = 0; i < Passage(p).Count(); ++i) GeneratePlaylists(p, i, templates, missing, baseDir);
}

void TRoute::GeneratePlaylists(int p, int position, const TSoundTemplatesForEvents& templates,
                               std::vector<std::string>& missing, const std::string& baseDir) {
    const TPassage& passage = Passage(p);
    TBusStop& stop = passage.Stop(position);
    // The last stop of the passage gets no next stop.
    const TBusStop* next = passage.ValidIndex(position + 1) ? &passage.Stop(position + 1) : nullptr;
    templates.Generate(stop, next, missing, baseDir);
    modified_ = true;
}

size_t TRoute::Read(const TXmlNode& root, int version, TBusStopsDB* db, const std::shared_ptr<TXmlDocument>& document) {
    // Delay is reset first, so version 0 and 1 files, which carry no Delay, load with 10.
    Delay = 10;
    size_t cut = 0;
    if (version == 0) {
        SetName(root.ReadText("BusName"));
        SetNumber(root.ReadText("BusNum"));
        TPassage& p0 = Passage(0);
        // Version 0 stores the names as BSFL0..BSFL5: even numbers go to First and odd numbers to
        // Last. For example, n = 1 reads BSFL2 and BSFL3.
        for (int n = 0; n < 3; ++n) {
            p0.First.Set(n, root.ReadText("BSFL" + std::to_string(2 * n)));
            p0.Last.Set(n, root.ReadText("BSFL" + std::to_string(2 * n + 1)));
        }
        color0_ = static_cast<uint8_t>(root.ReadInt("Color0", 0));
        color1_ = static_cast<uint8_t>(root.ReadInt("Color1", 0));
        if (const TXmlNode stops = root.Child("BusStops")) {
            for (const TXmlNode& s : stops.Children()) {
                const long long i = s.ReadInt("i", 0);
                const long long j = s.ReadInt("j", 0);
                // Entries where i or j is 0, including a missing attribute read with default 0,
                // are skipped. Both i and j are 1-based: i is the passage and j the position.
                if (i == 0 || j == 0) continue;
                if (i < 1 || i > kPassages) throw TError("TRoute - Указан неверный номер маршрута");
                if (j < 1) throw TError("TPassage: Неверный индекс");
                auto stop = std::make_unique<TBusStop>();
                cut += stop->ReadXml(s, 0, db);
                const long long pos = j - 1;
                // The position is clamped to 1000000 before the narrowing cast, so a huge j cannot
                // overflow int. What Insert does with a position past the end is up to TPassage.
                Passage(static_cast<int>(i - 1))
                    .Insert(pos > 1000000 ? 1000000 : static_cast<int>(pos), std::move(stop));
            }
        }
        return cut;
    }
    SetName(root.ReadText("name"));
    SetNumber(root.ReadText("number"));
    color0_ = static_cast<uint8_t>(root.ReadInt("Color0", 0));
    color1_ = static_cast<uint8_t>(root.ReadInt("Color1", 0));
    if (version == 2) {
        Delay = static_cast<int>(root.ReadIntEM("Delay", 10));
        SpCity = root.ReadText("SpCity");
    }
    if (const TXmlNode passages = root.Child("Passages")) {
        const auto children = passages.Children();
        // At most the first two Passages children are read. With fewer children, the remaining
        // passages stay as constructed.
        for (size_t i = 0; i < children.size() && i < kPassages; ++i)
            cut += Passage(static_cast<int>(i)).ReadXml(children[i], version, db, document);
    }
    // Version 1 stops here, so messages, Video and board colours keep their current values, which
    // are the fresh route's values when called from Load.
    if (version != 2) return cut;
    if (const TXmlNode messages = root.Child("Messages")) {
        messages_.clear();
        for (const TXmlNode& m : messages.Children()) messages_.push_back(m.ReadText("Value"));
    }
    Video.Clear();
    if (const TXmlNode video = root.Child("VideoPlayList"))
        for (const TXmlNode& item : video.Children()) Video.Add(item.ReadText("Value"));
    // Slots not present in the file stay at the default. Slots outside 0..kBoardCount-1 are
    // ignored, and values are truncated to 32 bits.
    boardColors_.fill(kDefaultBoardColor);
    if (const TXmlNode colors = root.Child("Colors")) {
        for (const TXmlNode& item : colors.Children()) {
            const long long slot = item.ReadInt("Tablo", 0);
            const long long value = item.ReadInt("Colors", 0);
            if (slot >= 0 && slot < kBoardCount) boardColors_[static_cast<size_t>(slot)] = static_cast<uint32_t>(value);
        }
    }
    return cut;
}

namespace {

// The root of a route document and its version (0, 1 or 2); anything else is reported and its failure
// returned.
TRouteLoad RouteRoot(const TXmlDocument& doc, const std::string& file, TReporter& reporter, TXmlNode& root,
                     int& version) {
    // "Route" is tried first, then "Bus" as the fallback.
    root = doc.Root("Route");
    if (!root) root = doc.Root("Bus");
    if (!root) {
        reporter.Error("Файл маршрута поврежден (неверный корень)\r\n" + file);
        return TRouteLoad::WrongRoot;
    }
    long long v = 0;
    try {
        // A version value ReadInt cannot parse raises a TError, which is reported as Damaged. A
        // missing attribute counts as version 0.
        v = root.ReadInt("version", 0);
    } catch (const TError& e) {
        reporter.Error(file + ": " + e.what());
        return TRouteLoad::Damaged;
    }
    if (v < 0 || v > 2) {
        reporter.Error("Версия файла не поддерживается в данной программе! \r\nОбновите версию программы.\r\n" + file);
        return TRouteLoad::BadVersion;
    }
    version = static_cast<int>(v);
    return TRouteLoad::Ok;
}

// The root element's start tag is at the head of a route file; a head this long holds it but for a
// name or number of absurd length, and then the whole file is read.
constexpr size_t kRouteHead = 4096;

}  // namespace

TRouteLoad TRoute::LoadHeader(const std::filesystem::path& path, TReporter& reporter) {
    const std::string file = PathForMessage(path);
    std::optional<TXmlDocument> doc;  // the one document of the head, made by the parse
    size_t tagLength = 0;
    try {
        // Parses only the root start tag within the first 4096 bytes. tagLength 0 means the tag
        // was not complete inside that head.
        doc.emplace(TXmlDocument::ParseRootTag(ReadFileHead(path, kRouteHead), tagLength, "Файл " + file));
    } catch (const TError& e) {
        reporter.Error(e.what());
        return TRouteLoad::Unreadable;
    }
    // Falls back to a full load without a stop database, which reads the whole route rather than
    // only the number and name.
    if (tagLength == 0) return Load(path, nullptr, reporter);
    TXmlNode root;
    int version = 0;
    if (const TRouteLoad r = RouteRoot(*doc, file, reporter, root, version); r != TRouteLoad::Ok) return r;
    std::string number, name;
    try {
        number = root.ReadText(version == 0 ? "BusNum" : "number");
        name = root.ReadText(version == 0 ? "BusName" : "name");
    } catch (const TError& e) {
        reporter.Error(file + ": " + e.what());
        return TRouteLoad::Damaged;
    }
    // The setters cut the number and name to length and set the modified flag, so the flag is
    // cleared afterwards.
    Clear();
    SetNumber(number);
    SetName(name);
    modified_ = false;
    return TRouteLoad::Ok;
}

TRouteLoad TRoute::Load(const std::filesystem::path& path, TBusStopsDB* db, TReporter& reporter, TScriptForm scripts) {
    const std::string file = PathForMessage(path);
    // Shared ownership because, in Tree mode, Read receives the document for the stops' script
    // elements; in Text mode null is passed instead.
    auto doc = std::make_shared<TXmlDocument>();
    try {
        *doc = TXmlDocument::LoadFile(path);
    } catch (const TError& e) {
        reporter.Error(e.what());
        return TRouteLoad::Unreadable;
    }
    TXmlNode root;
    int version = 0;
    if (const TRouteLoad r = RouteRoot(*doc, file, reporter, root, version); r != TRouteLoad::Ok) return r;
    // Reading into a separate route means a TError thrown midway leaves this route untouched.
    auto loaded = std::make_unique<TRoute>();
    size_t cut = 0;
    try {
        cut = loaded->Read(root, version, db, scripts == TScriptForm::Tree ? doc : nullptr);
    } catch (const TError& e) {
        reporter.Error(file + ": " + e.what());
        return TRouteLoad::Damaged;
    }
    // Values are moved over one by one; AdditionalScript is not in the file and keeps its current
    // value.
    number_ = std::move(loaded->number_);
    name_ = std::move(loaded->name_);
    // This route takes the loaded passages, and its old ones are destroyed together with loaded.
    passages_.swap(loaded->passages_);
    color0_ = loaded->color0_;
    color1_ = loaded->color1_;
    boardColors_ = loaded->boardColors_;
    Delay = loaded->Delay;
    SpCity = std::move(loaded->SpCity);
    messages_ = std::move(loaded->messages_);
    Video.Assign(loaded->Video);
    // Like the script reader, a script nested too deep loses its deepest elements, and the route counts as
    // changed so that its owner can save it without them.
    modified_ = cut > 0;
    if (cut > 0)
        reporter.Warning(file + ": сценарии остановок вложены слишком глубоко (глубже " +
                         std::to_string(kMaxScriptDepth) + " уровней); пропущено элементов: " + std::to_string(cut));
    return TRouteLoad::Ok;
}

std::string TRoute::ToXml() const {
    TXmlDocument doc = TXmlDocument::Create("Route");
    TXmlNode root = doc.Root();
    root.SetAttribute("number", number_);
    root.SetAttribute("name", name_);
    root.SetAttribute("version", 2);
    root.SetAttribute("Color0", static_cast<int>(color0_));
    root.SetAttribute("Color1", static_cast<int>(color1_));
    root.SetAttribute("Delay", Delay);
    root.SetAttribute("SpCity", SpCity);
    TXmlNode passages = root.AppendChild("Passages");
    for (const auto& p : passages_) p->WriteXml(passages);
    TXmlNode messages = root.AppendChild("Messages");
    for (const auto& m : messages_) messages.AppendChild("Message").SetAttribute("Value", m);
    TXmlNode video = root.AppendChild("VideoPlayList");
    for (const auto& text : Video.Texts()) video.AppendChild("Item").SetAttribute("Value", text);
    TXmlNode colors = root.AppendChild("Colors");
    for (int slot = 0; slot < kBoardCount; ++slot) {
        // A slot holding 0 is not written, so after a reload that slot reads as the default
        // 0x07000700.
        if (boardColors_[static_cast<size_t>(slot)] == 0) continue;
        TXmlNode item = colors.AppendChild("Item");
        item.SetAttribute("Tablo", slot);
        item.SetAttribute("Colors", static_cast<long long>(boardColors_[static_cast<size_t>(slot)]));
    }
    return doc.ToUtf8("\t");
}

void TRoute::Save(const std::filesystem::path& path) {
    // If the write raises, the modified flag is not cleared.
    WriteFileAtomic(path, ToXml());
    modified_ = false;
}

}  // namespace tablo
