/*
 * Keeps, per folder, records proving that files this program wrote still hold their bytes, and
 * stores them in a hashed file under the user cache folder. Use switches folders: it saves the old
 * folder's records, then loads the new one's only on a file system listed in TrustedFileSystem.
 * Proven checks a record against the file's current stamp, and Note adds or replaces one. Save
 * reads back files written since the last save and then writes the checked records. Bytes and
 * Parse are the two directions of the records file's format.
 */
#include "platform/FileRecords.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <system_error>

#include "platform/Bytes.h"
#include "platform/FileUtil.h"
#include "platform/UserCache.h"

namespace tablo {
namespace {

namespace fs = std::filesystem;

// Records file layout: this magic, a U32 path length and the path, a U32 count, then per record a
// U16 name length, the name, five U64 stamp fields, a U32 CRC and two hashes; last comes the hash
// of all bytes before it.
constexpr std::string_view kMagic = "Tablo file records 1\n";
constexpr size_t kMaxName = 4096;

TFileStamp StampOf(const struct stat& st) {
    return {static_cast<uint64_t>(st.st_size), NanosecondsOf(st.st_mtim), NanosecondsOf(st.st_ctim),
            static_cast<uint64_t>(st.st_ino), static_cast<uint64_t>(st.st_dev)};
}

// The stamp of a regular file (not a link), or false.
bool StampOfFile(const fs::path& path, TFileStamp& stamp) {
    struct stat st {};
    // lstat, so a symbolic link is never taken for the file it points to.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    stamp = StampOf(st);
    return true;
}

// File systems that keep times in nanoseconds and a change time that only the kernel sets.
bool TrustedFileSystem(const fs::path& folder) {
    struct statfs fs {};
    if (::statfs(folder.c_str(), &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
        case 0xEF53:      // ext2, ext3, ext4
        case 0x58465342:  // XFS
        case 0x9123683E:  // Btrfs
        case 0xF2F52010:  // F2FS
        case 0x01021994:  // tmpfs
            return true;
        default: return false;
    }
}

// The file's bytes read with its stamp, which is the same before and after the read; false otherwise.
bool ReadWithStamp(const fs::path& path, TFileStamp& stamp, std::string& bytes) {
    // O_NOFOLLOW refuses a link, and O_NONBLOCK keeps a FIFO put in the file's place from blocking
    // the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat before {};
    bool ok = ::fstat(fd, &before) == 0 && S_ISREG(before.st_mode);
    if (ok) {
        // The size comes from the first fstat; if the file shrinks meanwhile, read returns 0 early
        // and the read fails.
        bytes.resize(static_cast<size_t>(before.st_size));
        size_t at = 0;
        while (ok && at < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + at, bytes.size() - at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0)
                ok = false;
            else
                at += static_cast<size_t>(n);
        }
        struct stat after {};
        // Any change during the read (size, either time, inode) makes the two stamps differ, so
        // the bytes are not trusted.
        ok = ok && ::fstat(fd, &after) == 0 && StampOf(after) == StampOf(before);
        stamp = StampOf(before);
    }
    ::close(fd);
    return ok;
}

bool CheckedAfterChange(const TFileStamp& s, int64_t checkedSince) {
    // Strictly before: with modified = 100 and checkedSince = 100, the file may have changed later
    // in that same tick, so the result is false; a negative checkedSince is never a check.
    return checkedSince >= 0 && s.modified < checkedSince && s.changed < checkedSince;
}

void AppendU64(std::string& out, uint64_t v) { AppendIntBytes(out, v, 8, true); }
void AppendHash(std::string& out, const THash128& h) { out.append(reinterpret_cast<const char*>(h.data()), h.size()); }
THash128 HashAt(std::string_view bytes) {
    THash128 h{};
    // The caller must pass at least h.size() bytes; Parse passes exactly that many.
    for (size_t i = 0; i < h.size(); ++i) h[i] = static_cast<uint8_t>(bytes[i]);
    return h;
}

}  // namespace

int64_t TFileRecords::CoarseNow() {
    TClockTime t{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &t);
    return NanosecondsOf(t);
}

fs::path TFileRecords::RecordsFile(const std::string& realPath) {
    const fs::path cache = UserCacheFolder();
    if (cache.empty()) return {};
    // Named by the hash of the canonical path, so every path to one folder reaches the same file.
    return cache / "files" / (HexOf(Hash128(realPath)) + ".rec");
}

std::string TFileRecords::Bytes(const std::string& realPath, const std::map<std::string, TFileRecord>& records) {
    std::string out(kMagic);
    AppendU32(out, static_cast<uint32_t>(realPath.size()));
    out += realPath;
    AppendU32(out, static_cast<uint32_t>(records.size()));
    for (const auto& [name, r] : records) {
        AppendU16(out, static_cast<uint16_t>(name.size()));
        out += name;
        AppendU64(out, r.stamp.size);
        AppendU64(out, static_cast<uint64_t>(r.stamp.modified));
        AppendU64(out, static_cast<uint64_t>(r.stamp.changed));
        AppendU64(out, r.stamp.inode);
        AppendU64(out, r.stamp.device);
        AppendU32(out, r.crc);
        AppendHash(out, r.content);
        AppendHash(out, r.key);
    }
    AppendHash(out, Hash128(out));
    return out;
}

bool TFileRecords::Parse(std::string_view bytes, const std::string& realPath,
                         std::map<std::string, TFileRecord>& records) {
    records.clear();
    const size_t hashSize = THash128{}.size();
    if (bytes.size() < kMagic.size() + hashSize || bytes.substr(0, kMagic.size()) != kMagic) return false;
    const std::string_view body = bytes.substr(0, bytes.size() - hashSize);
    if (Hash128(body) != HashAt(bytes.substr(body.size()))) return false;
    try {
        TByteReader in(body.substr(kMagic.size()), {});
        // The stored path guards against another folder's file that lands on the same name.
        if (in.Bytes(in.U32()) != realPath) return false;  // another folder's records
        for (uint32_t count = in.U32(); count > 0; --count) {
            const size_t nameLength = in.U16();
            // On any damage the map is emptied, so a caller never sees a partial set; a repeated
            // name keeps its last record.
            if (nameLength == 0 || nameLength > kMaxName) return records.clear(), false;
            std::string name(in.Bytes(nameLength));
            TFileRecord r;
            r.stamp.size = in.U64();
            r.stamp.modified = static_cast<int64_t>(in.U64());
            r.stamp.changed = static_cast<int64_t>(in.U64());
            r.stamp.inode = in.U64();
            r.stamp.device = in.U64();
            r.crc = in.U32();
            r.content = HashAt(in.Bytes(hashSize));
            r.key = HashAt(in.Bytes(hashSize));
            records[std::move(name)] = r;
        }
        if (!in.AtEnd()) return records.clear(), false;
    } catch (const std::exception&) {
        records.clear();
        return false;
    }
    return true;
}

void TFileRecords::Use(const fs::path& folder) {
    // An inactive folder is retried on every call, since active_ stays false for it.
    if (active_ && folder == folder_) return;
    // Must come before the state is reset, or the previous folder's changes are lost.
    Save();
    folder_ = folder;
    realPath_.clear();
    active_ = false;
    dirty_ = false;
    entries_.clear();
    std::error_code ec;
    const fs::path real = fs::canonical(folder, ec);
    if (ec || !TrustedFileSystem(real)) return;
    realPath_ = real.native();
    const fs::path file = RecordsFile(realPath_);
    if (file.empty()) return;
    // Set before loading, so a missing or damaged records file still lets new records be noted and
    // saved.
    active_ = true;
    std::map<std::string, TFileRecord> records;
    try {
        if (!Parse(ReadFileBytes(file), realPath_, records)) return;
    } catch (const std::exception&) {
        return;  // none yet, or unreadable: nothing is known
    }
    // Records from the file were checked when saved, so they start as checked.
    for (auto& [name, r] : records) entries_[name] = {r, true};
}

bool TFileRecords::Confirm(const std::string& name, TEntry& e) const {
    TFileStamp now;
    return e.checked && StampOfFile(folder_ / name, now) && now == e.record.stamp;
}

const TFileRecord* TFileRecords::Proven(const std::string& name) {
    if (!active_) return nullptr;
    const auto it = entries_.find(name);
    if (it == entries_.end()) return nullptr;
    if (Confirm(name, it->second)) return &it->second.record;
    // The dropped record makes the state dirty, so the next Save writes the file without it.
    entries_.erase(it);
    dirty_ = true;
    return nullptr;
}

void TFileRecords::Note(const std::string& name, std::string_view bytes, const THash128& key, uint32_t crc,
                        int64_t checkedSince) {
    if (!active_) return;
    dirty_ = true;
    TFileStamp stamp;
    // The file is gone, not regular, or of another size than the bytes noted: nothing can be
    // recorded, yet the old record must go.
    if (!StampOfFile(folder_ / name, stamp) || stamp.size != bytes.size()) {
        entries_.erase(name);
        return;
    }
    entries_[name] = {{stamp, Hash128(bytes), key, crc}, CheckedAfterChange(stamp, checkedSince)};
}

void TFileRecords::Save() {
    if (!active_ || !dirty_) return;
    std::map<std::string, TFileRecord> records;
    bool pending = false;  // records of files changed in this very tick of the clock, kept for a later save
    for (auto it = entries_.begin(); it != entries_.end();) {
        TEntry& e = it->second;
        if (!e.checked) {
            // Written by this program: kept when the bytes read back now, after the file's last change,
            // are the ones written.
            const int64_t since = CoarseNow();
            TFileStamp stamp;
            std::string bytes;
            if (ReadWithStamp(folder_ / it->first, stamp, bytes) && stamp == e.record.stamp &&
                Hash128(bytes) == e.record.content)
                e.checked = CheckedAfterChange(stamp, since);
            else {
                it = entries_.erase(it);
                continue;
            }
        }
        // An entry still unchecked after its read-back was changed in this tick; it stays in
        // memory and keeps dirty_ set, so a later Save retries it.
        if (e.checked)
            records[it->first] = e.record;
        else
            pending = true;
        ++it;
    }
    dirty_ = pending;
    const fs::path file = RecordsFile(realPath_);
    try {
        std::error_code ec;
        // A failure here is left to the write below, which then throws and is ignored.
        fs::create_directories(file.parent_path(), ec);
        WriteFileAtomic(file, Bytes(realPath_, records), TDurability::Generated);
    } catch (const std::exception&) {
        // not written: the files are read back next time
    }
}

}  // namespace tablo
