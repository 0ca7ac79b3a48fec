#pragma once
// The files of the contract with the outside coder and decoder: the batch
// files the station starts and the files they read and leave behind, all in
// the install folder.
namespace tavolk::rdft {

inline constexpr const char* kCoderBatch = "txkqv.bat";
inline constexpr const char* kDecoderBatch = "rxkqv.bat";
inline constexpr const char* kFastDecoderBatch = "rxkqvf.bat";

inline constexpr const char* kCoderLog = "xkqv.txt";  // written last by the coder
inline constexpr const char* kCoderScratchLog = "f2wkqv.txt";
inline constexpr const char* kCodedWav = "woutkqv.wav";

inline constexpr const char* kRecording = "rxkqv.wav";  // what the decoder reads
inline constexpr const char* kDecoderLog = "wkqv.txt";  // written last by the decoder
inline constexpr const char* kDecoderScratchLog = "w2bkqv.txt";
inline constexpr const char* kDecoderTemp = "rxkqvtmp.wav";
// The decoder's output when it could not recover the file name: a failed reception.
inline constexpr const char* kDefaultOutputName = "Fenzo1x-decode-default.out";

}  // namespace tavolk::rdft
