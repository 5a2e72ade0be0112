#include "routedata/BusStopsDB.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

#include "core/Setup.h"
#include "core/Xml.h"
#include "platform/Collation.h"
#include "platform/Error.h"
#include "platform/FileUtil.h"
#include "platform/FolderListing.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "routedata/StringFuncs.h"

namespace tablo {

namespace {

const char kDamagedText[] =
    "База данных остановок повреждена! Рекомендуется восстановить базу данных из резервной копии";
const char kUnsupportedText[] =
    "Версия базы данных не поддерживается в данной программе! \r\nОбновите версию ПО для работы с БД данного формата";

constexpr int kCurrentVersion = 2;

std::string FileLine(const std::filesystem::path& file) { return "\nФайл: " + PathForMessage(file); }

// Coordinates are written in their shortest general form of up to 15 significant digits.
constexpr int kCoordDigits = 15;

const char* LangName(int i) {
    static const char* const names[] = {"Lang0", "Lang1", "Lang2"};
    static_assert(std::size(names) == TLangStrings::kCount);
    return names[i];
}

// The texts of the Lang0..Lang2 children of n (the first of each name, its "value"), in one pass over
// them; an absent element or attribute reads empty.
void ReadLangs(const TXmlNode& n, TLangStrings& out) {
    static constexpr std::string_view value[] = {"value"};
    const char* raw[TLangStrings::kCount] = {};
    bool seen[TLangStrings::kCount] = {};
    for (TXmlNode c = n.FirstChild(); c; c = c.NextSibling())
        for (int i = 0; i < TLangStrings::kCount; ++i)
            if (!seen[i] && c.NameIs(LangName(i))) {
                seen[i] = true;
                c.RawAttributes(value, 1, &raw[i]);
                break;
            }
    for (int i = 0; i < TLangStrings::kCount; ++i) out.Set(i, TXmlNode::TextOfRaw(raw[i]));
}

// Version 2 element; nullptr when the element is rejected. Read in one pass over its attributes and
// children (the first child of each name counts); each value is read as ReadInt, ReadText, ReadBool,
// ReadReal and ReadIntEM read it, and a value they refuse is refused by them, with their message.
TBusStopDescriptionPtr ReadCurrent(const TXmlNode& e) {
    static constexpr std::string_view attributes[] = {"id", "guid", "key"};
    const char* top[std::size(attributes)];
    e.RawAttributes(attributes, std::size(attributes), top);
    if (!top[0]) return nullptr;
    // A GUID text with a byte outside ASCII is invalid in either form.
    auto d = std::make_shared<TBusStopDescription>(top[1] ? std::string_view(top[1]) : std::string_view());
    d->id = static_cast<uint16_t>(TXmlNode::IntOfRaw("id", top[0], 0) & 0xFFFF);
    if (top[2] && std::string_view(top[2]) == "true")
        d->key = true;
    else if (top[2] && std::string_view(top[2]) != "false")
        d->key = e.ReadBool("key", false);
    TXmlNode names, sounds, coords;
    for (TXmlNode c = e.FirstChild(); c; c = c.NextSibling()) {
        if (!names && c.NameIs("Name"))
            names = c;
        else if (!sounds && c.NameIs("SoundFile"))
            sounds = c;
        else if (!coords && c.NameIs("Coords"))
            coords = c;
    }
    ReadLangs(names, d->Name);
    ReadLangs(sounds, d->SoundFile);
    if (coords) {
        int p = 0;
        static constexpr std::string_view point[] = {"x", "y", "value", "size", "extraSize", "azimuth"};
        const char* raw[std::size(point)];
        auto real = [&](const TXmlNode& c, size_t i) {
            if (!raw[i]) return 0.0;
            const auto v = TXmlNode::RealOfRaw(raw[i]);
            return v ? *v : c.ReadReal(point[i], 0);
        };
        auto intEM = [&](size_t i) {
            return raw[i] && *raw[i] ? static_cast<int>(TXmlNode::IntOfRaw(point[i], raw[i], 0)) : 0;
        };
        for (TXmlNode c = coords.FirstChild(); c; c = c.NextSibling()) {
            TBusStopCoord& pt = d->Point(p++);  // a ninth point raises "TCoordList - Pos>=Total"
            c.RawAttributes(point, std::size(point), raw);
            pt.SetLongitude(real(c, 0));
            pt.SetLatitude(real(c, 1));
            pt.value = TXmlNode::TextOfRaw(raw[2]);
            pt.size = intEM(3);
            pt.extraSize = intEM(4);
            pt.azimuth = intEM(5);
        }
    }
    return d;
}

// Version 1 element: names and files as attributes, up to four points with X the latitude and Y the
// longitude.
TBusStopDescriptionPtr ReadOld(const TXmlNode& e) {
    if (!e.HasAttribute("ID")) return nullptr;
    auto d = std::make_shared<TBusStopDescription>();
    d->id = static_cast<uint16_t>(e.ReadInt("ID", 0) & 0xFFFF);
    const char* names[3] = {"Name", "Name2", "Name3"};
    const char* files[3] = {"Filename", "Filename2", "Filename3"};
    for (int i = 0; i < 3; ++i) {
        d->Name.Set(i, e.ReadText(names[i]));
        d->SoundFile.Set(i, e.ReadText(files[i]));
    }
    d->key = e.ReadBool("Key", false);
    for (int n = 1; n <= 4; ++n) {
        const std::string num = std::to_string(n);
        if (!e.HasAttribute("X" + num)) continue;
        TBusStopCoord& pt = d->Point(n - 1);
        auto real = [&](const std::string& name) {
            const std::string t = Trim(e.ReadText(name));
            return t.empty() ? 0.0 : e.ReadReal(name, 0);
        };
        pt.SetLatitude(real("X" + num));
        pt.SetLongitude(real("Y" + num));
        pt.value = e.ReadText("Text" + num);
        if (pt.value.empty()) pt.value = num;
        pt.size = 25;
    }
    return d;
}

// One line per point whose stop or approach zone the compiler cannot write (ZoneFits); at most
// kMaxZoneLines lines, then how many more there are.
constexpr int kMaxZoneLines = 10;

std::string UnusableZones(const std::vector<TBusStopDescriptionPtr>& list) {
    std::string lines;
    int count = 0;
    for (const auto& d : list) {
        for (int i = 0; i < kCoordCount; ++i) {
            const TBusStopCoord& p = d->Coords.At(i);
            if (!p.IsSet()) continue;
            for (const auto& [radius, what] :
                 {std::pair{p.size, "радиус зоны остановки"}, std::pair{p.extraSize, "радиус зоны приближения"}}) {
                if (ZoneFits(radius, p.longitude, p.latitude)) continue;
                if (++count > kMaxZoneLines) continue;
                lines += "\nОстановка \"" + Cp1251ToUtf8(d->Name.Get(0)) + "\", пункт №" + std::to_string(i + 1) +
                         ": " + what + " " + std::to_string(radius) + " м (долгота " +
                         FormatRealGeneral(p.longitude, kCoordDigits) + ", широта " +
                         FormatRealGeneral(p.latitude, kCoordDigits) + ")";
            }
        }
    }
    if (count > kMaxZoneLines) lines += "\n… и ещё " + std::to_string(count - kMaxZoneLines);
    return lines;
}

}  // namespace

TBusStopsDB::TBusStopsDB(TReporter& reporter) : reporter_(reporter) {}
TBusStopsDB::TBusStopsDB() : reporter_(NullReporter()) {}

void TBusStopsDB::Open(const std::string& storedPath, bool create) {
    path_ = storedPath.empty() ? std::string("BusStops.db") : storedPath;
    const std::filesystem::path file = NativePath(path_);
    std::error_code ec;
    if (!file.empty() && std::filesystem::exists(file, ec)) {
        Load(path_);
        return;
    }
    Clear();
    lastId_ = -1;
    state_ = TLoadState::Empty;
    if (create) Save();
}

TBusStopsDB::TLoadState TBusStopsDB::Load(const std::string& storedPath) {
    path_ = storedPath;
    Clear();
    lastId_ = -1;
    const std::filesystem::path file = NativePath(storedPath);
    TXmlDocument doc;
    try {
        doc = TXmlDocument::LoadFile(file.empty() ? std::filesystem::path(Cp1251ToUtf8(storedPath)) : file);
    } catch (const TError& e) {
        reporter_.Error(std::string(kDamagedText) + "\n" + e.what());
        return state_ = TLoadState::Failed;
    }
    const TXmlNode root = doc.Root("BusStopsDB");
    if (!root) {
        reporter_.Error(kDamagedText + FileLine(file) + ": нет корневого элемента BusStopsDB");
        return state_ = TLoadState::Failed;
    }
    long long version = 1;
    try {
        if (!root.HasAttribute("LastID")) throw TError("нет атрибута LastID");
        lastId_ = static_cast<int>(root.ReadIntIn("LastID", -1, -1, kNoStopId));
        version = root.ReadInt("version", 1);
    } catch (const TError& e) {
        lastId_ = -1;
        reporter_.Error(kDamagedText + FileLine(file) + ": " + e.what());
        return state_ = TLoadState::Failed;
    }
    if (version != 1 && version != kCurrentVersion) {
        reporter_.Error(kUnsupportedText + FileLine(file) + " (версия " + std::to_string(version) + ")");
        return state_ = TLoadState::Unsupported;
    }
    int rejected = 0;
    std::string firstProblem;
    for (TXmlNode e = root.FirstChild(); e; e = e.NextSibling()) {
        try {
            TBusStopDescriptionPtr d = version == 1 ? ReadOld(e) : ReadCurrent(e);
            if (!d) {
                ++rejected;
                if (firstProblem.empty())
                    firstProblem = "элемент без атрибута " + std::string(version == 1 ? "ID" : "id");
                continue;
            }
            Add(std::move(d));
        } catch (const std::exception& ex) {
            ++rejected;
            if (firstProblem.empty()) firstProblem = ex.what();
        }
    }
    if (const std::string zones = UnusableZones(list_); !zones.empty())
        reporter_.Warning("Зоны пунктов остановок, которые нельзя записать для контроллера (маршруты с ними "
                          "не скомпилируются):" +
                          FileLine(file) + zones);
    if (rejected > 0) {
        reporter_.Error(kDamagedText + FileLine(file) + "\nПропущено остановок: " + std::to_string(rejected) + " (" +
                        firstProblem + ")");
        return state_ = TLoadState::Partial;
    }
    return state_ = TLoadState::Complete;
}

void TBusStopsDB::Save() const { SaveAs(path_); }

namespace {

// The text of the database (version 2) as a document of the XML layer writes it with one tab per level;
// written directly, since a database of many stops would otherwise be built as a document first.
std::string DatabaseText(const std::vector<TBusStopDescriptionPtr>& list, int lastId) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BusStopsDB version=\"" +
                      std::to_string(kCurrentVersion) + "\" LastID=\"" + std::to_string(lastId) + "\"";
    if (list.empty()) return out + " />\n";
    out.reserve(list.size() * 600);
    out += ">\n";
    const auto attribute = [&out](std::string_view name, std::string_view value) {
        out += ' ';
        out += name;
        out += "=\"";
        AppendAttributeValue(out, value);
        out += '"';
    };
    const auto langs = [&](std::string_view name, const TLangStrings& s) {
        out += "\t\t<";
        out += name;
        bool any = false;
        for (int i = 0; i < TLangStrings::kCount; ++i) {
            if (s.Get(i).empty()) continue;
            out += any ? "\t\t\t<" : ">\n\t\t\t<";
            any = true;
            out += LangName(i);
            attribute("value", s.Get(i));
            out += " />\n";
        }
        if (!any) {
            out += " />\n";
            return;
        }
        out += "\t\t</";
        out += name;
        out += ">\n";
    };
    for (const auto& d : list) {
        out += "\t<BusStopDesc";
        attribute("id", std::to_string(d->id));
        if (d->key) attribute("key", "true");
        attribute("guid", d->GuidText());
        out += ">\n";
        langs("Name", d->Name);
        langs("SoundFile", d->SoundFile);
        out += "\t\t<AdSoundFile />\n\t\t<AdText />\n\t\t<Coords";
        bool any = false;
        for (int i = 0; i < kCoordCount; ++i) {
            const TBusStopCoord& p = d->Coords.At(i);
            if (!p.IsSet()) continue;
            out += any ? "\t\t\t<Coord" : ">\n\t\t\t<Coord";
            any = true;
            out += static_cast<char>('0' + i);  // kCoordCount is 8: one digit
            attribute("x", FormatRealGeneral(p.longitude, kCoordDigits));
            attribute("y", FormatRealGeneral(p.latitude, kCoordDigits));
            attribute("value", p.value);
            attribute("size", std::to_string(p.size));
            attribute("extraSize", std::to_string(p.extraSize));
            attribute("azimuth", std::to_string(p.azimuth));
            out += " />\n";
        }
        out += any ? "\t\t</Coords>\n\t</BusStopDesc>\n" : " />\n\t</BusStopDesc>\n";
    }
    out += "</BusStopsDB>\n";
    return out;
}

}  // namespace

