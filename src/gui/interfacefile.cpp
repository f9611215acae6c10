#include "interfacefile.h"

#include <filesystem>
#include <system_error>

namespace gui {

namespace {

// The data directory sits at the same place relative to the program in the
// build tree and in an installation, wherever that was put; the program's
// own path comes from the kernel, not from argv[0], which the caller sets.
std::filesystem::path dataDirectory()
{
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return program.parent_path() / CNP_DATA_DIR_FROM_BIN_DIR;
}

}  // namespace

std::string interfaceFilePath()
{
    std::error_code error;
    if (std::filesystem::exists(interfaceFileName, error))
        return interfaceFileName;
    return (dataDirectory() / interfaceFileName).lexically_normal().string();
}

}  // namespace gui
