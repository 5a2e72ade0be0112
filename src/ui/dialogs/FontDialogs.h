#pragma once
// The dialogs the font editor opens, behind one interface so that tests answer them; the editor's own
// implementation shows the real ones.
#include <QImage>
#include <QString>
#include <optional>

#include "fonts/MyFont.h"
#include "ui/dialogs/NewCharForm.h"
#include "ui/dialogs/SaveForm.h"
#include "ui/dialogs/SizeForm.h"

class QWidget;

namespace tablo {

class TFontDialogs {
public:
    virtual ~TFontDialogs() = default;
    virtual TSaveChoice AskSave(QWidget* parent);
    virtual std::optional<TCharChoice> NewChar(QWidget* parent);
    // The glyph after the edit dialog, nothing when cancelled.
    virtual std::optional<TMyChar> EditGlyph(QWidget* parent, const TMyChar& glyph);
    virtual std::optional<TFontSize> FontSize(QWidget* parent, const TFontSize& size);
    // A picture file to read (Qt's readable image formats) or to write ("Char.bmp" offered); empty when
    // cancelled.
    virtual QString OpenPicture(QWidget* parent, const QString& title);
    virtual QString SavePicture(QWidget* parent, const QString& title);
    // The .fnt file a new font is saved to; empty when cancelled.
    virtual QString SaveFontFile(QWidget* parent, const QString& startDir);
};

// The file filter of the picture dialogs: every raster format Qt reads, then BMP, PNG and ICO alone.
QString PictureFilter();

}  // namespace tablo