void TBusStopsDB::SaveAs(const std::string& storedPath) const {
    const std::filesystem::path file = NativePath(storedPath);
    if (file.empty()) throw TError("Неверный путь базы данных остановок: " + Cp1251ToUtf8(storedPath));
    // The folder of the file is created when it is missing (one level only).
    std::error_code ec;
    if (file.has_parent_path() && !std::filesystem::exists(file.parent_path(), ec))
        std::filesystem::create_directory(file.parent_path(), ec);
    WriteFileAtomic(file, DatabaseText(list_, lastId_));
}

const TBusStopDescriptionPtr& TBusStopsDB::Get(int index) const {
    if (index < 0 || index >= Count()) throw TError("TBusStopsDB - неверный номер остановки");
    return list_[static_cast<size_t>(index)];
}

int TBusStopsDB::Add(TBusStopDescriptionPtr desc) {
    if (!desc) return -1;
    // A file is saved in name order, so on a load each description nearly always goes after the last.
    if (list_.empty() || TBusStopDescription::CompareByName(*list_.back(), *desc) < 0) {
        IssueId(*desc);
        list_.push_back(std::move(desc));
        return Count() - 1;
    }
    // The list is sorted, so the first description that does not compare less is found by bisection.
    auto it = std::lower_bound(list_.begin(), list_.end(), desc, [](const auto& a, const auto& b) {
        return TBusStopDescription::CompareByName(*a, *b) < 0;
    });
    if (it != list_.end() && TBusStopDescription::CompareByName(**it, *desc) == 0) {
        (*it)->Merge(desc.get());
        return static_cast<int>(it - list_.begin());
    }
    IssueId(*desc);
    it = list_.insert(it, std::move(desc));
    return static_cast<int>(it - list_.begin());
}

