/*
 * Implements the station's Camera interface over Qt Multimedia. The first connect creates one
 * capture session and video sink, which are then kept. Each connect builds a new QCamera for the
 * chosen device, attaches it to the session and starts it, while the sink's frame signal stores
 * the newest frame in m_newest. An error sets m_failed, and every query then returns nothing until
 * the next connect. frame() converts the stored frame on demand, and grab() can also wait briefly
 * for the first frame after a start.
 */
#include "ui/qt_camera.h"

#include <QCameraDevice>
#include <QEventLoop>
#include <QImage>
#include <QMediaDevices>
#include <QTimer>
#include <QVideoFrameFormat>

namespace tavolk {

namespace {

CameraDevice deviceOf(const QCameraDevice& d) {
    return {QString::fromUtf8(d.id()).toStdString(), d.description().toStdString()};
}

CameraFormat formatOf(const QCameraFormat& f) {
    return {f.resolution().width(), f.resolution().height(),
            QVideoFrameFormat::pixelFormatToString(f.pixelFormat()).toStdString(), double(f.maxFrameRate())};
}

// Pixels are packed row by row, width times height of them, with the top byte cleared to leave 24
// bits of colour. An invalid or empty frame gives nothing.
std::optional<CameraFrame> pixelsOf(const QVideoFrame& frame) {
    if (!frame.isValid()) return std::nullopt;
    const QImage image = frame.toImage().convertToFormat(QImage::Format_RGB32);
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) return std::nullopt;
    CameraFrame f;
    f.width = image.width();
    f.height = image.height();
    f.pixels.reserve(std::size_t(f.width) * std::size_t(f.height));
    for (int y = 0; y < f.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < f.width; ++x) f.pixels.push_back(row[x] & 0xFFFFFFu);
    }
    return f;
}

}  // namespace

QtCamera::QtCamera(QObject* parent) : QObject(parent) {}

// Stops the camera and detaches it from the session while both still exist.
QtCamera::~QtCamera() { disconnect(); }

std::vector<CameraDevice> QtCamera::devices() {
    std::vector<CameraDevice> out;
    for (const QCameraDevice& d : QMediaDevices::videoInputs()) out.push_back(deviceOf(d));
    return out;
}

bool QtCamera::connect(const std::string& id) {
    // Any earlier camera is stopped and dropped first, so a connect that fails leaves no camera
    // connected.
    disconnect();
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    QCameraDevice chosen;
    for (const QCameraDevice& d : inputs)
        if (id.empty() || QString::fromUtf8(d.id()).toStdString() == id) {
            chosen = d;
            break;
        }
    // No matching device, or no device at all.
    if (chosen.isNull()) return false;
    // The session and sink are built once and reused by later connects; the handler keeps only the
    // newest frame and overwrites the one before.
    if (!m_session) {
        m_session = std::make_unique<QMediaCaptureSession>();
        m_sink = std::make_unique<QVideoSink>();
        m_session->setVideoSink(m_sink.get());
        QObject::connect(m_sink.get(), &QVideoSink::videoFrameChanged, this,
                         [this](const QVideoFrame& frame) { m_newest = frame; });
    }
    m_camera = std::make_unique<QCamera>(chosen);
    // Cleared for the new camera; the error handler below sets it again.
    m_failed = false;
    QObject::connect(m_camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString&) {
        if (error != QCamera::NoError) m_failed = true;
    });
    m_session->setCamera(m_camera.get());
    restart();
    // Reports only errors signalled by the time start returns; a later error shows in connected()
    // and the other queries.
    return !m_failed;
}

void QtCamera::disconnect() {
    if (!m_camera) return;
    m_camera->stop();
    m_session->setCamera(nullptr);
    m_camera.reset();
    // The held frame came from the dropped camera, so it is cleared.
    m_newest = QVideoFrame();
}

std::optional<CameraDevice> QtCamera::connected() const {
    if (!m_camera || m_failed) return std::nullopt;
    return deviceOf(m_camera->cameraDevice());
}

std::vector<CameraFormat> QtCamera::formats() {
    std::vector<CameraFormat> out;
    if (!m_camera || m_failed) return out;
    for (const QCameraFormat& f : m_camera->cameraDevice().videoFormats()) out.push_back(formatOf(f));
    return out;
}

std::optional<CameraFormat> QtCamera::format() {
    if (!m_camera || m_failed || m_camera->cameraFormat().isNull()) return std::nullopt;
    return formatOf(m_camera->cameraFormat());
}

bool QtCamera::setFormat(const CameraFormat& format) {
    if (!m_camera || m_failed) return false;
    for (const QCameraFormat& f : m_camera->cameraDevice().videoFormats())
        if (formatOf(f) == format) {
            m_camera->stop();
            m_camera->setCameraFormat(f);
            restart();
            return !m_failed;
        }
    // A format that is not in the device's list changes nothing.
    return false;
}

void QtCamera::restart() {
    m_newest = QVideoFrame();  // a frame of the old format is never grabbed
    m_camera->start();
}

std::optional<CameraFrame> QtCamera::frame() {
    if (!m_camera || m_failed) return std::nullopt;
    return pixelsOf(m_newest);
}

std::optional<CameraFrame> QtCamera::grab() {
    if (!m_camera || m_failed) return std::nullopt;
    // Waits until a frame arrives, the camera reports an error, or kFirstFrameWaitMs pass,
    // whichever comes first. User input is held back during the wait. If no frame has arrived by
    // then, pixelsOf returns nothing.
    if (!m_newest.isValid()) {
        // Just started: the first frame is a moment away.
        QEventLoop wait;
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &wait, &QEventLoop::quit);
        QObject::connect(m_sink.get(), &QVideoSink::videoFrameChanged, &wait, &QEventLoop::quit);
        QObject::connect(m_camera.get(), &QCamera::errorOccurred, &wait, &QEventLoop::quit);
        timeout.start(kFirstFrameWaitMs);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return pixelsOf(m_newest);
}

}  // namespace tavolk
