#include "platform/FileUtil.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <random>
#include <unordered_set>
#include <utility>

#include "platform/Error.h"
#include "platform/FolderListing.h"

namespace tablo {

std::string PathForMessage(const std::filesystem::path& path) { return path.string(); }

namespace {

// An open file descriptor that closes itself.
class TReadFile {
public:
    // Only a regular file is read: a pipe or a device in its place could block or never end.
    explicit TReadFile(const std::filesystem::path& path, int flags = 0) : path_(path) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | flags);
        if (fd_ < 0) throw TError("Не удалось открыть файл " + PathForMessage(path));
        struct stat st {};
        const char* problem = nullptr;
        if (::fstat(fd_, &st) != 0)
            problem = std::strerror(errno);
        else if (S_ISDIR(st.st_mode))
            problem = "это папка";
        else if (!S_ISREG(st.st_mode))
            problem = "это не обычный файл";
        if (problem) {
            ::close(fd_);
            throw TError("Не удалось прочитать файл " + PathForMessage(path) + ": " + problem);
        }
        size_ = st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    }
    ~TReadFile() { ::close(fd_); }
    TReadFile(const TReadFile&) = delete;
    TReadFile& operator=(const TReadFile&) = delete;

    // The size the file system gives, a hint only: the file may change while it is read.
    size_t SizeHint() const { return size_; }
    // Up to size bytes into buffer; 0 at the end of the file.
    size_t Read(char* buffer, size_t size) {
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, size);
            if (n >= 0) return static_cast<size_t>(n);
            if (errno != EINTR) throw TError("Ошибка чтения файла " + PathForMessage(path_));
        }
    }

private:
    const std::filesystem::path& path_;
    int fd_ = -1;
    size_t size_ = 0;
};

}  // namespace

std::string ReadFileBytes(const std::filesystem::path& path) {
    TReadFile file(path);
    std::string data;
    data.resize(file.SizeHint() + 1);  // one byte more, so that reaching the end takes no second growth
    size_t used = 0;
    for (;;) {
        if (used == data.size()) data.resize(data.size() * 2);
        const size_t n = file.Read(data.data() + used, data.size() - used);
        if (n == 0) break;
        used += n;
    }
    data.resize(used);
    return data;
}

std::string ReadFileHead(const std::filesystem::path& path, size_t maxBytes) {
    TReadFile file(path);
    std::string data(std::min(maxBytes, file.SizeHint() + 1), '\0');
    size_t used = 0;
    while (used < data.size()) {
        const size_t n = file.Read(data.data() + used, data.size() - used);
        if (n == 0) break;
        used += n;
    }
    data.resize(used);
    return data;
}

bool FileHolds(const std::filesystem::path& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && uintmax_t(st.st_size) == bytes.size();
    if (same) {
        char block[16 * 1024];
        size_t at = 0;
        for (;;) {
            const ssize_t n = ::read(fd, block, sizeof block);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 || static_cast<size_t>(n) > bytes.size() - at ||
                bytes.compare(at, static_cast<size_t>(n), block, static_cast<size_t>(n)) != 0) {
                same = false;
                break;
            }
            if (n == 0) break;
            at += static_cast<size_t>(n);
        }
        same = same && at == bytes.size();
    }
    ::close(fd);
    return same;
}

bool WriteFileIfChanged(const std::filesystem::path& path, std::string_view bytes, TDurability durability) {
    if (FileHolds(path, bytes)) return false;
    WriteFileAtomic(path, bytes, durability);
    return true;
}

void ReadFileBlocks(const std::filesystem::path& path, const std::function<void(std::string_view)>& take) {
    TReadFile file(path);
    std::string block(64 * 1024, '\0');
    while (const size_t n = file.Read(block.data(), block.size())) take(std::string_view(block.data(), n));
}

