/*
 * Keeps the editor's per-user preferences in one QSettings store: the recent-project list under
 * "recentProjects" and each window's geometry under "geometry/" plus the window's name. Every
 * write is followed by sync, so the store is written out at once.
 */
#include "ui/EditorSettings.h"

namespace tablo {

TEditorSettings::TEditorSettings()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "tablo", "tablo-editor")) {}

TEditorSettings::TEditorSettings(const QString& iniFile)
    : settings_(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

QStringList TEditorSettings::RecentProjects() const {
    // The stored list is cleaned on every read: empty entries and repeats go (the first, newest
    // occurrence stays), then it is cut to kRecentProjects.
    QStringList files = settings_->value("recentProjects").toStringList();
    files.removeAll(QString());
    files.removeDuplicates();
    return files.mid(0, kRecentProjects);
}

void TEditorSettings::SetRecent(const QStringList& files) {
    // Cut again here, so a list longer than kRecentProjects never reaches the store.
    settings_->setValue("recentProjects", files.mid(0, kRecentProjects));
    settings_->sync();
}

void TEditorSettings::AddRecentProject(const QString& file) {
    // Moves or inserts the file at the front: [a, b, c] with b gives [b, a, c]; with a ninth new
    // file the oldest falls off through the cut in SetRecent.
    QStringList files = RecentProjects();
    files.removeAll(file);
    files.prepend(file);
    SetRecent(files);
}

void TEditorSettings::RemoveRecentProject(const QString& file) {
    QStringList files = RecentProjects();
    files.removeAll(file);
    SetRecent(files);
}

void TEditorSettings::ClearRecentProjects() { SetRecent({}); }

QByteArray TEditorSettings::Geometry(const QString& window) const {
    return settings_->value("geometry/" + window).toByteArray();
}

void TEditorSettings::SetGeometry(const QString& window, const QByteArray& geometry) {
    settings_->setValue("geometry/" + window, geometry);
    settings_->sync();
}

}  // namespace tablo
