#include "ui/Icons.h"

#include <QFile>
#include <QHash>

// The icons are compiled into the editor's static library, whose resources have to be registered by
// name before the first use.
static void InitIconResources() { Q_INIT_RESOURCE(icons); }

namespace tablo {

QIcon EditorIcon(const QString& name) {
    static const bool registered = [] {
        InitIconResources();
        return true;
    }();
    (void)registered;
    static QHash<QString, QIcon> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return *it;
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64}) {
        const QString file = QString(":/icons/%1-%2.png").arg(name).arg(size);
        if (QFile::exists(file)) icon.addFile(file, QSize(size, size));
    }
    cache.insert(name, icon);
    return icon;
}

}  // namespace tablo
