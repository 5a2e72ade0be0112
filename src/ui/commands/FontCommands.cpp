/*
 * Undo steps for the font editor. ChangeFont edits a copy of the font and pushes a whole-font step
 * only when the copy differs. TFontChangeCommand puts back a whole font and a selected glyph;
 * TGlyphPixelsCommand puts back one glyph at its index.
 */
#include "ui/commands/FontCommands.h"

namespace tablo {

namespace {
// Fonts count as the same when name, width, cell height and glyph list all match.
bool SameFont(const TMyFont& a, const TMyFont& b) {
    return a.Name() == b.Name() && a.Width() == b.Width() && a.CellHeight() == b.CellHeight() && a.Chars() == b.Chars();
}
}  // namespace

TFontChangeCommand::TFontChangeCommand(TFontDocument& doc, const QString& text, TMyFont before, int selectBefore,
                                       TMyFont after, int selectAfter)
    : QUndoCommand(text),
      doc_(doc),
      before_(std::move(before)),
      after_(std::move(after)),
      selectBefore_(selectBefore),
      selectAfter_(selectAfter) {}

void TFontChangeCommand::redo() { doc_.ReplaceFont(after_, selectAfter_); }
void TFontChangeCommand::undo() { doc_.ReplaceFont(before_, selectBefore_); }

// The glyph before is read from the document here, so the command must be made before the glyph is
// changed.
TGlyphPixelsCommand::TGlyphPixelsCommand(TFontDocument& doc, int index, TMyChar after)
    : QUndoCommand("Редактировать символ"),
      doc_(doc),
      index_(index),
      before_(doc.Font().CharAt(index)),
      after_(std::move(after)) {}

void TGlyphPixelsCommand::redo() { doc_.ReplaceGlyph(index_, after_); }
void TGlyphPixelsCommand::undo() { doc_.ReplaceGlyph(index_, before_); }

int ChangeFont(TFontDocument& doc, const QString& text, int selected, const std::function<int(TMyFont&)>& change) {
    TMyFont after = doc.Font();
    const int select = change(after);
    if (!SameFont(after, doc.Font()))
        doc.UndoStack()->push(new TFontChangeCommand(doc, text, doc.Font(), selected, std::move(after), select));
    return select;
}

}  // namespace tablo