void TBusStopsDB::IssueId(TBusStopDescription& desc) {
    if (desc.id != kNoStopId) return;
    if (lastId_ + 1 >= kNoStopId)
        throw TError("База данных остановок: все номера остановок использованы, новая остановка \"" +
                     Cp1251ToUtf8(desc.Name.Get(0)) + "\" не добавлена");
    desc.id = static_cast<uint16_t>(++lastId_);
}

void TBusStopsDB::Delete(int index) {
    Get(index);  // checks the index
    list_.erase(list_.begin() + index);
}

void TBusStopsDB::Sort() {
    std::stable_sort(list_.begin(), list_.end(),
                     [](const auto& a, const auto& b) { return TBusStopDescription::CompareByName(*a, *b) < 0; });
}

void TBusStopsDB::Clear() { list_.clear(); }

int TBusStopsDB::IndexOf(const TBusStopDescription* desc) const {
    for (size_t i = 0; i < list_.size(); ++i)
        if (list_[i].get() == desc) return static_cast<int>(i);
    return -1;
}

TBusStopDescriptionPtr TBusStopsDB::ApplyEdit(const TBusStopDescriptionPtr& edited, TBusStopDescription work,
                                              std::string_view startName) {
    TBusStopDescriptionPtr result = edited;
    if (work.id == kNoStopId) {
        // A stop the database does not know yet (a route's own stop): it enters the database, merged with
        // an equally named stop, and the edited description takes what the database then holds.
        const int index = Add(TBusStopDescription::CopyOf(work));
        if (index >= 0) {
            work.Assign(list_[static_cast<size_t>(index)].get());
            result = list_[static_cast<size_t>(index)];
        }
    } else if (CompareText(work.Name.Get(0), startName) != 0) {
        const int other = FindByName(work.Name.Get(0));
        if (other >= 0 && list_[static_cast<size_t>(other)] != edited) {
            // Renamed to the name of another stop: that stop takes this one in, and this one leaves the list.
            result = list_[static_cast<size_t>(other)];
            result->Merge(&work);
            if (const int own = FindByGuid(edited->guid); own >= 0 && list_[static_cast<size_t>(own)] != result)
                list_.erase(list_.begin() + own);
            work.id = kNoStopId;
        }
    }
    edited->Assign(&work);
    Sort();
    return result;
}

