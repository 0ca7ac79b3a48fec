#pragma once
// The split sender window (TForm17, " TAVOLK   Select piece for TX  or  Split
// new file"): takes a file, works out its pieces, cuts it into "tx-split" with
// "info.txt", has the transmit chain code every piece from the last to the
// first, and then offers any piece, or all of them in turn, for Transmit.
// Owns the window's state; the split flags themselves are the transmit
// chain's (`TxState::split`), which the coding loop and Transmit read.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "model/colour.h"
#include "model/controls.h"
#include "model/settings.h"
#include "model/station_state.h"
#include "model/window_model.h"
#include "platform/operator.h"
#include "repair/split_rules.h"
#include "rx/help_viewer.h"
#include "tx/transmit_chain.h"

namespace tavolk {

struct SplitSenderParts {
    Controls& controls;
    Settings& settings;
    StationFlags& flags;
    ScratchFiles& scratch;
    TxState& tx;
    Operator& op;
};

// What the window asks of the rest of the station; unwired hooks do nothing.
struct SplitSenderHooks {
    std::function<void()> prepareTxFile;  // testarqtx on the TX file
    std::function<void()> pressTransmit;  // Transmit pressed down (SpeedButton4Click)
    std::function<void(const std::string& caption, const std::filesystem::path& file, const std::string& font)>
        showHelp;
};

class SplitSender : public WindowModel {
public:
    static constexpr const char* kCaption = " TAVOLK   Select piece for TX  or  Split new file";
    static constexpr const char* kOlderInfoText =
        "Older than 1.52 files detected: Please delete all the files in tx-split folder";
    static constexpr const char* kNoSplitText = "This file doesn't need to be splitted";
    static constexpr const char* kPiecesTooLargeText = "Pieces larger than 50000 bytes: split into more pieces.";
    static constexpr const char* kTooLargeText = "File is too Large for Buffer";
    static constexpr const char* kCodingText = " Please wait... Coding pieces.";
    static constexpr const char* kNotCodedText = " Coding error ! Split and codify again.";
    static constexpr const char* kNoPreviewText = "Precoded splitted file for TX. No preview !";
    static constexpr const char* kOpenDialogTitle = "TAVOLK  Select the file to be splitted ...";
    static constexpr const char* kOpenFilter =
        "All files (*.*)|*.*|Text files (*.txt)|*.TXT|HTML files (*.htm;*.html)|*.HTML;*.HTM|Zip files (*.zip)|*.ZIP";
    static constexpr int kPreviewDelayMs = 200;  // Timer1

    SplitSender(SplitSenderParts parts, std::filesystem::path installFolder);

    SplitSenderHooks hooks;

    // Ways in
    void open();                                 // "SPLIT file / Select piece for TX"
    void openWithFile(const std::string& file);  // the converter's and the thumbnails' "Split and codify"
    void splitReceivedFile();                    // the RX picture's "Split and codify for TX"
    void activate();                             // FormActivate

    // New file panel
    void openNewFile();                      // Button1Click: "Open New file"
    void takeFile(const std::string& file);  // executa
    void setPieceCount(int n);               // UpDown1Click
    void calculate();                        // calcula
    void splitAndCodify();                   // Button2Click: "Split and codify !"

    // Current split panel
    void choosePiece(int piece);  // UpDown2Click
    void selectPiece();           // RadioGrClick: the chosen piece becomes the TX file
    void previewTick();           // Timer1Timer: the TX picture 200 ms after a choice (tltx)
    void sendAll();               // Button3Click: "Send all"

    // The transmit chain calls back
    void transmissionTicked();  // each second of a transmission: the piece label blinks
    void codingPolled();        // each poll of the coder while pieces are coded: the panel blinks
    void codingDone();          // the last piece is coded
    void pieceSent();           // a transmission ended while a piece was the TX file

    void help();   // Help1Click
    void close();  // Exit1Click, FormClose

    // What the window shows
    struct Current {
        std::string name = "---";  // Label10
        std::string size = "-";    // Label9
        std::string count = "-";   // Label7
        bool pieceControls = false;
        bool sendAllEnabled = false;  // Button3
        ColourValue panel = Colour::ButtonFace;
        ColourValue pieceLabel = Colour::ButtonFace;  // StaticText3: blinks yellow while a transmission runs
        std::string codingText;                       // " Please wait... Coding pieces." while coding
    };
    struct NewFile {
        std::string openCaption = "Open New file";  // Button1
        bool openEnabled = true;
        std::string path;
        std::string name = "---";  // Label12
        std::string size = "-";    // Label14
        std::int64_t bytes = 0;
        int count = 2;  // UpDown1
        int maxCount = 2;
        std::string summary;        // Label16
        std::string notice;         // StaticText5
        bool splitEnabled = false;  // Button2 and UpDown1
    };
    const Current& current() const { return m_current; }
    const NewFile& newFile() const { return m_new; }
    int selectedPiece() const { return m_selected; }  // Label15 and UpDown2
    int pieceCount() const { return m_count; }
    bool sendingAll() const { return m_p.tx.split.sendAll; }  // "Sending piece number :" in place of the selector
    bool previewPending() const { return m_previewPending; }
    int nextPiece() const { return m_next; }

private:
    bool readInfo(std::string& name, std::int64_t& size, int& count) const;
    void removePreviousSplit();
    int codedNameLength(const std::string& name) const;
    std::filesystem::path folder() const { return m_install / "tx-split"; }

    SplitSenderParts m_p;
    std::filesystem::path m_install;
    Current m_current;
    NewFile m_new;
    std::string m_splitName;  // the current split's file, from "info.txt"
    std::int64_t m_splitSize = 0;
    int m_count = 2;  // n of the current split
    int m_selected = 1;
    int m_next = 1;  // the next piece to send
    std::string m_previousName;
    bool m_previewPending = false;
    bool m_blink = false;
    bool m_tickBlink = false;
};

}  // namespace tavolk
