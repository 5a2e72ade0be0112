#include "compiler/SmartDir.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <system_error>

#include "compiler/Archive.h"
#include "platform/Collation.h"
#include "platform/Error.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "routedata/CRC.h"
#include "routedata/StringFuncs.h"

namespace tablo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kManifestName = ".nfo";

// One look-up for the type and the size.
bool RegularFile(const fs::path& p, uintmax_t* size = nullptr) {
    struct stat st {};
    if (p.empty() || ::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (size) *size = uintmax_t(st.st_size);
    return true;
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

TSmartDir::TEntry& TSmartDir::Find(const std::string& name) {
    std::string key = SmartKey(name);
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const TEntry& e, const std::string& k) { return e.key < k; });
    if (it != entries_.end() && it->key == key) return *it;
    return *entries_.insert(it, TEntry{name, {}, std::move(key)});
}

void TSmartDir::Remove(const std::string& name) {
    const std::string key = SmartKey(name);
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
    listed_ = false;
    onDisk_.clear();
    LoadManifest();
}

fs::path TSmartDir::NativeFile(const std::string& name) {
    if (!listed_) nativeFolder_ = NativePath(folder_);
    std::error_code ec;
    const fs::file_time_type modified =
        nativeFolder_.empty() ? fs::file_time_type() : fs::last_write_time(nativeFolder_, ec);
    if (nativeFolder_.empty() || ec) {
        listed_ = false;
        return NativePath(JoinPath(folder_, name));
    }
    if (!listed_ || modified != listedTime_) {
        onDisk_.clear();
        for (fs::directory_iterator it(nativeFolder_, ec), end; !ec && it != end; it.increment(ec)) {
            std::string entry = it->path().filename().string();
            onDisk_.emplace(UpperCase(Utf8ToCp1251(entry)), std::move(entry));
        }
        if (ec) {
            listed_ = false;
            return NativePath(JoinPath(folder_, name));
        }
        listed_ = true;
        listedTime_ = modified;
    }
    const auto hit = onDisk_.find(UpperCase(name));
    return nativeFolder_ / (hit != onDisk_.end() ? hit->second : Cp1251ToUtf8(name));
}

void TSmartDir::NoteChange(const std::string& name, const fs::path& native, bool present) {
    if (!listed_) return;
    if (present)
        onDisk_[UpperCase(name)] = native.filename().string();
    else
        onDisk_.erase(UpperCase(name));
    std::error_code ec;
    listedTime_ = fs::last_write_time(nativeFolder_, ec);
    if (ec) listed_ = false;
}

void TSmartDir::SwitchToFileFolder(const std::string& path) { SwitchTo(ExtractFileDir(path)); }

void TSmartDir::LoadManifest() {
    std::string bytes;
    try {
        const fs::path p = NativePath(JoinPath(folder_, kManifestName));
        if (!RegularFile(p)) return;
        bytes = ReadFileBytes(p);
    } catch (const std::exception&) {
        return;  // an unreadable manifest only makes files be written again
    }
    size_t at = 0;
    while (at < bytes.size()) {
        const size_t nameLen = uint8_t(bytes[at]);
        if (at + 1 + nameLen + 8 + 4 + 4 + 1 > bytes.size()) break;
        std::string name = bytes.substr(at + 1, nameLen);
        at += 1 + nameLen;
        TFileInfo info;
        uint64_t stateBits = 0;
        for (int i = 0; i < 8; ++i) stateBits |= uint64_t(uint8_t(bytes[at + i])) << (8 * i);
        info.state = std::bit_cast<double>(stateBits);
        info.size = ReadLe32(bytes, at + 8);
        info.crc = ReadLe32(bytes, at + 12);
        if (bytes[at + 16] != '\r') break;  // not a record boundary: the rest is damaged
        at += 17;
        // A name that could leave the folder or that repeats an entry is dropped: its file is then
        // simply written again.
        if (!IsDeviceFileName(name) || name == kManifestName) continue;
        const fs::path file = NativeFile(name);
        uintmax_t size = 0;
        if (!RegularFile(file, &size)) continue;
        const size_t before = entries_.size();
        TEntry& e = Find(name);
        if (entries_.size() == before) continue;
        e.info = info;
        if (info.state != 1.0) {
            try {
                e.info.crc = Crc32File(file);
                e.info.size = uint32_t(size);
                e.info.state = 1.0;
            } catch (const std::exception&) {
                e.info = {};
            }
        }
    }
}

