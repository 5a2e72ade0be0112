// tablo font import-bdf, tablo font show, tablo fonts, and the check of .fnt files.
#include <png.h>

#include <algorithm>
#include <iostream>

#include "cli/Command.h"
#include "fonts/BdfImport.h"
#include "fonts/FontPictures.h"
#include "fonts/FontsLib.h"
#include "platform/AltLetters.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace tablo::cli {
namespace {

// DecodeUtf8 advances pos itself; the loop depends on it moving forward on each call.
std::u32string Utf32(std::string_view utf8) {
    std::u32string out;
    for (size_t pos = 0; pos < utf8.size();) out += DecodeUtf8(utf8, pos);
    return out;
}

// Positional(0) and Positional(1) throw when missing, and a third argument is rejected, so exactly
// two are needed.
int RunImportBdf(const TArgs& args) {
    const std::filesystem::path in = args.Positional(0), out = args.Positional(1);
    if (args.Positional().size() > 2) throw TUsageError{"лишние аргументы"};
    // The name is lower-cased after conversion to Windows-1251, so "FONT.FNT" passes.
    if (ExtractFileExt(LowerCase(Utf8ToCp1251(out.filename().string()))) != ".fnt")
        throw TUsageError{"файл шрифта должен иметь расширение .fnt"};
    TBdfImportOptions o;
    // The default name is the output file's stem. The name is converted before the length check,
    // so the limit counts Windows-1251 bytes, not UTF-8 bytes.
    o.name = Utf8ToCp1251(args.Option("name").value_or(out.stem().string()));
    if (o.name.size() > kMaxFontName) throw TUsageError{"имя шрифта длиннее 32 символов"};
    // The defaults 0, 0, 1 and -1 are handed to ImportBdf unchanged when the options are absent.
    o.width = args.IntOption("width", 0);
    o.height = args.IntOption("height", 0);
    o.scale = args.IntOption("scale", 1);
    o.baseline = args.IntOption("baseline", -1);
    o.variableWidth = args.Flag("variable-width");
    if (auto only = args.Option("only")) o.only = Utf32(*only);
    TConsoleReporter reporter;
    const TBdfFont bdf = LoadBdf(in);
    TMyFont font = ImportBdf(bdf, o, reporter);
    font.SaveAs(out);
    int alts = 0;
    // Counts the Alt glyphs for the summary line only.
    for (const auto& c : font.Chars()) alts += c.alt ? 1 : 0;
    std::cout << "Шрифт \"" << Cp1251ToUtf8(font.Name()) << "\" " << font.Width() << "x" << font.CellHeight() << ": "
              << font.Count() << " символов (Alt: " << alts << ") → " << out.string() << "\n";
    return kExitOk;
}

// Code and Alt flag of a character of the command line's text ("?" for one Windows-1251 lacks).
std::pair<uint8_t, bool> GlyphOf(char32_t cp) {
    // Alt letters take priority: a nonzero key from KeyOfAltLetter wins. Otherwise the
    // Windows-1251 code is used, and a negative result (no such character) becomes '?'.
    if (const unsigned char key = KeyOfAltLetter(cp)) return {key, true};
    const int b = UnicodeToCp1251(cp);
    return {static_cast<uint8_t>(b < 0 ? '?' : b), false};
}

// A selector of 0 draws every glyph at the font's fixed width.
TFontSelector DrawnSelector(bool variableWidth) { return variableWidth ? kFontVariableWidth : 0; }

// The libpng simplified API is called twice. The first call gets the buffer size for an RGB image,
// with stride 0 meaning rows are packed by width. The second call writes and updates size to the
// real length, which resize then trims to.
void WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(image, size, 0, rgb.data(), 0, nullptr))
        throw TError("Не удалось построить PNG: " + std::string(image.message));
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr))
        throw TError("Не удалось построить PNG: " + std::string(image.message));
    bytes.resize(size);
    WriteFileAtomic(file, bytes);
}

