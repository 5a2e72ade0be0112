/*
 * Keeps a list of media files sorted by the collation key of their stored path, with keys_ as a
 * parallel vector so LowerBound finds an entry's place by binary search and Insert keeps both
 * vectors in step. Each new entry gets its device name from the subclass's NewDeviceName, and that
 * name is then recorded in names_ so later names can avoid it. LoadCache fills the list before a
 * scan, Refresh adds or updates entries, and CacheBytes and SaveCache write the list back.
 * CopyEach hands entries to the smart folder, and ListFolder is the folder reader the subclasses
 * scan with.
 */
#include "compiler/CompilerFileList.h"

#include <algorithm>
#include <bit>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "compiler/Archive.h"
#include "compiler/SmartDir.h"
#include "platform/Bytes.h"
#include "platform/Crc.h"
#include "platform/FileUtil.h"
#include "platform/FolderListing.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "routedata/StringFuncs.h"

namespace tablo {

namespace fs = std::filesystem;

// Trailing separators are trimmed so that root_ + rest joins cleanly in ResolvePath; a
// one-character root is kept as it is.
TCompilerFileList::TCompilerFileList(std::string root, std::string cacheName)
    : root_(std::move(root)), cacheName_(std::move(cacheName)) {
    while (root_.size() > 1 && (root_.back() == '\\' || root_.back() == '/')) root_.pop_back();
}

// PathIsUnder gives the remainder after the root. With an empty root, or an empty remainder (the
// path is the root itself), the path stays full. Example: root "C:\work" and path
// "C:\work\snd\a.mp3" give rest "\snd\a.mp3", so the result is ".\snd\a.mp3".
std::string TCompilerFileList::RelativePath(const std::string& path) const {
    std::string rest;
    if (!root_.empty() && PathIsUnder(path, root_, &rest) && !rest.empty()) return "." + rest;
    return path;
}

std::string TCompilerFileList::ResolvePath(const std::string& path) const {
    // Any path that starts with "." counts as relative: ".\snd\a.mp3" becomes root_ +
    // "\snd\a.mp3". A full path comes back unchanged.
    if (!path.empty() && path[0] == '.') return root_ + path.substr(1);
    return path;
}

namespace {

// A time as a day count in local time; 0 for no time.
double DayCount(std::time_t t) {
    // A time of 0 stays 0 ("no time") instead of becoming the day count of the Unix epoch.
    if (t == 0) return 0.0;
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0.0;
    // The local UTC offset is added before dividing, so days turn over at local midnight. Adding
    // 25569 moves the Unix day count onto the header's scale of days since 30 December 1899.
    // Example: t = 86400 at offset 0 gives 1 + 25569 = 25570.
    return static_cast<double>(t + local.tm_gmtoff) / 86400.0 + 25569.0;
}

}  // namespace

// AddOrRefresh compares this value with the stored date, so any change in the day count, even a
// fraction, makes Refresh compute a new CRC.
double TCompilerFileList::FileDate(const std::string& storedPath) { return DayCount(FileTime(storedPath)); }

size_t TCompilerFileList::LowerBound(const std::string& key) const {
    // keys_ is sorted and matches files_ index for index, so the result is either the index of an
    // equal key or the place where a new key keeps the order.
    return static_cast<size_t>(std::lower_bound(keys_.begin(), keys_.end(), key) - keys_.begin());
}

// Both vectors are inserted into at the same index, which keeps keys_[i] the key of files_[i]. The
// returned reference lasts only until the next insert, which may move the elements.
TMediaFileInfo& TCompilerFileList::Insert(size_t at, TMediaFileInfo entry, std::string key) {
    keys_.insert(keys_.begin() + static_cast<long>(at), std::move(key));
    return *files_.insert(files_.begin() + static_cast<long>(at), std::move(entry));
}

const TMediaFileInfo& TCompilerFileList::AddOrRefresh(const std::string& fullPath) {
    // An empty native path makes Refresh build one from fullPath if it needs a CRC.
    return Refresh(fullPath, FileDate(fullPath), {});
}

const TMediaFileInfo* TCompilerFileList::AddNamed(const std::string& fullPath) {
    // One LookUpPath call gives existence, the date and the native path, which saves the second
    // query AddOrRefresh would make. Anything but a regular file gives nullptr. The named flag
    // lets CopyEach copy the file even when it lies outside the root.
    const TPathInfo info = LookUpPath(fullPath);
    if (!info.regular) return nullptr;
    TMediaFileInfo& e = Refresh(fullPath, DayCount(info.modified), info.native);
    e.named = true;
    return &e;
}

bool TCompilerFileList::LiesUnderRoot(const std::string& path) const {
    std::string rest;
    if (!PathIsUnder(ResolvePath(path), root_, &rest) || rest.empty()) return false;
    size_t from = 0;
    while (from < rest.size()) {
        size_t to = rest.find_first_of("\\/", from);
        if (to == std::string::npos) to = rest.size();
        // compare returns 0 only when the whole component is "..", so a name such as "..x" passes.
        if (rest.compare(from, to - from, "..") == 0) return false;
        from = to + 1;
    }
    return true;
}

TMediaFileInfo& TCompilerFileList::Refresh(const std::string& fullPath, double date,
                                           const std::filesystem::path& native) {
    // The CRC is computed lazily. A known entry gets a new CRC only when its date differs, and an
    // equal date keeps the cached CRC. A new entry always gets one.
    const auto crc = [&] { return Crc32File(native.empty() ? NativePath(fullPath) : native); };
    const std::string rel = RelativePath(fullPath);
    // The entry is found by the collation key of the relative path, so two spellings that collate
    // alike share one entry.
    std::string key = CollationKey(rel);
    const size_t at = LowerBound(key);
    if (at < files_.size() && keys_[at] == key) {
        TMediaFileInfo& e = files_[at];
        if (e.date != date) {
            e.date = date;
            e.crc = crc();
        }
        return e;
    }
    TMediaFileInfo e;
    e.path = rel;
    // NewDeviceName reads e.path, so the path is set first. TakeName follows at once so that the
    // next new entry avoids this name.
    e.deviceName = NewDeviceName(e);
    TakeName(e.deviceName);
    e.crc = crc();
    e.date = date;
    return Insert(at, std::move(e), std::move(key));
}

void TCompilerFileList::LoadCache() {
    if (root_.empty()) return;
    std::string bytes;
    try {
        const fs::path p = NativePath(JoinPath(root_, cacheName_));
        std::error_code ec;
        if (p.empty() || !fs::is_regular_file(p, ec)) return;
        bytes = ReadFileBytes(p);
    } catch (const std::exception&) {
        return;
    }
    size_t at = 0;
    while (at < bytes.size()) {
        // Each length is checked against the bytes that remain before anything is read. A short
        // record ends the loop and keeps the entries already read.
        const size_t pathLen = static_cast<uint8_t>(bytes[at]);
        // The extra 1 covers the name-length byte after the path, so reading bytes[at] below stays
        // in range.
        if (at + 1 + pathLen + 1 > bytes.size()) break;
        TMediaFileInfo e;
        e.path = bytes.substr(at + 1, pathLen);
        at += 1 + pathLen;
        const size_t nameLen = static_cast<uint8_t>(bytes[at]);
        // The name-length byte, the name, 8 date bytes, 4 CRC bytes and the 0x0D terminator must
        // all fit.
        if (at + 1 + nameLen + 8 + 4 + 1 > bytes.size()) break;
        e.deviceName = bytes.substr(at + 1, nameLen);
        at += 1 + nameLen;
        uint64_t bits = 0;
        // The date bytes are little-endian. Building the value by shifts and bit_cast gives the
        // same double whatever the host's byte order.
        for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
        e.date = std::bit_cast<double>(bits);
        e.crc = ReadLe32(bytes, at + 8);
        if (bytes[at + 12] != '\r') break;
        at += 13;
        // A dropped record has already been consumed, so the records after it still load. Names
        // are checked in file order, so the first record that holds a name keeps it.
        if (e.path.empty() || !IsGeneratedName(e) || NameTaken(e.deviceName)) continue;
        if (!FileExists(ResolvePath(e.path))) continue;
        std::string key = CollationKey(e.path);
        const size_t pos = LowerBound(key);
        // A repeated path keeps its first record. The repeat's device name is not taken.
        if (pos < files_.size() && keys_[pos] == key) continue;
        TakeName(e.deviceName);
        Insert(pos, std::move(e), std::move(key));
    }
}

std::string TCompilerFileList::CacheBytes() const {
    std::string out;
    for (const TMediaFileInfo& e : files_) {
        // A path or name longer than 255 bytes cannot fit its one-byte length, so the entry is not
        // written. The named flag is never stored.
        if (e.path.size() > 255 || e.deviceName.size() > 255) continue;
        out += static_cast<char>(e.path.size());
        out += e.path;
        out += static_cast<char>(e.deviceName.size());
        out += e.deviceName;
        // The date is written as its raw bits, little-endian, which is the reverse of the bit_cast
        // in LoadCache.
        AppendIntBytes(out, std::bit_cast<uint64_t>(e.date), 8, true);
        AppendIntBytes(out, e.crc, 4, true);
        out += '\r';
    }
    return out;
}

void TCompilerFileList::SaveCache() const {
    // The cache lives in the root folder, so without one there is nowhere to write.
    if (root_.empty() || !DirExists(root_)) return;
    try {
        // A cache: a damaged one is only read up to its damage and made again.
        WriteFileIfChanged(NativePath(JoinPath(root_, cacheName_)), CacheBytes(), TDurability::Generated);
    } catch (const std::exception&) {}
}

void TCompilerFileList::AddAll(const std::vector<std::string>& files) {
    filesFound_ = static_cast<int>(files.size());
    filesDone_ = 0;
    for (const std::string& f : files) {
        ++filesDone_;
        // The progress position is filesDone_ × 10000 / filesFound_, computed in 64 bits so that
        // large counts do not overflow. Example: file 3 of 8 gives 3750. filesFound_ is at least 1
        // inside the loop.
        if (OnProgress) OnProgress(static_cast<int>(static_cast<int64_t>(filesDone_) * 10000 / filesFound_));
        AddOrRefresh(f);
    }
}

std::vector<std::string> TCompilerFileList::CopyEach(
    TSmartDir& smartDir, const std::string& targetFolder,
    const std::function<std::string(const TMediaFileInfo&)>& targetName) {
    std::vector<std::string> missing;
    // The manifest is not saved in this case either.
    if (files_.empty()) return missing;  // nothing copied: the target folder stays as it is
    for (const TMediaFileInfo& e : files_) {
        const std::string source = ResolvePath(e.path);
        // An entry that is neither named in this run nor under the root is skipped but still
        // reported, so a counter over Files().size() reaches its total.
        if (!e.named && !LiesUnderRoot(e.path)) {
            if (OnFileCopied) OnFileCopied();
            continue;
        }
        // A failed copy is recorded under the resolved full source path.
        if (!smartDir.CopyFile(source, JoinPath(targetFolder, targetName(e)), e.crc)) missing.push_back(source);
        if (OnFileCopied) OnFileCopied();
    }
    // The manifest is saved once, after all the copies.
    smartDir.SaveManifest();
    return missing;
}

void ListFolder(const std::string& folder, std::vector<std::string>* files, std::vector<std::string>* folders) {
    // The entries are read through the native path, but results are joined onto the stored folder
    // string, so callers get stored paths.
    const fs::path dir = NativePath(folder);
    if (dir.empty()) return;
    for (const TFolderEntry& e : FolderEntries(dir, TTemporaries::Removed)) {
        if (!e.HasText()) continue;  // no Windows-1251 form: the controller could not name it
        // A link is followed to a file but never into a folder.
        if (e.type == TEntryType::File) {
            if (files) files->push_back(JoinPath(folder, e.text));
        } else if (!e.link && e.type == TEntryType::Folder && e.text[0] != '.') {
            if (folders) folders->push_back(JoinPath(folder, e.text));
        }
    }
}

}  // namespace tablo
