#pragma once
// One compiled board program of the single-file controller (device type 3): its place in the scripts
// table of its direction, its board, its bytes and the name and checksum under which the controller's
// event texts call it.
#include <cstdint>
#include <string>
#include <string_view>

namespace tablo {

class TScriptData {
public:
    // The program bytes (colour suffix included), the index the scripts table gave it and the board
    // 0..7. Raises TError when the program is longer than 65535 bytes (its length field has 16 bits).
    TScriptData(std::string_view program, int index, uint8_t board);

    int Index() const { return index_; }
    uint8_t Board() const { return board_; }
    const std::string& Data() const { return data_; }
    // Board in decimal followed by the index zero-padded to 4: board 2, index 7 gives "20007".
    const std::string& Name() const { return name_; }
    // CRC-16/UMTS over the two length bytes (low first) and the data: the CRC of its framed block.
    uint16_t Crc() const { return crc_; }
    // "T" + name + "\r", the line of an event text that shows this program.
    std::string CommandLine() const { return "T" + name_ + "\r"; }

private:
    int index_;
    uint8_t board_;
    std::string data_;
    std::string name_;
    uint16_t crc_;
};

// CRC-16/UMTS over the 16-bit little-endian length of the program followed by the program.
// Raises TError when the program is longer than 65535 bytes.
uint16_t ProgramCrc(std::string_view program);

}  // namespace tablo
