#pragma once
// A board text drawn as LEDs with the library's fonts, as the board-text control and the script tree show
// it: every element's glyphs in their colour, an 8-row font with the lower-line bit on the second line,
// data fields as their sample text.
#include <QPoint>
#include <string_view>

class QPainter;

namespace tablo {

class TFontsLib;
class TTextEditModel;

// Draws the elements of the model from its first shown one at origin, each LED a square of ledPixels,
// cut at columns LED columns and lines x 8 rows. Returns the LED columns drawn.
int PaintLedText(QPainter& painter, const QPoint& origin, const TTextEditModel& model, int ledPixels, int columns,
                 int lines);
// The same for a board text of its own.
int PaintLedText(QPainter& painter, const QPoint& origin, const TFontsLib& fonts, std::string_view text, int ledPixels,
                 int columns, int lines);

}  // namespace tablo