int TBusStopsDB::RemoveAsterisk(const std::vector<TBusStopDescriptionPtr>& stops) {
    int renamed = 0;
    for (const TBusStopDescriptionPtr& stop : stops) {
        const std::string& name = stop->Name.Get(0);
        if (name.empty() || name[0] != '*') continue;
        const int index = IndexOf(stop.get());
        if (index < 0) continue;
        // Out of the list and in again, so that it finds its place and merges with a stop of the new name.
        list_.erase(list_.begin() + index);
        stop->SetName(0, name.substr(1));
        Add(stop);
        ++renamed;
    }
    return renamed;
}

void TBusStopsDB::Restore(std::vector<TBusStopDescriptionPtr> items, int lastId) {
    list_ = std::move(items);
    lastId_ = lastId;
}

int TBusStopsDB::FindBySoundFile(std::string_view path) const {
    for (size_t i = 0; i < list_.size(); ++i)
        if (SameText(list_[i]->SoundFile.Get(0), path)) return static_cast<int>(i);
    return -1;
}

int TBusStopsDB::FindByName(std::string_view name) const {
    for (size_t i = 0; i < list_.size(); ++i)
        if (SameText(list_[i]->Name.Get(0), name)) return static_cast<int>(i);
    return -1;
}

int TBusStopsDB::FindByGuid(const TGuid& guid) const {
    for (size_t i = 0; i < list_.size(); ++i)
        if (list_[i]->guid == guid) return static_cast<int>(i);
    return -1;
}

