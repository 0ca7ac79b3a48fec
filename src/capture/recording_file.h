#pragma once
// The open recording ("rxkqv.wav"): blocks are appended to it by the per-block
// processing; the stop request makes the next block close it instead.
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

namespace tavolk {

class RecordingFile {
public:
    RecordingFile() = default;
    ~RecordingFile();
    RecordingFile(const RecordingFile&) = delete;
    RecordingFile& operator=(const RecordingFile&) = delete;

    // Creates (truncates) the file; writes `header` first when given.
    bool open(const std::filesystem::path& file, std::span<const unsigned char> header = {});
    bool append(std::span<const std::int16_t> block);
    void close();
    // Puts what was appended on disk, for a reader of the same file.
    void flush();

    bool isOpen() const { return m_file != nullptr; }  // recording-file-open flag
    bool stopRequested = false;                        // stop-recording request
    unsigned recordedBlocks = 0;                       // recorded block count
    std::string lastError;

private:
    std::FILE* m_file = nullptr;
};

}  // namespace tavolk
