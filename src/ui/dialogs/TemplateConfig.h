#pragma once
// TfrmTemplateConfig: "Настройка шаблонов" — the templates of the settings from which announcements and
// board scripts are generated: the four sound templates (a playlist panel per stop event), the layout of
// each board's generated script (or, for an interior board, its language text templates per event) and
// the language options. The dialog edits a working copy with undo; "Ок" stores it in the settings and
// saves Setup.cfg (Apply), "Отмена" leaves the settings and their file as they were.
#include <QDialog>
#include <QUndoStack>
#include <array>
#include <functional>
#include <memory>

#include "core/Setup.h"
#include "routedata/SoundTemplate.h"
#include "ui/dialogs/LanguagesTemplates.h"

class QSpinBox;
class QTabWidget;

namespace tablo {

class TReporter;
class TSimplePlayer;
class TStartup;
class TfInnerTabloTempl;
class TfPlayListEditor;
class TfTabloTempl;

// What the dialog edits apart from the sound templates.
struct TTemplateState {
    std::array<TScriptTemplate, kBoardCount> ScriptTemplates{};
    uint8_t LangPause = 0;
    uint8_t MaxLangs = 0;
    friend bool operator==(const TTemplateState& a, const TTemplateState& b);
};

class TfrmTemplateConfig : public QDialog {
    Q_OBJECT
public:
    // player: the program's player (null: one of the dialog's own).
    TfrmTemplateConfig(TStartup& app, TSimplePlayer* player = nullptr, QWidget* parent = nullptr);
    ~TfrmTemplateConfig() override;

    // The language text templates of a board and event edited (true when they are to be taken). Unset:
    // TfrmLanguagesTemplates.
    std::function<bool(int board, int event, TEventTexts& texts)> EditTexts;

    // Stores the working copy in the settings and saves Setup.cfg; on failure the settings stay as they
    // were, the error goes to the reporter and false comes back.
    bool Apply(TReporter& reporter);

    // The working copy as "Ок" stores it: Type 0 for a slot without a board, 5 for an interior board.
    TTemplateState Result() const;
    const TSoundTemplatesForEvents& Sounds() const { return sounds_; }

    TfPlayListEditor* SoundPanel(int event) const { return soundPanels_[static_cast<size_t>(event)]; }
    // The panels of a board slot (null when the slot has none of that kind).
    TfTabloTempl* BoardPanel(int slot) const { return boardPanels_[static_cast<size_t>(slot)]; }
    TfInnerTabloTempl* InnerPanel(int slot) const { return innerPanels_[static_cast<size_t>(slot)]; }
    QTabWidget* Boards() const { return tcBoards_; }
    QSpinBox* MaxLangsField() const { return seMaxLangs_; }
    QSpinBox* LangPauseField() const { return seLangPause_; }
    QUndoStack& Undo() { return undo_; }

    // Opens the text templates of an interior board for an event.
    void EditEvent(int slot, int event);

private:
    void ControlsChanged();
    void SetState(const TTemplateState& state);
    void Fill();
    void Push(const QString& text, const TTemplateState& after);

    TStartup& app_;
    std::unique_ptr<TSimplePlayer> ownPlayer_;
    TSoundTemplatesForEvents sounds_;
    TTemplateState state_;
    QUndoStack undo_;
    std::array<TfPlayListEditor*, kTemplateEvents> soundPanels_{};
    std::array<TfTabloTempl*, kBoardCount> boardPanels_{};
    std::array<TfInnerTabloTempl*, kBoardCount> innerPanels_{};
    QTabWidget* tcBoards_;
    QSpinBox *seMaxLangs_, *seLangPause_;
    bool filling_ = false;
};

// "Настройка шаблонов" opened over parent; true when the templates were saved.
bool RunTemplateConfig(QWidget* parent, TStartup& app, TReporter& reporter);

}  // namespace tablo
