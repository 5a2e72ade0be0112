#pragma once
// The LZW code stream of the compressed archives (.lzw).
//
// One encoder serves one archive: its dictionary lives across all files of the archive, while the
// current string and the bit buffer start afresh for every file. Codes 0..255 are the single bytes, new
// codes are assigned from 256 upwards; a code is written with floor(log2(N)) + 1 bits, N being the
// highest code assigned so far, most significant bit first. At the first byte of every later file the
// last string of the previous file followed by that byte takes the next code without a code being
// written. No code is assigned once N reaches 65535 or once the archive's input reaches byte 1,000,000,
// which bounds the dictionary (and the memory) of both ends.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tablo {

constexpr uint32_t kLzwMaxCode = 65535;
constexpr uint64_t kLzwLearnLimit = 1000000;

class TLzwEncoder {
public:
    TLzwEncoder();
    // Appends the code stream of the archive's next file to out (nothing for an empty file).
    void EncodeFile(std::string_view data, std::string& out);
    uint32_t HighestCode() const { return n_; }

private:
    static constexpr uint32_t kTableBits = 17;
    static constexpr uint32_t kTableSize = 1u << kTableBits;
    // Strings of two bytes are looked up directly: pairs_[first << 8 | second] is their code, 0 when
    // none (no code below 256 is ever assigned). Longer strings live in an open-addressing table of
    // slots (prefix code << 8 | byte) << 16 | code; 0 marks a free slot.
    std::vector<uint16_t> pairs_;
    std::vector<uint64_t> slots_;

    // The code of the string prefix + byte, or 0; when absent, slot receives the place to insert it.
    uint32_t Lookup(uint32_t prefix, uint8_t byte, uint32_t& slot) const;
    void Insert(uint32_t prefix, uint8_t byte, uint32_t slot, uint32_t code);
    uint32_t n_ = 255;
    uint64_t position_ = 0;  // archive input read so far
    int32_t last_ = -1;      // code of the last string of the previous file

    bool Frozen() const { return n_ >= kLzwMaxCode || position_ >= kLzwLearnLimit; }
};

// The reverse of TLzwEncoder for reading archives back; files must be decoded in archive order.
class TLzwDecoder {
public:
    TLzwDecoder();
    // Decodes one file's code stream. Raises TError (with fileForMessages and the entry name) when the
    // stream is damaged or would expand beyond maxOutput bytes.
    std::string DecodeFile(std::string_view stream, size_t maxOutput = static_cast<size_t>(1) << 28);

private:
    // A string of the dictionary lies in the archive's output: at offset, length bytes. Output is kept
    // as far as strings can be learnt, so a code is decoded by a copy.
    struct TEntry {
        uint32_t offset;
        uint32_t length;
    };
    std::unique_ptr<TEntry[]> entries_;  // index = code (from 256); each is set before it is read
    std::unique_ptr<char[]> history_;    // the archive's output from its start, kHistory bytes at most
    size_t historySize_ = 0;
    bool historyFull_ = false;
    uint32_t n_ = 255;
    uint64_t position_ = 0;
    int32_t last_ = -1;
    uint64_t lastAt_ = 0;  // where the last string of the previous file begins

    // The learnt strings end before this: no code is assigned from byte kLzwLearnLimit on, and a string
    // is at most one byte longer than the number of codes.
    static constexpr uint64_t kHistory = kLzwLearnLimit + kLzwMaxCode + 2;

    bool Frozen() const { return n_ >= kLzwMaxCode || position_ >= kLzwLearnLimit; }
    uint32_t Length(uint32_t code) const { return code < 256 ? 1 : entries_[code].length; }
};

}  // namespace tablo
