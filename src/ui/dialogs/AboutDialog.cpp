/*
 * Builds the About window's rich text and shows it in one word-wrapped label above the dialog's
 * standard buttons.
 */
#include "ui/dialogs/AboutDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "startup/Startup.h"
#include "ui/EditorApp.h"
#include "ui/Icons.h"
#include "ui/dialogs/DialogButtons.h"

namespace tablo {

// The folder paragraph stays empty without app; with it, the native program folder is shown and,
// when a reason is given, that reason on a second line in parentheses.
QString TAboutDialog::Text(const TStartup* app) {
    QString folder;
    // Path and reason are HTML-escaped because the label renders rich text.
    if (app)
        folder = QString("<p>Папка программы: %1%2</p>")
                     .arg(QString::fromStdString(app->ProgramDirNative().string()).toHtmlEscaped(),
                          app->ProgramDirReason().empty()
                              ? QString()
                              : "<br>(" + QString::fromStdString(app->ProgramDirReason()).toHtmlEscaped() + ")");
    // The four placeholders take the title, the program version, the Qt version found at run time
    // and the one it was built against.
    return QString("<h3>%1</h3>"
                   "<p>Подготовка маршрутов, остановок, сценариев табло и шрифтов для информационного "
                   "оборудования автобусов и запись их на флэш-диск контроллера.</p>"
                   "<p>Версия программы: %2<br>Версия Qt: %3 (собрана с %4)</p>" +
                   folder +
                   "<p>© Разработчики Tablo, все права защищены.<br>"
                   "Значки: тема Adwaita проекта GNOME, CC BY-SA 3.0 или LGPL-3.</p>")
        .arg(EditorTitle(), EditorVersion(), qVersion(), QT_VERSION_STR);
}

TAboutDialog::TAboutDialog(QWidget* parent, const TStartup* app) : QDialog(parent) {
    setObjectName("AboutDialog");
    setWindowTitle("О программе");
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(Text(app), this);
    text->setObjectName("lbAbout");
    text->setWordWrap(true);
    text->setTextFormat(Qt::RichText);
    // A minimum width keeps the wrapped paragraphs from folding into a narrow column.
    text->setMinimumWidth(420);
    layout->addWidget(text);
    AddOkCancel(this, false);
}

}  // namespace tablo
