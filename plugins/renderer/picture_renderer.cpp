// The damaged-picture renderer the station runs for pictures received with
// bad blocks. Called as
//     i_view32.exe <picture> /clipcopy /silent /killmesoftly
// it draws as much of the picture as its decoder recovers (JPEG, JPEG 2000
// through the plug-ins beside it, and every other picture format of the
// station) and puts it on the clipboard. Called with the picture alone it
// shows it in a window.
//
// On the desktops we run on, a clipboard picture lives only as long as the
// program that offered it: so after /clipcopy this program stays, without a
// window, until the picture has been read (the station reads it within 50 ms
// of its arrival and then puts "nada" on the clipboard) or someone else took
// the clipboard, and for two minutes at most.
//
// The pictures it is given arrived damaged from the air, and it decodes them
// leniently (the station itself never does): so it runs under limits set
// before anything else, on its address space, its processor time and the
// wall time of the decode, and a decoder fault or a runaway on a crafted file
// ends this process only.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <new>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

#include "imaging/image_plugins.h"
#include "imaging/picture_files.h"

namespace {

QImage toImage(const tavolk::Bitmap& b) {
    QImage image(b.width, b.height, QImage::Format_RGB32);
    for (int y = 0; y < b.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < b.width; ++x) line[x] = 0xFF000000u | b.rgbAt(x, y);
    }
    return image;
}

// The picture on the clipboard, noting when it was last asked for.
class OfferedPicture : public QMimeData {
public:
    static inline bool s_served = false;
    static inline QElapsedTimer s_sinceLastRequest;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        s_served = true;
        s_sinceLastRequest.start();
        return QMimeData::retrieveData(mimeType, type);
    }
};

// Ample for any picture the station sends (a 4000 x 4000 picture takes about
// 300 MB to decode and draw) and for Qt itself.
constexpr rlim_t kAddressSpaceBytes = rlim_t(1536) << 20;
constexpr rlim_t kProcessorSeconds = 120;
constexpr unsigned kDecodeSeconds = 60;
// After the decode with /clipcopy: the two-minute wait and some to spare.
constexpr unsigned kClipboardSeconds = 150;

// Lowers a limit, never raises one already lower.
void lower(int resource, rlim_t soft, rlim_t hard) {
    rlimit now{};
    if (getrlimit(resource, &now) != 0) return;
    const rlimit wanted{std::min(soft, now.rlim_cur), std::min(hard, now.rlim_max)};
    setrlimit(resource, &wanted);
}

void limitThisProcess() {
    lower(RLIMIT_AS, kAddressSpaceBytes, kAddressSpaceBytes);
    // SIGXCPU ends the process at the soft limit; the hard one kills it should
    // that signal be caught.
    lower(RLIMIT_CPU, kProcessorSeconds, kProcessorSeconds + 5);
    // No core files of a crafted picture's decode left in the station folder.
    lower(RLIMIT_CORE, 0, 0);
}

bool isOption(const QString& a, const char* name) { return a.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

}  // namespace

int main(int argc, char** argv) {
    limitThisProcess();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TAVOLK picture renderer"));
    QStringList args = QApplication::arguments().mid(1);
    // One argument holding everything, as a command line of the old kind.
    if (args.size() == 1 && args[0].contains(QLatin1String(" /"))) {
        const qsizetype cut = args[0].indexOf(QLatin1String(" /"));
        QStringList rest = args[0].mid(cut + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        args = QStringList{args[0].left(cut)} + rest;
    }
    bool clipCopy = false, silent = false;
    QString file;
    for (const QString& a : args) {
        if (isOption(a, "/clipcopy"))
            clipCopy = true;
        else if (isOption(a, "/silent"))
            silent = true;
        else if (isOption(a, "/killmesoftly")) {
        } else if (file.isEmpty())
            file = a;
    }
    if (file.isEmpty()) return 2;

    tavolk::ImagePlugins plugins(tavolk::PluginLoading::Lenient);
    plugins.discover(tavolk::ImagePlugins::pluginFolder());
    tavolk::PictureFiles files(&plugins);
    QImage image;
    // SIGALRM ends a decode that does not finish in time.
    alarm(kDecodeSeconds);
    try {
        image = toImage(files.loadPicture(file.toStdString()));
    } catch (const tavolk::PictureError& e) {
        alarm(0);
        if (!silent) QMessageBox::warning(nullptr, QApplication::applicationName(), QString::fromStdString(e.what()));
        return 1;
    } catch (const std::bad_alloc&) {
        // Out of the address space allowed: the picture is too large to draw here.
        alarm(0);
        if (!silent) QMessageBox::warning(nullptr, QApplication::applicationName(), QStringLiteral("Out of memory"));
        return 1;
    }
    alarm(0);

    if (clipCopy) {
        alarm(kClipboardSeconds);
        QClipboard* clipboard = QGuiApplication::clipboard();
        auto* offered = new OfferedPicture;
        offered->setImageData(image);
        clipboard->setMimeData(offered);
        // Leave once the picture has been read and no further part of it was
        // asked for in a while (a large picture goes over in pieces), or once
        // someone else took the clipboard. The ownership notice alone is not
        // enough: an X client with an old time stamp may fail to take it.
        auto leaveWhenDone = [clipboard] {
            if (!clipboard->ownsClipboard()) QApplication::quit();
            if (OfferedPicture::s_served && OfferedPicture::s_sinceLastRequest.elapsed() > 1500) QApplication::quit();
        };
        QObject::connect(clipboard, &QClipboard::changed, &app, [&app, leaveWhenDone](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard) QTimer::singleShot(50, &app, leaveWhenDone);
        });
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &app, leaveWhenDone);
        poll.start(250);
        QTimer::singleShot(120000, &app, &QApplication::quit);
        // A clipboard kept inside this process only (no desktop) cannot be handed over.
        if (!clipboard->ownsClipboard() && clipboard->image().isNull()) return 1;
        return QApplication::exec();
    }

    QScrollArea window;
    auto* label = new QLabel;
    label->setPixmap(QPixmap::fromImage(image));
    window.setWidget(label);
    window.setWindowTitle(QString::fromStdString(std::filesystem::path(file.toStdString()).filename().string()) +
                          QStringLiteral(" - TAVOLK picture renderer"));
    window.resize(std::min(image.width() + 4, 1200), std::min(image.height() + 4, 900));
    window.show();
    return QApplication::exec();
}