int TBusStopsDB::FindByGuid(std::string_view guidText) const {
    auto g = TGuid::Parse(guidText);
    return g ? FindByGuid(*g) : -1;
}

int TBusStopsDB::FindByKey(uint16_t id) const {
    for (size_t i = 0; i < list_.size(); ++i)
        if (list_[i]->id == id) return static_cast<int>(i);
    return -1;
}

bool TBusStopsDB::AddFromSoundFile(const std::string& storedPath) {
    if (FindBySoundFile(storedPath) >= 0) return false;
    auto d = std::make_shared<TBusStopDescription>();
    d->Name.Set(0, "*" + FileTitle(storedPath));
    d->SoundFile.Set(0, storedPath);
    Add(std::move(d));
    return true;
}

int TBusStopsDB::AddFromSoundFolder(const std::string& storedFolder, const TSetup& setup) {
    const std::filesystem::path folder = NativePath(storedFolder);
    std::error_code ec;
    const std::vector<TFolderEntry> entries = FolderEntries(folder, TTemporaries::Skipped, &ec);
    if (ec) throw TError("Не удалось прочитать папку " + PathForMessage(folder) + ": " + ec.message());
    int added = 0;
    for (const TFolderEntry& e : entries) {
        if (e.type != TEntryType::File) continue;
        const std::string ext = LowerCase(ExtractFileExt(e.text));
        if ((ext == ".mp3" || ext == ".wav") && AddFromSoundFile(setup.RelativePath(JoinPath(storedFolder, e.text))))
            ++added;
    }
    return added;
}

