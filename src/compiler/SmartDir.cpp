#include "compiler/SmartDir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <deque>
#include <system_error>

#include "compiler/Archive.h"
#include "platform/Bytes.h"
#include "platform/Collation.h"
#include "platform/Crc.h"
#include "platform/Error.h"
#include "platform/FileUtil.h"
#include "platform/Hash.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace tablo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kManifestName = ".nfo";

// One look-up for the type and the size. A link is no regular file of the output: it is replaced when
// its name is written, never written through.
bool RegularFile(const fs::path& p, uintmax_t* size = nullptr) {
    struct stat st {};
    if (p.empty() || ::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (size) *size = uintmax_t(st.st_size);
    return true;
}

// The entry no longer holds the file's bytes (its file was copied or registered, not written).
void ForgetContent(TSmartDir::TEntry& e) {
    e.content.clear();
    e.held = false;
}

std::string Msg(const std::string& stored) { return Cp1251ToUtf8(stored); }

}  // namespace

int CompareSmartNames(std::string_view a, std::string_view b) {
    const int byExt = CompareText(ExtractFileExt(a), ExtractFileExt(b));
    return byExt != 0 ? byExt : CompareText(a, b);
}

TSmartDir& TSmartDir::Instance() {
    static TSmartDir instance;
    return instance;
}

namespace {

// Joined keys compare as CompareSmartNames does: extension first, then the whole name.
std::string SmartKey(std::string_view name) { return CollationKey(ExtractFileExt(name)) + CollationKey(name); }

}  // namespace

// Every route folder holds files of the same names: their keys are made once per run.
const std::string& TSmartDir::KeyOf(const std::string& name) {
    if (const auto it = keys_.find(name); it != keys_.end()) return it->second;
    if (keys_.size() >= 65536) keys_.clear();
    return keys_.emplace(name, SmartKey(name)).first->second;
}

TSmartDir::TEntry& TSmartDir::Find(const std::string& name) {
    const std::string& key = KeyOf(name);
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const TEntry& e, const std::string& k) { return e.key < k; });
    if (it != entries_.end() && it->key == key) return *it;
    return *entries_.insert(it, TEntry{name, {}, key, {}, false});
}

void TSmartDir::Remove(const std::string& name) {
    const std::string& key = KeyOf(name);
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const TEntry& e, const std::string& k) { return e.key < k; });
    if (it != entries_.end() && it->key == key) entries_.erase(it);
}

void TSmartDir::SwitchTo(const std::string& folder) {
    if (hasFolder_ && folder == folder_) return;
    folder_ = folder;
    hasFolder_ = true;
    entries_.clear();
    nativeFolder_.clear();
    listing_.Clear();
    LoadManifest();
}

TSmartDir::~TSmartDir() = default;

void TSmartDir::Forget(const std::string& folder) {
    if (!hasFolder_) return;
    const bool inside = folder_.size() > folder.size() && folder_.compare(0, folder.size(), folder) == 0 &&
                        (folder_[folder.size()] == '\\' || folder_[folder.size()] == '/');
    if (folder_ != folder && !inside) return;
    hasFolder_ = false;
    folder_.clear();
    entries_.clear();
    nativeFolder_.clear();
    listing_.Clear();
}

bool TSmartDir::FreshListing() {
    if (!listing_.Listed()) {
        nativeFolder_ = NativePath(folder_);
        nativePrefix_ = nativeFolder_.empty() ? std::string() : nativeFolder_.native() + '/';
    }
    // Temporaries of the safe save are no files of the folder; the stale ones go when it is listed.
    return listing_.Refresh(nativeFolder_, TTemporaries::Removed);
}

fs::path TSmartDir::NativeFile(const std::string& name) {
    if (!FreshListing()) return NativePath(JoinPath(folder_, name));
    const TFolderEntry* listed = Listed(name);
    return nativeFolder_ / (listed ? listed->name : Cp1251ToUtf8(name));
}

