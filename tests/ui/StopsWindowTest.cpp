// The stop database window and the stop editor: filtering, adding a stop in three languages with two
// points, editing and deleting a stop an open route holds, undo back to the same database, the save on
// closing; and the editor's own controls (Alt letters, coordinates, azimuth, the name question).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

#include "QtSupport.h"
#include "core/Setup.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "routedata/BusStopsDB.h"
#include "routedata/Route.h"
#include "startup/Startup.h"
#include "ui/QtText.h"
#include "ui/dialogs/BusName.h"
#include "ui/documents/StopsDocument.h"
#include "ui/widgets/AltLineEdit.h"
#include "ui/widgets/AzimuthPicture.h"
#include "ui/windows/BusStopsDB.h"

namespace tablo {
namespace {

namespace fs = std::filesystem;
using test::Q;

QLineEdit* Field(QWidget& w, const char* name) { return w.findChild<QLineEdit*>(name); }

// The database's file text as a save writes it.
std::string SavedText(const TBusStopsDB& db, const fs::path& file) {
    db.SaveAs(StoredPath(file));
    return test::ReadFile(file);
}

TEST(StopsWindow, AddEditDeleteUndoAndTheSaveOnClosing) {
    test::TEditorFixture f;
    TBusStopsDB& db = f.app->Stops();
    const int count = db.Count();
    const std::string original = SavedText(db, f.dir / "original.db");
    TRoute route;
    ASSERT_EQ(route.Load(f.work / "Route1.bus", &db, f.reporter), TRouteLoad::Ok);
    const TBusStopDescriptionPtr used = route.Passage(0).Stop(0).DescriptionPtr();
    ASSERT_GE(db.IndexOf(used.get()), 0);
    const std::string usedName = used->Name.Get(0);

    TfrmBusStopsDB window(*f.app, f.dialogs, f.reporter);
    EXPECT_EQ(window.ShownCount(), count);
    window.FilterField()->setText("площадь");
    EXPECT_EQ(window.ShownCount(), 3);
    window.FilterField()->clear();
    EXPECT_EQ(window.ShownCount(), count);

    // A new stop in three languages with two points.
    window.RunStopEditor = [](TfrmBusName& e) {
        // The third name holds a letter Windows-1251 lacks, as the Alt marker and its key.
        const QString names[] = {"Новая остановка", "New stop", FromCp1251(Cp("Я") + "\x95N" + Cp("ы"))};
        for (int lang = 0; lang < 3; ++lang) {
            e.SelectLanguage(lang);
            Field(e, "edName")->setText(names[lang]);
        }
        Field(e, "edCoords")->setText("55.75, 37.6");
        Field(e, "edPointName")->setText("Север");
        e.SelectPoint(1);
        Field(e, "edCoords")->setText("55.7501,37.6002");
        Field(e, "edPointName")->setText("Юг");
        e.accept();
        return e.result() == QDialog::Accepted;
    };
    const int lastId = db.LastID();
    window.AddStop();
    ASSERT_EQ(db.Count(), count + 1);
    const TBusStopDescriptionPtr added = window.Current();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Name.Get(0), Cp("Новая остановка"));
    EXPECT_EQ(added->Name.Get(1), "New stop");
    EXPECT_EQ(added->id, lastId + 1);
    EXPECT_EQ(added->Coords.SetCount(), 2);
    EXPECT_DOUBLE_EQ(added->Point(1).latitude, 55.7501);
    EXPECT_EQ(added->Point(1).value, Cp("Юг"));

    // The route's stop made a key stop: the route sees the change in its own description.
    window.Select({used});
    window.RunStopEditor = [](TfrmBusName& e) {
        e.findChild<QCheckBox*>("cbKey")->setChecked(!e.Work().key);
        e.accept();
        return true;
    };
    const bool wasKey = used->key;
    window.EditStop();
    EXPECT_EQ(used->key, !wasKey);

    // Deleted while the route holds it: the route keeps a whole description.
    window.Select({used});
    window.DeleteStops();
    ASSERT_FALSE(f.dialogs.confirmations.empty());
    EXPECT_EQ(f.dialogs.confirmations.back(), "Остановок отмечено для удаления: 1.");
    EXPECT_EQ(db.IndexOf(used.get()), -1);
    EXPECT_EQ(used->Name.Get(0), usedName);
    EXPECT_EQ(&route.Passage(0).Stop(0).Description(), used.get());

