#pragma once
// The font editor's undo commands. A change of the glyph list, the size or the name keeps the font as it
// was and as it became (a font is small); a glyph's pixels keep the glyph before and after.
#include <QUndoCommand>
#include <functional>

#include "ui/documents/FontDocument.h"

namespace tablo {

class TFontChangeCommand : public QUndoCommand {
public:
    TFontChangeCommand(TFontDocument& doc, const QString& text, TMyFont before, int selectBefore, TMyFont after,
                       int selectAfter);
    void redo() override;
    void undo() override;

private:
    TFontDocument& doc_;
    TMyFont before_, after_;
    int selectBefore_, selectAfter_;
};

class TGlyphPixelsCommand : public QUndoCommand {
public:
    TGlyphPixelsCommand(TFontDocument& doc, int index, TMyChar after);
    void redo() override;
    void undo() override;

private:
    TFontDocument& doc_;
    int index_;
    TMyChar before_, after_;
};

// Runs change on a copy of the document's font and pushes the result as one undoable step named text;
// change returns the glyph to select afterwards, which ChangeFont returns too. Nothing is pushed when the
// font came out the same. Errors of the change (TError) pass through with the document untouched.
int ChangeFont(TFontDocument& doc, const QString& text, int selected, const std::function<int(TMyFont&)>& change);

}  // namespace tablo
