#pragma once
// Everything the station asks of the operator: message boxes,
// confirmations and file dialogs. The shell answers with dialogs, tests with
// a scripted fake.
// A "\r" in a text is a line break.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavolk {

// An open or save dialog as the station sets it up. `filter` is in the
// documents' form: "Description|*.EXT;*.EXT2" pairs joined by "|".
struct FileDialog {
    std::string title;
    std::string filter;
    std::string initialFolder;
    std::string fileName;
};

class Operator {
public:
    virtual ~Operator() = default;
    virtual void inform(const std::string& text) = 0;   // plain message box, OK: a result, not a fault
    virtual void warn(const std::string& text) = 0;     // warning box, OK
    virtual void error(const std::string& text) = 0;    // error box, OK
    virtual bool confirm(const std::string& text) = 0;  // Yes / No; true on Yes
    // Yes / No with No the default button, for what cannot be undone: Enter keeps the file.
    virtual bool confirmNoByDefault(const std::string& text) { return confirm(text); }
    // Colour dialog; the colour value (low byte red) or nothing on Cancel.
    virtual std::optional<std::uint32_t> chooseColour(std::uint32_t initial) = 0;
    // File dialogs: the chosen full path, or nothing on Cancel. An operator
    // that cannot show dialogs answers Cancel.
    virtual std::optional<std::string> openFile(const FileDialog&) { return std::nullopt; }
    virtual std::optional<std::string> saveFile(const FileDialog&) { return std::nullopt; }
    // Input box with a caption, a prompt and a preset value: the text as
    // entered, or nothing on Cancel.
    virtual std::optional<std::string> prompt(const std::string& /*caption*/, const std::string& /*text*/,
                                              const std::string& /*value*/) {
        return std::nullopt;
    }
    // A list to choose one entry from, `current` preselected: the index of
    // the chosen entry, or nothing on Cancel.
    virtual std::optional<std::size_t> chooseItem(const std::string& /*caption*/, const std::string& /*text*/,
                                                  const std::vector<std::string>& /*items*/, std::size_t /*current*/) {
        return std::nullopt;
    }
};

}  // namespace tavolk
