#pragma once
// A fresh, empty folder for one test, removed afterwards.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tavolk::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

void writeLines(const std::filesystem::path& file, const std::vector<std::string>& lines, const char* eol = "\r\n");
std::vector<std::string> readLines(const std::filesystem::path& file);
void touch(const std::filesystem::path& file, const std::string& content = "x");
// The whole of a file; empty when it cannot be read.
std::string bytesOf(const std::filesystem::path& file);

}  // namespace tavolk::test
