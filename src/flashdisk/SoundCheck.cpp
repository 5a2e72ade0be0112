// Whether a file is a sound the controller can play: an MP3 (an ID3v2 tag may come first, then MPEG
// audio frames) or a RIFF WAVE file with its format chunk. Only the head of the file is read: this is a
// header check, not a decoding.
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "flashdisk/ContentChecks.h"
#include "platform/Error.h"
#include "platform/FileUtil.h"

namespace tablo {

namespace {

constexpr size_t kHeadBytes = 8192;         // the head read first
constexpr size_t kFrameSearchBytes = 4096;  // how far past the tag a first frame is looked for
constexpr size_t kMaxTagBytes = 16u << 20;  // a longer ID3 tag is taken for damage
constexpr size_t kId3HeaderBytes = 10;

uint8_t At(std::string_view s, size_t i) { return static_cast<uint8_t>(s[i]); }

uint32_t Le32(std::string_view s, size_t i) {
    return At(s, i) | (At(s, i + 1) << 8) | (At(s, i + 2) << 16) | (static_cast<uint32_t>(At(s, i + 3)) << 24);
}

// An MPEG audio frame header at i: 11 sync bits, a known version and layer, a bitrate index other than
// 15 (0, the free format, is allowed) and a sample-rate index other than 3.
bool FrameHeaderAt(std::string_view s, size_t i) {
    if (i + 4 > s.size()) return false;
    const uint8_t b1 = At(s, i + 1), b2 = At(s, i + 2);
    if (At(s, i) != 0xFF || (b1 & 0xE0) != 0xE0) return false;
    const int version = (b1 >> 3) & 3, layer = (b1 >> 1) & 3;
    return version != 1 && layer != 0 && (b2 >> 4) != 15 && ((b2 >> 2) & 3) != 3;
}

bool FrameWithin(std::string_view s, size_t from, size_t to) {
    for (size_t i = from; i < to && i < s.size(); ++i)
        if (FrameHeaderAt(s, i)) return true;
    return false;
}

std::string CheckWave(std::string_view head) {
    if (head.size() < 12 || head.substr(8, 4) != "WAVE") return "файл RIFF не является звуком WAVE";
    size_t pos = 12;
    while (pos + 8 <= head.size()) {
        const std::string_view id = head.substr(pos, 4);
        const uint32_t size = Le32(head, pos + 4);
        if (id == "fmt ") {
            if (size < 16 || pos + 8 + 16 > head.size()) return "блок fmt файла WAV обрезан";
            const size_t f = pos + 8;
            const unsigned channels = At(head, f + 2) | (At(head, f + 3) << 8);
            if (channels == 0 || Le32(head, f + 4) == 0) return "в блоке fmt файла WAV нет каналов или частоты";
            return {};
        }
        pos += 8 + static_cast<size_t>(size) + (size & 1);
    }
    return "в файле WAV нет блока fmt";
}

std::string CheckMpeg(const std::filesystem::path& file, std::string head) {
    size_t start = 0;
    if (head.size() >= kId3HeaderBytes && head.substr(0, 3) == "ID3") {
        size_t size = 0;
        for (size_t i = 6; i < 10; ++i) {
            if (At(head, i) & 0x80) return "неверный размер тега ID3";
            size = (size << 7) | At(head, i);
        }
        start = kId3HeaderBytes + size + ((At(head, 5) & 0x10) ? kId3HeaderBytes : 0);
        if (start > kMaxTagBytes) return "тег ID3 слишком велик";
        if (start + 4 > head.size()) head = ReadFileHead(file, start + kFrameSearchBytes);
        if (!FrameWithin(head, start, start + kFrameSearchBytes)) return "за тегом ID3 нет кадра MP3";
        return {};
    }
    if (FrameWithin(head, 0, kFrameSearchBytes)) return {};
    return "не звук MP3 или WAV";
}

}  // namespace

std::string CheckSoundFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return "файл не найден";
    std::string head;
    try {
        head = ReadFileHead(file, kHeadBytes);
    } catch (const TError&) {
        return "файл не читается";
    }
    if (head.empty()) return "файл пуст";
    if (head.substr(0, 4) == "RIFF") return CheckWave(head);
    try {
        return CheckMpeg(file, std::move(head));
    } catch (const TError&) {
        return "файл не читается";
    }
}

}  // namespace tablo
