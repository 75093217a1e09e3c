/*
 * Checks and opens input paths, accepting only regular files after links are followed.
 * openInputFile calls stat before it opens, so a FIFO or a device is never opened.
 * inputFileProblem repeats that check to put the reason into words.
 */
#include "config/InputFile.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    // The error_code form gives false instead of throwing when the path cannot be examined.
    return std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

bool openInputFile(std::ifstream& file, const std::string& path) {
    std::int64_t size = 0;
    return openInputFile(file, path, size);
}

bool openInputFile(std::ifstream& file, const std::string& path, std::int64_t& size) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    file.open(path, std::ios::in | std::ios::binary);
    if (!file.is_open())
        return false;
    // The size comes from the stat call made before the open.
    size = static_cast<std::int64_t>(status.st_size);
    return true;
}

std::string inputFileProblem(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? "does not exist" : "cannot be opened";
    if (!S_ISREG(status.st_mode))
        return "is not a regular file";
    // The regular file is opened and closed at once only to test that it can be read; O_CLOEXEC
    // keeps the descriptor out of any child process.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "cannot be opened";
    ::close(fd);
    return std::string();
}
