#include "web/listening_page.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <thread>

#include <httplib.h>

#include "imaging/image_plugins.h"
#include "imaging/picture_codecs.h"
#include "thumbnails/thumbnail_cache.h"
#include "tools/file_ops.h"
#include "web/json.h"
#include "web/page_assets.h"
#include "web/reception_folders.h"
#include "web/reception_list.h"

namespace tavolk::web {

namespace fs = std::filesystem;

namespace {

constexpr int kThumbnailWidth = 320, kThumbnailHeight = 240, kThumbnailQuality = 80;
constexpr auto kStopWait = std::chrono::milliseconds(900);

// The page's own script and style only; pictures and API calls from here;
// no frames, no forms, no plug-ins.
constexpr const char* kPagePolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
// A received file is shown as itself, never as a page that could run anything.
constexpr const char* kFilePolicy = "default-src 'none'; img-src 'self'; style-src 'unsafe-inline'; sandbox";

// How a received file is sent: pictures a browser shows, text as plain
// text, everything else (HTML and SVG included) as a download.
struct FileType {
    const char* mime;
    bool inlineShown;
};

FileType fileTypeOf(const std::string& upperExt) {
    if (upperExt == "JPG" || upperExt == "JPEG") return {"image/jpeg", true};
    if (upperExt == "PNG") return {"image/png", true};
    if (upperExt == "GIF") return {"image/gif", true};
    if (upperExt == "BMP") return {"image/bmp", true};
    if (upperExt == "TXT") return {"text/plain", true};
    if (upperExt == "JP2") return {"image/jp2", false};
    return {"application/octet-stream", false};
}

// The part of a download's name a header can carry: printable ASCII but quotes and backslashes.
std::string headerSafeName(const std::string& name) {
    std::string safe;
    for (char c : name) safe += (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') ? c : '_';
    return safe;
}

// The Host header names this machine's loopback: "localhost", "127.0.0.1"
// (any of 127/8) or "[::1]", with or without a port.
bool isLocalHostName(const std::string& host) {
    std::string name = host;
    if (!name.empty() && name.front() == '[') {
        name = name.substr(0, name.find(']') + 1);
    } else if (const std::size_t colon = name.rfind(':'); colon != std::string::npos) {
        name = name.substr(0, colon);
    }
    if (name == "localhost" || name == "[::1]") return true;
    in_addr v4{};
    return ::inet_pton(AF_INET, name.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

std::string statusJson(const LiveSnapshot& s) {
    char level[32];
    std::snprintf(level, sizeof level, "%.4f", s.level);
    return "{\"statusLine\":" + jsonString(s.statusLine) + ",\"autoLabel\":" + jsonString(s.autoLabel) +
           ",\"level\":" + level + ",\"recording\":" + (s.recording ? "true" : "false") +
           ",\"decoding\":" + (s.decoding ? "true" : "false") + ",\"sequence\":" + std::to_string(s.sequence) + "}";
}

}  // namespace

// What the server's threads share. The threads may end after the page has
// returned from stop(): every handler holds `gate` while it reads the
// station, and finds `stopped` set once stop() has passed it, so nothing of
// the station (live state, pictures, folder) is touched after stop().
struct Shared {
    httplib::Server http;
    fs::path folder;
    const LiveState* live = nullptr;
    const PictureFiles* pictures = nullptr;
    bool loopback = true;  // listening on this machine's loopback alone
    std::shared_mutex gate;
    bool stopped = false;

    std::mutex thumbnailsMutex;  // one picture is decoded at a time
    ThumbnailCache thumbnails{400};
    std::mutex waterfallMutex;
    std::optional<std::uint64_t> waterfallSequence;
    std::string waterfallPng;

    std::string waterfall();
    std::optional<std::string> thumbnail(const fs::path& file);
};

std::string Shared::waterfall() {
    const LiveState::WaterfallPicture w = live->waterfall();
    std::lock_guard lock(waterfallMutex);
    if (waterfallSequence == w.sequence && !waterfallPng.empty()) return waterfallPng;
    Bitmap picture = w.width > 0 ? Bitmap::fromRgb32(int(w.width), int(w.rows), w.pixels) : Bitmap::rgb(64, 8);
    const codec::Bytes png = codec::writePng(picture);
    waterfallPng.assign(png.begin(), png.end());
    waterfallSequence = w.sequence;
    return waterfallPng;
}

std::optional<std::string> Shared::thumbnail(const fs::path& file) {
    const auto key = ThumbnailKey::of(file);
    if (!key) return std::nullopt;
    std::lock_guard lock(thumbnailsMutex);
    ThumbnailPicture picture;
    if (const auto kept = thumbnails.find(*key)) {
        picture = *kept;
    } else {
        try {
            picture = std::make_shared<const Bitmap>(makeThumbnail(file, *pictures, kThumbnailWidth, kThumbnailHeight));
        } catch (const std::exception&) {
            picture = std::make_shared<const Bitmap>();  // remembered as unreadable
        }
        thumbnails.store(*key, picture);
    }
    if (!picture || picture->empty()) return std::nullopt;
    const codec::Bytes jpeg =
        codec::writeJpeg(picture->bitsPerPixel == 24 ? *picture : picture->toRgb(), kThumbnailQuality);
    return std::string(jpeg.begin(), jpeg.end());
}

struct ListeningPage::Server {
    fs::path folder;
    const LiveState& live;
    const PictureFiles* pictures;
    std::unique_ptr<ImagePlugins> ownPlugins;
    std::unique_ptr<PictureFiles> ownPictures;
    std::shared_ptr<Shared> shared;
    std::future<void> ended;
    int port = 0;

    Server(fs::path f, const LiveState& l, const PictureFiles* p) : folder(std::move(f)), live(l), pictures(p) {}
    void route(Shared& s);
};

namespace {

using Handler = std::function<void(Shared&, const httplib::Request&, httplib::Response&)>;

// A handler that runs only while the page is not stopped, holding the gate.
httplib::Server::Handler guarded(const std::shared_ptr<Shared>& shared, Handler body) {
    std::weak_ptr<Shared> weak = shared;
    return [weak, body = std::move(body)](const httplib::Request& req, httplib::Response& res) {
        const auto s = weak.lock();
        if (!s) return;
        std::shared_lock lock(s->gate);
        if (s->stopped) {
            res.status = 503;
            return;
        }
        body(*s, req, res);
    };
}

// A header of its own value in place of the server's default.
void replaceHeader(httplib::Response& res, const char* key, const std::string& value) {
    res.headers.erase(key);
    res.set_header(key, value);
}

void notFound(httplib::Response& res) {
    res.status = 404;
    res.set_content("Not found\n", "text/plain; charset=utf-8");
}

// A received file, sent from an open descriptor of its real path.
void sendFile(const fs::path& file, const std::string& name, httplib::Response& res) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        return notFound(res);
    }
    const FileType type = fileTypeOf(upperExtension(name));
    replaceHeader(res, "Content-Security-Policy", kFilePolicy);
    res.set_header("Content-Disposition", std::string(type.inlineShown ? "inline" : "attachment") + "; filename=\"" +
                                              headerSafeName(name) + "\"; filename*=UTF-8''" + urlEncoded(name));
    res.set_content_provider(
        std::size_t(st.st_size), type.mime,
        [fd](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            char buffer[64 * 1024];
            const std::size_t want = std::min(length, sizeof buffer);
            const ssize_t n = ::pread(fd, buffer, want, off_t(offset));
            if (n <= 0) return false;
            return sink.write(buffer, std::size_t(n));
        },
        [fd](bool) { ::close(fd); });
}

}  // namespace

void ListeningPage::Server::route(Shared& s) {
    httplib::Server& http = s.http;
    const std::shared_ptr<Shared> self = shared;
    http.set_default_headers({{"X-Content-Type-Options", "nosniff"},
                              {"Content-Security-Policy", kPagePolicy},
                              {"Referrer-Policy", "no-referrer"},
                              {"X-Frame-Options", "DENY"},
                              {"Cache-Control", "no-cache"}});
    // Read-only: GET and HEAD, nothing else. On this machine alone, only
    // pages of this machine: a site elsewhere whose name is made to point
    // here (DNS rebinding) does not get to read the receptions.
    http.set_pre_routing_handler([loopback = s.loopback](const httplib::Request& req, httplib::Response& res) {
        if (req.method != "GET" && req.method != "HEAD") {
            res.status = 405;
            res.set_header("Allow", "GET, HEAD");
            res.set_content("Method not allowed\n", "text/plain; charset=utf-8");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (loopback && !isLocalHostName(req.get_header_value("Host"))) {
            res.status = 403;
            res.set_content("This page answers only to localhost\n", "text/plain; charset=utf-8");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.status == 404) notFound(res);
    });
    const auto asset = [&](const char* path, const char* text, const char* mime) {
        http.Get(path, [text, mime](const httplib::Request&, httplib::Response& res) { res.set_content(text, mime); });
    };
    asset("/", kIndexHtml, "text/html; charset=utf-8");
    asset("/style.css", kStyleCss, "text/css; charset=utf-8");
    asset("/app.js", kAppJs, "text/javascript; charset=utf-8");

    http.Get("/api/status", guarded(self, [](Shared& s, const httplib::Request&, httplib::Response& res) {
                 res.set_content(statusJson(s.live->snapshot()), "application/json");
             }));
    http.Get("/api/receptions", guarded(self, [](Shared& s, const httplib::Request&, httplib::Response& res) {
                 res.set_content(receptionsJson(listReceptions(s.folder, *s.pictures)), "application/json");
             }));
    http.Get("/waterfall.png", guarded(self, [](Shared& s, const httplib::Request&, httplib::Response& res) {
                 replaceHeader(res, "Cache-Control", "no-store");
                 res.set_content(s.waterfall(), "image/png");
             }));
    http.Get(R"(/files/([^/]+)/([^/]+))",
             guarded(self, [](Shared& s, const httplib::Request& req, httplib::Response& res) {
                 const auto file = receptionFile(s.folder, req.matches[1].str(), req.matches[2].str());
                 if (!file) return notFound(res);
                 sendFile(*file, req.matches[2].str(), res);
             }));
    http.Get(R"(/thumbnails/([^/]+)/([^/]+))",
             guarded(self, [](Shared& s, const httplib::Request& req, httplib::Response& res) {
                 const std::string name = req.matches[2].str();
                 const auto file = receptionFile(s.folder, req.matches[1].str(), name);
                 if (!file || !s.pictures->canLoad(name)) return notFound(res);
                 const auto jpeg = s.thumbnail(*file);
                 if (!jpeg) return notFound(res);
                 // The page asks for a thumbnail by the file's time: a changed file has another URL.
                 replaceHeader(res, "Cache-Control", "max-age=86400");
                 res.set_content(*jpeg, "image/jpeg");
             }));
}

ListeningPage::ListeningPage(fs::path stationFolder, const LiveState& live, const PictureFiles* pictures)
    : m_server(std::make_unique<Server>(std::move(stationFolder), live, pictures)) {}

ListeningPage::~ListeningPage() { stop(); }

bool ListeningPage::start(const std::string& address, int port, std::string& error) {
    Server& m = *m_server;
    if (m.shared) {
        error = "The listening page is already running on port " + std::to_string(m.port) + ".";
        return false;
    }
    // A numeric address only: a name would be looked up on the network at every start.
    std::string host = address == "localhost" ? std::string(kDefaultAddress) : address;
    in6_addr numeric{};
    if (::inet_pton(AF_INET, host.c_str(), &numeric) != 1 && ::inet_pton(AF_INET6, host.c_str(), &numeric) != 1) {
        error = "Cannot listen on " + address + ": not a numeric address (such as 127.0.0.1, 0.0.0.0 or ::1).";
        return false;
    }
    if (port < 0 || port > 65535) {
        error = "Not a port: " + std::to_string(port);
        return false;
    }
    if (!m.pictures && !m.ownPictures) {
        m.ownPlugins = std::make_unique<ImagePlugins>();
        m.ownPlugins->discover(ImagePlugins::pluginFolder());
        m.ownPictures = std::make_unique<PictureFiles>(m.ownPlugins.get());
    }
    auto shared = std::make_shared<Shared>();
    shared->folder = m.folder;
    shared->live = &m.live;
    shared->pictures = m.pictures ? m.pictures : m.ownPictures.get();
    in_addr v4{};
    shared->loopback =
        host == "::1" || (::inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127);
    m.shared = shared;
    httplib::Server& http = shared->http;
    // A small board: a few threads; a client that stalls is let go soon.
    http.new_task_queue = [] { return new httplib::ThreadPool(3); };
    http.set_keep_alive_timeout(1);
    // The port is this page's alone: no SO_REUSEPORT, which would let a second
    // station share it without a word.
    http.set_socket_options([](socket_t sock) {
        const int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    http.set_read_timeout(2);
    http.set_write_timeout(5);
    m.route(*shared);

    errno = 0;
    const int bound = port == 0 ? http.bind_to_any_port(host) : (http.bind_to_port(host, port) ? port : -1);
    if (bound <= 0) {
        const int reason = errno;
        const std::string where =
            (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + std::to_string(port);
        if (reason == EADDRINUSE)
            error = "Cannot listen on " + where + ": the port is taken by another program.";
        else if (reason == EADDRNOTAVAIL)
            error = "Cannot listen on " + where + ": the address is not one of this machine's.";
        else if (reason == EACCES)
            error = "Cannot listen on " + where + ": ports below 1024 need the administrator's rights.";
        else if (reason != 0)
            error = "Cannot listen on " + where + ": " + std::strerror(reason);
        else
            error = "Cannot listen on " + where + ": not an address of this machine.";
        m.shared.reset();
        return false;
    }
    m.port = bound;
    std::promise<void> ended;
    m.ended = ended.get_future();
    // The thread holds the server until it has ended, which may be after stop() returned.
    std::thread([shared, ended = std::move(ended)]() mutable {
        shared->http.listen_after_bind();
        ended.set_value();
    }).detach();
    // Until the server runs, its stop() would not reach it.
    while (!http.is_running() && m.ended.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {}
    return true;
}

void ListeningPage::stop() {
    Server& m = *m_server;
    if (!m.shared) return;
    {
        std::unique_lock lock(m.shared->gate);
        m.shared->stopped = true;
    }
    // Closes the port at once; the threads end as their connections do.
    m.shared->http.stop();
    if (m.ended.valid()) m.ended.wait_for(kStopWait);
    m.shared.reset();
    m.port = 0;
}

bool ListeningPage::running() const { return m_server->shared != nullptr; }

int ListeningPage::port() const { return m_server->port; }

bool ListeningPage::parseListenAddress(const std::string& text, std::string& address, int& port, std::string& error) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos) {
        error = "Not an address and port (ADDR:PORT): " + text;
        return false;
    }
    std::string host = text.substr(0, colon);
    const std::string digits = text.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    else if (host.find(':') != std::string::npos) {
        error = "An IPv6 address goes in brackets ([::1]:8073): " + text;
        return false;
    }
    int value = -1;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || value < 1 || value > 65535) {
        error = "Not a port (1 to 65535): " + digits;
        return false;
    }
    address = host.empty() ? kDefaultAddress : host;
    port = value;
    return true;
}

}  // namespace tavolk::web
