#pragma once
// TfrmMain: the route editor ("Редактор маршрута - " + the route's file). The stops of the two passages as
// a grid (dragged to a new place, unless the order is locked); for the selected stop its three
// announcement playlists, its board script, its stop point and, on an interior-display vehicle, its three
// interior messages; below the grid a preview per board of the vehicle playing what the boards show at
// the stop for the event of the open tab. The commands build the route from the stop database, make the
// backward passage, generate the board scripts and the announcements, choose the stop points, export the
// route as a map, and open the route's own dialogs. Every change is one undo step of the route document.
// The window is modal: the project window opens it on a new route or a route file.
#include <QDialog>
#include <QPoint>
#include <QUndoStack>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "routedata/PlayList.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QStatusBar;
class QTabWidget;
class QTableView;
class QTimer;

namespace tablo {

class TPassagesModel;
class TProjDialogs;
class TReporter;
class TRouteDocument;
class TStartup;
class TVisStringView;
class TfPlayListEditor;

struct TRouteActions {
    QAction *actNew, *actOpen, *actSave, *actSaveAs, *actClose, *actUndo, *actRedo;
    QAction *actAddStop, *actDeleteStop, *actReplaceStop, *actEditStopDb, *actGenStopScript, *actStopTemplates,
        *actStopVideo, *actLockOrder;
    QAction *actBackward, *actGenScripts, *actTemplates, *actAddScript, *actSwap, *actPoints, *actGoogleEarth,
        *actParams, *actMessages, *actRouteVideo, *actExtSounds;
    QAction *actTemplateConfig, *actStopsDb, *actStopScript, *actPlay, *actStop, *actRide;
};

class TfrmMain : public QDialog {
    Q_OBJECT
public:
    // app, dialogs and reporter outlive the window.
    TfrmMain(TStartup& app, TProjDialogs& dialogs, TReporter& reporter, QWidget* parent = nullptr);
    ~TfrmMain() override;

    TRouteDocument& Document() { return *doc_; }
    TPassagesModel& Grid() { return *model_; }
    QTableView* GridView() const { return sgBusStops_; }
    const TRouteActions& Actions() const { return actions_; }
    TfPlayListEditor* EventPanel(int event) const { return panels_[static_cast<size_t>(event)]; }
    QTabWidget* EventTabs() const { return pcEvents_; }
    QListWidget* PointList() const { return lbPoints_; }
    QLineEdit* MessageField(int k) const { return messageFields_[static_cast<size_t>(k)]; }
    const std::vector<TVisStringView*>& Previews() const { return previews_; }

    // ---- Entry points ----
    // "Новый маршрут": an empty route, then the route parameters (the save question first).
    void NewRoute();
    // Opens a route file; false (reported) when it could not be read: the editor keeps what it had.
    bool OpenRoute(const std::filesystem::path& file);
    // The same, with the stop at position k of passage p selected (the flash-disk check shows a stop).
    bool OpenRouteAt(const std::filesystem::path& file, int p, int k);
    // The save: to the route's file, else as "Сохранить маршрут как..."; false when cancelled or failed.
    bool SaveRoute();
    bool SaveRouteAs();
    // Selects a stop (passage 0 or 1, position); an empty cell leaves no stop selected.
    void SelectStop(int p, int k);
    int CurrentPassage() const;
    // The selected stop's position; -1 when no stop is selected.
    int CurrentStop() const;

    // ---- Commands ----
    void AddStop();
    void DeleteStop();
    void ReplaceStop();
    void EditStopInDb();
    void GenerateStopScript();
    void ApplyStopTemplates();
    void BuildBackward();
    void GenerateScripts();
    void ApplyTemplates();
    void SwapPassages();
    void ChoosePoints();
    void OpenInGoogleEarth();
    void RouteParameters();
    void RouteMessages();
    // "Редактировать список видеороликов" of the selected stop (stop) or of the route.
    void VideoPlayList(bool stop);
    void ExtSounds();
    void AdditionalScript();
    void StopScript();
    void BrowseStops();
    void EditScript();
    void ClearScript();
    void Play();
    void StopPlay();
    // "Поездка": the route's ride on a compiled folder (chosen; the last output folder first).
    void Ride();

    void done(int result) override;

private:
    void CreateActions();
    void CreateMenus(QMenuBar* bar);
    void CreatePreviews(QWidget* panel);
    void LayoutPreviews();
    void UpdateTitle();
    void UpdateActions();
    void FillStopPanel();
    bool CanContinue();
    // The stop of the current cell when there is one (p, k); false when none.
    bool Current(int& p, int& k) const;
    // One edit of the route as an undo step; errors reported.
    bool Edit(const QString& text, const std::function<void(class TRoute&)>& edit, int mergeId = -1);
    void ReportMissing(const std::vector<std::string>& missing);
    bool eventFilter(QObject* watched, QEvent* event) override;

    TStartup& app_;
    TProjDialogs& dialogs_;
    TReporter& reporter_;
    std::unique_ptr<TRouteDocument> doc_;
    TPassagesModel* model_;
    TRouteActions actions_{};
    QTableView* sgBusStops_;
    QLabel* lbStopName_;
    QTabWidget* pcEvents_;
    std::array<TPlayList, 3> mirrors_;  // the panels' copies of the stop's playlists
    QUndoStack panelUndo_;              // unused: the panels' edits go to the route document
    std::array<TfPlayListEditor*, 3> panels_{};
    QGroupBox* gbScript_;
    QLabel* lbScript_;
    QListWidget* lbPoints_;
    QGroupBox* gbMessages_ = nullptr;
    std::array<QLineEdit*, 3> messageFields_{};
    QWidget* pnlPreviews_;
    std::vector<TVisStringView*> previews_;
    std::vector<int> previewBoards_;
    QStatusBar* statusBar_ = nullptr;
    bool filling_ = false;
    QPoint keptCell_{-1, -1};     // the selected cell (column, row) while the grid is read again
    std::string savedAddScript_;  // the additional script as last written to a script file
};

}  // namespace tablo
