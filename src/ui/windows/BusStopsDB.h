#pragma once
// TfrmBusStopsDB: "База данных остановок" — the stops of the stop database as a sorted table with a
// filter, and the commands that add, edit, delete, import and tidy stops; every change is one undo step
// of the window's stop-database document. The window also chooses a stop for the route editor
// ("Выбрать остановку"). Closing it saves the database when it changed.
#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "routedata/BusStopDescription.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tablo {

class TfrmBusName;
class TProjDialogs;
class TReporter;
class TStartup;
class TStopsDocument;
class TStopsFilterProxy;
class TStopsModel;

struct TStopsActions {
    QAction *actAdd, *actEdit, *actDelete, *actAddFromFolder, *actImportMap, *actRemoveAsterisk;
    QAction *actUndo, *actRedo;
};

class TfrmBusStopsDB : public QDialog {
    Q_OBJECT
public:
    // app, dialogs and reporter outlive the window.
    TfrmBusStopsDB(TStartup& app, TProjDialogs& dialogs, TReporter& reporter, QWidget* parent = nullptr);
    ~TfrmBusStopsDB() override;

    // Browsing: "Выбрать остановку" disabled.
    void StartBrowse();
    // Choosing: preselects the given stop's name (when one is given); Chosen() holds the choice afterwards.
    void StartChoose(const TBusStopDescription* current);
    TBusStopDescriptionPtr Chosen() const { return chosen_; }

    TStopsDocument& Document() { return *doc_; }
    const TStopsActions& Actions() const { return actions_; }
    QTableView* List() const { return lvStops_; }
    QLineEdit* FilterField() const { return edFilter_; }
    // The stops selected, in list order; the current one.
    std::vector<TBusStopDescriptionPtr> Selected() const;
    TBusStopDescriptionPtr Current() const;
    // Selects these stops (the first becomes current); a stop the filter hides clears the filter.
    void Select(const std::vector<TBusStopDescriptionPtr>& stops);
    // The stops shown, in list order.
    int ShownCount() const;

    // The commands.
    void AddStop();
    void EditStop();
    void DeleteStops();
    void AddFromFolder();
    // "Импортировать из Google Earth" with the given text (the clipboard's by default).
    void ImportMap(const QString& text);
    void RemoveAsterisk();
    void ChooseStop();

    // Runs the stop editor as set up (new or edit); true when "Ок" closed it. Unset: the dialog modal.
    std::function<bool(TfrmBusName& editor)> RunStopEditor;

    void done(int result) override;

private:
    void CreateActions();
    void UpdateActions();
    void UpdateCount();
    // Saves a changed database; false when the user chose to stay (the save failed).
    bool SaveOnClose();
    TfrmBusName& StopEditor();
    bool RunEditor();

    TStartup& app_;
    TProjDialogs& dialogs_;
    TReporter& reporter_;
    std::unique_ptr<TStopsDocument> doc_;
    TStopsModel* model_;
    TStopsFilterProxy* proxy_;
    TStopsActions actions_{};
    std::unique_ptr<TfrmBusName> editor_;
    QTableView* lvStops_;
    QLineEdit* edFilter_;
    QLabel* lbCount_;
    QPushButton* btnChoose_;
    bool choosing_ = false;
    TBusStopDescriptionPtr chosen_;
};

// Browses the stop database of the program modally (the project window's "База данных остановок").
void RunStopsDatabase(QWidget* parent, TStartup& app, TProjDialogs& dialogs, TReporter& reporter);

}  // namespace tablo
