/*
 * Converts between stored paths (Windows-1251 text with "\" separators) and native paths, and does
 * text operations on stored paths that accept both "\" and "/". NativePath first checks the path
 * exactly as written with one existence test, and only when that fails walks its components,
 * matching each missing one case-insensitively within its folder. LookUpPath follows the same
 * order with stat and reports the kind, size and modification time of what it finds. DirectPath
 * gives the as-written form without looking at the disk.
 */
#include "platform/Paths.h"

#include <sys/stat.h>

#include <system_error>

#include "platform/FolderListing.h"
#include "platform/Text.h"

namespace tablo {

namespace fs = std::filesystem;

namespace {

bool IsSep(char c) { return c == '\\' || c == '/'; }

// The drive form is a letter and a colon in either case. The UNC form begins with two backslashes;
// "//" is not taken as UNC.
bool IsWindowsAbsolute(std::string_view s) {
    if (s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'))) return true;
    return s.size() >= 2 && s[0] == '\\' && s[1] == '\\';
}

// Finds an entry of dir whose name equals name ignoring case; empty when none.
std::string FindNoCase(const fs::path& dir, const std::string& cpName) {
    // A fresh listing of dir is made on every call, so each missing component costs one folder
    // read.
    TFolderListing listing;
    listing.List(dir, TTemporaries::Listed);
    const TFolderEntry* entry = listing.Find(cpName);
    return entry ? entry->name : std::string();
}

// The native path as written, every component taken by its exact name (stored is not empty).
fs::path WrittenPath(std::string_view stored) {
    // A leading separator makes the result absolute, and runs of separators collapse to one "/":
    // "\a\\b\" gives "/a/b".
    std::string direct = IsSep(stored[0]) ? "/" : "";
    size_t i = 0;
    while (i < stored.size()) {
        while (i < stored.size() && IsSep(stored[i])) ++i;
        size_t j = i;
        while (j < stored.size() && !IsSep(stored[j])) ++j;
        if (j > i) {
            if (!direct.empty() && direct.back() != '/') direct += '/';
            direct.append(stored.substr(i, j - i));
        }
        i = j;
    }
    // Conversion happens after joining, which is safe because the separators are ASCII and so the
    // same bytes in both encodings.
    return fs::path(Cp1251ToUtf8(direct));
}

}  // namespace

fs::path NativePath(std::string_view stored) {
    if (stored.empty() || IsWindowsAbsolute(stored)) return {};
    std::error_code ec;
    // The common case first: the path exists as written, so every component matches exactly and one
    // look-up answers for all of them.
    {
        fs::path p = WrittenPath(stored);
        // symlink_status does not follow the last link, so a dangling link still counts as
        // existing; passing ec keeps a failed check from throwing.
        if (fs::exists(fs::symlink_status(p, ec))) return p;
    }
    fs::path out = IsSep(stored[0]) ? fs::path("/") : fs::path();
    size_t i = 0;
    // Once a component is found neither as written nor case-insensitively, resolving stops and
    // every later component is appended as written, since nothing can be found below a missing
    // folder.
    bool resolving = true;
    while (i < stored.size()) {
        while (i < stored.size() && IsSep(stored[i])) ++i;
        size_t j = i;
        while (j < stored.size() && !IsSep(stored[j])) ++j;
        if (j > i) {
            const std::string comp(stored.substr(i, j - i));
            const std::string utf = Cp1251ToUtf8(comp);
            fs::path next = out / utf;
            // "." and ".." are kept as written. Only a component that is absent under its exact
            // name is searched for.
            if (resolving && comp != "." && comp != ".." && !fs::exists(fs::symlink_status(next, ec))) {
                // The first component of a relative path is searched for in the current folder.
                const std::string found = FindNoCase(out.empty() ? fs::path(".") : out, comp);
                if (!found.empty())
                    next = out / found;
                else
                    resolving = false;
            }
            out = std::move(next);
        }
        i = j;
    }
    return out;
}

fs::path DirectPath(std::string_view stored) {
    return stored.empty() || IsWindowsAbsolute(stored) ? fs::path() : WrittenPath(stored);
}

std::string StoredPath(const fs::path& native) {
    // On this platform native.string() gives UTF-8 bytes. Characters with no byte in the code page
    // become '?'.
    std::string s = Utf8ToCp1251(native.string());
    for (auto& c : s)
        if (c == '/') c = '\\';
    return s;
}

// Trailing separators of dir and leading separators of name are dropped before one "\" is added:
// "a\" and "\b" give "a\b". An empty dir gives "\b".
std::string JoinPath(std::string_view dir, std::string_view name) {
    std::string out(dir);
    while (!out.empty() && IsSep(out.back())) out.pop_back();
    size_t b = 0;
    while (b < name.size() && IsSep(name[b])) ++b;
    out += '\\';
    out += name.substr(b);
    return out;
}

std::string ExtractFileName(std::string_view path) {
    size_t p = path.find_last_of("\\/");
    // With no separator the whole path is the name.
    return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}

std::string ExtractFileDir(std::string_view path) {
    size_t p = path.find_last_of("\\/");
    if (p == std::string_view::npos) return {};
    return std::string(path.substr(0, p));
}

std::string ExtractFileExt(std::string_view path) {
    const std::string name = ExtractFileName(path);
    // Only the name is searched, so a dot in a folder does not count: "a.b\c" has no extension,
    // and ".bashrc" gives the whole name.
    size_t p = name.rfind('.');
    return p == std::string::npos ? std::string() : name.substr(p);
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
    const size_t nameStart = path.size() - ExtractFileName(path).size();
    size_t p = path.rfind('.');
    // A dot before the start of the name belongs to a folder and is ignored: "a.b\c" with ".txt"
    // gives "a.b\c.txt", while "x.mp3" gives "x.txt".
    std::string base(p == std::string_view::npos || p < nameStart ? path : path.substr(0, p));
    return base + std::string(ext);
}

bool PathIsUnder(std::string_view path, std::string_view folder, std::string* rest) {
    std::string_view f = folder;
    while (!f.empty() && IsSep(f.back())) f.remove_suffix(1);
    // A folder that is empty, or made only of separators, contains nothing.
    if (f.empty() || path.size() < f.size()) return false;
    if (!SameTextNoCase(path.substr(0, f.size()), f)) return false;
    // A separator must follow the prefix, or the path must end there; this is what rejects
    // "C:\Work2" against "C:\Work".
    if (path.size() > f.size() && !IsSep(path[f.size()])) return false;
    if (rest) *rest = std::string(path.substr(f.size()));
    return true;
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (IsSep(c) || c == ':' || c == '\0') return false;
    return true;
}

TPathInfo LookUpPath(std::string_view stored) {
    TPathInfo info;
    if (stored.empty() || IsWindowsAbsolute(stored)) return info;
    struct stat st {};
    fs::path p = WrittenPath(stored);
    // ::stat follows links, unlike the symlink_status check in NativePath, so a dangling link is
    // reported as nothing.
    if (::stat(p.c_str(), &st) != 0) {
        p = NativePath(stored);
        if (p.empty() || ::stat(p.c_str(), &st) != 0) return info;
    }
    info.native = std::move(p);
    info.regular = S_ISREG(st.st_mode);
    info.directory = S_ISDIR(st.st_mode);
    // A negative size is stored as 0.
    info.size = st.st_size > 0 ? uintmax_t(st.st_size) : 0;
    info.modified = st.st_mtime;
    return info;
}

bool FileExists(std::string_view stored) { return LookUpPath(stored).regular; }

bool DirExists(std::string_view stored) { return LookUpPath(stored).directory; }

}  // namespace tablo
