#pragma once
// An LED font open in the font editor, as a document: the font, its file and its undo stack. Every change
// goes through an undo command that hands the document the font as it is to be; the document tells the
// views whether one glyph or the whole font changed, and which glyph is to be selected.
#include <QObject>
#include <QUndoStack>
#include <filesystem>

#include "fonts/MyFont.h"

namespace tablo {

class TFontDocument : public QObject {
    Q_OBJECT
public:
    // An empty 8 x 8 font without a file or glyphs.
    explicit TFontDocument(QObject* parent = nullptr);

    const TMyFont& Font() const { return font_; }
    // The font's file; empty for a new font never saved.
    const std::filesystem::path& FilePath() const { return file_; }
    QUndoStack* UndoStack() { return &undo_; }
    bool IsModified() const { return !undo_.isClean(); }

    // Loads a .fnt file; on failure raises TError and the document stays as it was.
    void Load(const std::filesystem::path& file);
    // Saves to the file (the font's own when empty); raises TError when refused or failed, the document
    // then keeping its file and its modified state.
    void Save(const std::filesystem::path& file = {});

    // ---- Edits: called by the undo commands only ----
    void ReplaceFont(const TMyFont& font, int select);
    void ReplaceGlyph(int index, const TMyChar& glyph);

signals:
    void FontReplaced();
    void GlyphReplaced(int index);
    // The glyph a change wants selected (0-based; -1: none).
    void SelectionRequested(int index);
    void FileChanged();
    void ModifiedChanged(bool modified);

private:
    TMyFont font_;
    std::filesystem::path file_;
    QUndoStack undo_;
};

}  // namespace tablo
