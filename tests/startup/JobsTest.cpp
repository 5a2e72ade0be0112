// The front ends' jobs on a copy of the demo program folder: a compilation with its question, progress,
// remembered output folder and missing-files report, and the board templates applied to a list of
// route files with the ones that cannot be done skipped and listed.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "routedata/Project.h"
#include "routedata/Route.h"
#include "scripts/Generation.h"
#include "scripts/RouteScriptsJob.h"
#include "startup/Jobs.h"

namespace tablo {
namespace {

namespace fs = std::filesystem;

// Each test works on a fresh copy of the demo folder, so it may delete or damage files freely. The
// project is loaded from the copy's WorkDir.
class Jobs : public ::testing::Test {
protected:
    Jobs() {
        test::CopyTree(test::SourceDataDir() / "demo", program);
        app = std::make_unique<TStartup>(TStartupOptions{program, {}, false}, reporter);
        project.Load(work / "Demo.prj", app->Setup(), reporter);
        // Loading messages are dropped so that the tests count only what the jobs report.
        reporter.entries.clear();
    }
    std::vector<std::string> Texts(TBoxKind kind) const {
        std::vector<std::string> texts;
        for (const auto& e : reporter.entries)
            if (e.kind == kind) texts.push_back(e.text);
        return texts;
    }
    // Counts regular files at any depth. It proves that a refused compilation wrote nothing into
    // out.
    static size_t FileCount(const fs::path& folder) {
        size_t n = 0;
        for (const auto& e : fs::recursive_directory_iterator(folder)) n += e.is_regular_file();
        return n;
    }