namespace {

constexpr std::string_view kTemporaryPrefix = ".tablo-";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr size_t kTemporaryRandom = 8;
constexpr std::string_view kTemporaryLetters = "0123456789abcdefghijklmnopqrstuvwxyz";

std::string TemporaryName() {
    thread_local std::mt19937_64 random{(static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}() ^
                                        static_cast<uint64_t>(::getpid())};
    std::string name(kTemporaryPrefix);
    for (size_t i = 0; i < kTemporaryRandom; ++i) name += kTemporaryLetters[random() % kTemporaryLetters.size()];
    name += kTemporarySuffix;
    return name;
}

// The stale temporaries of a folder are looked for before the first save into it in this process; later
// saves cost no listing of the folder.
void RemoveStaleTemporariesOnce(const std::filesystem::path& folder) {
    static std::mutex mutex;
    static std::unordered_set<std::string> done;
    {
        std::lock_guard lock(mutex);
        if (!done.insert(folder.native()).second) return;
    }
    RemoveStaleTemporaries(folder);
}

// How a failure to write target is told: a full disk (or quota) as such, anything else after failure.
[[noreturn]] void ThrowWriteError(const std::string& failure, const std::filesystem::path& target, int err) {
    if (err == ENOSPC || err == EDQUOT) throw TError("Недостаточно места на диске: " + PathForMessage(target));
    throw TError(failure + ": " + std::strerror(err));
}

void WriteAll(int fd, std::string_view bytes, const std::string& failure, const std::filesystem::path& target) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowWriteError(failure, target, errno);
        }
        done += static_cast<size_t>(n);
    }
}

// A new temporary file beside target, locked while it lives; renamed over target by Commit, removed
// otherwise. Every failure raises TError: failure + the system's reason, or the full-disk message. The
// folder is given either by the target's path (dirFd AT_FDCWD, name the whole path) or as an open folder
// and the target's name in it, which spares the system a walk along the path for every call.
class TTemporaryFile {
public:
    TTemporaryFile(const std::filesystem::path& target, std::string failure)
        : TTemporaryFile(AT_FDCWD, target.native(), target, std::move(failure)) {}
    TTemporaryFile(int dirFd, const std::string& name, const std::filesystem::path& target, std::string failure)
        : dirFd_(dirFd), name_(name), target_(target), failure_(std::move(failure)) {
        std::string folder;
        if (dirFd == AT_FDCWD) {
            folder = target.has_parent_path() ? target.parent_path().native() : std::string(".");
            RemoveStaleTemporariesOnce(folder);
            folder += '/';
        }
        for (int attempt = 0;; ++attempt) {
            path_ = folder + TemporaryName();
            fd_ = ::openat(dirFd_, path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd_ < 0 && errno == EEXIST && attempt < 100) continue;
            if (fd_ < 0) {
                path_.clear();
                Fail(errno);
            }
            // The lock sits on a second descriptor, so that it holds from before the first byte until
            // after the rename although the written descriptor is closed (and its errors checked) first.
            lockFd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
            if (lockFd_ < 0) Fail(errno);
            struct stat st {};
            // A cleaner may have taken the new file for a stale one before it was locked and unlinked it:
            // then another name is taken. A file system without flock leaves the file unlocked, and
            // cleaners then leave it alone too.
            if (::flock(lockFd_, LOCK_EX) == 0 && ::fstat(fd_, &st) == 0 && st.st_nlink == 0 && attempt < 100) {
                path_.clear();  // the name is no longer this file's
                Discard();
                continue;
            }
            return;
        }
    }
    ~TTemporaryFile() { Discard(); }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    void Write(std::string_view bytes) { WriteAll(fd_, bytes, failure_, target_); }
    void Commit(TDurability durability) {
        if (durability == TDurability::Durable && ::fsync(fd_) != 0) Fail(errno);
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0) Fail(errno);
        // A link at the target is replaced by the file, never followed.
        if (::renameat(dirFd_, path_.c_str(), dirFd_, name_.c_str()) != 0) Fail(errno);
        path_.clear();
        Discard();
    }

