#pragma once
// The mode window "  TAVOLK    TX RDFT modes   Click to select" (`TForm15`):
// the RDFT modes as rows, coloured for the mode in use and the row under
// the mouse. Owns the window's state; the transmit chain decides the colours
// and what a click chooses.
#include <array>

#include "model/colour.h"
#include "model/window_model.h"

namespace tavolk {

class TxModeWindow : public WindowModel {
public:
    static constexpr const char* kCaption = "  TAVOLK    TX RDFT modes   Click to select";
    // Rows for the modes 11 to 15.
    using RowColours = std::array<ColourValue, 5>;

    TxModeWindow() : WindowModel(kCaption) { m_rows.fill(Colour::ButtonFace); }

    const RowColours& rowColours() const { return m_rows; }
    void setRowColours(const RowColours& rows) {
        if (rows == m_rows) return;
        m_rows = rows;
        changed();
    }

private:
    RowColours m_rows{};
};

}  // namespace tavolk
