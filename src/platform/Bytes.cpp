/*
 * Writes and reads fixed-order integers in byte strings. The free functions work on raw offsets
 * and leave bounds to the caller. TByteReader keeps a position into a view and checks each read
 * with Need before touching any bytes. It throws through Fail, so a failed read leaves the
 * position where it was.
 */
#include "platform/Bytes.h"

#include "platform/Error.h"

namespace tablo {

void AppendIntBytes(std::string& out, uint64_t value, int count, bool leastFirst) {
    for (int i = 0; i < count; ++i) {
        // Example: count 3 and value 0x0A0B0C, most significant first, give shifts 16, 8 and 0,
        // and so the bytes 0A 0B 0C.
        const int shift = 8 * (leastFirst ? i : count - 1 - i);
        // A shift of 64 or more is undefined for a 64-bit value, so such bytes are written as 0
        // instead.
        out += static_cast<char>(shift < 64 ? (value >> shift) & 0xFF : 0);
    }
}

std::string BigEndianBytes(uint32_t value, int count) {
    std::string out;
    AppendIntBytes(out, value, count, false);
    return out;
}

void PutLe32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string ZeroFilled(std::string bytes, size_t length) {
    bytes.resize(length, '\0');
    return bytes;
}

uint16_t ReadLe16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

uint32_t ReadLe32(std::string_view b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

void TByteReader::Fail(const std::string& what) const { throw TError(subject_ + " повреждён: " + what); }

void TByteReader::Need(size_t count) const {
    // Comparing count with the remaining size, rather than at_ + count with the total size, keeps
    // a huge count from overflowing the sum.
    if (count > bytes_.size() - at_) Fail("данные обрываются");
}

uint64_t TByteReader::Number(int count) {
    Need(static_cast<size_t>(count));
    uint64_t value = 0;
    // Bytes are assembled least significant first: the bytes 34 12 read with count 2 give 0x1234.
    for (int i = 0; i < count; ++i)
        value |= static_cast<uint64_t>(static_cast<uint8_t>(bytes_[at_ + static_cast<size_t>(i)])) << (8 * i);
    at_ += static_cast<size_t>(count);
    return value;
}

uint8_t TByteReader::U8() { return static_cast<uint8_t>(Number(1)); }
uint16_t TByteReader::U16() { return static_cast<uint16_t>(Number(2)); }
uint32_t TByteReader::U32() { return static_cast<uint32_t>(Number(4)); }
uint64_t TByteReader::U64() { return Number(8); }

std::string_view TByteReader::Bytes(size_t count) {
    Need(count);
    // The piece is a view into the reader's bytes and is valid only while the data the reader was
    // built on lives.
    const std::string_view piece = bytes_.substr(at_, count);
    at_ += count;
    return piece;
}

}  // namespace tablo
