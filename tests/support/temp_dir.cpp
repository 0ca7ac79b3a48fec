/*
 * Makes a folder with a unique name under the system temp directory, deleted with its contents
 * when the TempDir goes; the helpers write lines with a chosen ending, read lines back, and write
 * or read a file's whole content.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <iterator>
#include <stdexcept>

namespace tavolk::test {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tavolk-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in the buffer itself, so the path is read back from tmpl.
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    m_path = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing.
    std::filesystem::remove_all(m_path, ec);
}

void writeLines(const std::filesystem::path& file, const std::vector<std::string>& lines, const char* eol) {
    std::ofstream out(file, std::ios::binary);
    for (const auto& l : lines) out << l << eol;
}

std::vector<std::string> readLines(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    std::string l;
    while (std::getline(in, l)) {
        // Drops the carriage return so CRLF and LF files read alike.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
    }
    return lines;
}

void touch(const std::filesystem::path& file, const std::string& content) {
    std::ofstream(file, std::ios::binary) << content;
}

std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tavolk::test
