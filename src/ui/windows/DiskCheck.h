#pragma once
// TfrmDiskCheck: "Проверка флэш-диска" — what the check of a compiled folder found, as the controller will
// meet the files: a summary, the list of errors and warnings (file, what, where, the route and stop they
// concern), the errors alone on request, "Проверить снова" after a fix, and "Открыть маршрут", which opens
// the route editor at the stop a finding concerns (also a double click or Enter on it).
#include <QDialog>
#include <QString>
#include <functional>

#include "flashdisk/Verify.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;

namespace tablo {

class TDiskFindingsFilter;
class TDiskFindingsModel;

class TfrmDiskCheck : public QDialog {
    Q_OBJECT
public:
    // check reads and checks the folder (again); it may raise TError.
    TfrmDiskCheck(const QString& folder, std::function<TVerifyReport()> check, QWidget* parent = nullptr);
    ~TfrmDiskCheck() override;

    // Whether the route editor can be opened at a place, and opening it there (the project window's).
    std::function<bool(const TDiskPlace&)> CanOpen;
    std::function<void(const TDiskPlace&)> OpenPlace;

    // Shows a report (the window keeps it).
    void Show(TVerifyReport report);
    const TVerifyReport& Report() const { return report_; }
    // "Проверить снова": false (with the error in the summary) when the check could not run.
    bool Recheck();
    // "Открыть маршрут" on the selected finding; false when it concerns no route the project has.
    bool OpenSelected();

    QTableView* Table() const { return table_; }
    QCheckBox* ErrorsOnly() const { return chkErrorsOnly_; }
    QLabel* Summary() const { return lbSummary_; }
    QPushButton* OpenButton() const { return btnOpen_; }

private:
    const TDiskFinding* Selected() const;
    void UpdateButtons();

    QString folder_;
    std::function<TVerifyReport()> check_;
    TVerifyReport report_;
    TDiskFindingsModel* model_;
    TDiskFindingsFilter* filter_;
    QLabel* lbIcon_;
    QLabel* lbSummary_;
    QLabel* lbFolder_;
    QCheckBox* chkErrorsOnly_;
    QTableView* table_;
    QPushButton* btnOpen_;
    QPushButton* btnRecheck_;
};

// The words for a disk's layout ("полный набор файлов", ...).
QString DiskLayoutText(TDiskLayout layout);

}  // namespace tablo
