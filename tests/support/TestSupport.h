#pragma once
// Helpers shared by the test suites: temporary folders and files, the data folder of the sources.
#include <filesystem>
#include <string>
#include <string_view>

namespace tablo::test {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(std::string_view name) const { return path_ / name; }

private:
    fs::path path_;
};

// A tmpfs of the given size mounted on a fresh folder, for tests of a full disk; unmounted with the
// object. mounted() is false where mounting is not allowed (not root, no mount namespace).
class SmallDisk {
public:
    explicit SmallDisk(size_t bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }
    const fs::path& path() const { return dir_.path(); }
    fs::path operator/(std::string_view name) const { return dir_ / name; }

private:
    TempDir dir_;
    bool mounted_ = false;
};

// An environment variable set (or, with nullptr, unset) for the object's lifetime; programs the test
// starts see it too.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_, old_;
    bool had_ = false;
};

void WriteFile(const fs::path& path, std::string_view bytes);
std::string ReadFile(const fs::path& path);
// The sources' data folder (read-only: copy before use).
fs::path SourceDataDir();
// Copies a folder of data/ into dest.
void CopyTree(const fs::path& from, const fs::path& to);

}  // namespace tablo::test
