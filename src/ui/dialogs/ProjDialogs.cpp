#include "ui/dialogs/ProjDialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#include "platform/Reporter.h"
#include "ui/QtReporter.h"
#include "ui/QtText.h"
#include "ui/SimplePlayer.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/FolderDialog.h"
#include "ui/dialogs/FontDialogs.h"
#include "ui/dialogs/MessageDbForm.h"
#include "ui/dialogs/ScriptDialogs.h"
#include "ui/dialogs/SoundFiles.h"
#include "ui/documents/ScriptDocument.h"
#include "ui/windows/BusStopsDB.h"
#include "ui/windows/FrmTabMain.h"
#include "ui/windows/MainForm.h"

namespace tablo {

std::unique_ptr<QMessageBox> SaveChangesBox(QWidget* parent) {
    auto box =
        std::make_unique<QMessageBox>(QMessageBox::Warning, FromUtf8(BoxTitle(TBoxKind::Warning)),
                                      "Изменения не сохранены! Вы хотите сохранить изменения перед продолжением?",
                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box->setInformativeText("«Да» — сохранить проект, «Нет» — продолжить без сохранения, «Отмена» — вернуться.");
    box->setDefaultButton(QMessageBox::Yes);
    box->setEscapeButton(QMessageBox::Cancel);
    return box;
}

TProjDialogs::TSaveAnswer TProjDialogs::AskSaveChanges(QWidget* parent) {
    switch (SaveChangesBox(parent)->exec()) {
        case QMessageBox::Yes: return TSaveAnswer::Yes;
        case QMessageBox::No: return TSaveAnswer::No;
        default: return TSaveAnswer::Cancel;
    }
}

bool TProjDialogs::Confirm(QWidget* parent, const QString& text, const QString& detail) {
    return AskYesNo(parent, text, detail);
}

QString TProjDialogs::OpenProjectFile(QWidget* parent, const QString& startDir) {
    return QFileDialog::getOpenFileName(parent, "Открыть проект", startDir, "Файлы проектов (*.prj)");
}

QString TProjDialogs::SaveProjectFile(QWidget* parent, const QString& startDir) {
    QFileDialog dialog(parent, "Сохранить проект как", startDir, "Файлы проектов (*.prj)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("prj");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

QStringList TProjDialogs::RouteFiles(QWidget* parent, const QString& startDir) {
    return QFileDialog::getOpenFileNames(parent, "Добавить маршрут", startDir, "Файлы маршрутов (*.bus)");
}

void TProjDialogs::StopsDatabase(QWidget* parent, TStartup& app, TReporter& reporter) {
    RunStopsDatabase(parent, app, *this, reporter);
}

QString TProjDialogs::ChooseFolder(QWidget* parent, const QString& prompt, const QString& startDir) {
    TFolderDialog dialog("Выбор папки", prompt, startDir, parent);
    return dialog.exec() == QDialog::Accepted ? dialog.Folder() : QString();
}

bool TProjDialogs::EditMessages(QWidget* parent, const TMessageDB& db, std::vector<std::string>& messages) {
    TMessageDbForm dialog(db, messages, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    messages = dialog.Chosen();
    return true;
}

void TProjDialogs::ShowAbout(QWidget* parent) {
    TAboutDialog dialog(parent);
    dialog.exec();
}

QString TProjDialogs::OpenFontFile(QWidget* parent, const QString& startDir) {
    return QFileDialog::getOpenFileName(parent, "Редактор шрифтов", startDir, "Шрифты табло (*.fnt);;Все файлы (*)");
}

bool TProjDialogs::RunFontEditor(QWidget* parent, const QString& file, TReporter& reporter) {
    return RunFontEditorOn(parent, file, reporter);
}

std::optional<std::array<std::string, 3>> TProjDialogs::ServiceSounds(QWidget* parent,
                                                                      const std::array<std::string, 3>& sounds,
                                                                      const TSetup& setup) {
    TSimplePlayer local;
    TfrmSoundFiles dialog(sounds, setup, player ? player : &local, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Sounds();
}

QString TProjDialogs::OpenScriptFile(QWidget* parent, const QString& startDir) {
    return QFileDialog::getOpenFileName(parent, "Открыть программу", startDir, "Сценарии табло (*.prg);;Все файлы (*)");
}

void TProjDialogs::RunScriptEditor(QWidget* parent, TStartup& app, const QString& file, TReporter& reporter) {
    TScriptDialogs dialogs;
    TfrmTabMain editor(app, dialogs, reporter, false, parent);
    if (QFileInfo::exists(file) && !editor.Document().Load(PathOf(file))) return;
    editor.exec();
}

bool TProjDialogs::OpenDocument(const QString& file) { return QDesktopServices::openUrl(QUrl::fromLocalFile(file)); }

}  // namespace tablo
