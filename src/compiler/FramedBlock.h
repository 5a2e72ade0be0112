#pragma once
// The framed block of the device files: the payload length as 16-bit little-endian, the payload, then
// the CRC-16/UMTS of the length bytes and the payload as 16-bit little-endian. The controller checks
// every image and board program it reads through this frame.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tablo {

constexpr size_t kMaxFramedPayload = 0xFFFF;

// The framed block of a payload. A payload longer than 65535 bytes does not fit the length field and
// raises TError (never a wrapped length).
std::string FramedBlock(std::string_view payload);

// The payload of a framed block, or nullopt when the bytes are not one whole block with a good CRC.
std::optional<std::string> UnframeBlock(std::string_view block);

}  // namespace tablo
