/*
 * Small helpers for the fixed-record readers. DecimalField and LittleEndian decode record fields,
 * Padded builds zero-padded folder names, and RecordWhere names a record for error places.
 * FilesUnder walks a folder tree through the recursive Walk, collecting relative UTF-8 paths in
 * sorted order.
 */
#include "flashdisk/FullSetRecords.h"

#include <algorithm>
#include <system_error>

namespace tablo::fullset {

namespace fs = std::filesystem;

std::optional<int> DecimalField(std::string_view text) {
    // At most 9 digits are allowed, so the value always fits an int. "007" gives 7; " 7" and ""
    // give nullopt.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string Padded(int n, int width) {
    std::string s = std::to_string(n);
    // Padded(7, 3) gives "007"; a longer number stays whole, so Padded(1234, 3) gives "1234".
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    return s;
}

uint32_t LittleEndian(std::string_view bytes, size_t offset, int width) {
    uint32_t v = 0;
    // Bytes are taken from the highest offset down: 34 12 at width 2 give 0x1234.
    for (int i = width - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[offset + static_cast<size_t>(i)]);
    return v;
}

std::string RecordWhere(size_t index) { return "запись " + std::to_string(index + 1); }

namespace {

void Walk(const fs::path& root, const std::string& prefix, int depth, size_t maxFiles, std::vector<std::string>& out) {
    std::error_code ec;
    std::vector<std::pair<std::string, bool>> entries;
    for (fs::directory_iterator it(root / fs::path(std::u8string(prefix.begin(), prefix.end())), ec), end;
         !ec && it != end; it.increment(ec)) {
        const auto name = it->path().filename().u8string();
        std::error_code ec2;
        // A symlink to a folder is not followed, but a symlink to a file counts as a file. A
        // listing error ends that folder's listing without a report.
        const bool dir = it->is_directory(ec2) && !it->is_symlink(ec2);
        if (!dir && !it->is_regular_file(ec2)) continue;
        entries.emplace_back(std::string(name.begin(), name.end()), dir);
        // Listing stops one entry past the limit, which is enough for the limit check below.
        if (entries.size() > maxFiles) break;
    }
    // Entries are sorted by the byte values of their UTF-8 names.
    std::sort(entries.begin(), entries.end());
    for (const auto& [name, dir] : entries) {
        if (out.size() >= maxFiles) return;
        const std::string rel = prefix.empty() ? name : prefix + "/" + name;
        if (!dir)
            out.push_back(rel);
        else if (depth > 0)
            Walk(root, rel, depth - 1, maxFiles, out);
    }
}

}  // namespace

std::vector<std::string> FilesUnder(const fs::path& root, int depth, size_t maxFiles) {
    std::vector<std::string> out;
    Walk(root, {}, depth, maxFiles, out);
    return out;
}

}  // namespace tablo::fullset