std::string TSmartDir::ManifestBytes() const {
    std::string out;
    for (const TEntry& e : entries_) {
        if (e.name.size() > 255) continue;
        out += char(e.name.size());
        out += e.name;
        const uint64_t bits = std::bit_cast<uint64_t>(e.info.state);
        for (int i = 0; i < 8; ++i) out += char((bits >> (8 * i)) & 0xFF);
        AppendIntBytes(out, e.info.size, 4, true);
        AppendIntBytes(out, e.info.crc, 4, true);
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

namespace {
bool SameBytes(const fs::path& file, std::string_view bytes) {
    try {
        return ReadFileBytes(file) == bytes;
    } catch (const std::exception&) {
        return false;
    }
}
}  // namespace

void TSmartDir::WriteText(const std::string& path, std::string_view bytes) {
    SwitchToFileFolder(path);
    const std::string name = ExtractFileName(path);
    const fs::path native = NativeFile(name);
    const uint32_t crc = Crc32Mpeg2(bytes);
    TEntry& e = Find(name);
    uintmax_t size = 0;
    if (!bytes.empty() && e.info.state == 1.0 && e.info.crc == crc && RegularFile(native, &size) &&
        size == e.info.size)
        return;
    changed_ = true;
    if (bytes.empty()) {
        std::error_code ec;
        if (!native.empty() && fs::remove(native, ec)) NoteChange(name, native, false);
        if (ec) throw TError("Не удалось удалить файл " + Msg(path) + ": " + ec.message());
        Remove(name);
        return;
    }
    if (native.empty()) throw TError("Не удалось записать файл " + Msg(path));
    // A file whose bytes are already the ones to write is left alone, also in the folders that keep no
    // manifest (the packed ones).
    if (RegularFile(native, &size) && size == bytes.size() && SameBytes(native, bytes)) {
        Find(name).info = {1.0, uint32_t(bytes.size()), crc};
        return;
    }
    WriteFileAtomic(native, bytes, TDurability::Generated);
    NoteChange(name, native, true);
    ++filesWritten_;
    TEntry& written = Find(name);
    written.info = {1.0, uint32_t(bytes.size()), crc};
}

void TSmartDir::WriteUtf16(const std::string& path, std::string_view text) {
    std::string bytes = "\xFF\xFE";
    bytes += Cp1251ToUtf16LE(text);
    WriteText(path, bytes);
}

bool TSmartDir::CopyFile(const std::string& source, const std::string& target, uint32_t crc) {
    SwitchToFileFolder(target);
    const fs::path src = NativePath(source);
    if (!RegularFile(src)) return false;
    if (crc == 0) crc = Crc32File(src);
    const std::string name = ExtractFileName(target);
    const fs::path dst = NativeFile(name);
    TEntry& e = Find(name);
    uintmax_t size = 0;
    if (!RegularFile(dst, &size)) e.info.state = 0.0;
    if (e.info.state == 1.0 && e.info.crc == crc && size == e.info.size) return true;
    if (dst.empty()) throw TError("Не удалось скопировать файл " + Msg(source) + " в " + Msg(target));
    std::error_code ec;
    fs::copy_file(src, dst, fs::copy_options::overwrite_existing, ec);
    if (ec)
        throw TError("Не удалось скопировать файл " + Msg(source) + " в " + Msg(target) + ": " + ec.message());
    NoteChange(name, dst, true);
    changed_ = true;
    ++filesWritten_;
    RegularFile(dst, &size);
    TEntry& copied = Find(name);
    copied.info = {1.0, uint32_t(size), crc};
    return true;
}

void TSmartDir::Register(const std::string& path) {
    SwitchToFileFolder(path);
    const std::string name = ExtractFileName(path);
    TEntry& e = Find(name);
    const fs::path native = NativeFile(name);
    uintmax_t size = 0;
    e.info = {};
    if (RegularFile(native, &size)) e.info = {1.0, uint32_t(size), Crc32File(native)};
}

std::string TSmartDir::ArchiveOfFolder(bool compress) const {
    std::string f = folder_;
    while (!f.empty() && (f.back() == '\\' || f.back() == '/')) f.pop_back();
    return f + (compress ? ".lzw" : ".pak");
}

void TSmartDir::PackInto(const std::string& archive, bool compress) {
    TArchiveWriter writer(compress);
    for (const TEntry& e : entries_) {
        const fs::path file = NativeFile(e.name);
        if (!RegularFile(file)) continue;
        writer.AddFile(e.name, ReadFileBytes(file));
    }
    const fs::path out = NativePath(archive);
    if (out.empty()) throw TError("Не удалось записать файл " + Msg(archive));
    if (writer.Save(out)) ++filesWritten_;
}

std::string TSmartDir::Pack(bool compress) {
    const std::string archive = ArchiveOfFolder(compress);
    PackInto(archive, compress);
    Register(archive);
    SaveManifest();
    return archive;
}

void TSmartDir::PackTo(const std::string& path) { PackInto(path, false); }

}  // namespace tablo