    // Undo gives back the identical database, the route's stop its old values.
    QUndoStack* undo = window.Document().UndoStack();
    EXPECT_EQ(undo->count(), 3);
    while (undo->canUndo()) undo->undo();
    EXPECT_EQ(used->key, wasKey);
    EXPECT_GE(db.IndexOf(used.get()), 0);
    EXPECT_EQ(SavedText(db, f.dir / "undone.db"), original);
    EXPECT_FALSE(window.Document().IsModified());

    // Redone and closed: the database is saved, and reads back with the new stop and without the deleted.
    while (undo->canRedo()) undo->redo();
    window.show();
    window.close();
    EXPECT_FALSE(window.Document().IsModified());
    TBusStopsDB reloaded;
    reloaded.Open(StoredPath(f.work / "BusStops.db"), false);
    EXPECT_EQ(reloaded.State(), TBusStopsDB::TLoadState::Complete);
    EXPECT_EQ(reloaded.Count(), count);
    const int n = reloaded.FindByName(Cp("Новая остановка"));
    ASSERT_GE(n, 0);
    EXPECT_EQ(reloaded.Get(n)->Name.Get(2), Cp("Я") + "\x95N" + Cp("ы"));
    EXPECT_EQ(reloaded.FindByName(usedName), -1);
}

TEST(StopsWindow, ImportsAndTheAsterisk) {
    test::TEditorFixture f;
    TBusStopsDB& db = f.app->Stops();
    const int count = db.Count();
    const fs::path folder = f.work / "Новые";
    fs::create_directories(folder);
    for (const char* name : {"a.MP3", "b.wav", "c.txt"}) test::WriteFile(folder / name, "x");
    f.dialogs.folder = Q(folder);

    TfrmBusStopsDB window(*f.app, f.dialogs, f.reporter);
    window.AddFromFolder();
    EXPECT_EQ(db.Count(), count + 2);
    const int a = db.FindByName("*a");
    ASSERT_GE(a, 0);
    EXPECT_EQ(db.Get(a)->SoundFile.Get(0), ".\\" + Cp("Новые") + "\\a.MP3");
    window.AddFromFolder();  // again: nothing new, and the user is told
    EXPECT_EQ(db.Count(), count + 2);
    EXPECT_EQ(window.Document().UndoStack()->count(), 1);
    EXPECT_FALSE(f.Texts(TBoxKind::Warning).empty());

    // "*a" and "*b" lose their asterisk; "b" then merges into nothing, both stay.
    window.Select({db.Get(db.FindByName("*a")), db.Get(db.FindByName("*b"))});
    window.RemoveAsterisk();
    EXPECT_GE(db.FindByName("a"), 0);
    EXPECT_GE(db.FindByName("b"), 0);
    EXPECT_EQ(db.FindByName("*a"), -1);

    // Stops from a map application's clipboard text; text that is not a map changes nothing.
    const int before = db.Count();
    window.ImportMap("просто текст");
    EXPECT_EQ(db.Count(), before);
    EXPECT_FALSE(f.Texts(TBoxKind::Error).empty());
    window.ImportMap(R"(<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2"><Document><Folder><name>Остановки</name>
<Folder><name>Рынок</name><Folder><name>Пункт</name>
<Placemark><name>Пункт</name><Point><coordinates>27.55,53.91,0</coordinates></Point></Placemark>
</Folder></Folder></Folder></Document></kml>)");
    const int market = db.FindByName(Cp("*Рынок"));
    ASSERT_GE(market, 0);
    EXPECT_DOUBLE_EQ(db.Get(market)->Point(0).latitude, 53.91);
}

TEST(StopsWindow, ChoosesAStopForTheRouteEditor) {
    test::TEditorFixture f;
    const TBusStopsDB& db = f.app->Stops();
    TfrmBusStopsDB window(*f.app, f.dialogs, f.reporter);
    auto* choose = window.findChild<QPushButton*>("btnChoose");
    window.StartBrowse();
    EXPECT_TRUE(choose->isHidden());
    // The stop given is preselected; "Выбрать остановку" returns the selected one.
    window.StartChoose(db.Get(5).get());
    EXPECT_EQ(window.Current(), db.Get(5));
    EXPECT_TRUE(choose->isEnabled());
    window.Select({db.Get(7)});
    choose->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.Chosen(), db.Get(7));
}

