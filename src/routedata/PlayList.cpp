/*
 * Turns playlist item texts into typed items (file, current-stop sound, next-stop sound, numbered)
 * and writes them back in the "%"-prefixed stored form. TPlayList owns its items by value. Resolve
 * maps each item through TPlaylistItem::Resolve and checks each file against the base folder via
 * ExpandAgainst. Concatenate joins the bytes of the file items into one output file. ReadXml and
 * WriteXml move the stored texts through child elements.
 */
#include "routedata/PlayList.h"

#include "core/Setup.h"
#include "core/Xml.h"
#include "platform/Error.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "routedata/BusStopDescription.h"

namespace tablo {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Kinds 1 and 2 have their own captions; anything else that reaches the caption line is a numbered
// item, because file and invalid items return before it.
std::string KindCaption(uint8_t kind) {
    switch (kind) {
        case pkCurrentStop: return Cp("#Текущая остановка");
        case pkNextStop: return Cp("#Следующая остановка");
        default: return Cp("#Номерной файл");
    }
}

// Name sound of a stop in language 1..3; empty without a stop or for another number.
std::string StopSound(const TBusStopDescription* stop, int number) {
    // SoundFile is indexed by number - 1, so language 1 is slot 0; number 0 and numbers 4..9 yield
    // nothing.
    if (!stop || number < 1 || number > 3) return {};
    return stop->SoundFile[number - 1];
}

}  // namespace

TPlaylistItem::TPlaylistItem(std::string_view text) {
    // Texts shorter than 2 characters keep the defaults: pkInvalid, number 0.
    if (text.size() < 2) return;
    if (text[0] == '%') {
        const char k = text[1];
        // A bare "%0" is invalid because of the size check, and a kind digit above 3 is refused.
        if (text.size() < 3 || k < '0' || k > '3') return;
        if (k == '0') {
            kind_ = pkFile;
            path_ = std::string(text.substr(2));
            caption_ = ExtractFileName(path_);
            return;
        }
        // A numbered or variable item needs a digit for its number.
        if (!IsDigit(text[2])) return;
        // "%25" gives kind 2, number 5 and the caption "#Следующая остановка, язык №5"; Resolve
        // then yields empty because 5 > 3. Only the third character is read, so "%123" has number
        // 2.
        kind_ = static_cast<uint8_t>(k - '0');
        number_ = text[2] - '0';
    } else if (text[0] == ':') {
        // Legacy form: ":C" alone defaults to language 1, ":C2" gives 2, and ":Cx" becomes
        // invalid.
        if (text[1] == 'C')
            kind_ = pkCurrentStop;
        else if (text[1] == 'N')
            kind_ = pkNextStop;
        else
            return;
        number_ = 1;
        if (text.size() > 2) {
            if (!IsDigit(text[2])) {
                kind_ = pkInvalid;
                number_ = 0;
                return;
            }
            number_ = text[2] - '0';
        }
    } else {
        // Any text not starting with % or : is a bare path; StoredText later gives it the "%0"
        // prefix.
        kind_ = pkFile;
        path_ = std::string(text);
        caption_ = ExtractFileName(path_);
        return;
    }
    caption_ = KindCaption(kind_) + Cp(", язык №") + std::to_string(number_);
}

std::string TPlaylistItem::StoredText() const {
    switch (kind_) {
        // An invalid item stores as an empty text, which is read back as invalid again because it
        // is shorter than 2 characters.
        case pkInvalid: return {};
        case pkFile: return "%0" + path_;
        // Legacy ":C"/":N" items are written as "%1n"/"%2n", so saving again converts them.
        default: return "%" + std::to_string(kind_) + std::to_string(number_);
    }
}

std::string TPlaylistItem::FileForPlaying() const { return kind_ == pkFile ? path_ : std::string(); }

std::string TPlaylistItem::Resolve(const TBusStopDescription* current, const TBusStopDescription* next) const {
    switch (kind_) {
        case pkFile: return path_;
        case pkCurrentStop: return StopSound(current, number_);
        case pkNextStop: return StopSound(next, number_);
        default: return {};
    }
}

void TPlaylistItem::MakeRelative(const TSetup& setup) {
    if (kind_ == pkFile) path_ = setup.RelativePath(path_);
}

std::string ExpandAgainst(const std::string& path, const std::string& baseDir) {
    // Only the first character is replaced, with no separator added: ".\a.wav" with base "C:\work"
    // gives "C:\work\a.wav", and "..\x" gives base + ".\x".
    if (!path.empty() && path[0] == '.') return baseDir + path.substr(1);
    return path;
}

int TPlayList::Add(std::string_view itemText) {
    items_.emplace_back(itemText);
    return static_cast<int>(items_.size()) - 1;
}

const TPlaylistItem& TPlayList::Item(int index) const {
    if (index < 0 || index >= Count()) throw TError("TPlayList - неверный индекс " + std::to_string(index));
    return items_[static_cast<size_t>(index)];
}

TPlaylistItem& TPlayList::Item(int index) {
    return const_cast<TPlaylistItem&>(static_cast<const TPlayList&>(*this).Item(index));
}

void TPlayList::Delete(int index) {
    // Called only for its range check, which raises before anything is erased.
    Item(index);
    items_.erase(items_.begin() + index);
}

std::vector<std::string> TPlayList::StoredTexts() const {
    std::vector<std::string> out;
    out.reserve(items_.size());
    for (const auto& item : items_) out.push_back(item.StoredText());
    return out;
}

void TPlayList::ReadXml(const TXmlNode& element, int version) {
    if (version < 0 || version > 2) throw TError("TPlayList - версия маршрута не поддерживается");
    Clear();
    // Version 0 takes each child's text, later versions its value attribute; child element names
    // are not checked.
    for (const TXmlNode& child : element.Children()) Add(version == 0 ? child.Text() : child.ReadText("value"));
}

void TPlayList::WriteXml(TXmlNode& element) const {
    for (const auto& item : items_) element.AppendChild("File").SetAttribute("value", item.StoredText());
}

TPlayList TPlayList::Resolve(const TBusStopDescription* current, const TBusStopDescription* next,
                             std::vector<std::string>& missing, const std::string& baseDir) const {
    TPlayList out;
    for (const auto& item : items_) {
        const std::string path = item.Resolve(current, next);
        if (path.empty()) continue;
        // Existence is tested on the expanded path, but the kept item and the missing entry both
        // hold the stored, unexpanded form.
        if (FileExists(ExpandAgainst(path, baseDir)))
            out.items_.push_back(TPlaylistItem("%0" + path));
        else
            missing.push_back(path);
    }
    return out;
}

bool TPlayList::Concatenate(const std::filesystem::path& output, const std::string& baseDir) const {
    // An empty playlist returns false without touching output. A playlist whose files are all
    // missing still writes an empty output and returns true.
    if (items_.empty()) return false;
    std::string bytes;
    for (const auto& item : items_) {
        // Only file items count; references have to pass through Resolve first to become file
        // items.
        if (item.Kind() != pkFile) continue;
        const std::string path = ExpandAgainst(item.Path(), baseDir);
        if (!FileExists(path)) continue;
        bytes += ReadFileBytes(NativePath(path));
    }
    WriteFileAtomic(output, bytes);
    return true;
}

}  // namespace tablo
