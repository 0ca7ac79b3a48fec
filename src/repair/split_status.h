#pragma once
// The window of received split files (TForm18, " TAVOLK  Received splitted
// files status"): the pieces collected in "rx-split", a lit slot for each piece
// of the set being collected, and the joining of the set into the original
// file once every piece is there. Piece names come from the air: a name is
// checked before it lights a slot, a set is joined only when all its pieces
// agree (the exact name as sent, one count, and the sizes of one cut), and
// the joined file is written whole under a safe name or not at all.
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/controls.h"
#include "model/station_state.h"
#include "model/window_model.h"
#include "platform/operator.h"
#include "repair/split_rules.h"
#include "rx/help_viewer.h"
#include "rx/receive_chain.h"

namespace tavolk {

struct SplitStatusParts {
    Controls& controls;
    RxState& rx;
    ScratchFiles& scratch;
    Operator& op;
};

struct SplitStatusHooks {
    std::function<void()> autosave;          // the joined file, as any received file
    std::function<void()> showReceivedFile;  // the RX picture
    std::function<void(const std::string& caption, const std::filesystem::path& file, const std::string& font)>
        showHelp;
};

class SplitStatus : public WindowModel {
public:
    static constexpr const char* kCaption = " TAVOLK  Received splitted files status";
    static constexpr const char* kJoinedText = " OK ! Splitted file pieces combined into the original file:";
    static constexpr const char* kMixedCountsText = "Pieces of this file disagree in their number: not combined.";
    static constexpr const char* kMismatchedSizesText =
        "The sizes of these pieces do not fit one file cut into pieces: not combined.";
    static constexpr const char* kOtherCaseText =
        "Pieces named alike in other letter case belong to another file: not combined.";
    static constexpr const char* kListHint = "Click file name for status";

    SplitStatus(SplitStatusParts parts, std::filesystem::path installFolder);

    SplitStatusHooks hooks;

    void open();                                // "Status of splitted RX files" (FormShow)
    void pieceReceived(const std::string& kk);  // the decode monitor: "Received the piece number", shown
    void refreshList();                         // the file list of "rx-split" under the mask
    void update();                              // acertaf18
    void checkPieces();                         // continua: the slots, the count, the join
    void fileClicked(const std::string& name);  // FileListBox1Click
    void showAll();                             // Button1Click: "Show all"
    void deleteSelected();                      // Button2Click: "Delete !"
    void help();
    void close();  // "&Exit"

    // What the window shows
    const std::string& receivedPiece() const { return m_receivedPiece; }  // Label5
    const std::string& baseName() const { return m_base; }                // Label1
    int count() const { return m_count; }                                 // Label3
    const std::string& receivedCount() const { return m_receivedCount; }  // Label2, blank when none
    const std::string& mask() const { return m_mask; }
    const std::vector<std::string>& files() const { return m_files; }  // FileListBox1
    const std::string& selected() const { return m_selected; }
    const std::array<bool, split::kMaxPieces>& lit() const { return m_lit; }
    split::SlotRow row() const { return split::slotRow(m_count); }
    bool showAllEnabled() const { return m_showAllEnabled; }
    bool deleteEnabled() const { return m_deleteEnabled; }
    const std::string& notice() const { return m_notice; }

private:
    std::filesystem::path folder() const { return m_install / "rx-split"; }
    std::optional<std::filesystem::path> findPiece(int piece) const;
    bool otherCountsPresent() const;
    bool otherCasePresent() const;
    bool piecesFitTogether() const;
    bool join();

    SplitStatusParts m_p;
    std::filesystem::path m_install;
    std::string m_receivedPiece = "-";
    std::string m_base;
    int m_count = split::kMaxPieces;
    std::string m_receivedCount;
    std::string m_mask = "*.*";
    std::vector<std::string> m_files;
    std::string m_selected;
    std::array<bool, split::kMaxPieces> m_lit{};
    bool m_showAllEnabled = false;
    bool m_deleteEnabled = false;
    std::string m_notice;
};

}  // namespace tavolk
