#pragma once
// The text editor (TForm6, "TAVOLK   Enter or edit a text to transmit."):
// composes a short message from typed text and the prepared "infotxt.txt" and
// "bragtxt.txt", signs it with the call sign and the time, writes it to a
// message file in "tavtemp" and hands that to the coder. Owns the memo's
// lines; the shell edits them and reports every change with setLines().
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/settings.h"
#include "model/station_state.h"
#include "model/window_model.h"
#include "platform/clock.h"
#include "platform/operator.h"

namespace tavolk {

struct TextEditorParts {
    Settings& settings;
    ScratchFiles& scratch;
    Operator& op;
    Clock& clock;
};

struct TextEditorHooks {
    std::function<void(const std::string& file)> codifyForTx;  // TX file := file, then testarqtx
    std::function<void()> createId;                            // the waterfall ID window, for "Call"
};

class TextEditor : public WindowModel {
public:
    static constexpr const char* kCaption = "TAVOLK   Enter or edit a text to transmit.";
    static constexpr const char* kFilter = "Text files (*.txt)|*.TXT";
    static constexpr const char* kInfoFile = "infotxt.txt";
    static constexpr const char* kBragFile = "bragtxt.txt";
    static constexpr const char* kLastFile = "lasttxt.bkp";
    static constexpr const char* kInfoBragText =
        "To config  \"Info\"  and  \"Brag\"  please open, edit, and save the files  infotxt.txt  and  bragtxt.txt.";

    TextEditor(TextEditorParts parts, std::filesystem::path installFolder);

    TextEditorHooks hooks;

    void open();  // "Edit text for TX": the window shown, empty, in the viewer font

    // " File "
    void openFile();          // "Open"
    void openAndAppend();     // "Open and append"
    void retrieveLastText();  // "Retrieve last text"
    void save();              // "Save"
    // " Clear ", " Info ", " Brag "
    void clear();
    void appendInfo();
    void appendBrag();
    // " Edit "  "Font": the font the operator chose becomes the memo's and the settings'
    void fontChosen(const std::string& name, int size);
    // " Codify for TX "
    void codify();
    // "Config"
    void configCall();
    void configInfoBrag();
    // The window closes: the memo is kept in "lasttxt.bkp".
    void close();

    // The shell's memo changed.
    void setLines(std::vector<std::string> lines) { m_lines = std::move(lines); }
    const std::vector<std::string>& lines() const { return m_lines; }
    const std::string& fontName() const { return m_fontName; }
    int fontSize() const { return m_fontSize; }
    // While a coding runs the transmit side turns " Codify for TX " off.
    void enableCodify(bool on);
    bool codifyEnabled() const { return m_codifyEnabled; }
    // Moves on with every change the model made to the memo itself.
    unsigned textRevision() const { return m_textRevision; }

    // " Sent by  " CALL "   TAVOLK   " "dd-mmm-yyyy  hh:mm:ss"
    static std::string signature(const std::string& call, const LocalTime& t);
    // "mmddhhnn.txt"
    static std::string messageFileName(const LocalTime& t);

private:
    bool appendFile(const std::filesystem::path& file);
    void writeLines(const std::filesystem::path& file) const;
    void memoChanged();

    TextEditorParts m_p;
    std::filesystem::path m_install;
    std::vector<std::string> m_lines;
    std::string m_fontName = "Arial";
    int m_fontSize = 10;
    bool m_codifyEnabled = true;
    unsigned m_textRevision = 0;
};

}  // namespace tavolk
