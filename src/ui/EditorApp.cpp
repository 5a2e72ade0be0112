#include "ui/EditorApp.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QTranslator>
#include <clocale>
#include <iostream>
#include <memory>

#include "platform/Error.h"
#include "startup/ProgramFolder.h"
#include "startup/Startup.h"
#include "ui/EditorSettings.h"
#include "ui/QtReporter.h"
#include "ui/SimplePlayer.h"
#include "ui/Style.h"
#include "ui/dialogs/FontDialogs.h"
#include "ui/dialogs/ProjDialogs.h"
#include "ui/dialogs/ScriptDialogs.h"
#include "ui/documents/ScriptDocument.h"
#include "ui/windows/FrmMainProj.h"
#include "ui/windows/FrmTabMain.h"
#include "ui/windows/MainForm.h"

namespace tablo {

namespace {

const char* const kUsage =
    "Использование: tablo-editor [--program-dir ПАПКА] [--profile ФАЙЛ] [ПРОЕКТ.prj]\n"
    "               tablo-editor --font ШРИФТ.fnt\n"
    "               tablo-editor [--program-dir ПАПКА] [--profile ФАЙЛ] --script СЦЕНАРИЙ.prg\n"
    "               tablo-editor [--program-dir ПАПКА] [--profile ФАЙЛ] ФАЙЛ.prj|ФАЙЛ.bus|ФАЙЛ.prg|ФАЙЛ.fnt\n"
    "  ФАЙЛ                 открывается по типу: проект (.prj) в окне проекта, маршрут (.bus) в редакторе\n"
    "                       маршрута, сценарий (.prg) в редакторе сценариев, шрифт (.fnt) в редакторе шрифтов\n"
    "  --program-dir ПАПКА  папка программы (Tablo.ini, Travon.ini, Fonts); иначе текущая папка, а у\n"
    "                       установленной программы без Tablo.ini в текущей папке — ~/.local/share/tablo\n"
    "  --profile ФАЙЛ       описание оборудования вместо Tablo.ini папки программы\n"
    "  --font ШРИФТ.fnt     только редактор шрифтов, на этом файле\n"
    "  --script ФАЙЛ.prg    только редактор сценариев табло, на этом файле\n"
    "  --help               эта справка\n"
    "  --version            версия программы";

// The value of --name VALUE or --name=VALUE at args[i]; moves i past it. False when args[i] is not that
// option; error is set when its value is missing.
bool TakeValue(const QStringList& args, qsizetype& i, const QString& name, std::filesystem::path& value,
               std::string& error) {
    const QString& a = args[i];
    QString v;
    if (a == name) {
        if (i + 1 >= args.size()) {
            error = "не указано значение " + name.toStdString();
            return true;
        }
        v = args[++i];
    } else if (a.startsWith(name + "=")) {
        v = a.mid(name.size() + 1);
    } else {
        return false;
    }
    if (v.isEmpty()) error = "не указано значение " + name.toStdString();
    value = v.toStdString();
    return true;
}

}  // namespace

QString EditorVersion() { return QString::fromUtf8(ProgramVersion()); }

QString EditorTitle() {
    const QString version = EditorVersion();
    return version.isEmpty() ? QString("Редактор маршрутов") : QString("Редактор маршрутов v") + version;
}

TEditorOptions ParseEditorArgs(const QStringList& args) {
    TEditorOptions options;
    bool fileGiven = false;
    for (qsizetype i = 0; i < args.size() && options.error.empty(); ++i) {
        const QString& a = args[i];
        if (a == "--help" || a == "-h") {
            options.help = true;
        } else if (a == "--version") {
            options.version = true;
        } else if (TakeValue(args, i, "--program-dir", options.programDir, options.error) ||
                   TakeValue(args, i, "--profile", options.profileFile, options.error) ||
                   TakeValue(args, i, "--font", options.fontFile, options.error) ||
                   TakeValue(args, i, "--script", options.scriptFile, options.error)) {
        } else if (!a.startsWith("-") && !fileGiven) {
            // A file alone opens by its type, as a double click in a file manager passes it.
            fileGiven = true;
            const QString ext = QFileInfo(a).suffix().toLower();
            std::filesystem::path& target = ext == "fnt"   ? options.fontFile
                                            : ext == "prg" ? options.scriptFile
                                            : ext == "bus" ? options.routeFile
                                                           : options.project;
            if (!target.empty()) options.error = "файл задан дважды: " + a.toStdString();
            target = a.toStdString();
        } else {
            options.error = "неизвестный аргумент: " + a.toStdString();
        }
    }
    return options;
}

int RunEditor(int argc, char** argv) {
    // The command line first: help, version and wrong calls are answered without a display.
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    const TEditorOptions options = ParseEditorArgs(args);
    if (!options.error.empty()) {
        std::cerr << "tablo-editor: " << options.error << "\n" << kUsage << std::endl;
        return 2;
    }
    if (options.help) {
        std::cout << kUsage << std::endl;
        return 0;
    }
    if (options.version) {
        std::cout << "tablo-editor " << EditorVersion().toStdString() << std::endl;
        return 0;
    }
    std::error_code ec;
    if (!options.programDir.empty() && !std::filesystem::is_directory(options.programDir, ec)) {
        std::cerr << "tablo-editor: папка программы не найдена: " << options.programDir.string() << std::endl;
        return 2;
    }
    if (!options.profileFile.empty() && !std::filesystem::is_regular_file(options.profileFile, ec)) {
        std::cerr << "tablo-editor: файл описания оборудования не найден: " << options.profileFile.string()
                  << std::endl;
        return 2;
    }

    // Sounds are decoded by FFmpeg (MP3 and WAV without further packages); without a sound output they end
    // at once.
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    QApplication qapp(argc, argv);
    // Qt takes the user's locale; numbers of the system's files are written with "." whatever it is.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setOrganizationName("tablo");
    QApplication::setApplicationName("tablo-editor");
    QApplication::setApplicationVersion(EditorVersion());
    QApplication::setApplicationDisplayName(EditorTitle());

    // The standard dialogs and buttons ("Да", "Нет", "Отмена") speak Russian like the rest of the editor.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Russian), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    ApplyEditorStyle(qapp);
    TQtReporter reporter;
    if (!options.fontFile.empty()) {
        // The font editor alone, for people who only draw fonts: no program folder is needed.
        TFontDialogs fontDialogs;
        TMainForm editor(fontDialogs, reporter);
        reporter.SetParent(&editor);
        if (!editor.Open(std::filesystem::absolute(options.fontFile))) return 1;
        editor.show();
        return QApplication::exec();
    }
    std::unique_ptr<TStartup> app;
    try {
        TStartupOptions startup;
        const TProgramFolder folder = ChooseProgramFolder(
            options.programDir.empty() ? options.programDir : std::filesystem::absolute(options.programDir), true);
        startup.programDir = folder.dir;
        startup.programDirReason = folder.reason;
        if (!options.profileFile.empty()) startup.profileFile = std::filesystem::absolute(options.profileFile);
        app = std::make_unique<TStartup>(startup, reporter);
    } catch (const std::exception& e) {
        reporter.Error(e.what());
        return 1;
    }

    if (!options.scriptFile.empty()) {
        // The script editor alone, on the program folder's fonts and boards.
        TScriptDialogs scriptDialogs;
        TfrmTabMain editor(*app, scriptDialogs, reporter);
        reporter.SetParent(&editor);
        const std::filesystem::path file = std::filesystem::absolute(options.scriptFile);
        if (std::filesystem::exists(file) && !editor.Document().Load(file)) return 1;
        editor.show();
        return QApplication::exec();
    }
    TSimplePlayer player;  // the one player of the program
    TProjDialogs dialogs;
    dialogs.player = &player;
    if (!options.routeFile.empty()) {
        // The route editor alone, on the program folder's stops, settings and fonts.
        dialogs.EditRoute(nullptr, *app, reporter,
                          QString::fromStdString(std::filesystem::absolute(options.routeFile).string()));
        return 0;
    }
    TEditorSettings settings;
    TfrmMainProj window(*app, reporter, dialogs, settings);
    reporter.SetParent(&window);
    window.OnRestart = [&] {
        // The new work folder is stored: a new instance of this program on the same program folder (and
        // profile) starts with it, and this one ends.
        const QString program = QApplication::applicationFilePath();
        QStringList restartArgs = {"--program-dir", QString::fromStdString(app->ProgramDirNative().string())};
        if (!options.profileFile.empty())
            restartArgs << "--profile"
                        << QString::fromStdString(std::filesystem::absolute(options.profileFile).string());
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
