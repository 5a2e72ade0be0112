#pragma once
// The editor's own per-user preferences (recent projects, window geometry), kept with QSettings in the
// user's configuration folder. The system's files (Travon.ini, Setup.cfg, Tablo.ini) never hold them.
#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <memory>

namespace tablo {

class TEditorSettings {
public:
    static constexpr int kRecentProjects = 8;

    // The user's settings of tablo-editor.
    TEditorSettings();
    // Settings in the ini file given (tests).
    explicit TEditorSettings(const QString& iniFile);

    // Newest first, at most kRecentProjects, native paths.
    QStringList RecentProjects() const;
    void AddRecentProject(const QString& file);
    void RemoveRecentProject(const QString& file);
    void ClearRecentProjects();

    QByteArray Geometry(const QString& window) const;
    void SetGeometry(const QString& window, const QByteArray& geometry);

private:
    void SetRecent(const QStringList& files);
    std::unique_ptr<QSettings> settings_;
};

}  // namespace tablo
