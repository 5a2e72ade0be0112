// The messages window (a message added and ticked reaches the compiled Messages.txt; a cancelled window
// changes nothing) and the video playlist window (edited, undone, saved to and opened from a .pls file,
// played only inside the video and slide folders).
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "QtSupport.h"
#include "core/Setup.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "routedata/MessageDB.h"
#include "routedata/Project.h"
#include "startup/Jobs.h"
#include "startup/Startup.h"
#include "ui/QtText.h"
#include "ui/dialogs/MessageDbForm.h"
#include "ui/dialogs/VideoPlayList.h"

namespace tablo {
namespace {

namespace fs = std::filesystem;
using test::Q;

// The demo with the interior display on, started anew.
void WithDisplay(test::TEditorFixture& f) {
    std::string ini = test::ReadFile(f.program / "Tablo.ini");
    // The flag is switched by editing the ini text in place. The 12 characters replaced are
    // exactly "UseDisplay=0".
    const size_t at = ini.find("UseDisplay=0");
    ASSERT_NE(at, std::string::npos);
    ini.replace(at, 12, "UseDisplay=1");
    test::WriteFile(f.program / "Tablo.ini", ini);
    TStartupOptions options;
    options.programDir = f.program;
    // A new TStartup replaces the fixture's app, so the edited ini is read again; the old app with
    // the display off is dropped.
    f.app = std::make_unique<TStartup>(options, f.reporter);
    ASSERT_TRUE(f.app->Profile().UseDisplay);
}

// A UTF-16LE file (with or without its byte-order mark) as text.
QString Utf16File(const fs::path& path) {
    std::string bytes = test::ReadFile(path);
    // A leading two-byte mark is dropped when present. The rest is read as 16-bit units, and a
    // trailing odd byte is lost to the division by two.
    if (bytes.size() >= 2 && bytes.compare(0, 2, "\xFF\xFE") == 0) bytes.erase(0, 2);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data()),
                              static_cast<qsizetype>(bytes.size() / 2));
}

