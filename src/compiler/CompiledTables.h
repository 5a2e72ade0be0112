#pragma once
// The three tables of one route direction in the route file of the single-file controller (device
// type 3), all numbers little-endian:
//   events table:  count (2), then per text offset from the table start (4) and length (2), then the
//                  texts one after the other;
//   scripts table: count (2), then per program offset (4), length (2) and the CRC-16/UMTS of the two
//                  length bytes and the program (2), then the programs one after the other;
//   zones list:    count (2), then per record the 17-byte zone, the enter and the exit event (2 each,
//                  0xFFFF none).
// Counts, lengths and event numbers have 16 bits and offsets 32: Build raises TError for a table that
// does not fit them rather than write a wrapped number.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/ByteContainer.h"
#include "routedata/CoordsList.h"

namespace tablo {

constexpr uint16_t kNoEvent = 0xFFFF;

class TEventsTable {
public:
    // Adds a text; returns its index (the count before adding).
    int Add(std::string_view text);
    void Clear() { texts_.clear(); }
    int Count() const { return static_cast<int>(texts_.size()); }
    const std::string& At(int index) const { return texts_.at(static_cast<size_t>(index)); }
    // The table bytes; the caller owns them.
    std::unique_ptr<TByteList> Build() const;

private:
    std::vector<std::string> texts_;
};

class TScriptsTable {
public:
    // Adds a program; returns its index (the count after adding, less 1).
    int Add(std::string_view program);
    void Clear() { programs_.clear(); }
    int Count() const { return static_cast<int>(programs_.size()); }
    const std::string& At(int index) const { return programs_.at(static_cast<size_t>(index)); }
    std::unique_ptr<TByteList> Build() const;

private:
    std::vector<std::string> programs_;
};

class TZonesList {
public:
    struct TRecord {
        TZoneRecord zone;
        uint16_t enter = kNoEvent;
        uint16_t exit = kNoEvent;
    };

    // Adds a record; no zone gives 17 bytes 0xFF. Returns the index of the new record.
    int Add(const std::optional<TZoneRecord>& zone, uint16_t enter, uint16_t exit);
    void Clear() { records_.clear(); }
    int Count() const { return static_cast<int>(records_.size()); }
    const TRecord& At(int index) const { return records_.at(static_cast<size_t>(index)); }
    std::unique_ptr<TByteList> Build() const;

private:
    std::vector<TRecord> records_;
};

}  // namespace tablo
