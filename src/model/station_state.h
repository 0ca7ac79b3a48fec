#pragma once
// The station-wide flags and values the main window owns for the whole run.
// Subsystems read and set the ones their behaviour names; everything runs on
// the main thread, so none needs a lock.
#include <cstdint>
#include <filesystem>
#include <string>

namespace tavolk {

struct StationFlags {
    bool captureStopped = false;    // arriving blocks are dropped
    bool processingPaused = false;  // arriving blocks are not processed
    bool FirstActivationDone = false;
    bool recording = false;  // a recording is running (detector's view)
    bool decoding = false;
    bool decodePending = false;
    bool decodeFinished = false;
    bool codedFileReady = false;
    bool codingInProgress = false;
    bool callPrefixAllowed = false;
    bool audioFileTx = false;
    bool abortTone = false;
    double CpuMhz = 0.0;
    std::uint32_t normalOutputVolume = 0xFFFFFFFFu;
};

// Scratch files other subsystems leave behind; the close deletes each one that
// is set. Names are bare file names relative to the folder given.
struct ScratchFiles {
    std::string rxFile;            // decoded RX file in the install folder
    std::string capturedPicture;   // webcam / clipboard / scanner picture in the install folder
    std::string bbrBlockFile;      // Bad Block Report block file being built
    std::string tavtempRxCopy;     // RX file copied to "tavtemp" for re-coding
    std::string tavtempTextFile;   // text editor's file in "tavtemp"
    std::string convertedPicture;  // current converted picture in "jp2temp"
};

}  // namespace tavolk
