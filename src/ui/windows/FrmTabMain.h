#pragma once
// The board script editor (TfrmTabMain, "Редактор сценариев светодиодных маршрутных указателей"): one
// script as a tree of events, boards, program blocks and texts; the selected element's text typed onto an
// LED picture of its board; effect, output lines, speed and pause; the fonts; and the board playing the
// selected element. Every edit is an undo step of the script document. It is modal: opened on a script
// by its caller (EditScriptText), on "stop.prg", or on a stand-alone ".prg".
#include <QDialog>
#include <filesystem>
#include <optional>
#include <string>

#include "scripts/ScriptEditing.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTreeView;

namespace tablo {

class TReporter;
class TScriptDialogs;
class TScriptDocument;
class TScriptTreeModel;
class TStartup;
class TVisEdit;
class TVisStringView;

struct TScriptActions {
    QAction *actAddBlock, *actAddText, *actScrolling, *actBlockParams, *actDelete, *actCopyElement, *actPasteElement;
    QAction *actOpen, *actSave, *actSettings, *actMinimize, *actExit, *actUndo, *actRedo;
    QAction *actPreviewStart, *actPreviewStop;
};

class TfrmTabMain : public QDialog {
    Q_OBJECT
public:
    // app, dialogs and reporter outlive the window; additionalScript: the default tree has the single
    // event "Дополнительный сценарий".
    TfrmTabMain(TStartup& app, TScriptDialogs& dialogs, TReporter& reporter, bool additionalScript = false,
                QWidget* parent = nullptr);
    ~TfrmTabMain() override;

    TScriptDocument& Document() { return *doc_; }
    TScriptTreeModel& Model() { return *model_; }
    QTreeView* Tree() const { return tvScript_; }
    TVisEdit* TextField() const { return edText_; }
    TVisStringView* Preview() const { return pbPreview_; }
    const TScriptActions& Actions() const { return actions_; }
    TScriptEditDefaults& Defaults() { return defaults_; }

    // Selects an element as a click in the tree does.
    void Select(TStrNode* node);
    // Saves to the document's file or asks for one; false when cancelled or failed (reported).
    bool SaveProgram();
    // Starts the preview of the selected element; false (said in the status line) when it cannot play.
    bool StartPreview();
    void StopPreview();
    // The line under the preview (what the preview says).
    QString PreviewNote() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void CreateActions();
    void UpdateControls();
    void UpdateActions();
    void UpdateTitle();
    void FillFonts();
    void RestoreExpansion();
    bool CanClose();
    TStrNode* Selected() const;
    // Lines of the board the selection is in (2 outside a board), its text width and whether it is a
    // colour board.
    int BoardLines() const;
    int BoardColumns() const;
    bool ColourBoard() const;
    void EditText();
    void SetEffect(int listIndex);
    void SetSpeed(int index);
    void SetOutput(int choice);
    void SetPause();
    void AddBlock();
    void AddText();
    void DeleteSelected();
    void CopyElement();
    void PasteElement();
    void BlockParams();
    void Scrolling();
    void OpenProgram();
    void Settings();
    void FontEditor();
    void Spread(bool centre);

    TStartup& app_;
    TScriptDialogs& dialogs_;
    TReporter& reporter_;
    TScriptDocument* doc_;
    TScriptTreeModel* model_;
    TScriptActions actions_{};
    TScriptEditDefaults defaults_;
    QTreeView* tvScript_;
    QLabel* lbCaption_;
    QLabel* lbTextLabel_;
    TVisEdit* edText_;
    QComboBox* cbEffect_;
    QComboBox* cbOutput_;
    QComboBox* cbSpeed_;
    QGroupBox* gbPause_;
    QSpinBox* seSec_;
    QSpinBox* seHund_;
    QListWidget* lbFonts_;
    QPushButton* btnFirstLine_;
    QPushButton* btnSecondLine_;
    TVisStringView* pbPreview_;
    QLabel* lbPreviewNote_;
    bool updating_ = false;  // controls being filled from the selection: no edit
    bool closing_ = false;
};

// Opens the script editor modally on a script text (the route editor and the template dialogs use it);
// the new text when the user closed it with OK, nothing when cancelled.
std::optional<std::string> EditScriptText(QWidget* parent, TStartup& app, TScriptDialogs& dialogs, TReporter& reporter,
                                          const std::string& scriptText, bool additionalScript = false);

}  // namespace tablo
