#pragma once
// A picture from a camera into the converter: the window "TAVOLK WebCam"
// previews the camera chosen with "Video &Source" (the first one, or the one
// kept in the Linux settings), "Video &Format" picks among the camera's
// formats and sizes the preview panel to a grab, and "&Capture" grabs the
// newest frame into the grab file and hands it to the converter as a capture.
#include <filesystem>
#include <optional>
#include <string>

#include "model/linux_settings.h"
#include "model/window_model.h"
#include "platform/camera.h"
#include "platform/operator.h"

namespace tavolk {
class PictureFiles;
}

namespace tavolk::convert {

class Jp2Converter;

class WebcamCapture : public WindowModel {  // TfrmCam
public:
    static constexpr const char* kCaption = "TAVOLK WebCam";
    static constexpr const char* kFailed = "Failed to capture!";
    static constexpr const char* kGrabFile = "tavwcamp.bmp";
    static constexpr const char* kFormatCaption = "Video Format";
    static constexpr const char* kFormatText = "Formats of the camera:";
    static constexpr const char* kSourceCaption = "Video Source";
    static constexpr const char* kSourceText = "Cameras found:";
    static constexpr const char* kNoCamera = "No camera was found.";
    static constexpr int kMinPanelWidth = 160;
    static constexpr int kMinPanelHeight = 120;

    WebcamCapture(Camera& camera, Operator& op, LinuxSettings& linux, const PictureFiles& pictures,
                  Jp2Converter& converter, std::filesystem::path install);

    void open();         // "Open WebCam": the window with the camera's preview
    void close();        // the window closes: the camera stops
    bool grab();         // the newest frame into the grab file; true when both steps worked
    void videoFormat();  // "Video &Format"
    void videoSource();  // "Video &Source"
    void capture();      // "&Capture"

    // The newest frame for the preview while a camera is connected.
    std::optional<CameraFrame> previewFrame();
    bool cameraConnected() const { return m_camera.connected().has_value(); }
    // The camera's name above the preview, or why there is no preview.
    std::string cameraText() const;
    // The video panel the window fits around (the preview is scaled into it).
    int panelWidth() const { return m_panelWidth; }
    int panelHeight() const { return m_panelHeight; }
    std::filesystem::path grabFile() const { return m_install / kGrabFile; }

private:
    void connectCamera(const std::string& id);
    void setPanel(int width, int height);

    Camera& m_camera;
    Operator& m_op;
    LinuxSettings& m_linux;
    const PictureFiles& m_pictures;
    Jp2Converter& m_converter;
    std::filesystem::path m_install;
    int m_panelWidth = 320;
    int m_panelHeight = 240;
};

// "640 x 480  YUYV  30 fps" as the format list shows a format.
std::string cameraFormatText(const CameraFormat& f);

}  // namespace tavolk::convert
