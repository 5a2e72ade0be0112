#pragma once
// The editor's icons: one coherent set bundled with the program (see resources/icons/README.md), each in
// every size it comes in, so that they stay crisp at any screen scale.
#include <QIcon>

namespace tablo {

// The icon of that name (e.g. "document-open"); an empty icon for a name the set does not have.
QIcon EditorIcon(const QString& name);

}  // namespace tablo
