#pragma once
// The font editor (TMainForm): one LED font's glyphs as a list, the selected glyph large, a sample text
// drawn as LEDs, and the commands: add, edit, delete, glyph and whole-font pictures, the standard
// character set, numbered-frame animation, the clipboard, the properties, undo and redo, save. It is
// modal: the caller opens it on a font file and it returns when closed (with the save question).
#include <QDialog>
#include <filesystem>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QListView;

namespace tablo {

class TFontDialogs;
class TFontDocument;
class TGlyphListModel;
class TReporter;
struct TMyChar;
struct TRgbPicture;

struct TFontActions {
    QAction *actAddChar, *actEditChar, *actDeleteChar, *actExportChar, *actImportChar, *actCopyChar, *actPasteChar;
    QAction *actStandardSet, *actExportFont, *actImportFont, *actProperties, *actAnimation;
    QAction *actUndo, *actRedo, *actSave, *actExit;
};

class TMainForm : public QDialog {
    Q_OBJECT
public:
    // dialogs and reporter outlive the window. The window starts with an empty 8 x 8 font.
    TMainForm(TFontDialogs& dialogs, TReporter& reporter, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Loads a font file; false (reported) when it could not be loaded; no font is shown then.
    bool Open(const std::filesystem::path& file);
    TFontDocument& Document() { return *doc_; }
    const TFontActions& Actions() const { return actions_; }
    QListView* GlyphList() const { return lvChars_; }
    // The selected glyph (0-based), -1 for none.
    int Selected() const;
    void Select(int index);
    // Whether a save happened while the window was open (the caller reloads the font then).
    bool Saved() const { return saved_; }
    // Saves (asking for a file for a new font); false when cancelled or failed (reported).
    bool SaveFont();
    // Sets the name as the name field does.
    void Rename(const QString& name);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateActions();
    void UpdateActions();
    void UpdateTitle();
    void UpdateGlyphView();
    void UpdateSample();
    bool CanClose();
    // A picture file read into pixels; nothing (reported) when it cannot be read.
    std::optional<TRgbPicture> ReadPicture(const QString& file);
    bool WritePicture(const TRgbPicture& picture, const QString& file);
    void ImportGlyph(const TRgbPicture& picture, const QString& text);
    void AddChar();
    void EditChar();
    void DeleteChar();
    void ExportChar();
    void ImportChar();
    void CopyChar();
    void PasteChar();
    void StandardSet();
    void ExportFont();
    void ImportFont();
    void Properties();
    void Animation();

    TFontDialogs& dialogs_;
    TReporter& reporter_;
    TFontDocument* doc_;
    TGlyphListModel* model_;
    TFontActions actions_{};
    QLabel* lbName_;
    QLineEdit* edName_;
    QListView* lvChars_;
    QLabel* lbGlyph_;
    QLineEdit* edSample_;
    QLabel* lbSample_;
    bool saved_ = false;
    bool closing_ = false;
};

// Opens the font editor modally on a font file with the editor's own dialogs; true when the font was
// saved in it. A font that does not load opens nothing (reported).
bool RunFontEditorOn(QWidget* parent, const QString& file, TReporter& reporter);

}  // namespace tablo