// --png is required. A truncated font only triggers a warning and is still drawn.
int RunFontShow(const TArgs& args) {
    const std::filesystem::path in = args.Positional(0);
    if (args.Positional().size() > 1) throw TUsageError{"лишние аргументы"};
    const auto png = args.Option("png");
    if (!png) throw TUsageError{"не задан --png ФАЙЛ"};
    const bool variable = args.Flag("variable-width");
    const TMyFont font = TMyFont::CreateFromFile(in);
    if (font.Truncated()) std::cerr << BoxTitle(TBoxKind::Warning) << ": файл шрифта короче, чем указано в заголовке\n";

    // Lines of glyphs: the text, or every glyph of the font, 16 to a line.
    std::vector<std::vector<TMyChar>> lines;
    std::string missing;
    if (auto text = args.Option("text")) {
        lines.emplace_back();
        for (const char32_t cp : Utf32(*text)) {
            const auto [code, alt] = GlyphOf(cp);
            // A character is reported when the font lacks its code and Alt pair, or when it has no
            // Windows-1251 code and was drawn as '?'. Its glyph is still appended, so the line
            // keeps one glyph per character.
            if (font.Find(code, alt) < 0 || (!alt && UnicodeToCp1251(cp) < 0)) AppendUtf8(missing, cp);
            lines.back().push_back(font.GetCharByCode(0, code, alt));
        }
    } else {
        for (int i = 0; i < font.Count(); ++i) {
            // A new line opens at every index divisible by 16: 40 glyphs give lines of 16, 16 and
            // 8.
            if (i % 16 == 0) lines.emplace_back();
            lines.back().push_back(font.GetChar(i));
        }
    }
    if (!missing.empty())
        std::cerr << BoxTitle(TBoxKind::Warning) << ": нет в шрифте (показан первый символ): " << missing << "\n";

    const TRgbPicture picture = LedSample(lines, font.CellHeight(), DrawnSelector(variable));
    std::vector<uint8_t> rgb;
    rgb.reserve(picture.rgb.size() * 3);
    // Each pixel is packed as 0xRRGGBB; shifts of 16, 8 and 0 give the R, G and B bytes
    // PNG_FORMAT_RGB expects. For example, 0xFF8000 becomes FF, 80, 00.
    for (const uint32_t px : picture.rgb)
        for (const int shift : {16, 8, 0}) rgb.push_back(static_cast<uint8_t>(px >> shift));
    WritePng(*png, picture.width, picture.height, rgb);
    return kExitOk;
}

// Starts read-only. A missing Fonts folder only raises a warning, and the list is still printed.
int RunFonts(const TArgs& args) {
    if (!args.Positional().empty()) throw TUsageError{"лишние аргументы"};
    TConsoleReporter reporter;
    auto app = StartFor(args, reporter, true);
    const TFontsLib& lib = app->Fonts();
    std::error_code ec;
    if (!std::filesystem::is_directory(app->ProgramDirNative() / "Fonts", ec))
        reporter.Warning("Папка шрифтов не найдена: " + PathForMessage(app->ProgramDirNative() / "Fonts"));
    std::string text = Cp1251ToUtf8(lib.FontsTxt());
    // Removing carriage returns prints the Windows-style line breaks of the list as plain
    // newlines.
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    std::cout << text;
    return kExitOk;
}

// A truncated file is a problem, so its text is returned. Too many glyphs only warns, and the
// empty return still marks the file as fine.
std::string CheckFont(const std::filesystem::path& file, TCheckContext& ctx) {
    const TMyFont font = TMyFont::CreateFromFile(file);
    if (font.Truncated())
        return "Шрифт " + PathForMessage(file) + ": файл короче, чем указано в заголовке: недостающие точки пусты";
    if (font.Count() > kMaxProgramGlyph)
        ctx.reporter.Warning("Шрифт " + PathForMessage(file) + ": в шрифте " + std::to_string(font.Count()) +
                             " символов: номера от 250 совпадают с командами программы табло");
    return {};
}

// matches() is given the name already in lower case, so comparing with ".fnt" covers any case.
TRegisterChecker fontChecker{{"Шрифт", [](const std::string& n) { return ExtractFileExt(n) == ".fnt"; }, CheckFont}};

// Names with a blank make "font" a group. The flag and option lists also feed the help text and
// the bash completion.
TRegisterCommand importReg{{"font import-bdf",
                            "FILE.bdf OUT.fnt [--name ИМЯ] [--width N] [--height N] [--scale N] [--baseline N] "
                            "[--variable-width] [--only СИМВОЛЫ]",
                            "делает шрифт табло из шрифта BDF (символы Windows-1251, башкирские буквы как Alt-символы)",
                            {"variable-width"},
                            {"name", "width", "height", "scale", "baseline", "only"},
                            RunImportBdf}};
TRegisterCommand showReg{{"font show",
                          "FILE.fnt [--text ТЕКСТ] --png OUT.png [--variable-width]",
                          "рисует текст (или все символы) шрифта светодиодами в PNG",
                          {"variable-width"},
                          {"text", "png"},
                          RunFontShow}};
TRegisterCommand fontsReg{
    {"fonts", "", "показывает библиотеку шрифтов в её порядке (как fonts.txt)", {}, {}, RunFonts}};

}  // namespace
}  // namespace tablo::cli
