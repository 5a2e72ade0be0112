/*
 * Turns built direction tables and names into the byte layouts of the type 3 controller. Record
 * numbers pass through Number3, which raises TError for a value that cannot take exactly three
 * digits. Text fields pass through Field, which cuts or pads them to a fixed byte width.
 * ZolvaRouteFile computes every offset before the blocks are joined, so the header can be written
 * ahead of data whose positions it already knows.
 */
#include "compiler/ZolvaLayout.h"

#include <algorithm>

#include "compiler/RouteTables.h"
#include "platform/Bytes.h"
#include "platform/Error.h"
#include "platform/Numbers.h"
#include "scripts/BoardText.h"

namespace tablo {

namespace {

// Widths are in bytes, since the texts are Windows-1251: a 5-byte name in a 28-wide field gets 23
// trailing spaces, and a 40-byte one keeps its first 28.
std::string Field(std::string_view text, size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

// The range check comes first, so a value such as 1000 or -1 raises TError instead of producing a
// field longer than three characters.
std::string Number3(int value, const char* what) {
    if (value < 0 || value > 999)
        throw TError(std::string(what) + " " + std::to_string(value) + " не помещается в три цифры");
    return ZeroPadded(value, 3);
}

}  // namespace

std::string ZolvaRouteFile(const std::vector<TZolvaDirection>& directions) {
    const size_t count = directions.size();
    if (count < 1 || count > 2)
        throw TError("Файл маршрута: " + std::to_string(count) + " направлений (ожидается 1 или 2)");
    std::string head;
    std::string blocks;
    AppendIntBytes(head, count, 2, true);
    // The header is 2 bytes of count plus four 4-byte offsets per direction, so with 2 directions
    // the first block starts at 2 + 32 = 34.
    const uint64_t first = 2 + 16 * count;
    for (size_t d = 0; d < count; ++d) {
        const TZolvaDirection& dir = directions[d];
        if (dir.endName.size() > 0xFF) throw TError("Файл маршрута: название конечной длиннее 255 байт");
        // Offsets use the length of blocks before this direction is appended, plus the fixed
        // header size, so each one is the absolute position in the finished file.
        const uint64_t block = first + blocks.size();
        // The zone list follows the next-direction byte, the length byte and the end name.
        const uint64_t zones = block + 2 + dir.endName.size();
        const uint64_t events = zones + dir.zones.size();
        const uint64_t scripts = events + dir.events.size();
        // The end of this direction's scripts is checked, so every offset written below fits in 32
        // bits.
        if (scripts + dir.scripts.size() > 0xFFFFFFFFull) throw TError("Файл маршрута больше 4 ГБ");
        for (uint64_t offset : {block, zones, events, scripts}) AppendIntBytes(head, offset, 4, true);
        // With two directions this gives 1 then 0, so each points to the other; with one direction
        // it points to itself.
        blocks += static_cast<char>((d + 1) % count);
        blocks += static_cast<char>(dir.endName.size());
        blocks += dir.endName;
        blocks += dir.zones;
        blocks += dir.events;
        blocks += dir.scripts;
    }
    return head + blocks;
}

std::string ZolvaGroupRecord(int number, std::string_view name) {
    return Number3(number, "Номер группы") + Field(name, 28) + "\r";
}

std::string ZolvaRouteRecord(int position, std::string_view number, std::string_view name, uint8_t colour1,
                             uint8_t colour2) {
    std::string text(number);
    text += "-";
    text += name;
    return Number3(position, "Номер маршрута") + Field(text, kZolvaRouteNameField) + static_cast<char>(colour1) +
           static_cast<char>(colour2);
}

std::string ZolvaD00Line(std::string_view number, std::string_view endName) {
    // For number "12" the end name is centred in 17 characters; a number of 19 or more bytes
    // leaves a width of 0.
    const int width = std::max(0, 19 - static_cast<int>(number.size()));
    return "D00" + LineSafeText(number) + " " + PadText(LineSafeText(endName), width, true) + "\r";
}

}  // namespace tablo
