/*
 * Supplies the real dialogs behind TScriptDialogs' virtual methods. Each parameter dialog is built
 * from the current value and run modally, and its edited value comes back only when it is
 * accepted, so std::nullopt tells the caller to keep what it had. File choices use Qt file dialogs
 * with the .prg filter. The question boxes and the font editor are handed on to shared helpers.
 */
#include "ui/dialogs/ScriptDialogs.h"

#include <QFileDialog>

#include "ui/QtReporter.h"
#include "ui/QtText.h"
#include "ui/dialogs/Config.h"
#include "ui/dialogs/FontDialogs.h"
#include "ui/dialogs/Scrolling.h"
#include "ui/windows/MainForm.h"

namespace tablo {

namespace {
// In Qt's filter syntax the entries are separated by ";;" and the first one is preselected.
const char* const kFilter = "Сценарии табло (*.prg);;Все файлы (*)";
}

TSaveChoice TScriptDialogs::AskSave(QWidget* parent) { return AskSaveForm(parent, "Редактор сценариев"); }

bool TScriptDialogs::Confirm(QWidget* parent, const QString& text, const QString& detail) {
    return AskYesNo(parent, text, detail);
}

QString TScriptDialogs::OpenProgram(QWidget* parent, const QString& startDir) {
    return QFileDialog::getOpenFileName(parent, "Открыть программу", startDir, kFilter);
}

QString TScriptDialogs::SaveProgram(QWidget* parent, const QString& startDir) {
    QFileDialog dialog(parent, "Сохранить программу", startDir, kFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Because the dialog is in save mode, a name typed without an extension gets ".prg" appended.
    dialog.setDefaultSuffix("prg");
    // Cancelling, or accepting with no file, gives an empty string, which is the same answer a
    // cancelled open dialog gives.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

std::optional<TBlockParams> TScriptDialogs::BlockParams(QWidget* parent, const TBlockParams& params) {
    TfrmBlockParams dialog(params, parent);
    // A rejected dialog discards its edits, and the caller's params stay as they were.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Params();
}

std::optional<TScrolling> TScriptDialogs::Scrolling(QWidget* parent, const TScrolling& scrolling,
                                                    const TFontsLib& fonts, int boardRows) {
    TfrmScrolling dialog(scrolling, fonts, boardRows, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Scrolling();
}

std::optional<TEffectSpeeds> TScriptDialogs::EffectSpeeds(QWidget* parent, const TEffectSpeeds& speeds) {
    TfrmConfig dialog(speeds, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Speeds();
}

bool TScriptDialogs::RunFontEditor(QWidget* parent, const QString& file, TReporter& reporter) {
    return RunFontEditorOn(parent, file, reporter);
}

}  // namespace tablo