private:
    [[noreturn]] void Fail(int err) {
        Discard();
        ThrowWriteError(failure_, target_, err);
    }
    void Discard() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        if (!path_.empty()) ::unlinkat(dirFd_, path_.c_str(), 0);
        path_.clear();
        if (lockFd_ >= 0) ::close(lockFd_);  // the lock goes last: the file is gone by now
        lockFd_ = -1;
    }

    int dirFd_;
    const std::string& name_;
    const std::filesystem::path& target_;
    std::string failure_;
    std::string path_;  // the temporary's name (within dirFd_, or its whole path)
    int fd_ = -1;
    int lockFd_ = -1;
};

std::string WriteFailure(const std::filesystem::path& path) {
    return "Не удалось записать файл " + PathForMessage(path);
}

}  // namespace

bool IsTemporaryName(std::string_view name) {
    if (name.size() != kTemporaryPrefix.size() + kTemporaryRandom + kTemporarySuffix.size() ||
        !name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix))
        return false;
    const std::string_view random = name.substr(kTemporaryPrefix.size(), kTemporaryRandom);
    return random.find_first_not_of(kTemporaryLetters) == std::string_view::npos;
}

bool RemoveStaleTemporary(int dirFd, const char* name) {
    if (!IsTemporaryName(name)) return false;
    const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    bool removed = false;
    struct stat held {};
    struct stat named {};
    // Only a regular file that nobody holds locked, and only while the name still leads to it.
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino)
        removed = ::unlinkat(dirFd, name, 0) == 0;
    ::close(fd);
    return removed;
}

void RemoveStaleTemporaries(const std::filesystem::path& folder) {
    TFolderListing().List(folder, TTemporaries::Removed);
}

void WriteAllBytes(int fd, std::string_view bytes, const std::filesystem::path& file) {
    WriteAll(fd, bytes, WriteFailure(file), file);
}

void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, TDurability durability) {
    TTemporaryFile file(path, WriteFailure(path));
    file.Write(bytes);
    file.Commit(durability);
}

void WriteFileAtomicAt(int dirFd, const std::string& name, const std::filesystem::path& path, std::string_view bytes,
                       TDurability durability) {
    TTemporaryFile file(dirFd, name, path, WriteFailure(path));
    file.Write(bytes);
    file.Commit(durability);
}

void CopyFileAtomic(const std::filesystem::path& source, const std::filesystem::path& target, TDurability durability) {
    TReadFile from(source);
    TTemporaryFile file(target,
                        "Не удалось скопировать файл " + PathForMessage(source) + " в " + PathForMessage(target));
    std::string block(64 * 1024, '\0');
    while (const size_t n = from.Read(block.data(), block.size())) file.Write(std::string_view(block.data(), n));
    file.Commit(durability);
}

bool CopyFileIfChanged(const std::filesystem::path& source, const std::filesystem::path& target,
                       TDurability durability) {
    struct stat src {};
    struct stat dst {};
    if (::stat(source.c_str(), &src) == 0 && ::lstat(target.c_str(), &dst) == 0 && S_ISREG(src.st_mode) &&
        S_ISREG(dst.st_mode) && src.st_size == dst.st_size) {
        // Compared block by block; the target is opened without following a link put there meanwhile.
        try {
            TReadFile a(source), b(target, O_NOFOLLOW);
            std::string x(64 * 1024, '\0'), y(64 * 1024, '\0');
            for (;;) {
                const size_t n = a.Read(x.data(), x.size());
                size_t m = 0;
                while (m < n)
                    if (const size_t k = b.Read(y.data() + m, n - m); k > 0)
                        m += k;
                    else
                        break;
                if (m != n || x.compare(0, n, y, 0, n) != 0) break;
                if (n == 0) return false;
            }
        } catch (const TError&) {
            // unreadable: copied anew
        }
    }
    CopyFileAtomic(source, target, durability);
    return true;
}

void FlushFileSystem(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw TError("Не удалось записать данные на диск " + PathForMessage(path) + ": " + std::strerror(errno));
    const bool synced = ::syncfs(fd) == 0;
    const std::string err = synced ? std::string() : std::strerror(errno);
    ::close(fd);
    if (!synced) throw TError("Не удалось записать данные на диск " + PathForMessage(path) + ": " + err);
}

}  // namespace tablo
