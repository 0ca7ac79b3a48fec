// The converter's picture editor: zoom, resize to the zoomed size, select,
// copy, crop, the floating layer, apply, and undo and redo over the
// picture's history.
#include "convert/jp2_converter.h"
#include "imaging/resample.h"

namespace tavolk::convert {

// The paste items are worked out again each time the Edit menu opens, because the clipboard can
// change while the menu is closed. A layer paste also needs a loaded picture and no layer already
// floating.
void Jp2Converter::editMenuOpen() {
    m_menus.pasteAsNewImage = m_p.clipboard.hasBitmap();
    m_menus.pasteAsNewLayer = m_menus.pasteAsNewImage && m_loaded && !m_layerActive;
    changed();
}

// ---------------------------------------------------------------- zoom

void Jp2Converter::resetViewZoom() {
    m_zoom = 1.0;
    m_labels.zoom = zoomText(1.0);
    m_menus.resizeToZoomed = false;
    m_labels.displayedSize = sizeText(pictureSize());
    // While the text overlay is on, the backup is left alone. It holds the unstamped picture that
    // stampAt and the overlay's Undo restore from, so overwriting it would bake a stamp in.
    if (!m_overlay.active()) m_backup = m_working;
}

// With a floating layer the zoom buttons act on the layer, and the label shows its zoom. Otherwise
// the view zoom changes and the current picture becomes the backup.
void Jp2Converter::zoomInClick() {
    if (m_layerActive) {
        setLayerZoom(m_layer, layerZoomIn(m_layer.zoom));
        m_labels.zoom = zoomText(m_layer.zoom);
    } else {
        m_zoom = zoomIn(m_zoom);
        m_labels.zoom = zoomText(m_zoom);
        m_labels.displayedSize = sizeText(displayedSize());
        // resizeToZoomedClick stretches this backup by m_zoom, so the backup must be the picture
        // being shown at this zoom.
        m_backup = m_working;
        m_menus.resizeToZoomed = true;
    }
    changed();
}

void Jp2Converter::zoomOutClick() {
    if (m_layerActive) {
        setLayerZoom(m_layer, layerZoomOut(m_layer.zoom));
        m_labels.zoom = zoomText(m_layer.zoom);
    } else {
        m_zoom = zoomOut(m_zoom);
        m_labels.zoom = zoomText(m_zoom);
        m_labels.displayedSize = sizeText(displayedSize());
        m_backup = m_working;
        m_menus.resizeToZoomed = true;
    }
    changed();
}

// On a layer, 100 % resets only the layer's zoom; the view zoom is not touched.
void Jp2Converter::zoom100Click() {
    if (m_layerActive) {
        setLayerZoom(m_layer, 1.0);
        m_labels.zoom = zoomText(1.0);
    } else {
        resetViewZoom();
    }
    changed();
}

void Jp2Converter::resizeToZoomedClick() {
    if (m_backup.empty()) return;
    m_layerActive = false;
    m_view = View::Source;
    // Each side is held to at least 1 pixel, so a very small zoom never stretches to an empty
    // picture.
    const Size size = scaled({m_backup.width, m_backup.height}, m_zoom);
    setWorking(stretchPicture(m_backup, std::max(1, size.width), std::max(1, size.height)));
    // Kept in the history before the zoom is reset. The conversion below then encodes the picture
    // at its new size.
    keepChange();
    // The picture now has the zoomed size, so it is shown at 100 %. Leaving m_zoom as it was would
    // scale it a second time.
    m_zoom = 1.0;
    m_labels.zoom = zoomText(1.0);
    showDimensions();
    m_backup = m_working;
    m_menus.resizeToZoomed = false;
    convert();
    changed();
}

// ---------------------------------------------------------------- selection

void Jp2Converter::selectClick() {
    m_menus.addText = true;
    closeOverlay();
    m_labels.zoomCaption = kZoomCaption;
    m_layerActive = false;
    // Entering select mode drops a floating layer without merging it, along with any earlier
    // selection. Copy and Crop stay off until a drag leaves an area.
    m_selection.clear();
    m_menus.copy = m_menus.crop = false;
    selectSource();
    m_selectMode = true;
    m_cursor = Cursor::Crosshair;
    changed();
}

void Jp2Converter::pictureMouseDown(Point at) {
    // A click stamps only when the overlay is on and select mode is off; otherwise it starts a
    // selection. For example, a click at window (250, 156) with origin (0, 56) and zoom 2 stamps
    // at picture pixel (125, 50).
    if (m_overlay.active() && !m_selectMode) {
        // The picture's pixel under the click, at the zoom it is shown at.
        m_overlay.stampAt(int((at.x - origin.x) / m_zoom), int((at.y - origin.y) / m_zoom));
        return;
    }
    m_selection.press(at, m_selectMode);
    changed();
}

void Jp2Converter::pictureMouseMove(Point at) {
    if (!m_selection.dragging) return;
    // Only a press that started a drag moves it, and pictureRect is passed as the drag's bounds.
    m_selection.drag(at, pictureRect());
    changed();
}

void Jp2Converter::pictureMouseUp(Point) {
    if (!m_selection.dragging) return;
    // release reports whether an area was left, and Copy and Crop follow that answer.
    const bool area = m_selection.release();
    m_menus.copy = m_menus.crop = area;
    changed();
}

void Jp2Converter::copyClick() {
    // Taken before the clear, which takes the selection off the screen, because the copy still
    // needs its corners.
    const Selection chosen = m_selection;
    m_selection.clear();  // off the screen
    m_layerActive = false;
    emptyLayer();
    m_menus.apply = false;
    m_cursor = Cursor::Normal;
    // Only in select mode does anything reach the clipboard. selectedPart is given origin and zoom
    // to turn the window-coordinate selection into a part of the picture.
    if (m_selectMode && !m_working.empty()) {
        m_selectMode = false;
        const Bitmap part = copyPart(m_working, selectedPart(chosen, origin, m_zoom));
        const std::vector<std::uint32_t> pixels = part.toRgb32();
        m_p.clipboard.putBitmap(part.width, part.height, pixels);
    }
    changed();
}

void Jp2Converter::cropClick() {
    m_labels.zoomCaption = kZoomCaption;
    // Crop is a Copy followed by Paste as new image, so the cropped part is also left on the
    // clipboard.
    copyClick();
    pasteAsNewImage();  // kept in the history as a paste is
    changed();
}

// ---------------------------------------------------------------- the floating layer

void Jp2Converter::pasteAsNewLayerClick() {
    const auto clip = m_p.clipboard.getBitmap();
    // Without a clipboard bitmap or a working picture nothing happens. A bitmap that can't be
    // converted is reported to the operator and leaves everything as it was.
    if (!clip || m_working.empty()) return;
    Bitmap pasted;
    try {
        pasted = Bitmap::fromRgb32(clip->width, clip->height, clip->pixels);
    } catch (const PictureError& e) {
        m_p.op.error(e.what());
        return;
    }
    // 1-2
    deleteCaptureFile();
    m_layerActive = true;
    // While the layer floats, selecting, adjusting, copying, cropping and text are off.
    m_menus.select = m_menus.imageAdjust = m_menus.copy = m_menus.crop = m_menus.addText = m_menus.apply = false;
    closeOverlay();
    // 3-6
    resetViewZoom();
    m_layer = placeLayer(std::move(pasted), pictureSize(), origin);
    m_view = View::Source;
    m_labels.zoomCaption = kLayerZoomCaption;
    // The label shows the layer's zoom only when placeLayer gave it a zoom other than 1.
    if (m_layer.zoom != 1.0) m_labels.zoom = zoomText(m_layer.zoom);
    // 7
    m_menus.apply = true;
    changed();
}

void Jp2Converter::layerMouseDown(Point at) {
    // Only a press inside the layer's shown rectangle grabs it.
    if (!m_layerActive || !m_layer.shown.contains(at)) return;
    grabLayer(m_layer, at);
    changed();
}

void Jp2Converter::layerMouseMove(Point at) {
    if (!m_layerActive || !m_layer.dragging) return;
    // The views are redrawn only when dragLayer reports a move; the drag is bounded by
    // pictureRect.
    if (dragLayer(m_layer, at, pictureRect())) changed();
}

void Jp2Converter::layerMouseUp(Point) {
    if (!m_layerActive || !m_layer.dragging) return;
    releaseLayer(m_layer);
    m_menus.apply = true;
    changed();
}

void Jp2Converter::applyClick() {
    if (!m_layerActive) return;
    m_menus.addText = true;
    m_labels.zoomCaption = kZoomCaption;
    // The label returns from the layer's zoom to the view zoom.
    m_labels.zoom = zoomText(m_zoom);
    // The layer is merged into the working picture where it was left, then kept as a history step
    // and encoded again.
    mergeLayer(m_working, m_layer, origin);
    m_layerActive = false;
    keepChange();
    m_menus.apply = false;
    m_menus.select = m_menus.imageAdjust = true;
    convert();
    changed();
}

void Jp2Converter::undoClick() {
    if (busy()) return;
    // For example, an unapplied floating layer is dropped: the history stays on the same step, so
    // Redo is unaffected.
    if (changeUnderWay()) {
        // The last change is the one under way: the picture kept before it
        // comes back, and was encoded already.
        leaveEditing();
        setWorking(m_history.current());
        m_backup = m_working;
        showDimensions();
        changed();
        return;
    }
    // undo hands back null when there is nothing earlier, and then nothing changes.
    if (const Bitmap* before = m_history.undo()) showFromHistory(*before);
}

void Jp2Converter::redoClick() {
    if (busy()) return;
    if (const Bitmap* after = m_history.redo()) showFromHistory(*after);
}

// A picture from the history differs from what was last encoded, so it is converted again. The
// zoom returns to 100 % and the backup follows, so later edits start from this picture.
void Jp2Converter::showFromHistory(const Bitmap& picture) {
    leaveEditing();
    setWorking(picture);
    m_zoom = 1.0;
    m_labels.zoom = zoomText(1.0);
    m_menus.resizeToZoomed = false;
    m_backup = m_working;
    fitTheView();  // the whole picture in sight, whatever its size now
    showDimensions();
    convert();
    changed();
}

void Jp2Converter::leaveEditing() {
    closeOverlay();  // an unapplied stamp goes with it
    // Cancelling restores the history's current picture; this runs only while the adjust window is
    // open.
    if (m_adjust.visible()) m_adjust.cancel();
    m_selectMode = false;
    m_selection.clear();
    m_cursor = Cursor::Normal;
    m_labels.zoomCaption = kZoomCaption;
    m_labels.zoom = zoomText(m_zoom);
    m_layerActive = false;
    emptyLayer();
    m_view = View::Source;
    m_menus.apply = m_menus.copy = m_menus.crop = false;
    // Select, adjust and text become available again whenever there is a picture.
    m_menus.select = m_menus.imageAdjust = m_menus.addText = !m_working.empty();
}

void Jp2Converter::keepChange() {
    // The backup follows the working picture even when nothing is recorded. A picture equal in
    // size and pixels to the history's current one is not recorded twice, so an edit with no
    // effect adds no Undo step.
    m_backup = m_working;
    const Bitmap& shown = m_history.current();
    if (m_working.width == shown.width && m_working.height == shown.height && m_working.pixels == shown.pixels) return;
    m_history.record(m_working);
}

bool Jp2Converter::changeUnderWay() const {
    // A floating layer always counts. The overlay or adjust window counts only while the working
    // picture differs from the history's current one, so opening either and doing nothing leaves
    // Undo off.
    if (m_layerActive) return true;
    if (!m_overlay.visible() && !m_adjust.visible()) return false;
    const Bitmap& kept = m_history.current();
    return m_working.width != kept.width || m_working.height != kept.height || m_working.pixels != kept.pixels;
}

void Jp2Converter::changed() {
    // Undo is enabled by a history step behind or by a change not yet recorded.
    m_menus.undo = m_history.canUndo() || changeUnderWay();
    m_menus.redo = m_history.canRedo();
    WindowModel::changed();
}

// ---------------------------------------------------------------- the two tool windows

void Jp2Converter::addTextClick() {
    if (m_working.empty()) return;
    m_selectMode = false;
    m_menus.crop = m_menus.copy = false;
    // The overlay works at 100 % with the unstamped picture as its backup. Each stamp is drawn
    // again from that backup, so a second click moves the stamp instead of adding another.
    m_cursor = Cursor::Drag;
    m_zoom = 1.0;
    m_labels.zoom = zoomText(1.0);
    m_labels.displayedSize = sizeText(pictureSize());
    m_backup = m_working;
    m_overlay.open();
    changed();
}

void Jp2Converter::imageAdjustClick() {
    if (m_working.empty()) return;
    // Closing the overlay first drops an unapplied stamp before adjusting starts.
    closeOverlay();
    m_view = View::Source;
    m_adjust.open();
    changed();
}

// ---------------------------------------------------------------- "Add text to picture"

namespace {

// A stored colour (low byte red) as 0x00RRGGBB.
std::uint32_t storedToRgb(std::uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

}  // namespace

TextOverlayWindow::TextOverlayWindow(Jp2Converter& converter) : WindowModel(kCaption), m_c(converter) {}

void TextOverlayWindow::open() {
    m_enabled = true;
    // An empty text starts as the call sign from the settings; text from an earlier opening is
    // kept.
    m_request.text = m_request.text.empty() ? m_c.m_p.settings.CallSign : m_request.text;
    setVisible(true);
    FormActivate();
}

void TextOverlayWindow::FormActivate() {
    const Settings& s = m_c.m_p.settings;
    m_request.style = styleFromSetting(s.OverlayMode);
    m_request.font = s.OverlayFontName;
    // The stored colour is swapped to 0x00RRGGBB. For example, stored 0x0000FF becomes 0xFF0000.
    m_request.colour = storedToRgb(std::uint32_t(s.OverlayFontColor));
    render();
}

void TextOverlayWindow::render() {
    const RenderedStamp r = renderStamp(m_c.m_p.text, m_request);
    m_stamp = r.stamp;
    // The renderer decides the text height, and its value replaces the slider's.
    m_request.textHeight = r.textHeight;
    // The style is written back to the settings, so FormActivate starts from it next time.
    m_c.m_p.settings.OverlayMode = settingOf(m_request.style);
    m_c.m_view = Jp2Converter::View::Source;
    m_c.changed();
    changed();
}

void TextOverlayWindow::textChange(const std::string& text) {
    m_request.text = text;
    render();
}

void TextOverlayWindow::styleClick(StampStyle style) {
    m_request.style = style;
    render();
}

void TextOverlayWindow::sizeSliderMove(int textHeight) {
    // Only the value is clamped and shown here; rendering waits for sizeSettled.
    m_request.textHeight = std::clamp(textHeight, kTextHeightMin, kTextHeightMax);
    changed();
}

void TextOverlayWindow::sizeSettled() { render(); }

void TextOverlayWindow::fontChosen(const std::string& font, std::uint32_t colour) {
    m_request.font = font;
    // The settings keep the colour in its stored byte order; the request gets it converted for
    // rendering.
    m_c.m_p.settings.OverlayFontName = font;
    m_c.m_p.settings.OverlayFontColor = colour;
    m_request.colour = storedToRgb(colour);
    render();
}

void TextOverlayWindow::colourClick() {
    const auto c = std::uint32_t(m_c.m_p.settings.OverlayFontColor);
    const auto chosen = m_c.m_p.op.chooseColour(c);
    // A cancelled colour dialog changes nothing.
    if (!chosen) return;
    m_c.m_p.settings.OverlayFontColor = *chosen;
    m_request.colour = storedToRgb(*chosen);
    render();
}

void TextOverlayWindow::stampAt(int x, int y) {
    Jp2Converter& c = m_c;
    // A stamp the renderer had to cut is refused with a warning instead of being stamped
    // incomplete.
    if (m_stamp.cut) {  // never a text with its end missing
        c.m_p.op.warn(kTooLong);
        return;
    }
    c.setWorking(c.m_backup);
    stampInto(c.m_working, m_stamp, x, y);
    m_apply = m_undo = true;
    c.changed();
    changed();
}

void TextOverlayWindow::applyClick() {
    Jp2Converter& c = m_c;
    c.refreshTargetDisplay();
    // The stamped picture goes into the history and becomes the new backup, so the next stamp
    // builds on it. It is encoded only when a picture was loaded.
    c.keepChange();
    if (c.m_loaded) c.convert();
    c.fitTheView();
    c.changed();
    changed();
}

void TextOverlayWindow::undoClick() {
    Jp2Converter& c = m_c;
    // The stamp is dropped by restoring the backup; the history is not touched.
    c.setWorking(c.m_backup);
    c.refreshTargetDisplay();
    m_apply = m_undo = false;
    c.changed();
    changed();
}

void TextOverlayWindow::FormClose() {
    Jp2Converter& c = m_c;
    m_enabled = false;
    m_apply = m_undo = false;
    c.m_cursor = Jp2Converter::Cursor::Normal;
    // Closing without Apply drops the stamp: the backup, whether the last applied picture or the
    // one before stamping, comes back.
    if (c.m_loaded && !c.m_backup.empty()) c.setWorking(c.m_backup);
    setVisible(false);
    c.changed();
    changed();
}

// ---------------------------------------------------------------- "Image adjust"

ImageAdjustWindow::ImageAdjustWindow(Jp2Converter& converter) : WindowModel(kCaption), m_c(converter) {}

void ImageAdjustWindow::resetSliders() {
    // The sliders and the adjustment go back to their starting values together.
    m_contrast = 100;
    m_brightness = 127;
    m_saturation = 100;
    m_adjust = ColourAdjust{};
}

void ImageAdjustWindow::open() {
    resetSliders();
    setVisible(true);
    changed();
}

void ImageAdjustWindow::slidersChange(int contrast, int brightness, int saturation) {
    m_contrast = std::clamp(contrast, 20, 184);
    m_brightness = std::clamp(brightness, 15, 240);
    m_saturation = std::clamp(saturation, 0, 200);
    // Each move starts again from the backup, never from the last result, so adjustments don't
    // compound. For example, contrast 150 and saturation 50 give factors 1.5 and 0.5, brightness
    // passes as it is, and a contrast of 250 is held to 184, giving 1.84.
    m_adjust = {m_contrast / 100.0, m_brightness, m_saturation / 100.0};
    if (!m_c.m_backup.empty()) m_c.setWorking(adjustColours(m_c.m_backup, m_adjust));
    m_c.changed();
    changed();
}

void ImageAdjustWindow::softenClick() {
    // The filters act on the working picture, so each click stacks on earlier ones. A later slider
    // move rebuilds from the backup and drops them.
    if (!m_c.m_working.empty()) m_c.setWorking(filterPicture(m_c.m_working, kSoften));
    m_c.changed();
}

void ImageAdjustWindow::sharpenClick() {
    if (!m_c.m_working.empty()) m_c.setWorking(filterPicture(m_c.m_working, kSharpen));
    m_c.changed();
}

void ImageAdjustWindow::undoClick() {
    // Back to the backup with the sliders reset; the window stays open.
    resetSliders();
    if (!m_c.m_backup.empty()) m_c.setWorking(m_c.m_backup);
    m_c.changed();
    changed();
}

void ImageAdjustWindow::okClick() {
    setVisible(false);
    m_c.keepChange();
    // Always encodes, while keepChange records only a real difference.
    m_c.convert();
    m_c.changed();
    changed();
}

void ImageAdjustWindow::FormClose() {
    // When the window is already hidden, as after OK or cancel, this returns at once so those
    // steps are not repeated.
    if (!visible()) return;
    // This is decided before hiding, because changeUnderWay counts the adjust window only while it
    // is visible.
    const bool adjusted = m_c.changeUnderWay();
    setVisible(false);
    m_c.keepChange();
    if (adjusted) m_c.convert();
    m_c.changed();
    changed();
}

void ImageAdjustWindow::cancel() {
    // With an empty history the working picture stays as it is; the backup follows either way.
    if (!m_c.m_history.empty()) m_c.setWorking(m_c.m_history.current());
    m_c.m_backup = m_c.m_working;
    resetSliders();
    setVisible(false);
    changed();
}

}  // namespace tavolk::convert
