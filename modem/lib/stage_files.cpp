/*
 * Small file helpers for the station: read a whole plain file, write bytes over a file, append one
 * line to the coder log, and replace a line file by way of a scratch file. Each one opens and
 * closes its stream within the call.
 */
#include "stage_files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tavolk::modem {

std::optional<std::vector<uint8_t>> readFileBytes(const std::string& path) {
    // Only a plain file: a folder would make the read throw, a device or pipe
    // might never end.
    std::error_code ec;
    // The error_code overload makes a missing path or an access error return false instead of
    // throwing.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Reports the stream state after the write; an open that failed also shows up here.
    return static_cast<bool>(out);
}

void appendCoderLog(const std::string& line) {
    // The log is opened in append mode on each call, and failures are not reported.
    std::ofstream out(kCoderScratchLog, std::ios::app);
    out << line << '\n';
}

bool writeLinesAtomically(const std::string& scratch, const std::string& finalName,
                          const std::vector<std::string>& lines) {
    {
        std::ofstream out(scratch, std::ios::trunc);
        for (const auto& l : lines) out << l << '\n';
        if (!out) return false;
    }
    // The lines reach finalName only through the rename; if the rename fails, false is returned
    // and scratch stays as written.
    return std::rename(scratch.c_str(), finalName.c_str()) == 0;
}

}  // namespace tavolk::modem
