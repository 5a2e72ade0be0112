#pragma once
// The editor's look: light text on a dark ground, controls framed in yellow, done with one Qt style
// sheet over the standard widgets. Sizes are in points and device-independent pixels, so the look
// scales with the screen's DPI.
#include <QString>

class QApplication;

namespace tablo {

// The style sheet of the whole application.
QString EditorStyleSheet();
// Fusion style, the dark palette (for the parts a style sheet does not reach) and the style sheet.
void ApplyEditorStyle(QApplication& app);

}  // namespace tablo
