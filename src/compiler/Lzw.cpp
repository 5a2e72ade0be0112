#include "compiler/Lzw.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/Error.h"

namespace tablo {
namespace {

// Codes packed most significant bit first.
class TBitWriter {
public:
    explicit TBitWriter(std::string& out) : out_(out) {}
    void Put(uint32_t code, int width) {
        acc_ = (acc_ << width) | code;
        bits_ += width;
        while (bits_ >= 8) {
            bits_ -= 8;
            out_ += static_cast<char>((acc_ >> bits_) & 0xFF);
        }
    }
    // Fills the last partial byte with zero bits.
    void Flush() {
        if (bits_ > 0) out_ += static_cast<char>((acc_ << (8 - bits_)) & 0xFF);
        bits_ = 0;
    }

private:
    std::string& out_;
    uint64_t acc_ = 0;
    int bits_ = 0;
};

inline int Width(uint32_t n) { return std::bit_width(n); }

inline uint32_t Slot(uint32_t key, uint32_t bits) { return (key * 0x9E3779B1u) >> (32 - bits); }

}  // namespace

TLzwEncoder::TLzwEncoder() : pairs_(1u << 16, 0), slots_(kTableSize, 0) {}

inline uint32_t TLzwEncoder::Lookup(uint32_t prefix, uint8_t byte, uint32_t& slot) const {
    if (prefix < 256) return pairs_[prefix << 8 | byte];
    const uint64_t key = static_cast<uint64_t>(prefix << 8 | byte) + 1;
    uint32_t i = Slot(static_cast<uint32_t>(key), kTableBits);
    for (uint64_t v; (v = slots_[i]) != 0; i = (i + 1) & (kTableSize - 1))
        if ((v >> 16) == key) return static_cast<uint32_t>(v & 0xFFFF);
    slot = i;
    return 0;
}

inline void TLzwEncoder::Insert(uint32_t prefix, uint8_t byte, uint32_t slot, uint32_t code) {
    if (prefix < 256)
        pairs_[prefix << 8 | byte] = static_cast<uint16_t>(code);
    else
        slots_[slot] = (static_cast<uint64_t>(prefix << 8 | byte) + 1) << 16 | code;
}

void TLzwEncoder::EncodeFile(std::string_view data, std::string& out) {
    if (data.empty()) return;
    TBitWriter writer(out);
    const auto* p = reinterpret_cast<const uint8_t*>(data.data());
    const size_t size = data.size();

    // First byte: a later file gives the previous file's last string followed by this byte a code.
    uint32_t s = p[0];
    uint32_t slot = 0;
    if (last_ >= 0 && !Frozen()) {
        ++n_;
        if (Lookup(static_cast<uint32_t>(last_), p[0], slot) == 0) Insert(static_cast<uint32_t>(last_), p[0], slot, n_);
    }
    ++position_;
    bool frozen = Frozen();

    for (size_t i = 1; i < size; ++i) {
        const uint8_t c = p[i];
        const uint32_t code = Lookup(s, c, slot);
        if (code != 0) {
            s = code;
        } else {
            const int width = Width(n_);
            if (!frozen) {
                ++n_;
                Insert(s, c, slot, n_);
            }
            writer.Put(s, width);
            s = c;
        }
        ++position_;
        if (!frozen) frozen = Frozen();
    }
    writer.Put(s, Width(n_));
    writer.Flush();
    last_ = static_cast<int32_t>(s);
}

// Neither table is filled in advance: a small archive touches only a little of either.
TLzwDecoder::TLzwDecoder() : entries_(new TEntry[kLzwMaxCode + 1]), history_(new char[kHistory]) {}

std::string TLzwDecoder::DecodeFile(std::string_view stream, size_t maxOutput) {
    if (stream.empty()) return {};
    const auto* p = reinterpret_cast<const uint8_t*>(stream.data());
    const size_t size = stream.size();
    const size_t totalBits = size * 8;
    size_t bitPos = 0;
    // A code has at most 16 bits, so it lies within three bytes from the one it starts in.
    auto read = [&](int width) {
        const size_t byte = bitPos >> 3;
        const uint32_t window = static_cast<uint32_t>(p[byte]) << 16 |
                                (byte + 1 < size ? static_cast<uint32_t>(p[byte + 1]) << 8 : 0) |
                                (byte + 2 < size ? static_cast<uint32_t>(p[byte + 2]) : 0);
        const uint32_t v = (window >> (24 - static_cast<int>(bitPos & 7) - width)) & ((1u << width) - 1);
        bitPos += static_cast<size_t>(width);
        return v;
    };
    // The file's output goes into the history while it has room, the rest into tail.
    const size_t fileStart = historySize_;
    std::string tail;
    size_t produced = 0;
    // The code reserved for the string that the next code completes (0 when none): the previous string
    // followed by the first byte of the next one.
    uint32_t pending = 0;
    int32_t prev = -1;
    uint64_t prevAt = lastAt_;
    if (last_ >= 0 && !Frozen()) {
        pending = ++n_;
        entries_[pending] = {static_cast<uint32_t>(lastAt_), Length(static_cast<uint32_t>(last_)) + 1};
        prev = last_;
    }
    while (totalBits - bitPos >= 8) {
        const int width = std::bit_width(n_);
        if (totalBits - bitPos < size_t(width)) throw TError("поток LZW обрывается посреди кода");
        const uint32_t code = read(width);
        if (code > n_) throw TError("поток LZW содержит неизвестный код " + std::to_string(code));
        const uint32_t length = Length(code);
        if (length > maxOutput - produced) throw TError("распакованный файл слишком велик");
        // Every byte of the string is in the history but, for the code being completed right now, the
        // last one: that is its own first byte.
        const char single = static_cast<char>(code);
        const char* from = &single;
        size_t have = 1;
        if (code >= 256) {
            const TEntry e = entries_[code];
            have = std::min<size_t>(e.length, historySize_ - std::min<size_t>(e.offset, historySize_));
            if (have + 1 < e.length || (have < e.length && code != pending) || have == 0)
                throw TError("поток LZW содержит неизвестный код " + std::to_string(code));
            from = history_.get() + e.offset;
        }
        if (!historyFull_ && historySize_ + length <= kHistory) {
            char* to = history_.get() + historySize_;  // after every byte of the string's source
            std::memcpy(to, from, have);
            if (have < length) to[have] = *from;
            historySize_ += length;
        } else {
            historyFull_ = true;  // from here on the history no longer follows the output
            tail.append(from, have);
            if (have < length) tail += *from;
        }
        produced += length;
        prevAt = position_;
        position_ += length;
        pending = 0;
        // Another code follows (the padding is shorter than a byte): the encoder gave this string
        // followed by the next byte a code unless its dictionary was full.
        if (totalBits - bitPos >= 8 && !Frozen()) {
            pending = ++n_;
            entries_[pending] = {static_cast<uint32_t>(prevAt), length + 1};
        }
        prev = static_cast<int32_t>(code);
    }
    if (prev < 0) throw TError("поток LZW не содержит ни одного кода");
    for (size_t i = bitPos; i < totalBits; ++i)
        if ((p[i >> 3] >> (7 - (i & 7))) & 1) throw TError("поток LZW завершается ненулевыми битами");
    last_ = prev;
    lastAt_ = prevAt;
    std::string out;
    out.reserve(produced);
    out.append(history_.get() + fileStart, historySize_ - fileStart);
    out += tail;
    return out;
}

}  // namespace tablo
