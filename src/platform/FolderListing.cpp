/*
 * Lists a folder once into entries holding the UTF-8 name, its Windows-1251 text, the type and a
 * link flag. Entries stay in the file system's order, with an index by upper-cased text beside
 * them. List also records the folder's time, device and inode and keeps a duplicate of its open
 * descriptor; Refresh reuses the listing while those still match. Entries sorts only on demand and
 * caches the copy until List, Clear or Note invalidates it. Note lets the owner patch single
 * entries after its own writes, rereading the time through the kept descriptor.
 */
#include "platform/FolderListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/Collation.h"
#include "platform/FileUtil.h"
#include "platform/Text.h"

namespace tablo {

namespace {

// Takes a mode from stat, and for a link the mode of what it leads to; anything that is neither a
// regular file nor a folder, such as a pipe or socket, is Other.
TEntryType TypeOf(mode_t mode) {
    return S_ISREG(mode) ? TEntryType::File : S_ISDIR(mode) ? TEntryType::Folder : TEntryType::Other;
}

// The folder's modification time and identity (device and inode).
bool ModifiedTime(const std::filesystem::path& folder, struct stat& st) {
    // An empty path fails with ENOENT without a stat call, so List still has an errno to report.
    if (folder.empty()) {
        errno = ENOENT;
        return false;
    }
    return ::stat(folder.c_str(), &st) == 0;
}

}  // namespace

// True only when converting text back to UTF-8 gives the name again, that is when the round trip
// through Windows-1251 left the name unchanged.
bool TFolderEntry::HasText() const { return Cp1251ToUtf8(text) == name; }

TFolderListing::~TFolderListing() { Clear(); }

// Runs from the destructor and at the start of List, so the duplicated descriptor is closed
// exactly once and a failed List leaves an empty listing.
void TFolderListing::Clear() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    listed_ = false;
    folder_.clear();
    entries_.clear();
    index_.clear();
    sorted_.clear();
    sortedValid_ = false;
    error_.clear();
}

// emplace leaves an existing key alone, so of names equal when upper-cased, the first one listed
// stays the one Find returns.
void TFolderListing::Index(size_t i) { index_.emplace(UpperCase(entries_[i].text), i); }

bool TFolderListing::List(const std::filesystem::path& folder, TTemporaries temporaries) {
    Clear();
    struct stat st {};
    // The folder is stat'ed before it is opened. This st is the one read after the loop; the
    // loop's own st is a separate variable.
    DIR* dir = ModifiedTime(folder, st) ? ::opendir(folder.c_str()) : nullptr;
    if (!dir) {
        // errno comes from stat or opendir, whichever failed.
        error_ = std::error_code(errno, std::generic_category());
        return false;
    }
    const int dirFd = ::dirfd(dir);
    while (const dirent* d = ::readdir(dir)) {
        const std::string_view name = d->d_name;
        if (name == "." || name == "..") continue;
        // Listed keeps temporaries as ordinary entries. Skipped drops them. Removed drops them and
        // hands each one, relative to the open folder, to RemoveStaleTemporary.
        if (temporaries != TTemporaries::Listed && IsTemporaryName(name)) {
            if (temporaries == TTemporaries::Removed) RemoveStaleTemporary(dirFd, d->d_name);
            continue;
        }
        TFolderEntry e{std::string(name), Utf8ToCp1251(name), TEntryType::Other, false};
        // The type comes with the listing on most file systems; a link is looked at only to say what it
        // leads to.
        struct stat st {};
        if (d->d_type == DT_REG) {
            e.type = TEntryType::File;
        } else if (d->d_type == DT_DIR) {
            e.type = TEntryType::Folder;
        } else if (d->d_type == DT_LNK) {
            e.link = true;
        } else if (d->d_type == DT_UNKNOWN && ::fstatat(dirFd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            e.link = S_ISLNK(st.st_mode);
            e.type = TypeOf(st.st_mode);
        }
        // A link takes the type of its target; a dangling link, whose stat fails, is Other.
        if (e.link) e.type = ::fstatat(dirFd, d->d_name, &st, 0) == 0 ? TypeOf(st.st_mode) : TEntryType::Other;
        entries_.push_back(std::move(e));
        Index(entries_.size() - 1);
    }
    // The descriptor is duplicated before closedir, which closes dirFd. If duplication fails, fd_
    // is -1 and the first Note marks the listing stale.
    fd_ = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    ::closedir(dir);
    modified_ = NanosecondsOf(st.st_mtim);
    device_ = st.st_dev;
    inode_ = st.st_ino;
    folder_ = folder;
    listed_ = true;
    return true;
}

bool TFolderListing::Refresh(const std::filesystem::path& folder, TTemporaries temporaries) {
    struct stat now {};
    // The folder's own text is compared: cheaper than comparing paths component by component. A folder
    // put in the place of the listed one is listed anew whatever its time.
    if (listed_ && folder.native() == folder_.native() && ModifiedTime(folder, now) &&
        NanosecondsOf(now.st_mtim) == modified_ && now.st_dev == device_ && now.st_ino == inode_)
        return true;
    // Any mismatch, or a stat that fails, lists anew; List then reports the failure through
    // Error().
    return List(folder, temporaries);
}

const std::vector<TFolderEntry>& TFolderListing::Entries() {
    // Each entry's collation key is computed once, not per comparison. Equal keys fall back to the
    // byte order of text, so the result never depends on the file system's order.
    if (!sortedValid_) {
        std::vector<std::pair<std::string, size_t>> keys;
        keys.reserve(entries_.size());
        for (size_t i = 0; i < entries_.size(); ++i) keys.emplace_back(CollationKey(entries_[i].text), i);
        std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : entries_[a.second].text < entries_[b.second].text;
        });
        sorted_.clear();
        sorted_.reserve(keys.size());
        // sorted_ holds copies, so entries_ keeps the file-system order that the positions in
        // index_ refer to.
        for (const auto& k : keys) sorted_.push_back(entries_[k.second]);
        sortedValid_ = true;
    }
    return sorted_;
}

