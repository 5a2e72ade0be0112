#pragma once
// Paths in their stored form and on the local file system.
//
// The system keeps paths as Windows-1251 texts with "\" separators (the stored form): data files carry
// them so, and files move between installations unchanged. A path under the work folder is stored as
// "." + "\rest". On this platform an absolute native path "/home/u/x" has the stored form "\home\u\x".
// NativePath() is the one way from the stored form to a file of the local file system.
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace tablo {

// Native path of a stored path: "\" (and "/") become "/", the text becomes UTF-8, and each component
// that does not exist under its exact name is looked up case-insensitively. A Windows drive path
// ("C:\...") or a UNC path has no native form: the result is empty (a missing file).
std::filesystem::path NativePath(std::string_view stored);
// The native path of a stored path as written, every component by its exact name, without looking at
// the file system: for opening a file that nearly always exists as written, with NativePath only when
// it does not. Empty for a Windows drive or UNC path, as with NativePath.
std::filesystem::path DirectPath(std::string_view stored);
// Stored form of a native path: UTF-8 to Windows-1251, "/" to "\".
std::string StoredPath(const std::filesystem::path& native);

// Joins with exactly one "\" between the parts.
std::string JoinPath(std::string_view dir, std::string_view name);
// Last component (after the last "\" or "/"), its folder (without the trailing separator), its
// extension with the dot (empty when none), and the name with another extension.
std::string ExtractFileName(std::string_view path);
std::string ExtractFileDir(std::string_view path);
std::string ExtractFileExt(std::string_view path);
std::string ChangeFileExt(std::string_view path, std::string_view ext);

// Whether path lies in folder (or is the folder), compared case-insensitively at a separator boundary:
// "C:\Work2\a.mp3" is not under "C:\Work". On success rest receives the part after the folder,
// beginning with the separator (empty when path is the folder).
bool PathIsUnder(std::string_view path, std::string_view folder, std::string* rest = nullptr);

// Whether a name read from a data file may be used as a file name inside a folder: not empty, no
// separator, not "." or "..", no drive or absolute form.
bool IsPlainFileName(std::string_view name);

// What the file system says of a stored path, links followed. A path that exists as written costs one
// look-up; only a path that does not is searched for with NativePath.
struct TPathInfo {
    std::filesystem::path native;  // empty when nothing is there
    bool regular = false;
    bool directory = false;
    uintmax_t size = 0;
    std::time_t modified = 0;
};
TPathInfo LookUpPath(std::string_view stored);

// Existence checks on stored paths.
bool FileExists(std::string_view stored);
bool DirExists(std::string_view stored);

}  // namespace tablo
