#pragma once
// The Bad Block Report: a station that received a file with bad blocks asks
// the sender for those blocks only (the report chooser, `codrpt1Click`), the
// sender cuts them from its TX history copy (`servebbr`, `juntabb`), and the
// requester patches its stored corrupt copy with them (`repairbbr`), as does
// every other listener whose stored copy lacks only blocks the file holds.
// Owns the request in memory, the two block lists and the chooser's state;
// the TX and RX chains it hands files to belong to the station.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "imaging/picture_view.h"
#include "model/controls.h"
#include "model/settings.h"
#include "model/station_state.h"
#include "model/window_model.h"
#include "platform/operator.h"
#include "repair/report_file.h"
#include "rx/receive_chain.h"
#include "tx/transmit_chain.h"

namespace tavolk {

class BadBlockReport;

// The report chooser window (`TForm19`): the report files to choose from and
// the prompt above them. The Bad Block Report fills it.
class ReportChooser : public WindowModel {
public:
    ReportChooser() : WindowModel(kCaption) {}

    const std::vector<std::string>& files() const { return m_files; }  // FileListBox1: "*.bbr" of "corrupt-#1"
    const std::string& prompt() const { return m_prompt; }             // StaticText1
    bool autoSendShown() const { return m_autoSendShown; }             // StaticText2, red and bold

    static constexpr const char* kCaption = "BBR  Bad Block Report";
    static constexpr const char* kAutoSendText = "Auto Send BBR is ON";
    static constexpr const char* kCancel = "Cancel";           // Button1
    static constexpr const char* kDeleteAll = "Delete ALL !";  // Button2

private:
    friend class BadBlockReport;
    std::vector<std::string> m_files;
    std::string m_prompt;
    bool m_autoSendShown = false;
};

// The other windows and chains this one drives; each is skipped while unset.
struct BadBlockReportHooks {
    std::function<void(Tab)> selectTab;   // the main window's tab change
    std::function<void()> prepareTxFile;  // TX preparation, TX file already set (`testarqtx`)
    std::function<void()> showTxPreview;  // TX preview of the TX preview path (`showfiletx`)
    std::function<void()> closePictureViewer;
    std::function<void()> closeSplitWindow;   // the split window
    std::function<void()> deleteAllCorrupt1;  // "DELETE ALL files in folder..." "corrupt-#1"
    std::function<void()> autosave;           // autosave of the RX file (`autosalva`)
    std::function<void()> showReceivedFile;   // the RX file shown (`mostraetum`)
};

struct BadBlockReportParts {
    Controls& controls;
    Settings& settings;
    StationFlags& flags;
    ScratchFiles& scratch;
    RxState& rx;
    TxState& tx;
    PictureView& rxPicture;  // Image2
    Operator& op;
};

class BadBlockReport {
public:
    BadBlockReport(BadBlockReportParts parts, std::filesystem::path installFolder);

    BadBlockReportHooks hooks;

    // Requester: the report chooser
    void clickBbr();  // codrpt1Click
    void FormActivate();
    void chooseReport(const std::string& file);  // FileListBox1Click
    void FormClose();
    void cancelClick();     // Button1Click: Cancel
    void deleteAllClick();  // Button2Click: Delete ALL !

    // Sender
    void serveReportRequest();   // servebbr
    void joinRequestedBlocks();  // juntabb

    // Requester, or any listener holding a damaged copy of the same file: a
    // received block file. False when it stopped on a file too large for its
    // buffer.
    bool applyBlockFile();  // repairbbr

    // "Open MapMaker" and "Open MapMaker / Bad Block Report" (one excludes the other)
    void toggleOpenMapMaker();           // ommkClick
    void toggleOpenMapMakerAndReport();  // ommbClick

    const BbrRequest& request() const { return m_request; }
    const std::string& neededList() const { return m_neededList; }
    const std::string& receivedList() const { return m_receivedList; }
    const std::vector<std::uint16_t>& receivedBlocks() const { return m_received; }
    const std::string& foundPath() const { return m_found; }
    const ReportChooser& chooser() const { return m_chooser; }
    ReportChooser& chooser() { return m_chooser; }

    static constexpr const char* kSelectText =
        "Please select the file for which you want to send a request to repair (bbreport) :";
    static constexpr const char* kNothingText = "Nothing to repair !";
    static constexpr const char* kTooLargeText = "File is too Large for Buffer";
    static constexpr const char* kAutoSentText = " This BBR will be Auto Sent ! ";
    static constexpr const char* kRepairedText = " File repaired !";
    static constexpr const char* kNoMatchText = "Repeated blocks don´t match.";
    static constexpr const char* kNotFoundText = "File not found.";
    // What this station adds where a request or its file cannot be used.
    static constexpr const char* kInvalidRequestText = "Cannot serve this request: ";
    static constexpr const char* kOtherFileText =
        "Cannot codify these blocks: the file found is not the size the request gives.";
    static constexpr const char* kNameTooLongText =
        "Cannot codify these blocks: the block file name would be too long.";

private:
    std::filesystem::path reportFolder() const { return m_install / kReportFolder; }
    void refreshList();
    void activate();  // FormActivate, told by its caller
    void setBbrEnabled(bool enabled);
    void disableSaveItems();
    void handOver(const std::filesystem::path& file);
    void loadRequest(const std::filesystem::path& file, const char* separator);
    std::string lookUpHistory(std::string& requested) const;

    BadBlockReportParts m_p;
    std::filesystem::path m_install;
    BbrRequest m_request;
    std::string m_problem;  // why the request in memory cannot be used; empty when it can
    std::string m_neededList;
    std::vector<std::uint16_t> m_received;
    std::string m_receivedList;
    std::string m_found = "-";  // the TX history copy a request was found as
    ReportChooser m_chooser;
};

}  // namespace tavolk
