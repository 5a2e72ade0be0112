// The editor's command line: options, wrong calls, and help and version answered without a display.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "QtSupport.h"
#include "ui/EditorApp.h"

namespace tablo {
namespace {

namespace fs = std::filesystem;

// Both "--opt value" and "--opt=value" are accepted. A missing value, an empty value after "=", an
// unknown option or a second positional file each set a non-empty error.
TEST(EditorArgs, OptionsAndWrongCalls) {
    EXPECT_EQ(ParseEditorArgs({"--program-dir", "/x/y"}).programDir, fs::path("/x/y"));
    EXPECT_EQ(ParseEditorArgs({"--program-dir=/x"}).programDir, fs::path("/x"));
    EXPECT_EQ(ParseEditorArgs({"--profile", "/p/Tablo.ini"}).profileFile, fs::path("/p/Tablo.ini"));
    EXPECT_EQ(ParseEditorArgs({"--profile=b.ini"}).profileFile, fs::path("b.ini"));
    EXPECT_TRUE(ParseEditorArgs({}).programDir.empty());
    EXPECT_TRUE(ParseEditorArgs({}).error.empty());
    for (const QStringList& wrong : {QStringList{"--program-dir"}, QStringList{"--profile"}, QStringList{"--profile="},
                                     QStringList{"--bogus"}, QStringList{"a.prj", "b.prj"}})
        EXPECT_FALSE(ParseEditorArgs(wrong).error.empty()) << wrong.join(' ').toStdString();
    EXPECT_TRUE(ParseEditorArgs({"--help"}).help);
    EXPECT_TRUE(ParseEditorArgs({"--version"}).version);
    // Positional and named arguments may be interleaved: here the project sits between the two
    // options, and both are taken.
    const TEditorOptions all = ParseEditorArgs({"--program-dir", "/x", "a.prj", "--profile", "d.ini"});
    EXPECT_EQ(all.project, fs::path("a.prj"));
    EXPECT_EQ(all.profileFile, fs::path("d.ini"));
    EXPECT_TRUE(all.error.empty());
}

// A file manager passes the file alone: it opens in the editor of its type.
TEST(EditorArgs, AFileAloneOpensByItsType) {
    // Each case pairs a file with a pointer to the TEditorOptions member it should fill, so one
    // loop checks all four kinds. The upper-case ".BUS" and ".PRJ" show the extension matches
    // regardless of case.
    const struct {
        QString file;
        fs::path TEditorOptions::*field;
    } cases[] = {{"/d/Demo.prj", &TEditorOptions::project},     {"/d/Route1.bus", &TEditorOptions::routeFile},
                 {"/d/stop.prg", &TEditorOptions::scriptFile},  {"/d/8x8.fnt", &TEditorOptions::fontFile},
                 {"/d/ROUTE2.BUS", &TEditorOptions::routeFile}, {"/d/Old.PRJ", &TEditorOptions::project}};
    for (const auto& c : cases) {
        const TEditorOptions o = ParseEditorArgs({c.file});
        EXPECT_TRUE(o.error.empty()) << c.file.toStdString();
        EXPECT_EQ(o.*c.field, fs::path(c.file.toStdString()));
        // Counts the filled path fields: a lone file must set exactly one of them and leave the
        // other three empty.
        const int given = !o.project.empty() + !o.routeFile.empty() + !o.scriptFile.empty() + !o.fontFile.empty();
        EXPECT_EQ(given, 1) << c.file.toStdString();
    }
    // After "--font a.fnt", the extra "b.fnt" is one file too many and is reported as an error.
    EXPECT_FALSE(ParseEditorArgs({"--font", "a.fnt", "b.fnt"}).error.empty());
}

// tablo-editor itself, in an environment without any display and without a platform chosen.
TEST(EditorArgs, HelpVersionAndWrongCallsNeedNoDisplay) {
    // Each case runs the built binary and checks its exit code and a piece of its output. A wrong
    // call exits with 2; help and version exit with 0.
    const struct {
        QStringList args;
        int status;
        const char* output;
    } cases[] = {
        {{"--help"}, 0, "Использование: tablo-editor"},
        {{"--version"}, 0, "tablo-editor " TABLO_TEST_VERSION},
        {{"--bogus"}, 2, "неизвестный аргумент: --bogus"},
        {{"--profile", "/none/Tablo.ini"}, 2, "файл описания оборудования не найден"},
    };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With the display variables and the platform choice removed, help, version and argument
    // errors must be answered before any GUI platform is needed.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(TABLO_BINARY_DIR "/bin/tablo-editor", c.args);
        // Waits up to thirty seconds. A hang fails this assertion, and a crash fails the
        // NormalExit check.
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.status);
        // Standard output and standard error are searched together, so the test does not fix which
        // stream each message goes to.
        const QString output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        EXPECT_NE(output.indexOf(QString::fromUtf8(c.output)), -1) << output.toStdString();
    }
}

}  // namespace
}  // namespace tablo
