#pragma once
// The sample an interior board's language text template shows in the template dialog: every %variable%
// of the line replaced by a fixed sample value, and the colour commands %r%, %y%, %g% turned into colour
// changes of the drawing.
#include <string>
#include <string_view>
#include <vector>

namespace tablo {

// A stretch of the sample in one colour (0 red, 1 yellow, 2 green); text in Windows-1251, Alt pairs kept.
struct TPreviewRun {
    int colour = 0;
    std::string text;
    friend bool operator==(const TPreviewRun&, const TPreviewRun&) = default;
};

// The line split at "%": the piece before the first "%" and each piece after a closing "%" are literal,
// a piece between two "%" is a variable name (letter case ignored; "%%" is the percent sign), a last
// piece after an unpaired "%" is literal. A name without a sample stands for itself. Starts red; runs of
// empty text are left out.
std::vector<TPreviewRun> TemplatePreviewRuns(std::string_view templateText);
// The sample's text without its colours.
std::string TemplatePreview(std::string_view templateText);

}  // namespace tablo
