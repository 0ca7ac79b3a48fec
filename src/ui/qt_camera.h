#pragma once
// The machine's cameras through Qt Multimedia (V4L2 devices on Linux): the
// camera runs on its own, its newest frame is kept as it arrives and turned
// into pixels only when the preview or a capture asks for it. Qt Multimedia's
// back end is loaded at the first camera started, not with the station.
#include <QCamera>
#include <QMediaCaptureSession>
#include <QObject>
#include <QVideoFrame>
#include <QVideoSink>
#include <memory>

#include "platform/camera.h"

namespace tavolk {

class QtCamera final : public QObject, public Camera {
    Q_OBJECT
public:
    explicit QtCamera(QObject* parent = nullptr);
    ~QtCamera() override;

    std::vector<CameraDevice> devices() override;
    bool connect(const std::string& id) override;
    void disconnect() override;
    std::optional<CameraDevice> connected() const override;
    std::vector<CameraFormat> formats() override;
    std::optional<CameraFormat> format() override;
    bool setFormat(const CameraFormat& format) override;
    std::optional<CameraFrame> frame() override;
    std::optional<CameraFrame> grab() override;

    // How long a capture waits for the first frame after a start.
    static constexpr int kFirstFrameWaitMs = 3000;

private:
    void restart();

    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QCamera> m_camera;
    QVideoFrame m_newest;
    bool m_failed = false;
};

}  // namespace tavolk
