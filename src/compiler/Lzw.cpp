#include "compiler/Lzw.h"

#include <algorithm>
#include <bit>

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
            out_ += char((acc_ >> bits_) & 0xFF);
        }
    }
    // Fills the last partial byte with zero bits.
    void Flush() {
        if (bits_ > 0) out_ += char((acc_ << (8 - bits_)) & 0xFF);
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
    const uint64_t key = uint64_t(prefix << 8 | byte) + 1;
    uint32_t i = Slot(uint32_t(key), kTableBits);
    for (uint64_t v; (v = slots_[i]) != 0; i = (i + 1) & (kTableSize - 1))
        if ((v >> 16) == key) return uint32_t(v & 0xFFFF);
    slot = i;
    return 0;
}

inline void TLzwEncoder::Insert(uint32_t prefix, uint8_t byte, uint32_t slot, uint32_t code) {
    if (prefix < 256)
        pairs_[prefix << 8 | byte] = uint16_t(code);
    else
        slots_[slot] = (uint64_t(prefix << 8 | byte) + 1) << 16 | code;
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
        if (Lookup(uint32_t(last_), p[0], slot) == 0) Insert(uint32_t(last_), p[0], slot, n_);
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
    last_ = int32_t(s);
}

TLzwDecoder::TLzwDecoder() : entries_(kLzwMaxCode + 1) {
    for (uint32_t i = 0; i < 256; ++i) entries_[i] = {-1, uint8_t(i), uint8_t(i)};
}

void TLzwDecoder::AppendString(uint32_t code, std::string& out) {
    const size_t start = out.size();
    for (int32_t c = int32_t(code); c >= 0; c = entries_[c].prefix) out += char(entries_[c].last);
    std::reverse(out.begin() + start, out.end());
}

std::string TLzwDecoder::DecodeFile(std::string_view stream, size_t maxOutput) {
    std::string out;
    if (stream.empty()) return out;
    const auto* p = reinterpret_cast<const uint8_t*>(stream.data());
    const size_t totalBits = stream.size() * 8;
    size_t bitPos = 0;
    auto read = [&](int width) {
        uint32_t v = 0;
        for (int i = 0; i < width; ++i, ++bitPos) v = v << 1 | ((p[bitPos >> 3] >> (7 - (bitPos & 7))) & 1);
        return v;
    };
    // The code reserved for the string that the next code completes (0 when none).
    uint32_t pending = 0;
    int32_t prev = -1;
    if (last_ >= 0 && !Frozen()) {
        pending = ++n_;
        entries_[pending] = {last_, 0, entries_[last_].first};
        prev = last_;
    }
    while (totalBits - bitPos >= 8) {
        const int width = Width(n_);
        if (totalBits - bitPos < size_t(width)) throw TError("поток LZW обрывается посреди кода");
        const uint32_t code = read(width);
        if (code > n_) throw TError("поток LZW содержит неизвестный код " + std::to_string(code));
        uint8_t first;
        if (code == pending && pending != 0) {
            if (prev < 0) throw TError("поток LZW содержит неизвестный код " + std::to_string(code));
            first = entries_[prev].first;
        } else {
            first = entries_[code].first;
        }
        if (pending != 0) {
            entries_[pending].last = first;
            entries_[pending].first = entries_[prev].first;
            pending = 0;
        }
        const size_t before = out.size();
        AppendString(code, out);
        if (out.size() > maxOutput) throw TError("распакованный файл слишком велик");
        position_ += out.size() - before;
        // Another code follows (the padding is shorter than a byte): the encoder gave this string
        // followed by the next byte a code unless its dictionary was full.
        if (totalBits - bitPos >= 8 && !Frozen()) {
            pending = ++n_;
            entries_[pending] = {int32_t(code), 0, 0};
        }
        prev = int32_t(code);
    }
    if (prev < 0) throw TError("поток LZW не содержит ни одного кода");
    for (size_t i = bitPos; i < totalBits; ++i)
        if ((p[i >> 3] >> (7 - (i & 7))) & 1) throw TError("поток LZW завершается ненулевыми битами");
    last_ = prev;
    return out;
}

}  // namespace tablo
