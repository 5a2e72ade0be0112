// The sound chooser on a temporary work folder: folders and filtered files, at most 99 files chosen, the
// variable choices offered only where allowed.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>

#include "QtSupport.h"
#include "ui/dialogs/OpenSoundFile.h"

namespace tablo {
namespace {

using test::Q;

// Gathers each row's visible text in row order, "..", folders and files alike, so a whole listing
// can be checked in one comparison.
QStringList Names(QListWidget* list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
    return names;
}

TEST(OpenSoundFile, ListsFoldersAndFilesAndKeepsTheFirst99) {
    test::EnsureQtApp();
    test::TempDir dir;
    for (int i = 0; i < 120; ++i)
        test::WriteFile(dir / "Many" / QString("s%1.mp3").arg(i, 3, 10, QChar('0')).toStdString(), "x");
    test::WriteFile(dir / "a.mp3", "x");
    test::WriteFile(dir / "b.wav", "x");
    TOpenSoundFile chooser(Q(dir.path()), nullptr, false, false, true);
    // Folders are listed before files, and the first extension filter shows a.mp3 but hides b.wav.
    EXPECT_EQ(Names(chooser.Files()), (QStringList{"Many", "a.mp3"}));
    // Filter index 1 swaps which file is visible: b.wav appears and a.mp3 goes.
    chooser.findChild<QComboBox*>("cbExt")->setCurrentIndex(1);
    EXPECT_EQ(Names(chooser.Files()), (QStringList{"Many", "b.wav"}));
    // The filter goes back to index 0 before the folder opens, so the 120 .mp3 files in "Many" are
    // listed.
    chooser.findChild<QComboBox*>("cbExt")->setCurrentIndex(0);
    chooser.OpenFolder(Q(dir / "Many"));
    // 121 is the ".." row plus the 120 files.
    ASSERT_EQ(chooser.Files()->count(), 121);  // ".." and the files
    EXPECT_EQ(chooser.Files()->item(0)->text(), "..");
    chooser.Files()->selectAll();
    // Selecting every row, 121 counting "..", yields only kMaxChosen paths, taken from the top of
    // the list.
    EXPECT_EQ(chooser.Chosen().size(), TOpenSoundFile::kMaxChosen);
    EXPECT_EQ(chooser.Chosen().first(), Q(dir / "Many" / "s000.mp3"));
    // The summary counts the 120 files, not the ".." row.
    EXPECT_NE(chooser.ChosenText().indexOf("из 120"), -1);
    // Without stop choices the variable panel is not offered.
    EXPECT_FALSE(chooser.findChild<QRadioButton*>("rbKind1")->isEnabled());
}

TEST(OpenSoundFile, TheVariablesOfferedAreTheCallersAndGiveTheirCodes) {
    test::EnsureQtApp();
    test::TempDir dir;
    TOpenSoundFile chooser(Q(dir.path()), nullptr, true, false, false);
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(chooser.findChild<QRadioButton*>(QString("rbKind%1").arg(k))->isEnabled(), k % 2 == 1) << k;
    chooser.ChooseKind(3);
    EXPECT_EQ(chooser.Chosen(), QStringList{":C2"});
    EXPECT_EQ(chooser.ChosenText(), " Текущая остановка");
    chooser.reject();
    EXPECT_TRUE(chooser.Chosen().isEmpty());
}

TEST(OpenSoundFile, TheGeneralChooserListsEveryFile) {
    test::EnsureQtApp();
    test::TempDir dir;
    for (const char* f : {"clip.avi", "slide.jpg", "Sub/x.mp4"}) test::WriteFile(dir / f, "x");
    TCustomOpenFile chooser(Q(dir.path()));
    EXPECT_EQ(chooser.windowTitle(), "Выберите файл");
    EXPECT_EQ(Names(chooser.Files()), (QStringList{"Sub", "clip.avi", "slide.jpg"}));
    EXPECT_FALSE(chooser.findChild<QWidget*>("gbKind")->isVisibleTo(&chooser));
}

}  // namespace
}  // namespace tablo
