/*
 * Writes and reads the flash disk's archive files. TArchiveWriter builds the body in memory: it
 * rewrites the file count at offset 0 after each AddFile and fills in each data length once the
 * data (raw or LZW-coded) is in place. Finish appends the CRC. ForEachArchiveFile is the one
 * reader: it checks the CRC, walks the table, decodes the LZW streams with a single decoder shared
 * across files, and hands each file to a callback that may stop it. ReadArchive collects every
 * file with repeat-name checks, and ArchiveHolds compares the archive with an expected list.
 */
#include "compiler/Archive.h"

#include <functional>
#include <set>

#include "compiler/Lzw.h"
#include "platform/Bytes.h"
#include "platform/Collation.h"
#include "platform/Crc.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace tablo {

// Beyond the plain-name check, any byte below 0x20 or equal to 0x7F rejects the name. The cast to
// uint8_t keeps Windows-1251 letters (0x80 and up) from reading as negative, so they pass.
bool IsDeviceFileName(std::string_view name) {
    if (!IsPlainFileName(name)) return false;
    for (char c : name)
        if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

TArchiveWriter::TArchiveWriter(bool compress) : compress_(compress) {
    if (compress_) encoder_ = std::make_unique<TLzwEncoder>();
    // The count field starts at 0 and is rewritten by each AddFile, so bytes_ always carries the
    // current count.
    AppendU32(bytes_, 0);
}

TArchiveWriter::~TArchiveWriter() = default;

void TArchiveWriter::AddFile(std::string_view name, std::string_view data) {
    if (!IsDeviceFileName(name) || name.size() > 255)
        throw TError("Недопустимое имя файла в архиве: " + Cp1251ToUtf8(name));
    ++count_;
    PutLe32(bytes_, 0, count_);
    AppendU8(bytes_, static_cast<uint8_t>(name.size()));
    bytes_ += name;
    // The length field is reserved before the data, because a compressed length is known only
    // after encoding. Example: the first file named "A.TXT" with 3 stored bytes gives count 4
    // bytes, length byte 5, name 10, lengthAt 10, field 14, data 17, so length = 17 - 10 - 4 = 3.
    const size_t lengthAt = bytes_.size();
    AppendU32(bytes_, 0);
    if (compress_)
        encoder_->EncodeFile(data, bytes_);
    else
        bytes_ += data;
    const size_t length = bytes_.size() - lengthAt - 4;
    if (length > 0xFFFFFFFFu) throw TError("Файл слишком велик для архива: " + Cp1251ToUtf8(name));
    PutLe32(bytes_, lengthAt, static_cast<uint32_t>(length));
}

// Works on a copy, so it may be called more than once and the writer can still take files
// afterwards.
std::string TArchiveWriter::Finish() const {
    std::string out = bytes_;
    AppendU32(out, Crc32Mpeg2(bytes_));
    return out;
}

namespace {

// Reads the archive's files in order and hands each to take, which returns whether to go on; returns
// whether every file was read. Damage raises TError as ReadArchive describes; names that repeat another
// one are looked for only with checkNames.
bool ForEachArchiveFile(std::string_view bytes, bool compressed, const std::string& fileForMessages, bool checkNames,
                        const std::function<bool(uint32_t count, std::string&& name, std::string&& data)>& take) {
    // 8 bytes is the smallest archive: a 4-byte count of zero files plus the 4-byte CRC.
    if (bytes.size() < 8) throw TError("Архив " + fileForMessages + " повреждён: файл слишком короткий");
    const size_t body = bytes.size() - 4;
    TByteReader in(bytes.substr(0, body), fileForMessages, "Архив");
    // The CRC covers every byte but the last four, and it is checked before any of the table is
    // trusted.
    if (Crc32Mpeg2(bytes.substr(0, body)) != ReadLe32(bytes, body)) in.Fail("контрольная сумма не совпадает");
    const uint32_t count = in.U32();
    std::set<std::string, TextLess> seen;
    TLzwDecoder decoder;
    // A hostile code stream could expand a small archive beyond any memory: the whole archive may give
    // at most 1 GiB.
    size_t budget = static_cast<size_t>(1) << 30;
    for (uint32_t i = 0; i < count; ++i) {
        if (in.Remaining() < 1) in.Fail("оглавление обрывается");
        const size_t nameLen = in.U8();
        // The name and the 4-byte data length must both fit before either is read.
        if (in.Remaining() < nameLen + 4) in.Fail("оглавление обрывается");
        std::string name(in.Bytes(nameLen));
        const uint32_t len = in.U32();
        if (len > in.Remaining()) in.Fail("данные файла " + Cp1251ToUtf8(name) + " обрываются");
        if (!IsDeviceFileName(name)) in.Fail("недопустимое имя файла \"" + Cp1251ToUtf8(name) + "\"");
        // Which names count as the same is decided by the set's TextLess ordering.
        if (checkNames && !seen.insert(name).second) in.Fail("имя файла повторяется: " + Cp1251ToUtf8(name));
        std::string_view stream = in.Bytes(len);
        std::string data;
        if (compressed) {
            try {
                // One budget serves the whole archive. Each file is decoded against what is left
                // of it, and its size is then taken off the budget.
                data = decoder.DecodeFile(stream, budget);
                budget -= data.size();
            } catch (const TError& err) {
                // A decoder error is raised again through in.Fail with the file's name, so the
                // message names both the archive and the file.
                in.Fail("файл " + Cp1251ToUtf8(name) + ": " + err.what());
            }
        } else {
            data = std::string(stream);
        }
        // A false from the callback stops reading before the trailing-bytes check and makes the
        // result false.
        if (!take(count, std::move(name), std::move(data))) return false;
    }
    // Bytes left over after the counted files count as damage, just like truncation.
    if (!in.AtEnd()) in.Fail("после последнего файла есть лишние байты");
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

// i is the index of the next expected file. An archive of zero files never calls the callback, so
// the check i == files.size() is what rejects it when files are expected. Any TError gives false.
bool ArchiveHolds(std::string_view bytes, bool compressed,
                  const std::vector<std::pair<std::string_view, std::string_view>>& files) {
    size_t i = 0;
    try {
        // The names are compared with the files' own, which never repeat.
        return ForEachArchiveFile(bytes, compressed, {}, false,
                                  [&](uint32_t count, std::string&& name, std::string&& data) {
                                      if (count != files.size() || name != files[i].first || data != files[i].second)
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
