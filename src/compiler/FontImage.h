#pragma once
// The font and brightness images of the flash disk (Fonts.dat, Fonts16.dat, Brigh.dat). The compiler
// frames each image (FramedBlock.h) before writing it.
//
// Font image: body length (3 bytes LE), one 7-byte header per font (width, cell height, bytes per glyph
// LE16, offset of the glyph data from the first header LE24), then the glyph data of the included fonts:
// every glyph's column-major bytes with their bit order reversed.
#include <string>
#include <vector>

#include "core/Setup.h"

namespace tablo {

class TFontsLib;
class TMyFont;

// The framed Fonts.dat may not be longer than this.
constexpr size_t kFontImageLimit = 30000;

// skipTallFonts leaves out the glyphs (not the header) of fonts 17 rows high or more (Fonts16.dat).
std::string BuildFontImage(const std::vector<const TMyFont*>& fonts, bool skipTallFonts);
// All loaded fonts of the library in library order.
std::string BuildFontImage(const TFontsLib& lib, bool skipTallFonts);

// The 48-byte brightness image of the settings' brightness table.
std::string BuildBrightnessImage(const TBrightnessTab& tab);

}  // namespace tablo

namespace tablo {

// The framed font image of all library fonts for ZOLVASYS\Fonts.dat. A framed image longer than 30000
// bytes raises the system's font-size error.
std::string FontsDatBlock(const TFontsLib& lib);

}  // namespace tablo
