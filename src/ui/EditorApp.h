#pragma once
// The editor's application shell: the command line, start-up on the program folder, the look, the
// project window as the main window, and the restart on a new work folder.
#include <QString>
#include <QStringList>
#include <filesystem>
#include <string>

namespace tablo {

// The program's version ("" when the build has none).
QString EditorVersion();
// "Редактор маршрутов v" followed by the program's version.
QString EditorTitle();

struct TEditorOptions {
    std::filesystem::path programDir;   // empty: the current folder
    std::filesystem::path profileFile;  // empty: the program folder's Tablo.ini
    std::filesystem::path project;      // a project to open at start; empty: a new one
    std::filesystem::path fontFile;     // --font: the font editor alone on this file
    std::filesystem::path scriptFile;   // --script: the script editor alone on this file
    std::filesystem::path routeFile;    // a route (.bus): the route editor alone on this file
    bool help = false;
    bool version = false;
    std::string error;  // a wrong call, UTF-8
};
// tablo-editor [--program-dir DIR] [--profile FILE] [PROJECT.prj] [--font FILE.fnt] [--script FILE.prg] [--help]
// [--version] (also --opt=VALUE); args without the program name. A file given alone (as a file manager
// passes it) opens by its type: .fnt the font editor, .prg the script editor, .bus the route editor,
// anything else as a project.
TEditorOptions ParseEditorArgs(const QStringList& args);

// Runs the editor: the command line (help and version need no display), start-up, the project window,
// the message loop until it closes. Exit status.
int RunEditor(int argc, char** argv);

}  // namespace tablo
