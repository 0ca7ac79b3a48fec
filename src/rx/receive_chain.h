#pragma once
// The receive chain after the front end: recording "rxkqv.wav" (Record
// button, `gravar`, `wavhead`, `desligamute`, saving the last recording), the
// decoder run (`decodifica`, Decode button, self-test, decoding any coded
// file) and the decode monitor (`Timer2Timer`: the decoder log read, the
// outcome shown, the received file dispatched). Owns the reception's state;
// everything else it acts on belongs to the station.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "capture/capture_engine.h"
#include "capture/recording_file.h"
#include "keying/keyer.h"
#include "model/controls.h"
#include "model/settings.h"
#include "model/station_state.h"
#include "platform/clock.h"
#include "platform/launcher.h"
#include "platform/operator.h"
#include "rx/decoder_log.h"
#include "rx/help_viewer.h"
#include "tools/tool_runner.h"

namespace tavolk {

// What the last reception left, read by the received-file handling, repair
// and splitting.
struct RxState {
    std::string rxFile;           // RX file: bare name in the install folder, empty when none
    std::string rxType;           // its extension, upper-cased, no dot
    std::string receptionStatus;  // first 7 characters of the log's last line
    std::string lastLogLine;
    std::int64_t rxFileSize = 0;  // `tamarq` of the RX file
    DecodeOutcome outcome = DecodeOutcome::Failed;
    bool blockZeroBad = false;
    bool fatalPicture = false;   // a GIF with bad blocks is never loaded
    bool autosaved = false;      // set by the autosave
    std::string autosavedAs;     // its name in "autosave" once copied there (with the time stamp, when asked)
    bool selfTest = false;       // the next run decodes the station's own file
    bool logSeen = false;        // the monitor found the log in this run
    bool timer2Enabled = false;  // `Timer2`
    std::uint64_t decodeStartTick = 0;
    std::string saveReceivedName;    // the "Save received file" dialog's file name
    std::string audioFolder = "\\";  // where the last recording was saved; memory only
    // The run under way decodes the station's own last coded file (the
    // self-test): its result is shown, never filed as received.
    bool decodingOwnFile = false;
};

// What the chain hands on to the received-file handling, repair and
// splitting, and tells the picture converter. The station wires them; an
// operation left unwired does nothing.
struct ReceptionHooks {
    std::function<void()> autosave;            // `autosalva`
    std::function<void()> showReceivedFile;    // the RX picture (`mostraetum`)
    std::function<void()> loadReception;       // MapMaker's load step (`Butt_OpenFileClick`)
    std::function<void()> serveReportRequest;  // a received "bbreport.rpt" (`servebbr`)
    std::function<bool()> applyBlockFile;      // a received block file (`repairbbr`); false: stopped, too large
    std::function<void(const std::string&)> showSplitPiece;  // the split-status window's piece label, shown
    std::function<void()> refreshSplitFileList;
    std::function<void()> updateSplitStatus;          // `acertaf18`
    std::function<void()> closeSplitWindow;           // the window of received split files
    std::function<void(bool)> enableConverterWebcam;  // "Open WebCam" of the JPEG 2000 converter

    void call(const std::function<void()>& hook) const {
        if (hook) hook();
    }
};

// The station's pieces the chain acts on.
struct ReceiveChainParts {
    Controls& controls;
    Settings& settings;
    StationFlags& flags;
    ScratchFiles& scratch;
    RecordingFile& recording;
    CaptureEngine& capture;
    Keyer& keyer;
    bool& trailerSeen;  // `TrailerSeen` of the signal detection
    Operator& op;
    Launcher& launcher;
    Clock& clock;
    HelpViewer& helpViewer;
};

class ReceiveChain {
public:
    ReceiveChain(ReceiveChainParts parts, std::filesystem::path installFolder);

    ReceptionHooks handOver;

    // Recording
    void clickRecord();            // SpeedButton1Click: Record button (its down state already set)
    void startRecording();         // gravar
    void writeWavHeader();         // wavhead
    void releaseAfterRecording();  // desligamute
    void saveRecordedAudio();      // savauClick: "Save last recorded audio file"

    // Decoder run
    void clickDecode();      // SpeedButton8Click: Decode button
    void decodeSelfTest();   // testdClick: "Decode last coded  self-test"
    void decodeWavFile();    // DecodeRDFTwavfile1Click
    void showDecodingLog();  // decodinglog1Click: "Decoding log"
    void rxStatusClick();    // Label13Click: a click on the RX status line

    // `decodifica`; `ownFile`: the self-test, the station's own last coded file.
    void startDecoder(bool ownFile = false);

    // Decode monitor, every second
    void decodeMonitorTick();  // Timer2Timer

    RxState& state() { return m_state; }
    const RxState& state() const { return m_state; }
    ToolRunner& runner() { return m_runner; }

    static constexpr const char* kDecodingErrorText = "  Decoding error!  ( no leader / trailer / too many errors )";
    // After the status line of a file stored under another name than the one sent.
    static constexpr const char* kSafeNameText = "   Stored under a safe name: ";
    static constexpr const char* kBlockZeroBadText = "  Sorry : block zero is BAD !...";
    // After the file line of a copy kept without its block 0.
    static constexpr const char* kStartMissingText = "   (block 0 lost: the start of the file is missing)";

private:
    // gravar
    void recordingStarts();
    void recordingStops();
    void setAutoModeLabel();
    void enableTransmitIfReady();
    // self-test and any-file decode after the file is in place
    bool busyRecordingOrDecoding();
    void decodeCopiedRecording(bool ownFile);
    // decode monitor
    void logFound();
    // A received name the station or the renderer would load or run is
    // renamed on disk to its safe form before anything uses it.
    void storeUnderSafeName(DecoderLog& log);
    void cleanOrAccepted(const DecoderLog& log);
    void failed();
    bool afterEveryOutcome(const DecoderLog& log);
    void restartCapture();
    bool isSplitPiece() const;

    ReceiveChainParts m_p;
    std::filesystem::path m_install;
    ToolRunner m_runner;
    RxState m_state;
};

// The 44-byte header a manual stop writes over the start of the recording,
// for a file of `fileLength` bytes.
std::array<unsigned char, 44> recordingHeader(std::uint32_t fileLength);

// Elapsed seconds of a millisecond count, rounded to the nearest, halves to even.
std::int64_t roundedSeconds(std::int64_t ms);

// A piece of a split file is received with a type "kkOFnn" (piece kk of nn):
// true when the upper-case extension `type` reads so, with two digits each and
// 01 <= kk <= nn <= 20.
bool isSplitPieceType(const std::string& type);

}  // namespace tavolk
