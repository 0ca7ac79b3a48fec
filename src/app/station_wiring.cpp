// The station's one wiring: every subsystem's hooks into the others.
#include "app/station.h"

namespace tavolk {

namespace fs = std::filesystem;

void Station::wire() {
    // The per-block processing and the automatic recording reach the receive chain.
    RecorderHooks& r = m_processor.recorder;
    r.clickRecord = [this] { m_rx.clickRecord(); };
    r.startRecording = [this] { m_rx.startRecording(); };
    r.releaseAfterRecording = [this] { m_rx.releaseAfterRecording(); };
    r.startDecoder = [this] { m_rx.startDecoder(); };
    // Every block also goes to the listening page's view.
    m_processor.afterBlock = [this] { m_live.blockProcessed(); };

    // The decode monitor hands the received file on.
    ReceptionHooks& h = m_rx.handOver;
    h.autosave = [this] { m_received.autosave(); };
    h.showReceivedFile = [this] { m_received.showReceivedFile(); };
    h.loadReception = [this] { m_mapMaker.loadReception(); };
    h.serveReportRequest = [this] { m_bbr.serveReportRequest(); };
    h.applyBlockFile = [this] { return m_bbr.applyBlockFile(); };
    h.showSplitPiece = [this](const std::string& kk) { m_splitStatus.pieceReceived(kk); };
    h.refreshSplitFileList = [this] { m_splitStatus.refreshList(); };
    h.updateSplitStatus = [this] { m_splitStatus.update(); };
    h.closeSplitWindow = [this] { m_splitStatus.close(); };
    h.enableConverterWebcam = [this](bool on) { m_converter.enableOpenWebcam(on); };

    // The transmit chain's neighbours.
    TxNeighbours& n = m_tx.neighbours;
    n.selectTab = [this](Tab t) { tabChanged(t); };
    n.resetTuning = [this] { m_frontEnd.detection.state().tuningOffset = 0; };
    n.createId = [this] { m_idWindow.show(); };
    n.pictureFilter = [this] { return m_pictures.dialogFilter(); };
    n.pictureSize = [this](const fs::path& file) -> std::optional<std::pair<int, int>> {
        try {
            const Bitmap b = m_pictures.loadPicture(file);
            return std::pair{b.width, b.height};
        } catch (...) {
            return std::nullopt;  // the TX picture is simply stretched
        }
    };
    n.showPicture = [this](const std::string& file) {
        m_viewer.title = fs::path(file).filename().string();
        if (m_viewer.loadFile(file, m_pictures, m_platform.op, true)) m_viewer.showWindow();
    };
    n.showText = [this](const std::string& caption, const std::string& file) { showTextFile(caption, file); };
    n.closePictureViewer = [this] { m_viewer.hideWindow(); };
    n.openConverter = [this] { m_converter.openFile(); };
    n.showConverter = [this] { m_converter.show(); };
    n.closeConverter = [this] {
        if (m_converter.visible()) m_converter.FormClose();
    };

    // The converter hands its file to the coder or to the split window.
    convert::ConverterHooks& c = m_converter.hooks;
    c.codifyForTx = [this](const std::string& file) { m_tx.codify(file); };
    c.splitAndCodify = [this](const std::string& file) { m_splitSender.openWithFile(file); };
    c.showHelp = [this](const std::string& caption, const fs::path& file, const std::string& font) {
        m_helpViewer.show(file, caption, font, m_platform.op);
    };

    // The waterfall picture window sets the main window's picture mode and shows its help.
    waterfall::WaterfallPictureHooks& wp = m_wfPicture.hooks;
    wp.setPictureMode = [this](bool tessaro) { m_options.pictureModeClick(tessaro ? Menu::Tessaro : Menu::ChirpPix); };
    wp.showHelp = [this] { showHelp(help::kPictureToWaterfall); };

    // Splitting: the sender codes through the transmit chain and follows its
    // transmissions; the status window takes the pieces the decoder hands on.
    n.splitCodingPolled = [this] { m_splitSender.codingPolled(); };
    n.splitCodingDone = [this] { m_splitSender.codingDone(); };
    n.splitNextPiece = [this] { m_splitSender.pieceSent(); };
    n.transmissionTicked = [this] { m_splitSender.transmissionTicked(); };
    SplitSenderHooks& ss = m_splitSender.hooks;
    ss.prepareTxFile = [this] { m_tx.prepareTxFile(); };
    ss.pressTransmit = [this] {
        m_controls.button(Button::Transmit).down = true;
        m_tx.clickTransmit();
    };
    ss.showHelp = c.showHelp;
    SplitStatusHooks& st = m_splitStatus.hooks;
    st.autosave = [this] { m_received.autosave(); };
    st.showReceivedFile = [this] { m_received.showReceivedFile(); };
    st.showHelp = c.showHelp;

    // The text editor codes its message; the chain turns its "Codify" off while coding.
    TextEditorHooks& te = m_textEditor.hooks;
    te.codifyForTx = [this](const std::string& file) { m_tx.codify(file); };
    te.createId = [this] { m_idWindow.show(); };
    n.enableCodify = [this](bool on) { m_textEditor.enableCodify(on); };

    // Repair.
    MapMakerHooks& m = m_mapMaker.hooks;
    m.viewFile = [this](const std::string& file) { m_received.viewFile(file); };
    m.showReceivedFile = [this] { m_received.showReceivedFile(); };
    m.clearRxPicture = [this] { m_received.picture().clear(); };
    // The log is beyond anything our decoder writes: close as the operator would.
    m.terminate = [this] { requestClose(); };
    // Its logs quote the decoder's columns: the help viewer's fixed font lines them up.
    m.showText = [this](const std::string& caption, const std::string& file) {
        m_helpViewer.show(file, caption, "Courier", m_platform.op);
    };
    BadBlockReportHooks& b = m_bbr.hooks;
    b.selectTab = [this](Tab t) { tabChanged(t); };
    b.prepareTxFile = [this] { m_tx.prepareTxFile(); };
    b.showTxPreview = [this] { m_tx.showTxPreview(); };
    b.closePictureViewer = [this] { m_viewer.hideWindow(); };
    b.closeSplitWindow = [this] { m_splitSender.close(); };
    b.deleteAllCorrupt1 = [this] { deleteAllFilesClick(Menu::DeleteCorrupt1); };
    b.autosave = [this] { m_received.autosave(); };
    b.showReceivedFile = [this] { m_received.showReceivedFile(); };

    // The thumbnails hand their file to the converter, the coder, the splitter
    // and the precoded quick load; the receive and transmit sides refresh them.
    for (ThumbnailBrowser* t : {&m_rxThumbnails, &m_anyThumbnails, &m_txThumbnails}) {
        ThumbnailHooks& th = t->hooks;
        th.openInConverter = [this](const std::string& file) { m_converter.loadThumbnail(file); };
        th.codifyForTx = [this](const std::string& file) {
            const std::string folder = m_settings.LastOpenFolder;
            // Taken, the converter lets its own file go before the coder
            // closes it; refused, the converter keeps its window and picture.
            m_tx.codify(file, [this] { m_converter.fileHandedOverElsewhere(); });
            m_settings.LastOpenFolder = folder;
        };
        th.splitAndCodify = [this](const std::string& file) { m_splitSender.openWithFile(file); };
        th.quickLoadPrecoded = [this](const std::string& picture) { m_tx.quickLoadPicture(picture); };
        th.viewTransmittedFile = [this](const std::string& file) {
            m_tx.state().previewPath = file;
            m_tx.showTxPreview();
        };
        th.createWaterfallPicture = [this](const std::string& file) { m_wfPicture.openWith(file); };
    }
    m_received.hooks.refreshRxHistory = [this] {
        if (!m_rxThumbnails.visible()) return;
        m_rxThumbnails.clearDrawn();
        m_rxThumbnails.open();
    };
    n.refreshThumbnails = [this] {
        if (m_anyThumbnails.visible()) m_anyThumbnails.open();
    };
    n.txHistoryChanged = [this] { m_txThumbnails.clearDrawn(); };

    m_soundDevices.inputChosen = [this] { captureDeviceChosen(); };

    // A launcher that needs the sound card and the port suspends the station
    // first, as the Suspend button does.
    m_launchers.hooks.suspend = [this] {
        ButtonState& button = m_controls.button(Button::Suspend);
        if (button.down) return;
        button.down = true;
        clickSuspend();
    };
}

}  // namespace tavolk
