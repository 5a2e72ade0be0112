#pragma once
// Texts and paths between the core and Qt: the core's messages are UTF-8, the data's texts Windows-1251,
// native paths are std::filesystem paths.
#include <QString>
#include <filesystem>
#include <string>

namespace tablo {

inline QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
QString FromCp1251(const std::string& s);
std::string ToCp1251(const QString& s);

// A native path as shown to the user, and back.
inline QString NativeText(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }
inline std::filesystem::path PathOf(const QString& s) { return std::filesystem::path(s.toStdString()); }

}  // namespace tablo
