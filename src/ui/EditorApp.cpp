#include "ui/EditorApp.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTranslator>
#include <clocale>
#include <iostream>
#include <memory>

#include "platform/Error.h"
#include "startup/Startup.h"
#include "ui/FrmMainProj.h"
#include "ui/QtReporter.h"
#include "ui/Style.h"

#ifndef TABLO_VERSION
#define TABLO_VERSION ""
#endif

namespace tablo {

namespace {
const char* const kUsage = "Использование: tablo-editor [--program-dir DIR] [ПРОЕКТ.prj]";
}

QString EditorTitle() {
    const QString version = QStringLiteral(TABLO_VERSION);
    return version.isEmpty() ? QString("Редактор маршрутов") : QString("Редактор маршрутов v") + version;
}

TEditorOptions ParseEditorArgs(const QStringList& args) {
    TEditorOptions options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--help" || a == "-h") {
            options.help = true;
        } else if (a == "--program-dir") {
            if (i + 1 >= args.size() || args[i + 1].isEmpty()) {
                options.error = "не указана папка программы (--program-dir DIR)";
                return options;
            }
            options.programDir = args[++i].toStdString();
        } else if (a.startsWith("--program-dir=")) {
            options.programDir = a.mid(14).toStdString();
            if (options.programDir.empty()) options.error = "не указана папка программы (--program-dir DIR)";
        } else if (!a.startsWith("-") && options.project.empty()) {
            options.project = a.toStdString();
        } else {
            options.error = "неизвестный аргумент: " + a.toStdString();
            return options;
        }
    }
    return options;
}

int RunEditor(int argc, char** argv) {
    QApplication qapp(argc, argv);
    // Qt takes the user's locale; numbers of the system's files are written with "." whatever it is.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("tablo-editor");
    QApplication::setApplicationDisplayName(EditorTitle());

    QStringList args = QApplication::arguments();
    args.removeFirst();
    const TEditorOptions options = ParseEditorArgs(args);
    if (options.help) {
        std::cout << kUsage << std::endl;
        return 0;
    }
    if (!options.error.empty()) {
        std::cerr << "tablo-editor: " << options.error << "\n" << kUsage << std::endl;
        return 2;
    }
    std::error_code ec;
    if (!options.programDir.empty() && !std::filesystem::is_directory(options.programDir, ec)) {
        std::cerr << "tablo-editor: папка программы не найдена: " << options.programDir.string() << std::endl;
        return 2;
    }

    // The standard dialogs and buttons ("Да", "Нет", "Отмена") speak Russian like the rest of the editor.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Russian), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    ApplyEditorStyle(qapp);
    TQtReporter reporter;
    std::unique_ptr<TStartup> app;
    try {
        TStartupOptions startup;
        startup.programDir = options.programDir.empty() ? std::filesystem::current_path()
                                                        : std::filesystem::absolute(options.programDir);
        app = std::make_unique<TStartup>(startup, reporter);
    } catch (const std::exception& e) {
        reporter.Error(e.what());
        return 1;
    }

    TProjDialogs dialogs;
    TfrmMainProj window(*app, reporter, dialogs);
    reporter.SetParent(&window);
    window.OnRestart = [&] {
        // The new work folder is stored: a new instance of this program on the same program folder
        // starts with it, and this one ends.
        const QString program = QApplication::applicationFilePath();
        const QStringList restartArgs = {"--program-dir", QString::fromStdString(app->ProgramDirNative().string())};
        if (!QProcess::startDetached(program, restartArgs))
            reporter.Error("Не удалось перезапустить программу: " + program.toStdString() +
                           ". Запустите её снова, она откроется с новой рабочей папкой.");
        window.close();
    };
    window.show();
    if (!options.project.empty()) window.OpenProject(std::filesystem::absolute(options.project));
    return QApplication::exec();
}

}  // namespace tablo
