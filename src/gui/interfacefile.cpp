#include "interfacefile.h"

#include <filesystem>
#include <system_error>

namespace gui {

namespace {

bool runsFromBuildTree()
{
    std::error_code error;
    const auto programDirectory =
        std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    return !error && std::filesystem::equivalent(programDirectory, CNP_BUILD_BIN_DIR, error);
}

std::string dataDirectory()
{
    return runsFromBuildTree() ? CNP_BUILD_DATA_DIR : CNP_INSTALL_DATA_DIR;
}

}  // namespace

std::string interfaceFilePath()
{
    std::error_code error;
    if (std::filesystem::exists(interfaceFileName, error))
        return interfaceFileName;
    return dataDirectory() + "/" + interfaceFileName;
}

}  // namespace gui
