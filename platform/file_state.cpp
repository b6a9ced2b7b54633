#include "platform/file_state.h"

#include "platform/os_platform.h"

std::optional<T_File_State> File_State_Of(const std::string& File)
{
    std::error_code error;
    const std::filesystem::path path = os::Utf8_Path(File);
    T_File_State state{File, std::filesystem::file_size(path, error), {}};
    if (error)
        return std::nullopt;
    state.Written = std::filesystem::last_write_time(path, error);
    if (error)
        return std::nullopt;
    return state;
}
