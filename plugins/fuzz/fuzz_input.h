#pragma once
// Shared by the fuzz targets whose parsers read a file: the input bytes as
// the whole of one scratch file of this process, so the real reading code
// runs on them, and an abort for a broken promise of the code under test.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace tavolk::fuzz {

// The file holding the current input; rewritten for every input.
inline const std::filesystem::path& inputFile(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path file = [] {
        const auto folder = std::filesystem::temp_directory_path() / ("tavolk-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        return folder / "input";
    }();
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    if (std::fclose(f) != 0) std::abort();
    return file;
}

// A promise the code under test broke: a finding, like a crash.
[[noreturn]] inline void broken(const char* what) {
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

inline void require(bool ok, const char* what) {
    if (!ok) broken(what);
}

// A name from the air as the station may use it in its folders.
inline bool isBareName(const std::string& name) {
    return name.find_first_of(std::string("/\\\r\n\0", 5)) == std::string::npos && name != "." && name != "..";
}

}  // namespace tavolk::fuzz
