/*
 * Windows-1251 texts pass through UTF-8 both ways, using the core's converters and Qt's UTF-8
 * handling.
 */
#include "ui/QtText.h"

#include "platform/Text.h"

namespace tablo {

QString FromCp1251(const std::string& s) { return FromUtf8(Cp1251ToUtf8(s)); }

std::string ToCp1251(const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    return Utf8ToCp1251(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

}  // namespace tablo
