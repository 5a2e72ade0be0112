#pragma once
// TfrmLanguagesTemplates: "Текстовые шаблоны" — the ten lines (text and time) of one stop event of an
// interior board in each of the three languages, with the list of variables ("Подсказка") and a preview of
// the line being edited with sample values, drawn with library font 2. A value in and out: the caller
// writes the lines back. The edits are undoable in the dialog.
#include <QDialog>
#include <QUndoStack>
#include <array>

#include "core/Setup.h"

class QSpinBox;
class QTabBar;

namespace tablo {

class TAltLineEdit;
class TFontsLib;

using TEventTexts = std::array<std::array<TTemplateStr, kTemplateLines>, kLanguages>;

// The text of "Подсказка" (lines joined with "\n").
QString TemplateHint();

// The preview of a template line: the sample drawn on a black picture of half the widget's size, each
// character 6 LEDs wide, lines 8 apart, wrapping at the right edge; shown stretched to the full size.
class TTemplatePreviewView : public QWidget {
    Q_OBJECT
public:
    TTemplatePreviewView(const TFontsLib& fonts, QWidget* parent = nullptr);
    // text: Windows-1251.
    void SetLine(const std::string& text);
    const std::string& Line() const { return line_; }
    QImage Picture() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const TFontsLib& fonts_;
    std::string line_;
};

class TfrmLanguagesTemplates : public QDialog {
    Q_OBJECT
public:
    TfrmLanguagesTemplates(const TEventTexts& texts, const TFontsLib& fonts, QWidget* parent = nullptr);
    const TEventTexts& Texts() const { return texts_; }

    TAltLineEdit* LineField(int line) const { return lines_[static_cast<size_t>(line)]; }
    QSpinBox* TimeField(int line) const { return times_[static_cast<size_t>(line)]; }
    QTabBar* Languages() const { return tabs_; }
    TTemplatePreviewView* Preview() const { return preview_; }
    QUndoStack& Undo() { return undo_; }

    // Shows the lines of language 0 to 2.
    void ShowLanguage(int language);
    // Sets the working copy (an undo step's doing) and shows it.
    void SetTexts(const TEventTexts& texts);

protected:
    // A click into a line field, or the focus reaching it, shows its line in the preview.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Edited(int line, bool time);
    void Fill();

    TEventTexts texts_;
    QUndoStack undo_;
    QTabBar* tabs_;
    std::array<TAltLineEdit*, kTemplateLines> lines_{};
    std::array<QSpinBox*, kTemplateLines> times_{};
    TTemplatePreviewView* preview_;
    int language_ = 0;
    bool filling_ = false;
};

}  // namespace tablo