const TFolderEntry* TFolderListing::Find(std::string_view text) const {
    // The pointer goes into entries_ and is invalidated by the next List, Clear or Note.
    const auto hit = index_.find(UpperCase(text));
    return hit != index_.end() ? &entries_[hit->second] : nullptr;
}

void TFolderListing::Note(std::string_view text, const std::string& name, bool present) {
    // With no listing there is nothing to keep fresh; the next Refresh lists anew anyway.
    if (!listed_) return;
    sortedValid_ = false;
    const std::string upper = UpperCase(text);
    const auto hit = index_.find(upper);
    if (present) {
        // A noted entry is recorded as a regular file that is not a link, whatever it is on disk.
        TFolderEntry e{name, std::string(text), TEntryType::File, false};
        if (hit != index_.end()) {
            entries_[hit->second] = std::move(e);
        } else {
            entries_.push_back(std::move(e));
            index_.emplace(upper, entries_.size() - 1);
        }
    } else if (hit != index_.end()) {
        // The last entry takes the removed one's place.
        const size_t at = hit->second, last = entries_.size() - 1;
        index_.erase(hit);
        if (at != last) {
            entries_[at] = std::move(entries_[last]);
            const auto moved = index_.find(UpperCase(entries_[at].text));
            // The index is moved only if it pointed at the last slot. When that entry's
            // upper-cased text also names an earlier entry, the index already points at the
            // earlier one and must stay there.
            if (moved != index_.end() && moved->second == last) moved->second = at;
        }
        entries_.pop_back();
    }
    // The folder that was listed is still open: its time is read without a walk along its path.
    struct stat st {};
    // Taking the time after this change lets the next Refresh match; device and inode stay as
    // listed. Without a descriptor the listing is marked stale instead.
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0)
        modified_ = NanosecondsOf(st.st_mtim);
    else
        listed_ = false;
}

std::vector<TFolderEntry> FolderEntries(const std::filesystem::path& folder, TTemporaries temporaries,
                                        std::error_code* error) {
    TFolderListing listing;
    const bool listed = listing.List(folder, temporaries);
    // After a successful List, Error() is empty because Clear reset it, so error is cleared then.
    if (error) *error = listing.Error();
    // The sorted vector is copied out because listing is destroyed on return.
    return listed ? listing.Entries() : std::vector<TFolderEntry>();
}

}  // namespace tablo
