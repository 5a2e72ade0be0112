// The project window's dialogs on their own: controls set as a user would, then accepted.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "QtSupport.h"
#include "platform/Text.h"
#include "routedata/MessageDB.h"
#include "startup/Startup.h"
#include "ui/EditorApp.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/FolderDialog.h"
#include "ui/dialogs/MessageDbForm.h"

namespace tablo {
namespace {

using test::Q;

// The prompt's "\r\n" line end is shown as "\n". OK stays disabled, with a tooltip giving the
// reason, until the folder field names an existing folder. Folder() then returns the text typed.
TEST(FolderDialog, ShowsItsPromptInsideAndTakesOnlyAFolderThatExists) {
    test::EnsureQtApp();
    test::TempDir dir;
    TFolderDialog dialog("Выбор папки", "Первая строка.\r\nВНИМАНИЕ! Вторая строка!", Q(dir / "none"));
    EXPECT_EQ(dialog.findChild<QLabel*>("lbPrompt")->text(), "Первая строка.\nВНИМАНИЕ! Вторая строка!");
    auto* ok = dialog.findChild<QPushButton*>("btnOk");
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(ok->toolTip(), "Такой папки нет");
    dialog.findChild<QLineEdit*>("edFolder")->setText(Q(dir.path()));
    EXPECT_TRUE(ok->isEnabled());
    ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Folder(), Q(dir.path()));
}

// The form lists every database message, then each chosen message the database lacks, shown
// without its braced identifier. Ticks start from the chosen list. Chosen() returns the ticked
// rows in list order: after the changes here, rows 0 and 1.
TEST(MessageDbForm, TicksTheChosenMessagesAndKeepsOnesTheDatabaseLost) {
    test::TEditorFixture f;
    const TMessageDB& db = f.app->Messages();
    ASSERT_GE(db.Count(), 2);
    // The lost message has the same text form as the database's: an identifier in braces, a space,
    // then the text.
    const std::string lost = "{00000000-0000-0000-0000-000000000001} " + Cp("Старое сообщение");
    TMessageDbForm dialog(db, {db.At(1).TextForm(), lost});
    auto* list = dialog.findChild<QListWidget*>("lbMessages");
    // One row per database message plus one for the lost message, which goes last at row
    // db.Count().
    ASSERT_EQ(list->count(), db.Count() + 1);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(list->item(db.Count())->text(), "Старое сообщение");
    list->item(0)->setCheckState(Qt::Checked);
    list->item(db.Count())->setCheckState(Qt::Unchecked);
    EXPECT_EQ(dialog.Chosen(), (std::vector<std::string>{db.At(0).TextForm(), db.At(1).TextForm()}));
}

// The about text must hold the editor title and the running Qt version as qVersion() reports it.
TEST(AboutDialog, NamesTheVersionsAndTheLicences) {
    test::EnsureQtApp();
    const QString text = TAboutDialog::Text();
    EXPECT_NE(text.indexOf(EditorTitle()), -1);
    EXPECT_NE(text.indexOf(QString("Версия Qt: ") + qVersion()), -1);
    EXPECT_NE(text.indexOf("Adwaita"), -1);
}

// Given a startup object, Text() names the program folder and, after a "<br>", the reason it was
// chosen. Without one there is no program-folder line at all.
TEST(AboutDialog, NamesTheProgramFolderInUseAndWhy) {
    test::EnsureQtApp();
    test::TempDir dir;
    test::CopyTree(test::SourceDataDir() / "demo", dir / "demo");
    TStartupOptions options;
    options.programDir = dir / "demo";
    options.programDirReason = "папка пользователя (в текущей папке нет Tablo.ini)";
    TCollectingReporter reporter;
    TStartup app(options, reporter);
    const QString text = TAboutDialog::Text(&app);
    EXPECT_NE(text.indexOf("Папка программы: " + test::Q(dir / "demo") + "<br>(папка пользователя"), -1)
        << text.toStdString();
    EXPECT_EQ(TAboutDialog::Text().indexOf("Папка программы"), -1);
}

}  // namespace
}  // namespace tablo
