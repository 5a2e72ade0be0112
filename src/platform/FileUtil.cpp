#include "platform/FileUtil.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>

#include "platform/Error.h"

namespace tablo {

std::string PathForMessage(const std::filesystem::path& path) { return path.string(); }

std::string ReadFileBytes(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw TError("Не удалось прочитать файл " + PathForMessage(path) + ": это папка");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw TError("Не удалось открыть файл " + PathForMessage(path));
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw TError("Ошибка чтения файла " + PathForMessage(path));
    return data;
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
