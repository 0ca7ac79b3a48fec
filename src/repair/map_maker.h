#pragma once
// MapMaker (`TForm1`, `Map_Maker_u`): stores every corrupt reception of a file
// with a copy of the decoder log and an error map (one "1" or "0" per byte),
// writes the Bad Block Report file for it, and merges two stored copies byte
// by byte where one map says good and the other bad. Owns the window's
// state; acts on the station's controls, settings and RX state.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/colour.h"
#include "model/controls.h"
#include "model/settings.h"
#include "model/window_model.h"
#include "names/station_names.h"
#include "platform/operator.h"
#include "repair/block_geometry.h"
#include "rx/receive_chain.h"

namespace tavolk {

struct MapMakerParts {
    Controls& controls;
    Settings& settings;
    RxState& rx;
    Operator& op;
};

// What MapMaker asks of the station's other windows.
struct MapMakerHooks {
    std::function<void(const std::string&)> viewFile;  // file viewer, a name in the install folder (`showfilerx`)
    std::function<void()> showReceivedFile;            // the RX file into the RX picture (`mostraetum`)
    std::function<void()> clearRxPicture;
    std::function<void()> terminate;                                                    // end the whole program
    std::function<void(const std::string& caption, const std::string& file)> showText;  // a log, in a fixed font
};

class MapMaker : public WindowModel {
public:
    MapMaker(MapMakerParts parts, std::filesystem::path installFolder, MapMakerHooks hooks = {});

    // At start: the three folders, when they are missing.
    void createFolders();  // FormCreate
    // "Map_Maker" and "MMK": the window, then the load step.
    void clickMmk();  // MapMaker1Click
    // The load step: stores the last reception, its log copy, map and report.
    void loadReception();  // Butt_OpenFileClick
    // "TRY TO REPAIR !"
    void tryToRepair();  // SpeedButton3Click
    // "OK !", "Close"
    void closeClick() { closeAndTell(); }  // SpeedButton2Click ("OK !"), QuitClick ("Close")
    // "Help"
    void showHelp();  // SpeedButton1Click
    // "Switch Report Pages": Page1, Page2, Page3, Page4, Page1 ...
    void switchReportPage();  // Button1Click
    // Main window, "View", "MapMaker log files".
    void showLogFiles();  // MapMakerLogFilesClick

    static constexpr const char* kCaption = " MAP-MAKER (Program to repair corrupt files sent in RDFT format)";

    // What the window shows beside its fixed texts.
    struct View {
        std::string folderLabel;   // Label2
        bool repairShown = false;  // "TRY TO REPAIR !" (SpeedButton3) showing; "OK !" (SpeedButton2) otherwise
        std::array<std::vector<std::string>, 4> pages;  // Page1 .. Page4
        int page = 0;                                   // the page on top, 0 for Page1
        unsigned cleared = 0;                           // counts the clearings of the pages (each load)
    };
    const View& view() const { return m_view; }
    // The file of the last load that reached its copies ("" before).
    const std::string& fileName() const { return m_name; }

    MapMakerHooks hooks;

    static constexpr const char* kCorrupt1 = "corrupt-#1";
    static constexpr const char* kCorrupt2 = "corrupt-#2";
    static constexpr const char* kFixed = "fixed";
    static constexpr const char* kFixedPrefix = "Fixed-";
    // "Fixed-" + name, cut to fit when the name is long.
    static std::string fixedName(const std::string& name) { return names::fitFileName(kFixedPrefix + name); }
    static constexpr const char* kMapExt = ".map";
    static constexpr const char* kLogExt = ".log";
    static constexpr const char* kReportExt = ".bbr";
    // Every buffer holds a whole file the station can store: the files
    // stations send stay well below this.
    static constexpr std::int64_t kBufferSize = 200000;
    static constexpr ColourValue kFixedColour = rgb(0x00, 0x80, 0x00);  // green

    static constexpr const char* kTooLongText = "File too Long - Terminating Program";
    static constexpr const char* kNotSureText = "Not sure where in file we are. \r\n";
    static constexpr const char* kBlockZeroBadText =
        "The first block, (Block \"0\") is bad.\r\nInformation returned from Block 0 is too unreliable,\r\nand no "
        "further processing will be done.";
    static constexpr const char* kNoNameText =
        "The decoder log does not name the received file.\r\n\r\nNothing was stored.";
    static constexpr const char* kNoTotalText =
        "The decoder log does not give the number of bad blocks and the total of blocks.\r\n\r\nNothing was stored.";
    static constexpr const char* kNoRedundancyText =
        "The redundancy cannot be told from the decoder log: no \"Mode Index\" score is greater than all the "
        "others.\r\n\r\nNothing more was stored.";
    static constexpr const char* kEndOfFileText = "End of File";
    static constexpr const char* kTooLargeText = " is too Large for Buffer";
    static constexpr const char* kFixedText = " The data file has been fixed and contains NO errors !";
    static constexpr const char* kHelpText =
        "Map Maker can be used to store the corrupt files received with RDFT in order to repair the corrupt data "
        "when another transmission has been received.\r\r1 - After receiving a file with bad blocks, click on "
        "\"Tools, Map Maker\": \rCopies of Wav2bin decoding log, the RX file and a error map are stored in the "
        "folder \"Corrupt-#1\". Then click \"OK\".\r\r2 - After receiving again the same file and also with bad "
        "blocks, click on \"Tools, Map Maker\" again. This time the copies of the files are stored in  "
        "\"Corrupt-#2\". \r\r3 - Then click \"TRY TO REPAIR\" to start the repair on these two corrupt files. The "
        "repaired file is saved into the \"fixed\" folder, with the name \"fixed-\" added to the front of the file "
        "name. A new map file is also created for additional repairs later.\r\rIf Autosave is checked, the fixed "
        "file with NO errors is saved in the Autosave folder, not in the Fixed folder.\r\rIf the file is not "
        "completely repaired, the files from the \"fixed\" folder are copied to \"Corrupt-#1\" folder, with "
        "restored names. When the third transmission of the same filecomes in, repeat repairing from step 2.";

private:
    void openFile();  // the load step, told by its caller
    bool load();
    void repair();
    bool writeReport(const std::string& name, std::int64_t size, const std::vector<int>& blocks);
    void close() { setVisible(false); }
    void closeAndTell() {
        close();
        changed();
    }
    // The faults that stop a load or a repair.
    void SMS(const std::string& text) { m_p.op.warn(text); }
    void page(int p, std::string line) { m_view.pages[std::size_t(p)].push_back(std::move(line)); }
    void setMapMaker(bool enabled);
    bool autoOpen() const { return m_p.settings.OpenMapMaker || m_p.settings.OpenMapMakerOrBbr; }

    MapMakerParts m_p;
    std::filesystem::path m_install;
    View m_view;
    std::string m_name;        // the file as stored (a bare name)
    BlockGeometry m_geometry;  // its blocks, as the last load read them
};

}  // namespace tavolk
