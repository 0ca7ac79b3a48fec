#pragma once
// Everything the station asks of the operator: message boxes and
// confirmations. The shell answers with dialogs, tests with a scripted fake.
// A "\r" in a text is a line break.
#include <cstdint>
#include <optional>
#include <string>

namespace tavolk {

class Operator {
public:
    virtual ~Operator() = default;
    virtual void warn(const std::string& text) = 0;     // warning box, OK
    virtual void error(const std::string& text) = 0;    // error box, OK
    virtual bool confirm(const std::string& text) = 0;  // Yes / No; true on Yes
    // Colour dialog; the colour value (low byte red) or nothing on Cancel.
    virtual std::optional<std::uint32_t> chooseColour(std::uint32_t initial) = 0;
};

}  // namespace tavolk
