#pragma once
// The operations of subsystems that plug into the station's lifecycle and
// buttons: the receive and transmit chains, repair, detection, the CPU speed
// measurement. Each is named for what it does; a subsystem overrides the ones
// it provides. Until then the station runs without them: the default of each
// does nothing, and nothing reports such an operation as done.
#include <string>

namespace tavolk {

class LaterParts {
public:
    virtual ~LaterParts() = default;
    // start-up
    virtual void initImagePlugins() {}
    virtual double measureCpuSpeed() { return 0.0; }
    // receive chain
    virtual void SpeedButton1Click() {}  // Record
    virtual void SpeedButton8Click() {}  // Decode
    virtual void desligamute() {}        // end-of-recording release
    virtual void gravar() {}             // start (or stop) a recording
    virtual void decodifica() {}         // start the decoder on the recording
    // after a decode: received-file handling
    virtual void autosalva() {}          // autosave the RX file
    virtual void mostraetum() {}         // show the RX file in the RX picture
    // after a decode: repair and splitting
    virtual void Butt_OpenFileClick() {} // MapMaker's load step
    virtual void servebbr() {}           // a received "bbreport.rpt"
    virtual bool repairbbr() { return true; }  // a received block file; false: stopped, too large
    virtual void showSplitPiece(const std::string& /*piece*/) {}  // split-status window: piece label, shown
    virtual void refreshSplitFileList() {}
    virtual void acertaf18() {}
    virtual void closeSplitWindow() {}   // the window of received split files
    virtual void converterWebcamEnabled(bool /*enabled*/) {}  // "Open WebCam" of the JP2 converter
    // repair
    virtual void MapMaker1Click() {}     // MMK
    virtual void codrpt1Click() {}       // BBR
    // transmit chain
    virtual void SpeedButton4Click() {}  // Transmit
    virtual void SpeedButton5Click() {}  // Tuning
    virtual void SpeedButton3Click() {}  // 1750 Hz
    virtual void CallbutClick() {}       // Call
    virtual void SpeedButton11Click() {} // TX mode window
    virtual void SpeedButton6Click() {}  // OK of the level preset
};

}  // namespace tavolk
