#pragma once
// Every persistent setting of the station, in memory. The settings file
// ("tavolkcf.cfg", 84 positional lines) is read into this once at start and
// written from it at every close; everything else reads and changes this.
#include <array>
#include <cstdint>
#include <string>

#include "model/colour.h"

namespace tavolk {

enum class PttLine : std::uint8_t { Rts, Dtr, RtsDtr, None };
// Each mode has its own "1"/"0" line and only the current mode's line is written "1".
enum class AutoMode : std::uint8_t { AutoRx, RecordOnly, DecodeOnly };

struct Settings {
    std::string ComPortName = "COM1";       // 1
    std::string LastOpenFolder = "\\";      // 2
    std::string LastSaveFolder = "\\";      // 3
    int TxLevel = 50;                       // 4
    std::string CallSign = "NOCALL";        // 5
    AutoMode autoMode = AutoMode::AutoRx;   // 6, 30, 31
    bool OpenRxFile = false;                // 7
    bool SaveRxFile = true;                 // 8
    bool UseWaterfallId = false;            // 9
    PttLine pttLine = PttLine::Rts;         // 10
    // A read keeps only 0 or 1; anything else becomes -1.
    int SoundDevice = -1;                   // 11
    bool SaveWithTimeStamp = false;         // 12
    bool RxOnWhileDecoding = true;          // 13
    bool SaveTxAsPrecoded = false;          // 14
    bool AutoSaveJp2 = false;               // 15
    bool ShowDosWindows = false;            // 16
    bool AcceptBadBlocks = true;            // 17
    bool AbortRecordOnSquelch = false;      // 18
    // A read accepts only "-20dB", "-30dB" or "-40dB"; any other text, and any other value in
    // memory when written, becomes "-30dB".
    std::string SquelchLevel = "-40dB";     // 19
    int AudioTxLevel = 50;                  // 20
    std::string ViewerFontName = "Arial";   // 21
    int ViewerFontSize = 10;                // 22
    std::string OverlayFontName = "Arial";  // 23
    std::int64_t OverlayFontColor = 0;      // 24
    // 25: VersionTag, always written as "Ver 1.57"
    std::string IrfanViewFolder;                // 26
    bool UseIrfanView = false;                  // 27
    std::int64_t ScopeBackground = 17408;       // 28 "bk="
    std::int64_t ScopeTrace = 65280;            // 29 "tr="
    std::string TxMode = "20";                  // 32
    bool ThumbnailsWhileRecording = false;      // 33
    // Read and written word for word.
    std::array<std::string, 10> TxHistory;      // 34..43, oldest first
    std::int64_t CodingSpeed = 0;               // 44
    std::string ThumbnailFolder = "\\";         // 45
    bool OverwriteRepeatedRx = true;            // 46
    bool SaveWithBadBlocks = false;             // 47
    std::int64_t PictureBackground = 8421504;   // 48 "bkc="
    bool StretchRxPicture = false;              // 49
    bool StretchTxPicture = false;              // 50
    bool ComPortEnabled = false;                // 51
    bool TessaroMode = false;                   // 52
    std::array<std::string, 4> ProgramCaption;  // 53..56
    std::array<std::string, 4> ProgramPath;     // 57..60
    std::array<bool, 4> ProgramSuspends{};      // 61..64
    bool OpenMapMaker = false;                  // 65
    bool WaterfallSmoothing = false;            // 66
    bool WaterfallColour = true;                // 67
    bool LoopbackTest = false;                  // 68
    bool LoopbackWithAutoRx = false;            // 69
    // Text shorter than three characters, or not a number, reads as 6000.
    std::int64_t Jp2TargetSize = 6000;          // 70
    bool SpareFlag = false;                     // 71
    std::string AutoRenamePasted;               // 72 "0" or "1"; empty until chosen
    bool RtsWhileAutoRecord = false;            // 73
    bool DtrWhileAutoRecord = false;            // 74
    bool BreakWhileAutoRecord = false;          // 75
    std::string Jp2ResizeLimit = "1";           // 76 "0".."3"; 640 x 480 until chosen, as read back
    bool AddIdToFileName = true;                // 77
    // A read keeps only 646, 1938, 3230 or 6460; any other number becomes 6460.
    int RecordTimeLimit = 6460;                 // 78, in blocks
    std::string OverlayMode = "3";              // 79
    bool OpenMapMakerOrBbr = true;              // 80
    // Always false after a read, whatever the file holds.
    bool FastDecode = false;                    // 81
    std::int64_t DecodingSpeed = 0;             // 82
    bool CodifyBlocksForRepair = true;          // 83
    bool SendBbr = false;                       // 84
};

constexpr const char* kSettingsFileName = "tavolkcf.cfg";
constexpr const char* kVersionTag = "Ver 1.57";
// Sizes formatSettings' output and caps how many lines settingsLines splits off.
constexpr int kSettingsLines = 84;

const char* pttLineText(PttLine p);

}  // namespace tavolk