    // Members are initialised in declaration order, so dir must come first for program, work and
    // out to be built from it.
    test::TempDir dir;
    fs::path program = dir / "demo";
    fs::path work = program / "WorkDir";
    fs::path out = dir / "out";
    TCollectingReporter reporter;
    std::unique_ptr<TStartup> app;
    TProject project;
};

TEST_F(Jobs, CompilationAsksBeforeUsingAFolderThatIsNotEmpty) {
    test::WriteFile(out / "keep.txt", "x");
    std::vector<std::string> questions;
    TCompileJob job = CompileJobFor(*app, reporter, project, out);
    job.rememberOutputFolder = true;
    job.ask = [&](const std::string& q) {
        questions.push_back(q);
        return false;
    };
    // The question is answered No, so the run is cancelled, nothing is written and OutDir is not
    // remembered, even with rememberOutputFolder set.
    EXPECT_TRUE(CompileProject(job).cancelled);
    EXPECT_EQ(questions, std::vector<std::string>{OutputFolderQuestion(out)});
    EXPECT_EQ(FileCount(out), 1u);
    EXPECT_NE(app->Setup().OutDir, StoredPath(out));

    // Answered Yes: the routes are counted through, the folder is remembered, nothing is missing.
    std::vector<TCompilerProgress> progress;
    job.ask = [](const std::string&) { return true; };
    job.onProgress = [&](const TCompilerProgress& p) { progress.push_back(p); };
    const TCompileResult result = CompileProject(job);
    EXPECT_FALSE(result.cancelled);
    EXPECT_TRUE(result.missingFiles.empty());
    EXPECT_TRUE(fs::is_directory(out / "001"));
    EXPECT_EQ(app->Setup().OutDir, StoredPath(out));
    ASSERT_FALSE(progress.empty());
    // The demo project has three routes, and the last progress report has every one of them done.
    EXPECT_EQ(progress.back().routesTotal, 3);
    EXPECT_EQ(progress.back().routesDone, 3);
    // The streamed message is only evaluated when the check fails, so the index 0 is only read
    // when there is at least one error.
    EXPECT_TRUE(Texts(TBoxKind::Error).empty()) << Texts(TBoxKind::Error)[0];
}

TEST_F(Jobs, CompilationWithoutAnAnswerAsksTheReporter) {
    test::WriteFile(out / "keep.txt", "x");
    // Without an ask callback, the question goes to the reporter as a Confirmation, and the
    // collecting reporter's answer cancels the run.
    EXPECT_TRUE(CompileProject(CompileJobFor(*app, reporter, project, out)).cancelled);
    EXPECT_EQ(Texts(TBoxKind::Confirmation), std::vector<std::string>{OutputFolderQuestion(out)});
    EXPECT_EQ(FileCount(out), 1u);
}

TEST_F(Jobs, CompilationReportsAndReturnsTheMissingSounds) {
    fs::remove(work / "Sounds" / "ru" / "akademiya_nauk.mp3");
    // The compilation still finishes. The missing sound is returned and also reported in a single
    // Error message.
    const TCompileResult result = CompileProject(CompileJobFor(*app, reporter, project, out));
    ASSERT_EQ(result.missingFiles.size(), 1u);
    EXPECT_EQ(ExtractFileName(result.missingFiles[0]), "akademiya_nauk.mp3");
    const auto errors = Texts(TBoxKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    // rfind from position 0 only matches at the start, so this is a prefix test.
    EXPECT_EQ(errors[0].rfind("Не найдены файлы:\r\n", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("akademiya_nauk.mp3\r\n"), std::string::npos) << errors[0];
}

TEST_F(Jobs, CompilationRefusesAnOutputThatIsAFile) {
    test::WriteFile(out, "x");
    try {
        // An output path that is a regular file is refused with a TError before any question is
        // asked. The file is left as it was.
        CompileProject(CompileJobFor(*app, reporter, project, out));
        FAIL() << "no error";
    } catch (const TError& e) {
        EXPECT_EQ(std::string(e.what()), "Папка вывода " + out.string() + " — это не папка");
    }
    EXPECT_TRUE(Texts(TBoxKind::Confirmation).empty());
    EXPECT_EQ(test::ReadFile(out), "x");
}

TEST_F(Jobs, AFailedCompilationIsNotRememberedAsTheOutputFolder) {
    // A file where the sound folder goes stops the compilation half-way.
    test::WriteFile(out / "Sounds", "x");
    const std::string before = app->Setup().OutDir;
    TCompileJob job = CompileJobFor(*app, reporter, project, out);
    job.rememberOutputFolder = true;
    job.ask = [](const std::string&) { return true; };
    try {
        CompileProject(job);
        FAIL() << "no error";
    } catch (const TError& e) {
        // The folder is named as this system writes paths.
        EXPECT_NE(std::string(e.what()).find("Не удалось создать папку " + (out / "Sounds").string()),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(app->Setup().OutDir, before);
}

// Route25 is saved with its stop scripts cleared, Route1 is replaced with cut-off XML, and
// Gone.bus does not exist. Only Route25 gets done. The other two are skipped in input order, each
// with a reason, and the damaged file is not rewritten.
TEST_F(Jobs, TemplatesSkipRoutesThatCannotBeDoneAndListThem) {
    // Route25 without scripts; Route1 damaged; a route file that is not there.
    TRoute route;
    ASSERT_EQ(route.Load(work / "Route25.bus", &app->Stops(), reporter), TRouteLoad::Ok);
    for (int p = 0; p < 2; ++p)
        for (int k = 0; k < route.StopCount(p); ++k) route.SetScript(p, k, "");
    route.Save(work / "Route25.bus");
    const std::string damaged = "<?xml version=\"1.0\"?><Route version=\"2\"><Passage";
    test::WriteFile(work / "Route1.bus", damaged);
    reporter.entries.clear();

    const std::vector<std::string> files = {StoredPath(work / "Route1.bus"), StoredPath(work / "Route25.bus"),
                                            StoredPath(work / "Gone.bus")};
    // Each progress call is recorded as route index, route count, stops done and stops total.
    std::vector<std::array<int, 4>> calls;
    TScriptGenerator generator(app->Profile(), app->Setup(), app->Fonts(), app->EffectSpeeds(), reporter);
    const TRouteScriptsResult result =
        GenerateRoutesScripts(generator, &app->Stops(), files, reporter, [&](int r, int routes, int done, int total) {
            calls.push_back({r, routes, done, total});
        });

    EXPECT_EQ(result.routesDone, 1);
    EXPECT_EQ(result.stopsDone, 24);  // twelve stops in each direction
    ASSERT_EQ(result.skipped.size(), 2u);
    EXPECT_EQ(result.skipped[0].path, files[0]);
    EXPECT_EQ(result.skipped[1].path, files[2]);
    EXPECT_FALSE(result.skipped[0].reason.empty());
    EXPECT_EQ(SkippedRoutesReport(result.skipped),
              "Сценарии табло не сформированы для маршрутов:\n" + files[0] + "\n" + files[2]);
    EXPECT_EQ(SkippedRoutesReport({}), "");
    EXPECT_EQ(test::ReadFile(work / "Route1.bus"), damaged);
    ASSERT_EQ(route.Load(work / "Route25.bus", &app->Stops(), reporter), TRouteLoad::Ok);
    for (int p = 0; p < 2; ++p)
        for (int k = 0; k < route.StopCount(p); ++k) EXPECT_FALSE(route.Stop(p, k).Script.empty()) << p << k;

    // Each route is announced before its stops; the stops of Route25 are counted up to all 24.
    ASSERT_FALSE(calls.empty());
    // Route 0 is announced with no stops counted. The last call announces route 2, the missing
    // file, and route 1 reaches 24 of 24 in between.
    EXPECT_EQ(calls.front(), (std::array<int, 4>{0, 3, 0, 0}));
    EXPECT_EQ(calls.back(), (std::array<int, 4>{2, 3, 0, 0}));
    EXPECT_NE(std::find(calls.begin(), calls.end(), std::array<int, 4>{1, 3, 24, 24}), calls.end());
}

}  // namespace
}  // namespace tablo
