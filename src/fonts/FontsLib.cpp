/*
 * Builds and queries the shared font library. Populate walks the program's Fonts folder and feeds
 * each candidate path through AddFontFile. AddFontFile records every path as an entry and, when
 * the file loads, appends the font to fonts_, so a font's number is its position there. Each entry
 * keeps a font index: -1 for a missing file, -2 for a load error. Lookups map entry indexes, or
 * the selector's font number, onto fonts_. Glyph and size queries fall back to an all-clear 8 x 8
 * glyph and 8-pixel sizes when the number is not loaded, and FontsTxt renders the entry list.
 */
#include "fonts/FontsLib.h"

#include <algorithm>

#include "platform/Error.h"
#include "platform/FileUtil.h"
#include "platform/FolderListing.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "platform/Text.h"

namespace tablo {

namespace fs = std::filesystem;

// The position of each file here is the font number it gets when all of them load; each one that
// does not load shifts the numbers of the later fonts down by one.
const char* const kFixedFontFiles[7] = {"8x8.fnt",        "8x16.fnt",  "6x8.fnt",  "12x16.fnt",
                                        "BackNumber.fnt", "12x32.fnt", "Space.fnt"};
const char* const kFont5x8File = "5x8.fnt";

namespace {

// When the absolute form cannot be made, the path is used as given; either way it is normalised,
// so paths written with "." or ".." compare alike in SamePath.
fs::path Absolute(const fs::path& p) {
    std::error_code ec;
    auto a = fs::absolute(p, ec);
    return (ec ? p : a).lexically_normal();
}

// Both paths go through StoredPath before the compare, which ignores letter case, so AddFontFile
// treats such paths as the same file.
bool SamePath(const fs::path& a, const fs::path& b) { return SameTextNoCase(StoredPath(a), StoredPath(b)); }

// The entry of a folder whose name matches, letter case ignored (exact name first).
fs::path FindInFolder(const fs::path& folder, const std::vector<fs::path>& names, const std::string& want) {
    for (const auto& n : names)
        if (n.filename().string() == want) return n;
    for (const auto& n : names)
        if (SameTextNoCase(Utf8ToCp1251(n.filename().string()), Utf8ToCp1251(want))) return n;
    // With no match the result is folder/want even though no such file exists; AddFontFile then
    // lists it without a font, and fonts.txt shows it as having no file.
    return folder / want;
}

}  // namespace

TFontsLib::TFontsLib() = default;
TFontsLib::~TFontsLib() = default;

void TFontsLib::Populate(const fs::path& programDir, TReporter& reporter) {
    const fs::path folder = Absolute(programDir / "Fonts");
    std::vector<fs::path> files;
    std::error_code ec;
    // Without a Fonts folder the library stays empty; the commands that need fonts say so. Missing
    // fixed fonts are reported only beside others, whose numbers they shift.
    // Name order, so that font numbers from 8 on never depend on the file system's listing order.
    if (fs::is_directory(folder, ec))
        for (const TFolderEntry& e : FolderEntries(folder))
            if (e.type == TEntryType::File) files.push_back(folder / e.name);
    // Checked on its own so that the missing-font warning below is only given when the folder
    // exists.
    const bool haveFolder = fs::is_directory(folder, ec);
    for (int i = 0; i < 7; ++i) {
        const fs::path p = FindInFolder(folder, files, kFixedFontFiles[i]);
        const int before = LoadedCount();
        AddFontFile(p, reporter);
        // A fixed font counts as missing only when no font was added and the path does not exist.
        // A file that exists but fails to load was already reported by AddFontFile, so it gets no
        // second warning.
        if (haveFolder && LoadedCount() == before && !fs::exists(p, ec))
            reporter.Warning("Не найден шрифт " + PathForMessage(p) + " (шрифт " + std::to_string(i) +
                             "): номера следующих шрифтов сдвинуты");
    }
    // Unlike the fixed fonts, 5x8 is only tried when it is a regular file, so an absent one leaves
    // no entry. Loaded right after the fixed seven, it takes number 7 when all of those loaded.
    const fs::path p5 = FindInFolder(folder, files, kFont5x8File);
    if (fs::is_regular_file(p5, ec)) {
        const int before = LoadedCount();
        AddFontFile(p5, reporter);
        // Set only when a font was actually appended, not merely listed.
        has5x8_ = LoadedCount() > before;
    }
    // The fixed files and 5x8 are in this list too, but AddFontFile refuses paths already listed,
    // so each file is loaded once. The extension compare ignores case, so ".FNT" counts.
    for (const auto& f : files) {
        if (!SameTextNoCase(Utf8ToCp1251(f.extension().string()), ".fnt")) continue;
        AddFontFile(f, reporter);
    }
}

bool TFontsLib::AddFontFile(const fs::path& path, TReporter& reporter) {
    const fs::path abs = Absolute(path);
    for (const auto& e : entries_)
        if (SamePath(e.path, abs)) return false;
    std::error_code ec;
    // The limit applies only to existing files; a missing path still gets an entry. The warning is
    // given once and names the first file refused; later refusals return false silently and leave
    // no entry.
    if (fs::is_regular_file(abs, ec) && LoadedCount() >= kMaxLibraryFonts) {
        if (!limitReported_)
            reporter.Warning("Загружено " + std::to_string(kMaxLibraryFonts) +
                             " шрифтов, больше номер шрифта не позволяет; остальные шрифты не загружены (первый: " +
                             PathForMessage(abs) + ")");
        limitReported_ = true;
        return false;
    }
    // The index stays -1 when the path does not exist. Otherwise it is LoadedCount before the
    // push, the slot the font takes: with 3 fonts loaded, the new one is number 3 at fonts_[3].
    TEntry entry{abs, -1};
    if (fs::exists(abs, ec)) {
        try {
            auto font = std::make_unique<TMyFont>(TMyFont::CreateFromFile(abs));
            entry.font = LoadedCount();
            fonts_.push_back(std::move(font));
        } catch (const TError& e) {
            reporter.Error(e.what());
            // -2 tells FontsTxt to print a load error rather than a missing file. The path is
            // listed either way, so adding it again returns false.
            entry.font = -2;
        }
    }
    entries_.push_back(std::move(entry));
    // Fires for every new entry, including entries without a font.
    if (OnChange) OnChange();
    return true;
}

bool TFontsLib::ReloadFontFile(const fs::path& path, TReporter& reporter) {
    const fs::path abs = Absolute(path);
    for (const auto& e : entries_) {
        // Entries without a font (-1 or -2) are skipped, so a listed path that never loaded gives
        // false instead of being loaded now. Assigning into the existing object keeps its number
        // and any pointer from Font; if CreateFromFile throws, no assignment happens.
        if (!SamePath(e.path, abs) || e.font < 0) continue;
        try {
            *fonts_[static_cast<size_t>(e.font)] = TMyFont::CreateFromFile(abs);
        } catch (const TError& err) {
            reporter.Error(err.what());
            return false;
        }
        if (OnChange) OnChange();
        return true;
    }
    return false;
}

void TFontsLib::AddFont(TMyFont font) {
    // The entry takes the font's own file path, which is empty for a font built in memory. No
    // duplicate check or font limit applies here.
    entries_.push_back({font.FilePath(), LoadedCount()});
    fonts_.push_back(std::make_unique<TMyFont>(std::move(font)));
    if (OnChange) OnChange();
}

fs::path TFontsLib::PathAt(int index) const {
    // PathAt and FontOfPath index the listed entries, including those without a font; Font indexes
    // only the loaded fonts.
    if (index < 0 || index >= FontCount()) return {};
    return entries_[static_cast<size_t>(index)].path;
}

const TMyFont* TFontsLib::FontOfPath(int index) const {
    if (index < 0 || index >= FontCount()) return nullptr;
    // Font rejects the markers -1 and -2, so an entry without a font gives nullptr.
    return Font(entries_[static_cast<size_t>(index)].font);
}

const TMyFont* TFontsLib::Font(int number) const {
    if (number < 0 || number >= LoadedCount()) return nullptr;
    return fonts_[static_cast<size_t>(number)].get();
}

// When two fonts share a name, the lower number wins.
int TFontsLib::FindFont(std::string_view name) const {
    for (int i = 0; i < LoadedCount(); ++i)
        if (SameTextNoCase(fonts_[static_cast<size_t>(i)]->Name(), name)) return i;
    return -1;
}

const TMyFont& TFontsLib::SelectFont(TFontSelector selector) const {
    if (fonts_.empty()) throw TError("TFontsLib - библиотека шрифтов пуста");
    const TMyFont* f = Font(FontNumberOf(selector));
    return f ? *f : *fonts_.front();
}

namespace {
// Fallback glyph with one byte per column, matching the 8 x 8 that FontWidth and FontHeight report
// for an unknown number; code, alt and special stay 0.
TMyChar ClearGlyph() {
    TMyChar c;
    c.width = 8;
    c.height = 8;
    c.bitmap.assign(8, 0);
    return c;
}
}  // namespace

TMyChar TFontsLib::GetGlyphByCode(TFontSelector selector, uint8_t code, bool alt) const {
    const TMyFont* f = Font(FontNumberOf(selector));
    return f ? f->GetCharByCode(selector, code, alt) : ClearGlyph();
}

TMyChar TFontsLib::GetGlyphByNumber(TFontSelector selector, int number) const {
    const TMyFont* f = Font(FontNumberOf(selector));
    return f ? f->GetCharByNumber(selector, number) : ClearGlyph();
}

int TFontsLib::FontWidth(TFontSelector selector) const {
    const TMyFont* f = Font(FontNumberOf(selector));
    return f ? f->Width() : 8;
}

int TFontsLib::FontHeight(TFontSelector selector) const {
    const TMyFont* f = Font(FontNumberOf(selector));
    return f ? f->Height(selector) : 8;
}

std::string TFontsLib::FontsTxt() const {
    std::string out;
    for (const auto& e : entries_) {
        const std::string path = Utf8ToCp1251(e.path.string());
        // The number printed is the entry's index into fonts_, the number the encoder uses.
        if (const TMyFont* f = Font(e.font))
            out += std::to_string(e.font) + " - " + path + " (" + f->Name() + ")\r\n";
        else
            out += "- " + path + (e.font == -2 ? Cp(" (ошибка загрузки)") : Cp(" (нет файла)")) + "\r\n";
    }
    return out;
}

void TFontsLib::WriteFontsTxt(const fs::path& programDir) const {
    WriteFileIfChanged(programDir / "fonts.txt", FontsTxt());
}

}  // namespace tablo
