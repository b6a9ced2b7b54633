// What tells one version of a file from the next without reading it: its
// name, size and time of its last change. Caches of what was made from a
// file (a private link, a repaired copy) key on it, so that a file replaced
// under the same name is made again instead of answered from the old one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>

struct T_File_State {
    std::string Name;
    std::uintmax_t Size = 0;
    std::filesystem::file_time_type Written;

    bool operator<(const T_File_State& Other) const
    {
        return std::tie(Name, Size, Written) < std::tie(Other.Name, Other.Size, Other.Written);
    }
};

// Nothing when the file cannot be looked at.
std::optional<T_File_State> File_State_Of(const std::string& File);
