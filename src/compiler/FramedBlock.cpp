/*
 * Wraps a payload in its length and CRC frame, and checks and strips that frame when reading it
 * back.
 */
#include "compiler/FramedBlock.h"

#include "platform/Bytes.h"
#include "platform/Crc.h"
#include "platform/Error.h"

namespace tablo {

std::string FramedBlock(std::string_view payload) {
    if (payload.size() > kMaxFramedPayload)
        throw TError("Блок данных слишком велик для файла устройства (" + std::to_string(payload.size()) +
                     " > 65535 байт)");
    std::string out;
    out.reserve(payload.size() + 4);
    AppendU16(out, static_cast<uint16_t>(payload.size()));
    out += payload;
    AppendU16(out, Crc16Umts(out));
    return out;
}

std::optional<std::string> UnframeBlock(std::string_view block) {
    if (block.size() < 4) return std::nullopt;
    const size_t len = ReadLe16(block, 0);
    // The block must be exactly the length field plus 4 bytes, so extra trailing bytes, a short
    // block or a CRC mismatch all give nullopt.
    if (block.size() != len + 4 || ReadLe16(block, len + 2) != Crc16Umts(block.substr(0, len + 2))) return std::nullopt;
    return std::string(block.substr(2, len));
}

}  // namespace tablo
