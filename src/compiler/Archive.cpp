#include "compiler/Archive.h"

#include <functional>
#include <set>

#include "compiler/Lzw.h"
#include "platform/Collation.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "routedata/CRC.h"
#include "routedata/StringFuncs.h"

namespace tablo {

uint32_t ReadLe32(std::string_view b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

bool IsDeviceFileName(std::string_view name) {
    if (!IsPlainFileName(name)) return false;
    for (char c : name)
        if (uint8_t(c) < 0x20 || c == 0x7F) return false;
    return true;
}

TArchiveWriter::TArchiveWriter(bool compress) : compress_(compress) {
    if (compress_) encoder_ = std::make_unique<TLzwEncoder>();
    AppendIntBytes(bytes_, 0, 4, true);
}

TArchiveWriter::~TArchiveWriter() = default;

void TArchiveWriter::AddFile(std::string_view name, std::string_view data) {
    if (!IsDeviceFileName(name) || name.size() > 255)
        throw TError("Недопустимое имя файла в архиве: " + Cp1251ToUtf8(name));
    ++count_;
    bytes_[0] = char(count_ & 0xFF);
    bytes_[1] = char((count_ >> 8) & 0xFF);
    bytes_[2] = char((count_ >> 16) & 0xFF);
    bytes_[3] = char((count_ >> 24) & 0xFF);
    bytes_ += char(name.size());
    bytes_ += name;
    const size_t lengthAt = bytes_.size();
    AppendIntBytes(bytes_, 0, 4, true);
    if (compress_)
        encoder_->EncodeFile(data, bytes_);
    else
        bytes_ += data;
    const size_t length = bytes_.size() - lengthAt - 4;
    if (length > 0xFFFFFFFFu) throw TError("Файл слишком велик для архива: " + Cp1251ToUtf8(name));
    for (int i = 0; i < 4; ++i) bytes_[lengthAt + i] = char((length >> (8 * i)) & 0xFF);
}

std::string TArchiveWriter::Finish() const {
    std::string out = bytes_;
    AppendIntBytes(out, Crc32Mpeg2(bytes_), 4, true);
    return out;
}

namespace {

// Reads the archive's files in order and hands each to take, which returns whether to go on; returns
// whether every file was read. Damage raises TError as ReadArchive describes; names that repeat another
// one are looked for only with checkNames.
bool ForEachArchiveFile(std::string_view bytes, bool compressed, const std::string& fileForMessages, bool checkNames,
                        const std::function<bool(uint32_t count, std::string&& name, std::string&& data)>& take) {
    auto fail = [&](const std::string& what) -> TError {
        return TError("Архив " + fileForMessages + " повреждён: " + what);
    };
    if (bytes.size() < 8) throw fail("файл слишком короткий");
    const size_t body = bytes.size() - 4;
    if (Crc32Mpeg2(bytes.substr(0, body)) != ReadLe32(bytes, body)) throw fail("контрольная сумма не совпадает");
    const uint32_t count = ReadLe32(bytes, 0);
    std::set<std::string, TextLess> seen;
    TLzwDecoder decoder;
    // A hostile code stream could expand a small archive beyond any memory: the whole archive may give
    // at most 1 GiB.
    size_t budget = size_t(1) << 30;
    size_t at = 4;
    for (uint32_t i = 0; i < count; ++i) {
        if (at + 1 > body) throw fail("оглавление обрывается");
        const size_t nameLen = uint8_t(bytes[at++]);
        if (at + nameLen + 4 > body) throw fail("оглавление обрывается");
        std::string name(bytes.substr(at, nameLen));
        at += nameLen;
        const uint32_t len = ReadLe32(bytes, at);
        at += 4;
        if (len > body - at) throw fail("данные файла " + Cp1251ToUtf8(name) + " обрываются");
        if (!IsDeviceFileName(name)) throw fail("недопустимое имя файла \"" + Cp1251ToUtf8(name) + "\"");
        if (checkNames && !seen.insert(name).second) throw fail("имя файла повторяется: " + Cp1251ToUtf8(name));
        std::string_view stream = bytes.substr(at, len);
        at += len;
        std::string data;
        if (compressed) {
            try {
                data = decoder.DecodeFile(stream, budget);
                budget -= data.size();
            } catch (const TError& err) {
                throw fail("файл " + Cp1251ToUtf8(name) + ": " + err.what());
            }
        } else {
            data = std::string(stream);
        }
        if (!take(count, std::move(name), std::move(data))) return false;
    }
    if (at != body) throw fail("после последнего файла есть лишние байты");
    return true;
}

}  // namespace

std::vector<TArchiveEntry> ReadArchive(std::string_view bytes, bool compressed, const std::string& fileForMessages) {
    std::vector<TArchiveEntry> entries;
    ForEachArchiveFile(bytes, compressed, fileForMessages, true, [&](uint32_t, std::string&& name, std::string&& data) {
        entries.push_back({std::move(name), std::move(data)});
        return true;
    });
    return entries;
}

bool ArchiveHolds(std::string_view bytes, bool compressed,
                  const std::vector<std::pair<std::string_view, std::string_view>>& files) {
    size_t i = 0;
    try {
        // The names are compared with the files' own, which never repeat.
        return ForEachArchiveFile(bytes, compressed, {}, false,
                                  [&](uint32_t count, std::string&& name, std::string&& data) {
                                      if (count != files.size() || name != files[i].first ||
                                          data != files[i].second)
                                          return false;
                                      ++i;
                                      return true;
                                  }) &&
               i == files.size();
    } catch (const TError&) {
        return false;
    }
}

}  // namespace tablo
