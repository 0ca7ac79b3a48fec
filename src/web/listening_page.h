#pragma once
// The listening page: a small read-only web server showing the station's
// receptions (a gallery newest first, with thumbnails and the first lines of
// texts), its live state and the waterfall of the last minute, with a JSON
// API for scripts. It serves on threads of its own and reads only: the
// station folder's reception folders (web/reception_folders.h), its
// reception log, and the `LiveState` the shell writes. Nothing it answers
// changes the station.
//
//   /                    the page           /api/receptions   the receptions, newest first
//   /style.css, /app.js  its style, script  /api/status       the live state
//   /waterfall.png       the last minute    /files/F/NAME     a file of reception folder F
//   /thumbnails/F/NAME   a small JPEG of a picture of F
#include <filesystem>
#include <memory>
#include <string>

#include "imaging/picture_files.h"
#include "web/live_state.h"

namespace tavolk::web {

class ListeningPage {
public:
    // `pictures` reads the pictures for thumbnails (the station's, with its
    // plug-ins); without it the page loads the plug-ins of the program's own
    // plug-in folder. Both must outlive the page.
    ListeningPage(std::filesystem::path stationFolder, const LiveState& live, const PictureFiles* pictures = nullptr);
    ~ListeningPage();  // stops
    ListeningPage(const ListeningPage&) = delete;
    ListeningPage& operator=(const ListeningPage&) = delete;

    // Listens on `address` (numeric: "127.0.0.1", "::1", "0.0.0.0"; or "localhost") and `port` (0: any
    // free port, see port()). False with the reason in `error` when the
    // address cannot be used or the port is taken, or when already started.
    bool start(const std::string& address, int port, std::string& error);
    // Closes the port and ends the page's threads; returns within a second.
    void stop();
    bool running() const;
    int port() const;  // the port listened on; 0 when not running

    // "ADDR:PORT", "[v6]:PORT" or ":PORT" (on localhost) of a command line
    // into its address and port; false with the reason in `error`.
    static bool parseListenAddress(const std::string& text, std::string& address, int& port, std::string& error);
    static constexpr const char* kDefaultAddress = "127.0.0.1";
    static constexpr int kDefaultPort = 8073;

private:
    struct Server;
    std::unique_ptr<Server> m_server;
};

}  // namespace tavolk::web