// Typed key by key (QTest's key clicks take Latin letters only).
void Type(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        // Each character goes as a bare KeyPress carrying only its text, so a line edit inserts it
        // whatever the script.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

TEST(MessagesWindow, AddedAndTickedMessageReachesTheCompiledMessages) {
    test::TEditorFixture f;
    WithDisplay(f);
    TMessageDB& db = f.app->Messages();
    const int count = db.Count();
    ASSERT_GE(count, 1);
    {  // Deleted but cancelled: neither the database nor messages.db changes.
        // The form starts with no chosen messages.
        TMessageDbForm form(db, {});
        form.findChild<QListWidget*>("lbMessages")->setCurrentRow(0);
        form.findChild<QPushButton*>("btnDelete")->click();
        // Deleting changes only the form's own copy of the entries. reject then discards it, so
        // the database keeps its count.
        EXPECT_EQ(form.Entries().size(), static_cast<size_t>(count - 1));
        form.reject();
    }
    EXPECT_EQ(db.Count(), count);

    // The first message starts chosen, identified by its TextForm.
    TMessageDbForm form(db, {db.At(0).TextForm()});
    auto* list = form.findChild<QListWidget*>("lbMessages");
    auto* text = form.findChild<QLineEdit*>("edText");
    // The text field is expected to be disabled while the form has just opened.
    EXPECT_FALSE(text->isEnabled());
    form.findChild<QPushButton*>("btnAdd")->click();
    ASSERT_EQ(list->count(), count + 1);
    // Add appends a row at the end and makes it current, which enables the text field.
    EXPECT_EQ(list->currentRow(), count);
    EXPECT_TRUE(text->isEnabled());
    Type(text, "Проезд по карте");
    EXPECT_EQ(list->item(count)->text(), "Проезд по карте");
    list->item(count)->setCheckState(Qt::Checked);
    list->item(0)->setCheckState(Qt::Unchecked);
    // Added, typed (one step however many keys), ticked, unticked.
    EXPECT_EQ(form.Undo().count(), 4);
    // The first two undos take back the untick and the tick; the third clears the typed text in
    // one step.
    form.Undo().undo();
    form.Undo().undo();
    EXPECT_EQ(list->item(count)->checkState(), Qt::Unchecked);
    form.Undo().undo();
    EXPECT_EQ(list->item(count)->text(), "");
    // Three redos restore the typed text and both tick changes.
    form.Undo().redo();
    form.Undo().redo();
    form.Undo().redo();
    // The added element is rebuilt with the guid the form gave it, so its TextForm can be
    // compared. Only it is chosen, since row 0 was unticked.
    const TMessageElement added(Cp("Проезд по карте"), form.Entries().back().guid);
    ASSERT_EQ(form.Chosen(), std::vector<std::string>{added.TextForm()});

    // SaveMessages writes messages.db to the work folder and also updates db in memory; both are
    // checked below.
    ASSERT_TRUE(form.SaveMessages(*f.app, f.reporter));
    TMessageDB reloaded;
    ASSERT_TRUE(reloaded.Load(JoinPath(f.app->Setup().WorkDir, "messages.db"), f.reporter));
    ASSERT_EQ(reloaded.Count(), count + 1);
    EXPECT_EQ(reloaded.At(count).TextForm(), added.TextForm());
    EXPECT_EQ(db.At(count).TextForm(), added.TextForm());

    TProject project;
    project.Load(f.prj, f.app->Setup(), f.reporter);
    project.SetMessages(form.Chosen());
    const TCompileJob job = CompileJobFor(*f.app, f.reporter, project, f.dir / "out");
    EXPECT_FALSE(CompileProject(job).cancelled);
    int found = 0;
    // The output is searched recursively. Every Messages.txt found must hold the new text, and at
    // least one must exist.
    for (const auto& e : fs::recursive_directory_iterator(f.dir / "out"))
        if (e.path().filename() == "Messages.txt") {
            ++found;
            const QString messages = Utf16File(e.path());
            EXPECT_TRUE(messages.contains("Проезд по карте")) << messages.toStdString();
        }
    EXPECT_GT(found, 0);
}

struct TVideoFolders {
    // Both folders come from Setup, expanded and made native. They are created with four one-byte
    // files, including run.sh, which the second test lists.
    explicit TVideoFolders(test::TEditorFixture& f)
        : video(NativePath(f.app->Setup().ExpandPath(f.app->Setup().VideoDir))),
          images(NativePath(f.app->Setup().ExpandPath(f.app->Setup().ImagesDir))) {
        fs::create_directories(video);
        fs::create_directories(images);
        for (const fs::path& p : {video / "clip.avi", video / "second.mp4", video / "run.sh", images / "slide.jpg"})
            test::WriteFile(p, "x");
    }
    fs::path video, images;
};

TEST(VideoPlayListWindow, EditedUndoneSavedAndOpened) {
    test::TEditorFixture f;
    TVideoFolders folders(f);
    // outside.avi lies in the test folder, outside both the video and the slide folders.
    test::WriteFile(f.dir / "outside.avi", "x");
    TfrmEditVideoPlayList dialog(TVideoPlayList{}, true, f.app->Setup(), f.reporter);
    // The stub checks that the picker is pointed at the slide folder or the video folder according
    // to the flag. For videos it returns two good files, one outside the folder and one that does
    // not exist.
    dialog.ChooseFiles = [&](const QString& folder, bool slides) {
        EXPECT_EQ(PathOf(folder), slides ? folders.images : folders.video);
        return slides ? QStringList{Q(folders.images / "slide.jpg")}
                      : QStringList{Q(folders.video / "clip.avi"), Q(folders.video / "second.mp4"),
                                    Q(f.dir / "outside.avi"), Q(folders.video / "missing.avi")};
    };
    const size_t warnings = f.Texts(TBoxKind::Warning).size();
    dialog.AddFiles(false);
    dialog.AddFiles(true);
    // Only the file outside the folder raises a warning; the missing file is dropped without one.
    EXPECT_EQ(f.Texts(TBoxKind::Warning).size(), warnings + 1);  // outside.avi; missing.avi is left out
    const std::string all = "!01011231(00002400:1)";
    // Entries are stored as names relative to their folder, led by a backslash and followed by the
    // suffix held in all. Videos come before the slide.
    EXPECT_EQ(dialog.List().Texts(),
              (std::vector<std::string>{"\\clip.avi" + all, "\\second.mp4" + all, "\\slide.jpg" + all}));
    QListWidget* files = dialog.Files();
    EXPECT_EQ(files->item(2)->text(), "slide.jpg");

    files->item(2)->setSelected(true);
    // Moving up keeps the moved row selected. Trace: clip, second, slide becomes clip, slide,
    // second, then slide, clip, second; the third move changes nothing.
    dialog.MoveSelected(-1);
    EXPECT_TRUE(files->item(1)->isSelected());
    dialog.MoveSelected(-1);
    dialog.MoveSelected(-1);  // already first: stays
    EXPECT_EQ(dialog.List().Item(0)->file, "\\slide.jpg");
    files->clearSelection();
    files->item(1)->setSelected(true);
    // Row 1 is clip.avi at this point, so slide and second remain.
    dialog.DeleteSelected();
    EXPECT_EQ(dialog.List().Texts(), (std::vector<std::string>{"\\slide.jpg" + all, "\\second.mp4" + all}));
    // Two undos reach clip, slide, second, which shows that the move made on the first row pushed
    // no undo step.
    dialog.Undo().undo();
    dialog.Undo().undo();
    EXPECT_EQ(dialog.List().Texts(),
              (std::vector<std::string>{"\\clip.avi" + all, "\\slide.jpg" + all, "\\second.mp4" + all}));

    // Saved as a .pls file of its own, read back into an empty window.
    dialog.SavePlsFile = [&](const QString&) { return Q(f.dir / "list"); };
    // The save picker returns a name without an extension, so ".pls" is added. Each entry is
    // written on its own CRLF-ended line.
    dialog.SavePlsAs();
    EXPECT_EQ(test::ReadFile(f.dir / "list.pls"),
              "\\clip.avi!01011231(00002400:1)\r\n\\slide.jpg!01011231(00002400:1)\r\n"
              "\\second.mp4!01011231(00002400:1)\r\n");
    TfrmEditVideoPlayList other(TVideoPlayList{}, false, f.app->Setup(), f.reporter);
    other.OpenPlsFile = [&](const QString&) { return Q(f.dir / "list.pls"); };
    other.OpenPls();
    EXPECT_EQ(other.List().Texts(), dialog.List().Texts());
    // Opening a .pls file is one undo step, so a single undo empties the list.
    other.Undo().undo();
    EXPECT_TRUE(other.List().Empty());

    // The slide plays from the slide folder.
    std::vector<QString> opened;
    dialog.OpenFile = [&](const QString& file) {
        opened.push_back(file);
        return true;
    };
    files->clearSelection();
    // Row 1 is slide.jpg, so the path handed to OpenFile is resolved in the slide folder.
    files->item(1)->setSelected(true);
    EXPECT_TRUE(dialog.PlaySelected());
    EXPECT_EQ(opened, std::vector<QString>{Q(folders.images / "slide.jpg")});
}

TEST(VideoPlayListWindow, NameOutsideTheFoldersIsNeverOpened) {
    test::TEditorFixture f;
    TVideoFolders folders(f);
    TVideoPlayList list;
    // The names are a relative climb out of the folders, a ".." path leading back into a video
    // folder, a file that does exist in the video folder, and an absolute path.
    for (const char* name : {"..\\Tablo.ini", "\\..\\Video\\clip.avi", "\\run.sh", "/etc/passwd"}) list.Add(name);
    TfrmEditVideoPlayList dialog(list, false, f.app->Setup(), f.reporter);
    const size_t warnings = f.Texts(TBoxKind::Warning).size();
    int opened = 0;
    // The stub counts every call and reports success, so any name that got through would raise the
    // count above zero.
    dialog.OpenFile = [&](const QString&) { return ++opened > 0; };
    for (int i = 0; i < list.Count(); ++i) {
        dialog.Files()->clearSelection();
        dialog.Files()->item(i)->setSelected(true);
        EXPECT_FALSE(dialog.PlaySelected()) << list.Item(i)->file;
    }
    EXPECT_EQ(opened, 0);
    // Each refused entry raises exactly one warning.
    EXPECT_EQ(f.Texts(TBoxKind::Warning).size(), warnings + static_cast<size_t>(list.Count()));
}

}  // namespace
}  // namespace tablo
