/*
 * Shared set-up for the editor's tests. EnsureQtApp makes the single QApplication that every Qt
 * test needs. TFakeProjDialogs answers each dialog call from fields the test fills in beforehand,
 * and records prompts, texts and counts for the test to check afterwards. TEditorFixture first
 * makes sure the Qt application exists, then copies the demo data, runs start-up on the copy with
 * its collecting reporter, and opens the editor settings from a file in its own temporary folder.
 */
#include "QtSupport.h"

#include <QApplication>

#include "platform/Text.h"
#include "routedata/Route.h"
#include "startup/Startup.h"
#include "ui/EditorSettings.h"

namespace tablo::test {

void EnsureQtApp() {
    // Every fixture calls this, so the early return keeps the process to a single QApplication.
    if (QApplication::instance()) return;
    // Values already set in the environment win. Both variables are set before the QApplication is
    // built, because Qt reads them when it is constructed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");  // as the editor
    // These are static because QApplication keeps argc and argv and uses them for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit Qt's input devices (made by the first key or mouse event) would be torn
    // down after the globals they use.
    new QApplication(argc, argv);
}

TProjDialogs::TSaveAnswer TFakeProjDialogs::AskSaveChanges(QWidget*) {
    ++saveQuestions;
    return saveAnswer;
}

bool TFakeProjDialogs::Confirm(QWidget*, const QString& text, const QString& detail) {
    confirmations.push_back(text);
    confirmationDetails.push_back(detail);
    return confirmAnswer;
}

QString TFakeProjDialogs::SaveProjectFile(QWidget*, const QString&) {
    ++saveDialogs;
    return saveFile;
}

QString TFakeProjDialogs::ChooseFolder(QWidget*, const QString& prompt, const QString& start) {
    folderPrompts.push_back(prompt);
    folderStarts.push_back(start);
    return folder;
}

bool TFakeProjDialogs::EditMessages(QWidget*, TStartup&, TReporter&, std::vector<std::string>& messages) {
    // Replaces the caller's whole list with the prepared one and always reports the dialog as
    // accepted.
    messages = chosenMessages;
    return true;
}

bool TFakeProjDialogs::OpenDocument(const QString& file) {
    openedDocuments.push_back(file);
    return true;
}

std::shared_ptr<TBusStopDescription> TFakeProjDialogs::ChooseStop(QWidget*, TStartup&, TReporter&,
                                                                  const TBusStopDescription*) {
    // Each call takes the stop at the front of the queue, so successive calls get the prepared
    // stops in order; an empty queue returns nullptr, which is a cancel.
    if (chosenStops.empty()) return nullptr;
    auto stop = chosenStops.front();
    chosenStops.pop_front();
    return stop;
}

bool TFakeProjDialogs::RouteParameters(QWidget*, TStartup&, TRoute& route) {
    // The call is counted even when it ends up cancelled because no function is set.
    ++routeParamDialogs;
    if (!routeParams) return false;
    routeParams(route);
    return true;
}

std::optional<std::string> TFakeProjDialogs::EditScript(QWidget*, TStartup&, TReporter&, const std::string& text,
                                                        bool) {
    editedScripts.push_back(text);
    return scriptAnswer;
}

TEditorFixture::TEditorFixture() {
    EnsureQtApp();
    // The demo is copied into dir/demo first so that start-up reads and writes the copy and never
    // the sources' data folder.
    CopyTree(SourceDataDir() / "demo", program);
    TStartupOptions options;
    options.programDir = program;
    // reporter is declared before app, so it is built before the TStartup that takes it and
    // destroyed after it.
    app = std::make_unique<TStartup>(options, reporter);
    // The settings file sits in the temporary folder but outside the program folder.
    settings = std::make_unique<TEditorSettings>(Q(dir / "tablo-editor.ini"));
}

TEditorFixture::~TEditorFixture() = default;

std::vector<std::string> TEditorFixture::Texts(TBoxKind kind) const {
    std::vector<std::string> out;
    for (const auto& e : reporter.entries)
        if (e.kind == kind) out.push_back(e.text);
    return out;
}

std::filesystem::path TEditorFixture::MakeRoute(const std::string& number, const char* file) {
    TRoute route;
    route.SetNumber(number);
    route.SetName(Cp("Тестовый"));
    const std::filesystem::path path = work / file;
    route.Save(path);
    return path;
}

}  // namespace tablo::test
