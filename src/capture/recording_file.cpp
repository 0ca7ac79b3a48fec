/*
 * Wraps a C stdio file for one recording. open truncates the file and can write a header, append
 * writes each block's samples raw, and close or the destructor releases the handle. Any failed
 * open or write leaves the errno text in lastError.
 */
#include "capture/recording_file.h"

#include <cerrno>
#include <cstring>

namespace tavolk {

RecordingFile::~RecordingFile() { close(); }

bool RecordingFile::open(const std::filesystem::path& file, std::span<const unsigned char> header) {
    close();
    m_file = std::fopen(file.c_str(), "wb");
    // These are reset even when the open fails, so a failed open keeps no counts or stop request
    // from an earlier recording.
    recordedBlocks = 0;
    stopRequested = false;
    if (!m_file) {
        lastError = std::strerror(errno);
        return false;
    }
    if (!header.empty() && std::fwrite(header.data(), 1, header.size(), m_file) != header.size()) {
        lastError = std::strerror(errno);
        // The partly written file stays on disk, closed.
        close();
        return false;
    }
    return true;
}

bool RecordingFile::append(std::span<const std::int16_t> block) {
    if (!m_file) return false;
    // The recording is the little-endian PCM of the block, as the sound card gave it.
    if (std::fwrite(block.data(), sizeof(std::int16_t), block.size(), m_file) != block.size()) {
        lastError = std::strerror(errno);
        return false;
    }
    return true;
}

void RecordingFile::flush() {
    if (m_file) std::fflush(m_file);
}

void RecordingFile::close() {
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

}  // namespace tavolk
