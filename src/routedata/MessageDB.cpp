/*
 * Keeps the display messages as an owned list of elements, each a text plus a GUID, with a cursor
 * for First/Next/Current iteration and XML load and save of the whole list. Load clears first,
 * then rebuilds the list from the children of the root MessagesDB through Add, so the cursor
 * starts at 0. Remove shifts the cursor so it stays on the same element. Save writes one Message
 * element per entry, in list order.
 */
#include "routedata/MessageDB.h"

#include <algorithm>

#include "core/Xml.h"
#include "platform/Error.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"

namespace tablo {

// Length of the GUID part at the head of a text form; Parse cuts exactly this many characters
// before handing them to TGuid::Parse.
constexpr size_t kGuidTextLength = 38;

// ---- TMessageElement ----

TMessageElement::TMessageElement() : GUID(TGuid::New()) {}

TMessageElement::TMessageElement(std::string text, const TGuid& guid) : Text(std::move(text)), GUID(guid) {}

std::string TMessageElement::TextForm() const { return GUID.ToString() + " " + Text; }

std::optional<TMessageElement> TMessageElement::Parse(std::string_view textForm) {
    if (textForm.size() < kGuidTextLength) return std::nullopt;
    auto guid = TGuid::Parse(textForm.substr(0, kGuidTextLength));
    if (!guid) return std::nullopt;
    // The separator at index 38 is skipped without checking that it is a blank. A text of 38 or 39
    // characters gives an empty message, and GUID text + " Hi" (41 characters) gives "Hi".
    std::string text = textForm.size() > kGuidTextLength + 1 ? std::string(textForm.substr(kGuidTextLength + 1)) : "";
    return TMessageElement(std::move(text), *guid);
}

// ---- TMessageDB ----

TMessageElement& TMessageDB::At(int index) const {
    // Count() is an int, so both ends are checked before the size_t cast.
    if (index < 0 || index >= Count()) throw TError("TMessageDB - неверный номер сообщения");
    return *list_[static_cast<size_t>(index)];
}

int TMessageDB::Add(std::unique_ptr<TMessageElement> element) {
    // A null element is refused with -1, so every entry of list_ can be dereferenced by At, Find
    // and Current.
    if (!element) return -1;
    list_.push_back(std::move(element));
    return Count() - 1;
}

std::unique_ptr<TMessageElement> TMessageDB::Remove(const TMessageElement* element) {
    // Matched by pointer identity, not by GUID or text, so an equal element held elsewhere is not
    // found.
    auto it = std::find_if(list_.begin(), list_.end(), [&](const auto& e) { return e.get() == element; });
    if (it == list_.end()) return nullptr;
    const size_t index = static_cast<size_t>(it - list_.begin());
    std::unique_ptr<TMessageElement> out = std::move(*it);
    list_.erase(it);
    // Keeps Current() on the same element: with pos_ 3 and index 1 removed, that element is now at
    // 2. Removing the current element itself leaves pos_ on the one that followed it.
    if (pos_ > index) --pos_;
    return out;
}

void TMessageDB::Clear() {
    list_.clear();
    pos_ = 0;
}

TMessageElement* TMessageDB::Find(const TGuid& guid) const {
    for (const auto& e : list_)
        if (e->GUID == guid) return e.get();
    return nullptr;
}

bool TMessageDB::First() {
    pos_ = 0;
    return pos_ < list_.size();
}

bool TMessageDB::Next() {
    // Next stops at the end, so repeated calls past it stay there.
    if (pos_ < list_.size()) ++pos_;
    return pos_ < list_.size();
}

TMessageElement* TMessageDB::Current() const { return pos_ < list_.size() ? list_[pos_].get() : nullptr; }

bool TMessageDB::Load(const std::string& storedPath, TReporter& reporter) {
    Clear();
    const std::filesystem::path file = NativePath(storedPath);
    std::error_code ec;
    // An empty path, a missing file or a failed existence check is not an error: the database
    // stays empty and true is returned.
    if (file.empty() || !std::filesystem::exists(file, ec)) return true;
    const std::string where = "Файл сообщений " + PathForMessage(file);
    TXmlDocument doc;
    try {
        doc = TXmlDocument::LoadFile(file);
    } catch (const TError& e) {
        reporter.Error(e.what());
        return false;
    }
    const TXmlNode root = doc.Root("MessagesDB");
    if (!root) {
        reporter.Error(where + ": нет корневого элемента MessagesDB");
        return false;
    }
    // Entries with bad GUIDs are counted and dropped while the good ones are still added, so a
    // false return here still leaves a partly filled database.
    int skipped = 0;
    for (const TXmlNode& node : root.Children()) {
        auto guid = TGuid::Parse(node.ReadText("GUID"));
        if (!guid) {
            ++skipped;
            continue;
        }
        Add(std::make_unique<TMessageElement>(node.ReadText("Text"), *guid));
    }
    if (skipped > 0) {
        reporter.Warning(where + ": пропущено сообщений с неверным GUID: " + std::to_string(skipped));
        return false;
    }
    return true;
}

void TMessageDB::Save(const std::string& storedPath) const {
    TXmlDocument doc = TXmlDocument::Create("MessagesDB");
    TXmlNode root = doc.Root();
    for (const auto& e : list_) {
        TXmlNode m = root.AppendChild("Message");
        m.SetAttribute("GUID", e->GUID.ToString());
        m.SetAttribute("Text", e->Text);
    }
    doc.SaveFile(NativePath(storedPath));
}

}  // namespace tablo
