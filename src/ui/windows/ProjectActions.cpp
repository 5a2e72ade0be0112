/*
 * Builds and tunes the project window's QAction commands. MakeAction creates each command with its
 * objectName, icon, shortcut and a tooltip from ShortcutTip. AddWindowAction also adds it to a
 * window, and CreateProjectActions fills TProjectActions through a small lambda. EnableAction
 * later switches a command and rewrites its tooltip. The tooltip is worked out once, when the
 * command is made, so code that later changes a command's hint or shortcuts must set the tooltip
 * again, as actCompile and actRedo do below.
 */
#include "ui/windows/ProjectActions.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

#include "ui/Icons.h"

namespace tablo {

namespace {

// The tooltip of an enabled command: its caption (or hint) and its shortcut.
QString ShortcutTip(const QAction* action) {
    // The dynamic "hint" property, when set, wins over the caption. This lets a tooltip be longer
    // than the menu text, as for actCompile.
    QString tip = action->property("hint").toString();
    if (tip.isEmpty()) tip = action->text();
    // Dots are dropped so that "Сохранить проект как..." becomes "Сохранить проект как
    // (Ctrl+Shift+S)".
    tip.remove("...");
    // shortcut() is only the primary key sequence, so a command with several shortcuts names just
    // the first one.
    const QKeySequence key = action->shortcut();
    return key.isEmpty() ? tip : tip + " (" + key.toString(QKeySequence::NativeText) + ")";
}

}  // namespace

void EnableAction(QAction* action, bool enabled, const QString& whyNot) {
    action->setEnabled(enabled);
    // The reason is added only while the command is disabled and a reason is given. Because the
    // tooltip is rebuilt on every call, enabling the command again drops the old reason.
    action->setToolTip(enabled || whyNot.isEmpty() ? ShortcutTip(action) : ShortcutTip(action) + " — " + whyNot);
}

QAction* MakeAction(QObject* owner, const char* name, const QString& caption, const char* icon,
                    const QKeySequence& key) {
    // A null icon name gives an empty QIcon rather than a lookup in the editor's set.
    auto* action = new QAction(icon ? EditorIcon(icon) : QIcon(), caption, owner);
    action->setObjectName(name);
    action->setShortcut(key);
    // The tooltip is set after the shortcut so that it can name it.
    action->setToolTip(ShortcutTip(action));
    return action;
}

QAction* AddWindowAction(QWidget* window, const char* name, const QString& caption, const char* icon,
                         const QKeySequence& key) {
    QAction* action = MakeAction(window, name, caption, icon, key);
    // Qt runs a QAction's shortcut only once the action is added to a widget; adding it to the
    // window makes it work from any child.
    window->addAction(action);
    return action;
}

TProjectActions CreateProjectActions(QObject* owner) {
    // Value-initialised, so every pointer starts null before the calls below fill it.
    TProjectActions a{};
    auto make = [owner](QAction*& action, const char* name, const QString& caption, const char* icon = nullptr,
                        const QKeySequence& key = {}) { action = MakeAction(owner, name, caption, icon, key); };
    make(a.actFileNew, "actFileNew", "Новый проект", "document-new", QKeySequence("Ctrl+N"));
    make(a.actFileOpen, "actFileOpen", "Открыть проект", "document-open", QKeySequence("Ctrl+O"));
    make(a.actFileSave, "actFileSave", "Сохранить проект", "document-save", QKeySequence("Ctrl+S"));
    make(a.actFileSaveAs, "actFileSaveAs", "Сохранить проект как...", "document-save-as", QKeySequence("Ctrl+Shift+S"));
    make(a.actCompile, "actCompile", "Подготовить файлы для записи", "media-removable", QKeySequence("F9"));
    // The hint is set after make(), so the tooltip that make() built from the caption is rebuilt
    // two lines down.
    a.actCompile->setProperty("hint", "Подготовить файлы для записи на флэш-диск");
    a.actCompile->setStatusTip("Подготовить файлы для записи на флэш-диск");
    a.actCompile->setToolTip(ShortcutTip(a.actCompile));
    make(a.actVerifyDisk, "actVerifyDisk", "Проверить флэш-диск", "drive-removable-media", QKeySequence("Shift+F9"));
    a.actVerifyDisk->setStatusTip("Проверить подготовленные файлы так, как их прочтёт контроллер");
    make(a.actExit, "actExit", "Выход", "application-exit", QKeySequence("Ctrl+Q"));
    // QKeySequence::Undo is the platform's standard undo key.
    make(a.actUndo, "actUndo", "Отменить", "edit-undo", QKeySequence::Undo);
    make(a.actRedo, "actRedo", "Повторить", "edit-redo", QKeySequence("Ctrl+Y"));
    // setShortcuts replaces the single Ctrl+Y given to make(). The first entry stays primary and
    // is the one the tooltip names, hence the recomputation on the next line.
    a.actRedo->setShortcuts({QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")});
    a.actRedo->setToolTip(ShortcutTip(a.actRedo));
    make(a.actNewBus, "actNewBus", "Новый маршрут", "list-add");
    make(a.actAddBus, "actAddBus", "Добавить маршрут", "insert-object", QKeySequence("Ctrl+R"));
    make(a.actImportGtfs, "actImportGtfs", "Импорт GTFS...", "document-open");
    a.actImportGtfs->setStatusTip("Остановки и маршруты из открытых данных города (GTFS)");
    make(a.actAddGroup, "actAddGroup", "Добавить группу", "folder-new", QKeySequence("Ctrl+G"));
    make(a.actRename, "actRename", "Переименовать группу", nullptr, QKeySequence("F2"));
    make(a.actDelete, "actDelete", "Удалить", "edit-delete", QKeySequence::Delete);
    make(a.actEditBus, "actEditBus", "Редактировать маршрут", "accessories-text-editor");
    make(a.actMessages, "actMessages", "Текстовые сообщения", "mail-message-new");
    make(a.actBusFormScripts, "actBusFormScripts", "Применить шаблоны табло", "x-office-document-template");
    make(a.actWorkDir, "actWorkDir", "Выбрать рабочую папку", "folder-open");
    make(a.actBusStopsDB, "actBusStopsDB", "База данных остановок", "x-office-address-book");
    make(a.actBrightness, "actBrightness", "Настройка яркости", "preferences-desktop-display");
    make(a.actCalendar, "actCalendar", "Настройка расписания", "x-office-calendar");
    make(a.actTemplateConfig, "actTemplateConfig", "Настройка шаблонов", "x-office-document-template");
    make(a.actVideoDir, "actVideoDir", "Выбрать папку с видеофайлами", "folder-videos");
    make(a.actImagesDir, "actImagesDir", "Выбрать папку со слайдами", "folder-pictures");
    make(a.actFontEditor, "actFontEditor", "Редактор шрифтов", "preferences-desktop-font");
    make(a.actStopScript, "actStopScript", "Сценарий СТОП", "x-office-document-template");
    make(a.actOpenScript, "actOpenScript", "Открыть программу табло...", "document-open");
    make(a.actSoundFiles, "actSoundFiles", "Служебные звуковые файлы", "audio-speakers");
    make(a.actGuide, "actGuide", "Руководство пользователя", "help-contents", QKeySequence::HelpContents);
    make(a.actAbout, "actAbout", "О программе", "help-about");
    return a;
}

}  // namespace tablo
