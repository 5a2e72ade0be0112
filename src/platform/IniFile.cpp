/*
 * Reads an ini file into a preamble of raw lines and a list of sections, each holding key lines
 * and raw lines in file order, and writes the same structure back with CR LF line ends. Lookups go
 * through FindSection and compare sections and keys without regard to case, the first match
 * winning. Writes change the first matching key in place or insert a new one, so unknown lines and
 * their order survive ToText and Save.
 */
#include "platform/IniFile.h"

#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace tablo {

TIniFile::TIniFile(std::filesystem::path path) : path_(std::move(path)) {
    std::error_code ec;
    // Errors from the existence check stay in ec, so a missing path, or one that is not a regular
    // file, leaves the ini empty.
    if (std::filesystem::is_regular_file(path_, ec)) Parse(ReadFileBytes(path_));
}

TIniFile TIniFile::FromText(std::string_view text) {
    TIniFile ini;
    ini.Parse(text);
    return ini;
}

void TIniFile::Parse(std::string_view text) {
    Section* current = nullptr;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        // A last line without a line end is still taken; text that ends in a line end yields no
        // extra empty line.
        pos = end + 1;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        const std::string line = Trim(raw);
        // Anything after ']' on a header line is dropped. A repeated section name continues the
        // first section of that name, so their keys are merged there.
        if (line.size() >= 2 && line.front() == '[' && line.find(']') != std::string::npos) {
            const std::string name = Trim(line.substr(1, line.find(']') - 1));
            current = FindSection(name);
            if (!current) {
                sections_.push_back({name, {}});
                current = &sections_.back();
            }
            continue;
        }
        const size_t eq = line.find('=');
        // '=' at position 0, or a line starting with ';', is not a key: '; a=b' stays a raw line.
        const bool isKey = eq != std::string::npos && eq > 0 && line[0] != ';';
        if (!current) {
            // Lines before any header are kept raw even when they look like keys, so Read never
            // finds them.
            preamble_.emplace_back(raw);
            continue;
        }
        // Key and value are trimmed, so ' Width = 80 ' is stored as Width and 80 and written back
        // as Width=80.
        if (isKey)
            current->lines.push_back({Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))});
        else
            current->lines.push_back({"", std::string(raw)});
    }
}

std::string TIniFile::ToText() const {
    std::string out;
    for (const auto& l : preamble_) out += l + "\r\n";
    for (const auto& s : sections_) {
        out += "[" + s.name + "]\r\n";
        // Raw lines come back as read, minus their CR; key lines are rebuilt as key=value.
        for (const auto& l : s.lines) out += l.key.empty() ? l.text + "\r\n" : l.key + "=" + l.text + "\r\n";
    }
    return out;
}

const TIniFile::Section* TIniFile::FindSection(std::string_view name) const {
    for (const auto& s : sections_)
        if (SameTextNoCase(s.name, name)) return &s;
    return nullptr;
}

TIniFile::Section* TIniFile::FindSection(std::string_view name) {
    for (auto& s : sections_)
        if (SameTextNoCase(s.name, name)) return &s;
    return nullptr;
}

bool TIniFile::SectionExists(std::string_view section) const { return FindSection(section) != nullptr; }

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
    return Read(section, key).has_value();
}

std::optional<std::string> TIniFile::Read(std::string_view section, std::string_view key) const {
    const Section* s = FindSection(section);
    if (!s) return std::nullopt;
    // Only key lines are searched; of repeated keys, the first wins.
    for (const auto& l : s->lines)
        if (!l.key.empty() && SameTextNoCase(l.key, key)) return l.text;
    return std::nullopt;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
    auto v = Read(section, key);
    return v ? *v : std::string(def);
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
    auto v = Read(section, key);
    if (!v) return def;
    auto n = ParseInt(*v);
    return n ? *n : def;
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    // ReadInteger does the parsing, so a value such as 'yes' gives the default rather than true.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    Section* s = FindSection(section);
    if (!s) {
        // A new section goes at the end of the file.
        sections_.push_back({std::string(section), {}});
        s = &sections_.back();
    }
    for (auto& l : s->lines)
        if (!l.key.empty() && SameTextNoCase(l.key, key)) {
            l.text = Trim(value);
            return;
        }
    // New keys go after the last key of the section, before trailing blank lines.
    auto at = s->lines.end();
    while (at != s->lines.begin() && std::prev(at)->key.empty() && Trim(std::prev(at)->text).empty()) --at;
    // With the lines a=1, blank, blank, the key goes at position 1, after a=1. A trailing comment
    // line stops the backing off, so the key goes after it.
    s->lines.insert(at, Line{std::string(key), Trim(value)});
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::Save() const { WriteFileAtomic(path_, ToText()); }

}  // namespace tablo
