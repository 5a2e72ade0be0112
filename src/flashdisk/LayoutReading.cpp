/*
 * Puts a font image into the disk's fonts and turns a TError from ReadFontImage into an error of
 * the given file; ReadFontsFile first removes the frame through ReadFramed.
 */
#include "flashdisk/LayoutReading.h"

#include "flashdisk/ContentChecks.h"
#include "platform/Error.h"

namespace tablo {

void TakeFontImage(TDiskReading& reading, const std::string& file, std::string_view image) {
    try {
        reading.Disk().fonts = ReadFontImage(image);
    } catch (const TError& e) {
        reading.Error(file, std::string("шрифты не читаются: ") + e.what());
    }
}

void ReadFontsFile(TDiskReading& reading, const std::string& file) {
    if (auto image = reading.ReadFramed(file)) TakeFontImage(reading, file, *image);
}

}  // namespace tablo