TEST(StopEditor, NameKeysCoordinatesAzimuthAndTheNameQuestion) {
    test::TEditorFixture f;
    const TBusStopsDB& db = f.app->Stops();
    TfrmBusName e(db, f.app->Setup(), f.app->Fonts(), nullptr);
    e.StartNew();

    // Alt + key puts a marked letter; Backspace takes the pair, the caret never rests inside it.
    auto* name = e.findChild<TAltLineEdit*>("edName");
    name->setText("Ая");
    name->setCursorPosition(1);
    QKeyEvent altQ(QEvent::KeyPress, Qt::Key_Q, Qt::AltModifier, 0, 0, 0, "q");
    name->TakeKey(&altQ);
    EXPECT_EQ(e.Work().Name.Get(0), Cp("А") + "\x95Q" + Cp("я"));
    EXPECT_EQ(name->cursorPosition(), 3);
    name->setCursorPosition(2);  // between marker and letter: moved past the pair
    EXPECT_NE(name->cursorPosition(), 2);
    name->setCursorPosition(3);
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    name->TakeKey(&back);
    EXPECT_EQ(e.Work().Name.Get(0), Cp("Ая"));
    EXPECT_FALSE(e.findChild<QLabel*>("imgName")->pixmap().isNull());

    // Coordinates with their read-outs; a bad number unsets the point and resets its zones.
    QLineEdit* coords = Field(e, "edCoords");
    auto* size = e.findChild<QSpinBox*>("seSize");
    coords->setText("59.9375,-0.5");
    EXPECT_EQ(e.findChild<QLabel*>("lbLatitude")->text(), "Широта: 59°56'15.00\" с.ш.");
    EXPECT_EQ(e.findChild<QLabel*>("lbLongitude")->text(), "Долгота: 0°30'0.00\" з.д.");
    size->setValue(120);
    EXPECT_EQ(e.Work().Point(0).size, 120);
    coords->setText("59.9x,30");
    EXPECT_FALSE(e.Work().Point(0).IsSet());
    EXPECT_EQ(size->value(), 50);
    EXPECT_EQ(e.findChild<QLabel*>("lbLatitude")->text(), "Широта: -");
    coords->setText("30.5,59.9");
    e.SwapCoords();
    EXPECT_EQ(coords->text(), "59.9,30.5");

    // The direction picture: a click right of the centre is east, a right click none.
    auto* picture = e.findChild<TAzimuthPicture*>("imgAzimuth");
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(30, 17), QPointF(30, 17), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(picture, &right);
    EXPECT_EQ(e.Work().Point(0).azimuth, 90);
    QMouseEvent none(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(picture, &none);
    EXPECT_EQ(e.Work().Point(0).azimuth, 0);

    // A placemark pasted into the point; text that is no map is refused with a line of its own.
    e.PastePoint(
        R"(<kml><Document><Placemark><name>Остановка</name><Point><coordinates>30.5,59.9,0</coordinates></Point></Placemark></Document></kml>)");
    EXPECT_EQ(e.Work().Point(0).value, Cp("Остановка"));
    EXPECT_DOUBLE_EQ(e.Work().Point(0).latitude, 59.9);
    e.PastePoint("ничего похожего");
    EXPECT_FALSE(e.Message().isEmpty());
    EXPECT_DOUBLE_EQ(e.Work().Point(0).longitude, 30.5);
    QString opened;
    e.OpenLink = [&](const QString& url) {
        opened = url;
        return true;
    };
    e.ShowOnMap();
    EXPECT_TRUE(opened.contains("59.900000")) << opened.toStdString();

    // Editing a stop and renaming it to another stop's name asks; No keeps the editor open with the name.
    e.StartEdit(*db.Get(0));
    Field(e, "edName")->setText(FromCp1251(db.Get(1)->Name.Get(0)));
    QStringList asked;
    e.Ask = [&](const QString& q) {
        asked << q;
        return false;
    };
    e.setResult(QDialog::Rejected);
    e.accept();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains("Редактируемая остановка будет удалена из БД"));
    EXPECT_NE(e.result(), QDialog::Accepted);
    EXPECT_EQ(e.Work().Name.Get(0), db.Get(1)->Name.Get(0));
}

}  // namespace
}  // namespace tablo
