/*
 * Implements the font document's file operations and its two edits: Load and Save reset or mark
 * the undo stack, and each edit swaps in the new state, then says what changed and which glyph to
 * select. The modified signal follows the undo stack's clean state.
 */
#include "ui/documents/FontDocument.h"

namespace tablo {

TFontDocument::TFontDocument(QObject* parent) : QObject(parent), font_(8, 8) {
    connect(&undo_, &QUndoStack::cleanChanged, this, [this](bool clean) { emit ModifiedChanged(!clean); });
}

void TFontDocument::Load(const std::filesystem::path& file) {
    TMyFont loaded = TMyFont::CreateFromFile(file);
    font_ = std::move(loaded);
    // Uses the path the loaded font reports, or the path asked for when the font reports none.
    file_ = font_.FilePath().empty() ? file : font_.FilePath();
    undo_.clear();
    emit FontReplaced();
    emit SelectionRequested(font_.Count() > 0 ? 0 : -1);
    emit FileChanged();
    emit ModifiedChanged(false);
}

void TFontDocument::Save(const std::filesystem::path& file) {
    const std::filesystem::path target = file.empty() ? file_ : file;
    font_.SaveAs(target);  // a save that fails keeps the font's file
    // Compares against the font's path after the save, so FileChanged fires only when SaveAs moved
    // the font to another file.
    if (file_ != font_.FilePath()) {
        file_ = font_.FilePath();
        emit FileChanged();
    }
    undo_.setClean();
}

void TFontDocument::ReplaceFont(const TMyFont& font, int select) {
    font_ = font;
    emit FontReplaced();
    emit SelectionRequested(select);
}

void TFontDocument::ReplaceGlyph(int index, const TMyChar& glyph) {
    font_.CharAt(index) = glyph;
    emit GlyphReplaced(index);
    emit SelectionRequested(index);
}

}  // namespace tablo