std::string TSmartDir::ExistingFileText(const std::string& name, uintmax_t* size) {
    if (const TFolderEntry* listed = Listed(name)) {
        // Looked up within the listed folder: no walk along the whole path.
        struct stat st {};
        const bool found = listing_.Fd() >= 0
                               ? ::fstatat(listing_.Fd(), listed->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0
                               : ::lstat((nativePrefix_ + listed->name).c_str(), &st) == 0;
        if (found && S_ISREG(st.st_mode)) {
            if (size) *size = uintmax_t(st.st_size);
            return nativePrefix_ + listed->name;
        }
    }
    fs::path p = NativeFile(name);
    return RegularFile(p, size) ? p.native() : std::string();
}

fs::path TSmartDir::ExistingFile(const std::string& name, uintmax_t* size) {
    std::string p = ExistingFileText(name, size);
    return p.empty() ? fs::path() : fs::path(std::move(p));
}

void TSmartDir::NoteChange(const std::string& name, const fs::path& native, bool present) {
    listing_.Note(name, native.filename().string(), present);
}

void TSmartDir::SwitchToFileFolder(const std::string& path) { SwitchTo(ExtractFileDir(path)); }

void TSmartDir::LoadManifest() {
    // The folder's listing says which files exist, so a manifest of many files costs no look-up per file.
    const bool listed = FreshListing();
    std::string bytes;
    try {
        const fs::path p = listed ? ExistingFile(kManifestName) : NativePath(JoinPath(folder_, kManifestName));
        if (!RegularFile(p)) return;
        bytes = ReadFileBytes(p);
    } catch (const std::exception&) {
        return;  // an unreadable manifest only makes files be written again
    }
    // Records are read while whole ones follow; the rest of a damaged manifest is left unread.
    TByteReader in(bytes, Msg(folder_ + "\\" + kManifestName));
    while (!in.AtEnd()) {
        if (in.Remaining() < 1 + static_cast<size_t>(static_cast<uint8_t>(bytes[in.Position()])) + 8 + 4 + 4 + 1) break;
        std::string name(in.Bytes(in.U8()));
        TFileInfo info;
        info.state = std::bit_cast<double>(in.U64());
        info.size = in.U32();
        info.crc = in.U32();
        if (in.U8() != '\r') break;  // not a record boundary: the rest is damaged
        // A name that could leave the folder or that repeats an entry is dropped: its file is then
        // simply written again.
        if (!IsDeviceFileName(name) || name == kManifestName) continue;
        if (listed) {
            const TFolderEntry* file = Listed(name);
            if (!file || !file->RegularFile()) continue;
        } else if (!RegularFile(NativePath(JoinPath(folder_, name)))) {
            continue;
        }
        const size_t before = entries_.size();
        TEntry& e = Find(name);
        if (entries_.size() == before) continue;
        e.info = info;
        if (info.state != 1.0) {
            // The file's own size and CRC; a file gone since the listing, or unreadable, gets state 0.
            e.info = {};
            try {
                uintmax_t size = 0;
                if (const fs::path file = ExistingFile(name, &size); !file.empty())
                    e.info = {1.0, static_cast<uint32_t>(size), Crc32File(file)};
            } catch (const std::exception&) {
                // unreadable: the file is written again
            }
        }
    }
}

std::string TSmartDir::ManifestBytes() const {
    std::string out;
    for (const TEntry& e : entries_) {
        if (e.name.size() > 255) continue;
        AppendU8(out, static_cast<uint8_t>(e.name.size()));
        out += e.name;
        AppendIntBytes(out, std::bit_cast<uint64_t>(e.info.state), 8, true);
        AppendU32(out, e.info.size);
        AppendU32(out, e.info.crc);
        out += '\r';
    }
    return out;
}

void TSmartDir::SaveManifest() {
    if (hasFolder_) {
        try {
            WriteFileIfChanged(NativePath(JoinPath(folder_, kManifestName)), ManifestBytes(), TDurability::Generated);
        } catch (const std::exception&) {
            // a manifest that cannot be written only makes files be written again next time
        }
    }
    changed_ = false;
}

void TSmartDir::WriteText(const std::string& path, std::string_view bytes) {
    SwitchToFileFolder(path);
    const std::string name = ExtractFileName(path);
    const uint32_t crc = Crc32Mpeg2(bytes);
    TEntry& e = Find(name);
    const auto hold = [&] {
        e.info = {1.0, static_cast<uint32_t>(bytes.size()), crc};
        e.content.assign(bytes);
        e.held = true;
    };
    uintmax_t size = 0;
    if (!bytes.empty() && e.info.state == 1.0 && e.info.crc == crc && !ExistingFileText(name, &size).empty() &&
        size == e.info.size) {
        hold();
        return;
    }
    changed_ = true;
    if (bytes.empty()) {
        // Most files to delete are not there: a fresh listing says so without a look-up per file.
        fs::path native;
        if (FreshListing()) {
            if (const TFolderEntry* listed = Listed(name)) native = nativeFolder_ / listed->name;
        } else {
            native = NativeFile(name);
        }
        // A file or a link is removed (the link itself); a folder of that name is left alone.
        std::error_code ec;
        if (!native.empty() && fs::is_directory(fs::symlink_status(native, ec))) native.clear();
        if (!native.empty() && fs::remove(native, ec)) NoteChange(name, native, false);
        if (ec) throw TError("Не удалось удалить файл " + Msg(path) + ": " + ec.message());
        Remove(name);
        return;
    }
    // A file whose bytes are already the ones to write is left alone, also in the folders that keep no
    // manifest (the packed ones): the name the listing holds is tried first, then the one a fresh
    // listing gives.
    fs::path tried;
    if (const TFolderEntry* listed = Listed(name); listed && listed->RegularFile()) {
        tried = nativeFolder_ / listed->name;
        if (FileHolds(tried, bytes)) {
            hold();
            return;
        }
    }
    const bool fresh = FreshListing();
    const TFolderEntry* listed = fresh ? Listed(name) : nullptr;
    const fs::path native =
        fresh ? nativeFolder_ / (listed ? listed->name : Cp1251ToUtf8(name)) : NativePath(JoinPath(folder_, name));
    if (native.empty()) throw TError("Не удалось записать файл " + Msg(path));
    // A name that a fresh listing does not hold is no file of the folder: it costs no look-up.
    if (native != tried && (!fresh || listed) && RegularFile(native) && FileHolds(native, bytes)) {
        hold();
        return;
    }
    // Within the listed folder, which is open, the file is written without a walk along its path; the
    // listing has cleared the folder of stale temporaries.
    if (fresh && listing_.Fd() >= 0)
        WriteFileAtomicAt(listing_.Fd(), native.filename().native(), native, bytes, TDurability::Generated);
    else
        WriteFileAtomic(native, bytes, TDurability::Generated);
    NoteChange(name, native, true);
    ++filesWritten_;
    hold();
}

void TSmartDir::WriteUtf16(const std::string& path, std::string_view text) {
    std::string bytes = "\xFF\xFE";
    bytes += Cp1251ToUtf16LE(text);
    WriteText(path, bytes);
}

bool TSmartDir::CopyFile(const std::string& source, const std::string& target, uint32_t crc) {
    SwitchToFileFolder(target);
    const TPathInfo src = LookUpPath(source);
    if (!src.regular) return false;
    if (crc == 0) crc = Crc32File(src.native);
    const std::string name = ExtractFileName(target);
    TEntry& e = Find(name);
    ForgetContent(e);
    uintmax_t size = 0;
    if (ExistingFileText(name, &size).empty()) e.info.state = 0.0;
    if (e.info.state == 1.0 && e.info.crc == crc && size == e.info.size) return true;
    const fs::path dst = NativeFile(name);
    if (dst.empty()) throw TError("Не удалось скопировать файл " + Msg(source) + " в " + Msg(target));
    CopyFileAtomic(src.native, dst, TDurability::Generated);
    NoteChange(name, dst, true);
    changed_ = true;
    ++filesWritten_;
    RegularFile(dst, &size);
    e.info = {1.0, static_cast<uint32_t>(size), crc};
    return true;
}

void TSmartDir::Register(const std::string& path) {
    SwitchToFileFolder(path);
    const std::string name = ExtractFileName(path);
    TEntry& e = Find(name);
    e.info = {};
    ForgetContent(e);
    uintmax_t size = 0;
    const fs::path native = ExistingFile(name, &size);
    if (!native.empty()) e.info = {1.0, static_cast<uint32_t>(size), Crc32File(native)};
}

std::string TSmartDir::ArchiveOfFolder(bool compress) const {
    std::string f = folder_;
    while (!f.empty() && (f.back() == '\\' || f.back() == '/')) f.pop_back();
    return f + (compress ? ".lzw" : ".pak");
}

namespace {

// What an archive is made from: its kind and its files' names and bytes, in order. The first text names
// the way archives are made: a change of their layout or of the LZW encoder must change it, so that the
// records of archives made the old way prove nothing.
class TArchiveKey {
public:
    explicit TArchiveKey(bool compress) { h_.Add(compress ? "archive 1, lzw" : "archive 1, stored"); }
    void Add(std::string_view name, std::string_view data) {
        ++count_;
        h_.AddU64(name.size());
        h_.Add(name);
        h_.AddU64(data.size());
        h_.Add(data);
    }
    THash128 Finish() {
        h_.AddU64(count_);
        return h_.Finish();
    }

private:
    THasher h_;
    uint64_t count_ = 0;
};

}  // namespace

bool TSmartDir::FileBytes(const TEntry& e, std::string& buffer, std::string_view& bytes) {
    if (e.held) {
        bytes = e.content;
        return true;
    }
    const fs::path file = ExistingFile(e.name);
    if (file.empty()) return false;
    buffer = ReadFileBytes(file);
    bytes = buffer;
    return true;
}

TFileInfo TSmartDir::PackInto(const std::string& archive, bool compress) {
    const fs::path out = NativePath(archive);
    if (out.empty()) throw TError("Не удалось записать файл " + Msg(archive));
    // An archive whose file provably holds what these files were packed into is neither read back nor
    // packed again.
    records_.Use(out.parent_path());
    const std::string name = out.filename().native();
    const auto proven = [&](const THash128& key) -> const TFileRecord* {
        const TFileRecord* r = records_.Proven(name);
        return r && r->key == key ? r : nullptr;
    };
    const auto note = [&](const std::string& bytes, const THash128& key, int64_t checkedSince) -> TFileInfo {
        const uint32_t crc = Crc32Mpeg2(bytes);
        records_.Note(name, bytes, key, crc, checkedSince);
        return {1.0, static_cast<uint32_t>(bytes.size()), crc};
    };
    const auto save = [&](const TArchiveWriter& writer, const THash128& key) -> TFileInfo {
        const std::string bytes = writer.Finish();
        const int64_t since = TFileRecords::CoarseNow();
        const bool written = WriteFileIfChanged(out, bytes, TDurability::Generated);
        if (written) ++filesWritten_;
        return note(bytes, key, written ? -1 : since);
    };
    TArchiveKey keyOfFiles(compress);
    if (!compress) {
        // Stored archives (the slide package among them) can be big: each file goes in as it is read.
        TArchiveWriter writer(false);
        std::string buffer;
        std::string_view data;
        for (const TEntry& e : entries_) {
            if (!FileBytes(e, buffer, data)) continue;
            writer.AddFile(e.name, data);
            keyOfFiles.Add(e.name, data);
        }
        const THash128 key = keyOfFiles.Finish();
        if (const TFileRecord* r = proven(key)) return {1.0, static_cast<uint32_t>(r->stamp.size), r->crc};
        return save(writer, key);
    }
    std::vector<std::pair<std::string_view, std::string_view>> files;
    std::deque<std::string> read;  // the bytes of the files that are not held
    for (const TEntry& e : entries_) {
        std::string buffer;
        std::string_view data;
        if (!FileBytes(e, buffer, data)) continue;
        if (!e.held) data = read.emplace_back(std::move(buffer));
        files.emplace_back(e.name, data);
        keyOfFiles.Add(e.name, data);
    }
    const THash128 key = keyOfFiles.Finish();
    if (const TFileRecord* r = proven(key)) return {1.0, static_cast<uint32_t>(r->stamp.size), r->crc};
    // Reading an archive back costs much less than the LZW encoder: an archive that already holds these
    // files is kept as it is.
    const int64_t since = TFileRecords::CoarseNow();
    std::string existing;
    try {
        existing = ReadFileBytes(out);
    } catch (const std::exception&) {
        existing.clear();  // none yet, or unreadable: packed anew
    }
    if (!existing.empty() && ArchiveHolds(existing, true, files)) return note(existing, key, since);
    TArchiveWriter writer(true);
    for (const auto& [fileName, data] : files) writer.AddFile(fileName, data);
    return save(writer, key);
}

std::string TSmartDir::Pack(bool compress) {
    const std::string archive = ArchiveOfFolder(compress);
    const TFileInfo info = PackInto(archive, compress);
    // The archive is registered in the folder above with what was just packed: it is on the disk now.
    SwitchToFileFolder(archive);
    TEntry& e = Find(ExtractFileName(archive));
    e.info = info;
    ForgetContent(e);
    SaveManifest();
    return archive;
}

void TSmartDir::PackTo(const std::string& path) { PackInto(path, false); }

}  // namespace tablo
