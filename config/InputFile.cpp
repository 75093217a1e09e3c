#include "config/InputFile.h"

#include <filesystem>
#include <system_error>

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

bool openInputFile(std::ifstream& file, const std::string& path) {
    if (!isRegularFile(path))
        return false;
    file.open(path, std::ios::in | std::ios::binary);
    return file.is_open();
}
