#pragma once
// Ini files as the platform knows them: Windows-1251 text, CR LF line ends, sections and keys compared
// without regard to case, values trimmed; integers where 0 is false and any other integer true. Keys
// are updated in place, so sections and keys the program does not know survive a save.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tablo {

class TIniFile {
public:
    TIniFile() = default;
    // Reads the file when it exists; a missing file is an empty ini.
    explicit TIniFile(std::filesystem::path path);

    static TIniFile FromText(std::string_view text);
    std::string ToText() const;

    const std::filesystem::path& Path() const { return path_; }

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    std::optional<std::string> Read(std::string_view section, std::string_view key) const;

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    // A value that is not an integer gives the default.
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

    // Saves to Path() through a temporary file.
    void Save() const;

private:
    struct Line {
        std::string key;   // empty for blank and comment lines
        std::string text;  // the value, or the whole line when key is empty
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };
    const Section* FindSection(std::string_view name) const;
    Section* FindSection(std::string_view name);
    void Parse(std::string_view text);

    std::filesystem::path path_;
    std::vector<std::string> preamble_;  // lines before the first section
    std::vector<Section> sections_;
};

}  // namespace tablo
