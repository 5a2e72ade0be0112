/*
 * Builds the chooser's view of a folder from FolderEntries. A TDir lists its sub-folders once, on
 * the first call to Dirs; it owns them and passes itself as their parent. Files lists the folder
 * again on every call and filters by extension and by a lower-cased part of the name.
 * ChooserEntries joins the parent link, the sub-folders and the files, in that order.
 */
#include "platform/Dir.h"

#include <algorithm>

#include "platform/FolderListing.h"
#include "platform/Text.h"

namespace tablo {

namespace fs = std::filesystem;

namespace {

// A leading dot marks a hidden entry; an empty name counts as not hidden.
bool Hidden(const std::string& name) { return !name.empty() && name[0] == '.'; }

// Lower case of a name for the filters (Windows-1251 letters through the project's table).
std::string Lower(const std::string& utf8) { return Cp1251ToUtf8(LowerCase(Utf8ToCp1251(utf8))); }

bool MatchesExtension(const std::string& name, const std::string& filter) {
    if (filter.empty() || filter == "*" || filter == "*.*") return true;
    // The filter "*.mp3" becomes the suffix ".mp3"; a filter without the star is taken as the
    // suffix as it stands.
    const std::string ext = filter.rfind("*", 0) == 0 ? filter.substr(1) : filter;  // ".mp3"
    const std::string lower = Lower(name);
    // The size check keeps compare from starting before the beginning of the name, so the name "a"
    // cannot match ".mp3".
    return lower.size() >= ext.size() && lower.compare(lower.size() - ext.size(), ext.size(), Lower(ext)) == 0;
}

}  // namespace

TDir::TDir(fs::path path) : TDir(std::move(path), nullptr) {}

TDir::TDir(fs::path path, TDir* parent) : path_(std::move(path)), parent_(parent) {
    name_ = path_.filename().string();
    // A path that ends in a separator has an empty filename, so the name comes from the last part
    // of the parent path instead.
    if (name_.empty()) name_ = path_.parent_path().filename().string();
}

const TDirList& TDir::Dirs() {
    if (!listed_) Rescan();
    return dirs_;
}

void TDir::Rescan() {
    // The old sub-folders are destroyed here, so pointers to them, such as a TFile's dir, must not
    // be used after a rescan.
    dirs_.clear();
    // Set before listing, so Dirs does not list again even when the folder has no sub-folders.
    listed_ = true;
    for (const TFolderEntry& e : FolderEntries(path_))
        if (e.type == TEntryType::Folder && !Hidden(e.name))
            dirs_.push_back(std::make_unique<TDir>(path_ / e.name, this));
}

TFileList TDir::Files(const std::string& extensionFilter, const std::string& nameFilter) const {
    TFileList files;
    const std::string wanted = Lower(nameFilter);
    for (const TFolderEntry& e : FolderEntries(path_)) {
        if (e.type != TEntryType::File || Hidden(e.name) || !MatchesExtension(e.name, extensionFilter)) continue;
        // Matching is done on the lower-cased name: the filter "bus" matches "Bus_1.mp3".
        if (!wanted.empty() && Lower(e.name).find(wanted) == std::string::npos) continue;
        files.push_back({path_ / e.name, e.name, this});
    }
    return files;
}

std::vector<TChooserEntry> ChooserEntries(TDir& dir, const std::string& extensionFilter,
                                          const std::string& nameFilter) {
    std::vector<TChooserEntry> entries;
    // Only a folder with a parent gets the ".." entry; a root built with the one-argument
    // constructor has none.
    if (dir.Parent()) entries.push_back({TChooserEntry::Parent, "..", dir.Parent()->Path()});
    for (const auto& sub : dir.Dirs()) entries.push_back({TChooserEntry::Folder, sub->Name(), sub->Path()});
    for (const TFile& f : dir.Files(extensionFilter, nameFilter))
        entries.push_back({TChooserEntry::File, f.name, f.path});
    return entries;
}

}  // namespace tablo
