/*
 * Filesystem and environment helpers for the test suites. A namespace-scope object points
 * XDG_CACHE_HOME at a cache folder for this process as soon as the program starts and deletes that
 * folder at exit. TempDir creates a uniquely named folder and removes it again, and SmallDisk
 * mounts a size-limited tmpfs on a TempDir. WriteFile and ReadFile move raw bytes, and ScopedEnv
 * sets a variable and restores its earlier state on destruction.
 */
#include "TestSupport.h"

#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <stdexcept>

namespace tablo::test {

namespace fs = std::filesystem;

namespace {

// The tests, and the programs they start, keep what the program caches for the user in a folder of
// their own process, never in the user's real cache folder.
struct TTestCacheFolder {
    fs::path folder = fs::temp_directory_path() / ("tablo-test-cache-" + std::to_string(getpid()));
    // The variable is overwritten, so this process and every program it spawns inherit the test
    // folder.
    TTestCacheFolder() { ::setenv("XDG_CACHE_HOME", folder.c_str(), 1); }
    ~TTestCacheFolder() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
} testCacheFolder;

}  // namespace

TempDir::TempDir() {
    std::random_device rd;
    // Each try picks a random name; create_directory returns false if the name already exists, so
    // a clash simply tries again, and after 100 failures the constructor throws.
    for (int i = 0; i < 100; ++i) {
        fs::path p =
            fs::temp_directory_path() / ("tablo-test-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
        std::error_code ec;
        if (fs::create_directory(p, ec)) {
            path_ = p;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing; if removal fails, the folder is
    // left behind.
    fs::remove_all(path_, ec);
}

SmallDisk::SmallDisk(size_t bytes) {
    const std::string options = "size=" + std::to_string(bytes);
    // When the mount fails, mounted_ stays false and the folder remains an ordinary, unlimited
    // folder.
    mounted_ = ::mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
    // A lazy detach also succeeds while files are still open; the TempDir member then removes the
    // folder once this body has run.
    if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
}

void WriteFile(const fs::path& path, std::string_view bytes) {
    // Missing parent folders are created, so tests can write deep paths such as WorkDir/Merge.db
    // into an empty folder.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// A file that is missing or unreadable yields an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

fs::path SourceDataDir() { return fs::path(TABLO_SOURCE_DIR) / "data"; }

void CopyTree(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    // Existing files in the destination are replaced, so copying onto an earlier copy refreshes
    // it.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    // had_ separates an unset variable from one set to an empty value, so the destructor restores
    // exactly the earlier state.
    if (const char* old = std::getenv(name)) {
        had_ = true;
        old_ = old;
    }
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (had_)
        setenv(name_.c_str(), old_.c_str(), 1);
    else
        unsetenv(name_.c_str());
}

}  // namespace tablo::test
