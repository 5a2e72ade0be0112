#include "compiler/ScriptData.h"

#include "compiler/FramedBlock.h"
#include "platform/Crc.h"
#include "platform/Numbers.h"
#include "routedata/StringFuncs.h"

namespace tablo {

uint16_t ProgramCrc(std::string_view program) {
    // The framed block is length, program, CRC; it also refuses a program too long for the length.
    const std::string block = FramedBlock(program);
    return static_cast<uint16_t>(static_cast<uint8_t>(block[block.size() - 2]) |
                                 static_cast<uint8_t>(block[block.size() - 1]) << 8);
}

TScriptData::TScriptData(std::string_view program, int index, uint8_t board)
    : index_(index),
      board_(board),
      data_(program),
      name_(std::to_string(board) + ZeroPadded(index, 4)),
      crc_(ProgramCrc(program)) {}

}  // namespace tablo
