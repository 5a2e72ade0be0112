#pragma once
// The project window's commands in one place: captions, names (a command's objectName is its name, so
// tests and people find it), icons, shortcuts and tooltips that name the shortcut.
#include <QKeySequence>
#include <QString>

class QAction;
class QObject;
class QWidget;

namespace tablo {

struct TProjectActions {
    QAction *actFileNew, *actFileOpen, *actFileSave, *actFileSaveAs, *actCompile, *actVerifyDisk, *actExit;
    QAction *actUndo, *actRedo;
    QAction *actNewBus, *actAddBus, *actImportGtfs, *actAddGroup, *actRename, *actDelete, *actEditBus, *actMessages,
        *actBusFormScripts;
    QAction *actWorkDir, *actBusStopsDB, *actBrightness, *actCalendar, *actTemplateConfig, *actVideoDir, *actImagesDir,
        *actFontEditor, *actStopScript, *actOpenScript, *actSoundFiles;
    QAction *actGuide, *actAbout;
};

// Creates the actions, owned by owner.
TProjectActions CreateProjectActions(QObject* owner);

// A command named name (its objectName) with its caption, icon (a name of the editor's set, or none),
// shortcut and a tooltip that names the shortcut, owned by owner.
QAction* MakeAction(QObject* owner, const char* name, const QString& caption, const char* icon = nullptr,
                    const QKeySequence& key = {});

// MakeAction for a window that is its owner: the command is added to the window, so that its shortcut works
// anywhere in it.
QAction* AddWindowAction(QWidget* window, const char* name, const QString& caption, const char* icon = nullptr,
                         const QKeySequence& key = {});

// Enables or disables a command; a disabled one says why in its tooltip, an enabled one shows its
// caption and shortcut.
void EnableAction(QAction* action, bool enabled, const QString& whyNot = {});

}  // namespace tablo
