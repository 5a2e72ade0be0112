#include "platform/FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

#include "platform/Error.h"

namespace tablo {

std::string PathForMessage(const std::filesystem::path& path) { return path.string(); }

namespace {

// An open file descriptor that closes itself.
class TReadFile {
public:
    // Only a regular file is read: a pipe or a device in its place could block or never end.
    explicit TReadFile(const std::filesystem::path& path) : path_(path) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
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
        size_ = st.st_size > 0 ? size_t(st.st_size) : 0;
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
            if (n >= 0) return size_t(n);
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
            if (n < 0 || size_t(n) > bytes.size() - at || bytes.compare(at, size_t(n), block, size_t(n)) != 0) {
                same = false;
                break;
            }
            if (n == 0) break;
            at += size_t(n);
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

void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, TDurability durability) {
    const auto fail = [&](const std::string& what) {
        throw TError("Не удалось записать файл " + PathForMessage(path) + ": " + what);
    };
    std::random_device rd;
    std::filesystem::path tmp = path;
    tmp += ".tmp" + std::to_string(rd() % 1000000);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail(std::strerror(errno));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const std::string err = std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            fail(err);
        }
        done += size_t(n);
    }
    const bool flushed = durability == TDurability::Generated || ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!flushed || !closed) {
        const std::string err = std::strerror(errno);
        ::unlink(tmp.c_str());
        fail(err);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const std::string err = std::strerror(errno);
        ::unlink(tmp.c_str());
        fail(err);
    }
}

void FlushFileSystem(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw TError("Не удалось записать данные на диск " + PathForMessage(path) + ": " + std::strerror(errno));
    const bool synced = ::syncfs(fd) == 0;
    const std::string err = synced ? std::string() : std::strerror(errno);
    ::close(fd);
    if (!synced) throw TError("Не удалось записать данные на диск " + PathForMessage(path) + ": " + err);
}

}  // namespace tablo
