#pragma once
// Bytes of the binary files: numbers written and read in a fixed byte order, zero padding, and a reader
// that checks every read against the end of its data. Byte strings are std::string / std::string_view.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace tablo {

// Appends the low count bytes of value, least significant first when leastFirst, else most significant
// first; bytes beyond the 8 of value are 0.
void AppendIntBytes(std::string& out, uint64_t value, int count, bool leastFirst);
// Little-endian numbers of 1, 2 and 4 bytes.
inline void AppendU8(std::string& out, uint8_t value) { out += static_cast<char>(value); }
inline void AppendU16(std::string& out, uint16_t value) { AppendIntBytes(out, value, 2, true); }
inline void AppendU32(std::string& out, uint32_t value) { AppendIntBytes(out, value, 4, true); }
// The low count bytes of value, most significant first (bytes beyond the 4 of value are 0).
std::string BigEndianBytes(uint32_t value, int count);
// Writes value little-endian over the four bytes at offset at (the caller makes sure they exist).
void PutLe32(std::string& bytes, size_t at, uint32_t value);

// The bytes cut or filled up with 0x00 to exactly length bytes (fixed-size records).
std::string ZeroFilled(std::string bytes, size_t length);

// A 16- or 32-bit little-endian number at byte offset at (the caller checks the length; TByteReader
// checks it).
uint16_t ReadLe16(std::string_view bytes, size_t at);
uint32_t ReadLe32(std::string_view bytes, size_t at);

// Reads numbers and pieces from the front of a byte string. Every read is checked against the end: a
// read past it raises TError "Файл FILE повреждён: данные обрываются" (with kind "Архив": "Архив FILE
// ...") naming the file given, and moves nothing.
class TByteReader {
public:
    TByteReader(std::string_view bytes, std::string fileForMessages, std::string_view kind = "Файл")
        : bytes_(bytes), subject_(std::string(kind) + " " + std::move(fileForMessages)) {}

    size_t Position() const { return at_; }
    size_t Remaining() const { return bytes_.size() - at_; }
    bool AtEnd() const { return at_ == bytes_.size(); }

    uint8_t U8();
    uint16_t U16();  // little-endian
    uint32_t U32();  // little-endian
    uint64_t U64();  // little-endian
    // The next count bytes.
    std::string_view Bytes(size_t count);
    void Skip(size_t count) { Bytes(count); }

    // The error of a damaged file: "Файл FILE повреждён: " + what (kind and file as given).
    [[noreturn]] void Fail(const std::string& what) const;

private:
    uint64_t Number(int count);
    void Need(size_t count) const;

    std::string_view bytes_;
    std::string subject_;
    size_t at_ = 0;
};

}  // namespace tablo
