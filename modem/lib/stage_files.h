// File names and small file helpers the coder stages and the decoder share.
// All of them work in the current folder, which the station makes its install
// folder before it runs a batch file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavolk::modem {

inline constexpr const char* kSymbolFile = "kqvsym.bin";  // bin2sym -> modpm
inline constexpr const char* kModemFile = "kqvmod.flt";   // modpm -> flt2wav
inline constexpr const char* kCoderScratchLog = "f2wkqv.txt";
inline constexpr const char* kCodedWav = "woutkqv.wav";
inline constexpr const char* kRecording = "rxkqv.wav";
inline constexpr const char* kDecoderScratchLog = "w2bkqv.txt";
inline constexpr const char* kDecoderLog = "wkqv.txt";

std::optional<std::vector<uint8_t>> readFileBytes(const std::string& path);
bool writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// Appends one line to the coder's scratch log.
void appendCoderLog(const std::string& line);
// Writes lines to scratch, then renames it to the final name, so that whoever
// polls for the final name never sees half a file.
bool writeLinesAtomically(const std::string& scratch, const std::string& finalName,
                          const std::vector<std::string>& lines);

}  // namespace tavolk::modem
