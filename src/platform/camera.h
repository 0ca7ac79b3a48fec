#pragma once
// The cameras of the machine (V4L2 through Qt Multimedia on Linux): the
// cameras found, the formats of the one connected, and its newest frame. The
// camera runs on its own; the station polls it for the preview and grabs the
// newest frame when the operator captures.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavolk {

struct CameraDevice {
    std::string id;           // what the camera is opened by, e.g. "/dev/video0"
    std::string description;  // what the operator reads, e.g. "HD Webcam C270"
};

struct CameraFormat {
    int width = 0;
    int height = 0;
    std::string pixelFormat;  // "YUYV", "MJPEG", ...
    double maxFps = 0;
    bool operator==(const CameraFormat&) const = default;
};

struct CameraFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row by row
};

class Camera {
public:
    virtual ~Camera() = default;
    // The cameras found now.
    virtual std::vector<CameraDevice> devices() = 0;
    // Starts the camera of `id` (the first one for an empty id) in place of
    // any other; false when there is none or it cannot be opened.
    virtual bool connect(const std::string& id) = 0;
    virtual void disconnect() = 0;
    // The camera connected, if any.
    virtual std::optional<CameraDevice> connected() const = 0;
    // What the connected camera can deliver, and the one it delivers now.
    virtual std::vector<CameraFormat> formats() = 0;
    virtual std::optional<CameraFormat> format() = 0;
    // Restarts the connected camera in `format`; false when it refuses.
    virtual bool setFormat(const CameraFormat& format) = 0;
    // The newest frame for the preview, at once; none before the first.
    virtual std::optional<CameraFrame> frame() = 0;
    // The newest frame for a capture, waiting a moment for the first one after
    // a start; none without a camera or when no frame comes.
    virtual std::optional<CameraFrame> grab() = 0;
};

// The machine without any camera service.
class NoCamera final : public Camera {
public:
    std::vector<CameraDevice> devices() override { return {}; }
    bool connect(const std::string&) override { return false; }
    void disconnect() override {}
    std::optional<CameraDevice> connected() const override { return std::nullopt; }
    std::vector<CameraFormat> formats() override { return {}; }
    std::optional<CameraFormat> format() override { return std::nullopt; }
    bool setFormat(const CameraFormat&) override { return false; }
    std::optional<CameraFrame> frame() override { return std::nullopt; }
    std::optional<CameraFrame> grab() override { return std::nullopt; }
};

}  // namespace tavolk
