#include "compiler/FramedBlock.h"

#include "platform/Crc.h"
#include "platform/Error.h"

namespace tablo {

std::string FramedBlock(std::string_view payload) {
    if (payload.size() > kMaxFramedPayload)
        throw TError("Блок данных слишком велик для файла устройства (" + std::to_string(payload.size()) +
                     " > 65535 байт)");
    std::string out;
    out.reserve(payload.size() + 4);
    out += char(payload.size() & 0xFF);
    out += char((payload.size() >> 8) & 0xFF);
    out += payload;
    const uint16_t crc = Crc16Umts(out);
    out += char(crc & 0xFF);
    out += char(crc >> 8);
    return out;
}

std::optional<std::string> UnframeBlock(std::string_view block) {
    if (block.size() < 4) return std::nullopt;
    const size_t len = uint8_t(block[0]) | size_t(uint8_t(block[1])) << 8;
    if (block.size() != len + 4) return std::nullopt;
    const uint16_t crc = Crc16Umts(block.substr(0, len + 2));
    if (uint8_t(block[len + 2]) != (crc & 0xFF) || uint8_t(block[len + 3]) != (crc >> 8)) return std::nullopt;
    return std::string(block.substr(2, len));
}

}  // namespace tablo