bool TBusStopsDB::ImportKmlFolder(const TXmlNode& node) {
    auto d = std::make_shared<TBusStopDescription>();
    if (!d->ReadKmlFolder(node)) return false;
    const int existing = FindByName(d->Name.Get(0));
    if (existing >= 0) {
        list_[static_cast<size_t>(existing)]->Coords.Assign(&d->Coords);
        return true;
    }
    d->Name.Set(0, "*" + d->Name.Get(0));
    Add(std::move(d));
    return true;
}

int TBusStopsDB::ImportKmlDocument(const TXmlNode& kmlRoot) {
    TXmlNode folder;
    if (kmlRoot.NameIsNoCase("kml"))
        if (const TXmlNode doc = kmlRoot.ChildNoCase("Document")) folder = doc.ChildNoCase("Folder");
    if (!folder) throw TError("В документе KML нет папки остановок (kml → Document → Folder)");
    // Gives the same database as ImportKmlFolder for every stop folder in turn, but with no step that
    // grows with the database: names are found through their collation keys (equal keys are equal names
    // under CompareText), and the new stops join the sorted list in one merge at the end.
    std::unordered_map<std::string, TBusStopDescription*> byName;
    byName.reserve(list_.size() * 2);
    std::vector<std::pair<std::string, TBusStopDescriptionPtr>> old;
    old.reserve(list_.size());
    for (const auto& d : list_) {
        std::string key = CollationKeyUnmemoised(d->Name.Get(0));
        byName.emplace(key, d.get());  // the first of equal names, as FindByName finds it
        old.emplace_back(std::move(key), d);
    }
    std::vector<std::pair<std::string, TBusStopDescriptionPtr>> added;
    auto joinAdded = [&] {
        if (added.empty()) return;
        std::sort(added.begin(), added.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::pair<std::string, TBusStopDescriptionPtr>> all;
        all.reserve(old.size() + added.size());
        std::merge(std::make_move_iterator(old.begin()), std::make_move_iterator(old.end()),
                   std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()),
                   std::back_inserter(all), [](const auto& a, const auto& b) { return a.first < b.first; });
        list_.clear();
        for (auto& [key, d] : all) list_.push_back(std::move(d));
    };
    int count = 0;
    try {
        for (TXmlNode f = folder.FirstChild(); f; f = f.NextSibling()) {
            if (!f.NameIsNoCase("Folder")) continue;
            auto d = std::make_shared<TBusStopDescription>();
            if (!d->ReadKmlFolder(f)) continue;
            ++count;
            if (const auto it = byName.find(CollationKeyUnmemoised(d->Name.Get(0))); it != byName.end()) {
                it->second->Coords.Assign(&d->Coords);
                continue;
            }
            d->Name.Set(0, "*" + d->Name.Get(0));
            std::string key = CollationKeyUnmemoised(d->Name.Get(0));
            if (const auto it = byName.find(key); it != byName.end()) {
                it->second->Merge(d.get());
                continue;
            }
            IssueId(*d);
            byName.emplace(key, d.get());
            added.emplace_back(std::move(key), std::move(d));
        }
    } catch (...) {
        joinAdded();  // the stops imported before the failure stay, as one by one
        throw;
    }
    joinAdded();
    return count;
}

