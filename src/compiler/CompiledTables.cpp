/*
 * Serializes one route direction's event texts, encoded board programs and zone records into byte
 * tables. Each Add appends an entry and returns its index. Build writes the count, then fixed-size
 * head entries, then the payloads. The two text tables share BuildTextTable and differ only in
 * whether each head entry carries a CRC. Counts, lengths and offsets are checked against their
 * field widths before they are written, so an oversized table raises TError instead of holding a
 * wrapped number.
 */
#include "compiler/CompiledTables.h"

#include "compiler/ScriptData.h"
#include "platform/Error.h"

namespace tablo {

namespace {

// kMax16 bounds the 16-bit counts and lengths; kMax32 bounds the 32-bit offsets.
constexpr size_t kMax16 = 0xFFFF;
constexpr uint64_t kMax32 = 0xFFFFFFFFull;

void CheckCount(size_t count, const char* table) {
    // A count of exactly 65535 still passes; only larger counts are refused.
    if (count > kMax16) throw TError(std::string(table) + ": " + std::to_string(count) + " записей, больше 65535");
}

// The head entries and then the items: each entry starts with the 32-bit offset and 16-bit length of
// its item, followed (scripts) by the item's CRC.
std::unique_ptr<TByteList> BuildTextTable(const std::vector<std::string>& items, bool withCrc, const char* table) {
    CheckCount(items.size(), table);
    auto out = std::make_unique<TByteList>();
    out->AppendNumber(2, true, items.size());
    const size_t entry = withCrc ? 8 : 6;
    // The first item starts right after the count and all head entries. For example, three scripts
    // give 2 + 8 × 3 = 26, so the first program sits at 26 and each next one follows at the
    // previous offset plus its length.
    uint64_t offset = 2 + entry * items.size();
    for (const std::string& item : items) {
        if (item.size() > kMax16)
            throw TError(std::string(table) + ": запись длиной " + std::to_string(item.size()) + " байт, больше 65535");
        // The offset grows with each earlier item, so it is checked again before each entry is
        // written.
        if (offset > kMax32) throw TError(std::string(table) + ": таблица больше 4 ГБ");
        out->AppendNumber(4, true, offset);
        out->AppendNumber(2, true, item.size());
        if (withCrc) out->AppendNumber(2, true, ProgramCrc(item));
        offset += item.size();
    }
    // The items are appended in the same order as their head entries, which keeps every stored
    // offset pointing at its own item.
    for (const std::string& item : items) out->Append(item);
    return out;
}

}  // namespace

int TEventsTable::Add(std::string_view text) {
    texts_.emplace_back(text);
    return Count() - 1;
}

std::unique_ptr<TByteList> TEventsTable::Build() const { return BuildTextTable(texts_, false, "Таблица событий"); }

int TScriptsTable::Add(std::string_view program) {
    programs_.emplace_back(program);
    return Count() - 1;
}

std::unique_ptr<TByteList> TScriptsTable::Build() const {
    return BuildTextTable(programs_, true, "Таблица программ табло");
}

int TZonesList::Add(const std::optional<TZoneRecord>& zone, uint16_t enter, uint16_t exit) {
    // A missing zone is stored as NoZoneRecord(), so every record has a zone of the same width.
    records_.push_back(TRecord{zone ? *zone : NoZoneRecord(), enter, exit});
    return Count() - 1;
}

std::unique_ptr<TByteList> TZonesList::Build() const {
    CheckCount(records_.size(), "Список зон");
    auto out = std::make_unique<TByteList>();
    out->AppendNumber(2, true, records_.size());
    for (const TRecord& r : records_) {
        // The zone bytes are copied raw, exactly as many as the stored record holds, ahead of the
        // two event numbers.
        out->Append(std::string_view(reinterpret_cast<const char*>(r.zone.data()), r.zone.size()));
        out->AppendNumber(2, true, r.enter);
        out->AppendNumber(2, true, r.exit);
    }
    return out;
}

}  // namespace tablo
