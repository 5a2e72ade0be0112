/*
 * Sets a board player up from a board profile and encodes a rendered board frame as an 8-bit
 * palette PNG in memory with libpng. PngBytes renders the frame with large LEDs and builds the PNG
 * palette from kBoardPalette's 0xRRGGBB entries. It collects the encoded stream in a string
 * through a write callback, and a libpng failure ends as a TError.
 */
#include "cli/BoardRecording.h"

#include <png.h>

#include <vector>

#include "fonts/BoardPicture.h"
#include "platform/Error.h"

namespace tablo::cli {

void LoadBoard(TBoardPlayer& player, const TBoardProfile& geometry, const TFontsLib* fonts,
               const std::string& program) {
    // Only a quarter of the number section's width is taken off the length. For example, Length
    // 128 and SofitWidth 32 give a width of 124.
    player.SetSize(geometry.Length - geometry.SofitWidth / 4, geometry.Height);
    player.SetBuiltInSofits(geometry.NumberSofit);
    player.SetFontsLib(fonts);
    // The leading board width byte is dropped; a program of zero or one byte plays as empty.
    player.SetProgram(program.size() > 1 ? program.substr(1) : std::string());
}

std::string PngBytes(const TBoardFrame& frame) {
    const TBoardPicture p = RenderBoardPicture(frame, kLargeLeds, false);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // info is null when either struct could not be made, and png itself may be null here.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw TError("Не удалось записать PNG: нет памяти");
    }
    std::string out;
    std::vector<png_color> palette;
    for (uint32_t rgb : kBoardPalette)
        palette.push_back(
            {static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8), static_cast<png_byte>(rgb)});
    // libpng reports errors by jumping back here; both structures are freed and the failure
    // becomes a TError.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw TError("Не удалось записать PNG");
    }
    png_set_write_fn(
        png, &out,
        [](png_structp s, png_bytep data, png_size_t length) {
            // Each chunk of encoded bytes is appended to out, which is passed as the io pointer;
            // there is no flush callback.
            static_cast<std::string*>(png_get_io_ptr(s))->append(reinterpret_cast<const char*>(data), length);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_write_info(png, info);
    // Rows are read from p.pixels at width bytes each, one palette index per pixel; in a 480-wide
    // picture, row 2 starts at byte 960.
    for (int y = 0; y < p.height; ++y)
        png_write_row(png, p.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(p.width));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace tablo::cli