int TBusStopsDB::ImportKmlFile(const std::filesystem::path& file) {
    const TXmlDocument doc = TXmlDocument::LoadFile(file);  // its errors name the file
    try {
        return ImportKmlDocument(doc.Root());
    } catch (const TError& e) {
        throw TError("Файл " + PathForMessage(file) + ": " + e.what());
    }
}

TBusStopsDB::TMergeResult TBusStopsDB::MergeFile(const std::string& storedPath) {
    const std::filesystem::path file = NativePath(storedPath);
    std::error_code ec;
    if (file.empty() || !std::filesystem::exists(file, ec)) return TMergeResult::NoFile;
    const std::string notMerged = "Остановки из файла " + PathForMessage(file) + " не добавлены: ";
    if (!LoadedCompletely()) {
        reporter_.Error(notMerged + "база данных остановок " + PathForMessage(NativePath(path_)) +
                        " загружена не полностью. Оба файла оставлены без изменений.");
        return TMergeResult::NotMerged;
    }
    TBusStopsDB other(reporter_);
    if (other.Load(storedPath) != TLoadState::Complete) {
        reporter_.Error(notMerged + "файл повреждён или не поддерживается. Оба файла оставлены без изменений.");
        return TMergeResult::NotMerged;
    }
    // What the merge may change, to be put back when the save fails: the list, the key counter and the
    // descriptions themselves (kept as the same objects, which others may hold).
    const std::vector<TBusStopDescriptionPtr> oldList = list_;
    std::vector<TBusStopDescription> oldValues;
    oldValues.reserve(list_.size());
    for (const auto& d : list_) oldValues.push_back(*d);
    const int oldLastId = lastId_;
    try {
        // GUIDs and names are found without a search of the whole list per stop: a set of the GUIDs in
        // the list and, for a merge of more than a few stops (where computing each name's collation key
        // once costs less than comparing every new name with every name), the first description of
        // each key (equal keys are equal names under CompareText).
        const auto guidHash = [](const TGuid& g) {
            size_t h = g.Data1 ^ (static_cast<size_t>(g.Data2) << 32) ^ (static_cast<size_t>(g.Data3) << 48);
            for (const uint8_t b : g.Data4) h = h * 131 + b;
            return h;
        };
        std::unordered_set<TGuid, decltype(guidHash)> guids(list_.size() * 2 + 16, guidHash);
        for (const auto& d : list_) guids.insert(d->guid);
        const bool byKey = other.list_.size() > 8;
        std::unordered_map<std::string, TBusStopDescription*> byName;
        if (byKey)
            for (const auto& d : list_) byName.emplace(CollationKeyUnmemoised(d->Name.Get(0)), d.get());
        for (const auto& d : other.list_) {
            if (guids.contains(d->guid)) continue;
            std::string key = byKey ? CollationKeyUnmemoised(d->Name.Get(0)) : std::string();
            TBusStopDescription* same = nullptr;
            if (byKey) {
                if (const auto it = byName.find(key); it != byName.end()) same = it->second;
            } else if (const int i = FindByName(d->Name.Get(0)); i >= 0) {
                same = list_[static_cast<size_t>(i)].get();
            }
            if (same) {
                same->Merge(d.get());
                continue;
            }
            d->id = kNoStopId;
            if (list_[static_cast<size_t>(Add(d))] != d) continue;  // merged after all (never, as found)
            guids.insert(d->guid);
            if (byKey) byName.emplace(std::move(key), d.get());
        }
        Save();
    } catch (const TError& e) {
        list_ = oldList;
        for (size_t i = 0; i < list_.size(); ++i) *list_[i] = oldValues[i];
        lastId_ = oldLastId;
        const std::string problem = e.what();
        reporter_.Error(notMerged + problem);
        return TMergeResult::NotMerged;
    }
    std::filesystem::remove(file, ec);
    if (ec)
        reporter_.Warning("Остановки из файла " + PathForMessage(file) +
                          " добавлены в базу данных, но сам файл удалить не удалось: " + ec.message());
    return TMergeResult::Merged;
}

}  // namespace tablo
