#pragma once
// The editor's application shell: the command line, start-up on the program folder, the look, the
// project window as the main window, and the restart on a new work folder.
#include <QString>
#include <QStringList>
#include <filesystem>
#include <string>

namespace tablo {

// "Редактор маршрутов v" followed by the program's version.
QString EditorTitle();

struct TEditorOptions {
    std::filesystem::path programDir;  // empty: the current folder
    std::filesystem::path project;     // a project to open at start; empty: a new one
    bool help = false;
    std::string error;  // a wrong call, UTF-8
};
// tablo-editor [--program-dir DIR] [PROJECT.prj] (also --program-dir=DIR); args without the program
// name.
TEditorOptions ParseEditorArgs(const QStringList& args);

// Runs the editor: start-up, the project window, the message loop until it closes. Exit status.
int RunEditor(int argc, char** argv);

}  // namespace tablo
