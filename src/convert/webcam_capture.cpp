/*
 * Runs the camera window and turns a camera frame into a capture for the converter. open deletes
 * any old grab file, connects the kept camera or the first one and sizes the preview panel from
 * its format. grab saves the newest frame to the grab file; videoFormat and capture both load the
 * picture back from that file, the first to size the panel and the second to hand it to the
 * converter. videoSource and videoFormat let the operator choose through the Operator's list
 * dialog, and the chosen camera is stored in the Linux settings.
 */
#include "convert/webcam_capture.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "convert/jp2_converter.h"
#include "imaging/picture_files.h"

namespace tavolk::convert {

namespace fs = std::filesystem;

// Pixel format and frame rate appear only when known; 29.97 fps is shown as 30 fps.
std::string cameraFormatText(const CameraFormat& f) {
    std::string text = std::to_string(f.width) + " x " + std::to_string(f.height);
    if (!f.pixelFormat.empty()) text += "  " + f.pixelFormat;
    if (f.maxFps > 0) text += "  " + std::to_string(int(std::lround(f.maxFps))) + " fps";
    return text;
}

WebcamCapture::WebcamCapture(Camera& camera, Operator& op, LinuxSettings& linux, const PictureFiles& pictures,
                             Jp2Converter& converter, fs::path install)
    : WindowModel(kCaption), m_camera(camera), m_op(op), m_linux(linux), m_pictures(pictures), m_converter(converter),
      m_install(std::move(install)) {}

// Shows the description with the id in brackets, or the id alone when there is no description.
std::string WebcamCapture::cameraText() const {
    const auto c = m_camera.connected();
    if (!c) return kNoCamera;
    return c->description.empty() ? c->id : c->description + " (" + c->id + ")";
}

void WebcamCapture::setPanel(int width, int height) {
    // The panel never shrinks below 160 x 120: a 100 x 80 format gives 160 x 120.
    m_panelWidth = std::max(width, kMinPanelWidth);
    m_panelHeight = std::max(height, kMinPanelHeight);
}

void WebcamCapture::connectCamera(const std::string& id) {
    // The kept camera when it is there, else the first one.
    if (!m_camera.connect(id) && !id.empty()) m_camera.connect({});
    // The panel keeps its size when the format is unknown or has a zero side.
    if (const auto f = m_camera.format(); f && f->width > 0 && f->height > 0) setPanel(f->width, f->height);
}

void WebcamCapture::open() {
    // An open window is only brought forward; the camera is not reconnected.
    if (visible()) {
        showWindow();  // raised
        return;
    }
    std::error_code ec;
    // The error code keeps a missing file from throwing.
    fs::remove(grabFile(), ec);  // an old grab is never taken for a new one
    connectCamera(m_linux.cameraDevice);
    setVisible(true);
    changed();
}

void WebcamCapture::close() {
    m_camera.disconnect();
    setVisible(false);
    changed();
}

std::optional<CameraFrame> WebcamCapture::previewFrame() {
    // A hidden window asks the camera for nothing.
    if (!visible()) return std::nullopt;
    return m_camera.frame();
}

bool WebcamCapture::grab() {
    const std::optional<CameraFrame> f = m_camera.grab();
    // A frame is saved only when it is non-empty and carries exactly width x height pixels.
    if (!f || f->width <= 0 || f->height <= 0 || f->pixels.size() != std::size_t(f->width) * std::size_t(f->height))
        return false;
    try {
        m_pictures.save(Bitmap::fromRgb32(f->width, f->height, f->pixels), grabFile());
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void WebcamCapture::videoFormat() {
    const std::vector<CameraFormat> formats = m_camera.formats();
    if (formats.empty()) {
        m_op.warn(kNoCamera);
        return;
    }
    std::vector<std::string> entries;
    std::size_t current = 0;
    const std::optional<CameraFormat> now = m_camera.format();
    for (std::size_t i = 0; i < formats.size(); ++i) {
        entries.push_back(cameraFormatText(formats[i]));
        // The current format is preselected, or the first one when no format matches.
        if (now && formats[i] == *now) current = i;
    }
    const auto choice = m_op.chooseItem(kFormatCaption, kFormatText, entries, current);
    // The format is set only when the choice differs from the current one.
    if (choice && *choice < formats.size() && !(now && formats[*choice] == *now)) m_camera.setFormat(formats[*choice]);
    // Whatever was chosen, a grab shows what the camera now delivers.
    if (grab()) {
        try {
            const Bitmap frame = m_pictures.loadPicture(grabFile());
            retitle(std::to_string(frame.width) + " x " + std::to_string(frame.height));
            // A failed grab or load leaves the title and the panel as they were.
            setPanel(frame.width, frame.height);
        } catch (const std::exception&) {}
    }
    changed();
}

void WebcamCapture::videoSource() {
    const std::vector<CameraDevice> found = m_camera.devices();
    if (found.empty()) {
        m_op.warn(kNoCamera);
        return;
    }
    std::vector<std::string> entries;
    std::size_t current = 0;
    const auto now = m_camera.connected();
    for (std::size_t i = 0; i < found.size(); ++i) {
        entries.push_back(found[i].description.empty() ? found[i].id : found[i].description + " (" + found[i].id + ")");
        if (now && found[i].id == now->id) current = i;
    }
    const auto choice = m_op.chooseItem(kSourceCaption, kSourceText, entries, current);
    // Cancelling the dialog changes neither the camera nor the stored setting.
    if (!choice || *choice >= found.size()) return;
    m_linux.cameraDevice = found[*choice].id;
    // The setting is stored even for the same camera, but only a different camera is reconnected.
    if (!now || now->id != found[*choice].id) connectCamera(found[*choice].id);
    changed();
}

void WebcamCapture::capture() {
    if (!grab()) {
        m_op.error(kFailed);
        return;
    }
    Bitmap picture;
    try {
        picture = m_pictures.loadPicture(grabFile());
    } catch (const std::exception&) {}
    if (picture.empty()) {
        m_op.error(kFailed);
        return;
    }
    // Named, saved as the capture file and shown by the converter.
    m_converter.takeCapture(picture, Jp2Converter::CaptureDevice::Webcam);
}

}  // namespace tavolk::convert
