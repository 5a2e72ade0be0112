#pragma once
// The folder model of the file choosers: a folder (TDir) with its name, parent, sub-folders (TDirList,
// listed one level ahead of what is shown) and files (TFile, TFileList, listed on demand through the
// chooser's filters). Names come in the project's order (the folder listing's collation); hidden entries
// (a name starting with ".") are left out.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tablo {

class TDir;

struct TFile {
    std::filesystem::path path;  // full path
    std::string name;            // as on the disk (UTF-8)
    const TDir* dir = nullptr;
};
using TFileList = std::vector<TFile>;

using TDirList = std::vector<std::unique_ptr<TDir>>;

class TDir {
public:
    // A root folder (no parent).
    explicit TDir(std::filesystem::path path);
    TDir(std::filesystem::path path, TDir* parent);

    const std::filesystem::path& Path() const { return path_; }
    const std::string& Name() const { return name_; }
    TDir* Parent() const { return parent_; }
    // The sub-folders, listed from the disk the first time they are asked for.
    const TDirList& Dirs();
    // Lists the sub-folders anew (after the folder changed on the disk).
    void Rescan();
    // The files whose extension is one of the filter's ("*.mp3"; "*.*" or "*" for every file; letter case
    // ignored) and whose lower-cased name contains nameFilter (empty: every name).
    TFileList Files(const std::string& extensionFilter, const std::string& nameFilter = {}) const;

private:
    std::filesystem::path path_;
    std::string name_;
    TDir* parent_ = nullptr;
    TDirList dirs_;
    bool listed_ = false;
};

// A chooser's list of one folder: ".." when it has a parent, then its sub-folders, then its files through
// the filters, names in the project's order.
struct TChooserEntry {
    enum Kind { Parent, Folder, File } kind;
    std::string name;
    std::filesystem::path path;
};
std::vector<TChooserEntry> ChooserEntries(TDir& dir, const std::string& extensionFilter, const std::string& nameFilter);

}  // namespace tablo
