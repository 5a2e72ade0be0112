// The folders of src/ are layers, one library each. A folder may include its own headers and those of
// the folders in the layers below it, nothing else; the Qt headers belong to ui alone. The test reads
// every #include line of src/ and reports each one that runs the wrong way as file:line.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// The layers from the bottom up. Folders of one layer sit side by side and do not include each other.
const std::vector<std::vector<std::string>> kLayers = {
    {"platform"},  {"core"},    {"routedata", "fonts"}, {"scripts", "gtfs"}, {"compiler"},
    {"flashdisk"}, {"startup"}, {"cli", "ui"},
};

// The layer of a folder, or -1 for a folder not in the table.
int LayerOf(std::string_view folder) {
    for (size_t i = 0; i < kLayers.size(); ++i)
        if (std::find(kLayers[i].begin(), kLayers[i].end(), folder) != kLayers[i].end()) return static_cast<int>(i);
    return -1;
}

// Why the folder may not include the included folder; empty when it may.
std::string IncludeFault(const std::string& folder, const std::string& included) {
    if (included == folder) return {};
    const int own = LayerOf(folder);
    const int other = LayerOf(included);
    if (own < 0) return "folder " + folder + " is not in the table of layers";
    if (other < 0) return "includes " + included + "/, a folder not in the table of layers";
    if (other >= own) return folder + " includes " + included + "/, which is not below it";
    return {};
}

// The flash-disk readers are separate from the compiler's writers: of compiler/ they may use only the
// reading side (the archive reader, the LZW decoder, the framed block).
std::string ReaderFault(const std::string& folder, const std::string& path) {
    if (folder != "flashdisk" || !path.starts_with("compiler/")) return {};
    for (const char* allowed : {"compiler/Archive.h", "compiler/Lzw.h", "compiler/FramedBlock.h"})
        if (path == allowed) return {};
    return "flashdisk includes " + path + "; of compiler/ it may use only Archive.h, Lzw.h and FramedBlock.h";
}

// The faults of the #include lines of a file of the folder, each as "LINE: why".
std::vector<std::string> IncludeFaults(const std::string& folder, const std::string& text) {
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]*)[>"])");
    std::vector<std::string> faults;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::smatch m;
        if (!std::regex_search(line, m, kInclude)) continue;
        const std::string path = m[2];
        std::string why;
        if (m[1] == "<") {
            // Qt's headers are <QWidget>, <QtCore/QString> and the like.
            if (folder != "ui" && path.size() > 1 && path[0] == 'Q' &&
                std::isalpha(static_cast<unsigned char>(path[1])))
                why = "includes the Qt header <" + path + ">, which belongs to ui alone";
        } else if (path.starts_with("../") || path.starts_with("./")) {
            why = "includes \"" + path + "\" by a relative path; write it as \"folder/name\"";
        } else if (const size_t slash = path.find('/'); slash != std::string::npos) {
            why = IncludeFault(folder, path.substr(0, slash));
            if (why.empty()) why = ReaderFault(folder, path);
        }
        if (!why.empty()) faults.push_back(std::to_string(number) + ": " + why);
    }
    return faults;
}

TEST(Layers, CheckerAllowsOnlyFoldersBelow) {
    struct Case {
        const char* folder;
        const char* line;
        bool allowed;
    };
    const Case cases[] = {
        {"core", "#include \"core/Setup.h\"", true},
        {"core", "#include \"Setup.h\"", true},
        {"core", "#include \"platform/Text.h\"", true},
        {"core", "#include \"routedata/Route.h\"", false},
        {"core", "  #  include \"fonts/FontsLib.h\"  // a comment", false},
        {"routedata", "#include \"core/Xml.h\"", true},
        {"routedata", "#include \"fonts/FontsLib.h\"", false},
        {"fonts", "#include \"routedata/Route.h\"", false},
        {"scripts", "#include \"fonts/FontsLib.h\"", true},
        {"compiler", "#include \"startup/Startup.h\"", false},
        {"startup", "#include \"compiler/Compiler.h\"", true},
        {"cli", "#include \"startup/Startup.h\"", true},
        {"cli", "#include \"ui/Style.h\"", false},
        {"ui", "#include \"cli/Command.h\"", false},
        {"ui", "#include \"compiler/Compiler.h\"", true},
        {"platform", "#include \"core/Reporter.h\"", false},
        {"core", "#include \"../routedata/Route.h\"", false},
        {"core", "#include \"extra/Thing.h\"", false},
        {"extra", "#include \"core/Setup.h\"", false},
        {"ui", "#include <QWidget>", true},
        {"scripts", "#include <QString>", false},
        {"core", "#include <QtCore/QString>", false},
        {"core", "#include <pugixml.hpp>", true},
        {"cli", "#include <nlohmann/json.hpp>", true},
        {"platform", "#include <unicode/coll.h>", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IncludeFaults(c.folder, c.line).empty(), c.allowed) << c.folder << ": " << c.line;
}

TEST(Layers, FlashDiskReadersUseOnlyTheCompilersReadingSide) {
    const std::pair<const char*, bool> cases[] = {
        {"#include \"compiler/Archive.h\"", true},     {"#include \"compiler/Lzw.h\"", true},
        {"#include \"compiler/FramedBlock.h\"", true}, {"#include \"compiler/Compiler.h\"", false},
        {"#include \"compiler/SmartDir.h\"", false},   {"#include \"platform/Crc.h\"", true},
    };
    for (const auto& [line, allowed] : cases) EXPECT_EQ(IncludeFaults("flashdisk", line).empty(), allowed) << line;
    EXPECT_TRUE(IncludeFaults("startup", "#include \"compiler/Compiler.h\"").empty());
}

TEST(Layers, CheckerNamesTheLineAndTheReason) {
    const std::string text = "#pragma once\n#include \"fonts/FontsLib.h\"\n\n#include \"compiler/Lzw.h\"\nint x;\n";
    EXPECT_EQ(IncludeFaults("routedata", text),
              (std::vector<std::string>{"2: routedata includes fonts/, which is not below it",
                                        "4: routedata includes compiler/, which is not below it"}));
}

TEST(Layers, SourcesIncludeOnlyFoldersBelow) {
    const fs::path src = fs::path(TABLO_SOURCE_DIR) / "src";
    std::vector<std::string> faults;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const fs::path& path = entry.path();
        const std::string ext = path.extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".hpp")) continue;
        const fs::path relative = path.lexically_relative(src);
        const std::string folder = relative.begin()->string();
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        ++files;
        for (const std::string& fault : IncludeFaults(folder, text.str()))
            faults.push_back("src/" + relative.generic_string() + ":" + fault);
    }
    EXPECT_GT(files, 100) << "the sources were not found under " << src;
    std::string report;
    for (const std::string& fault : faults) report += fault + "\n";
    EXPECT_TRUE(faults.empty()) << report;
}

}  // namespace
