// The listening page over a fixture station folder, through httplib's client:
// the API, the files and thumbnails, the path tricks, the headers, start and stop.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "imaging/picture_codecs.h"
#include "station_fixture.h"
#include "support/temp_dir.h"
#include "web/listening_page.h"

namespace tavolk {
namespace {

namespace fs = std::filesystem;
using test::kHostileName;
using test::kSecret;
using web::ListeningPage;

class ListeningPageTest : public ::testing::Test {
protected:
    // Port 0 lets the system pick a free port, so each test gets its own listener. An ASSERT that
    // fails inside SetUp stops the test body from running. After that, port() must report the port
    // actually bound and never the 0 that was asked for.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(page.start("127.0.0.1", 0, error)) << error;
        ASSERT_GT(page.port(), 0);
    }
    // Each call builds a new client, so no connection carries over between requests. A request
    // that gets no answer yields a falsy Result, which is why most tests ASSERT_TRUE(res) before
    // reading status or body.
    httplib::Result get(const std::string& path) { return client().Get(path.c_str()); }
    httplib::Client client() {
        httplib::Client c("127.0.0.1", page.port());
        // Both timeouts are in seconds, two to connect and five to read. They bound how long a
        // server that never answers can hold up the suite.
        c.set_connection_timeout(2);
        c.set_read_timeout(5);
        return c;
    }
    // The JSON object of the reception named `name` in the list, as text.
    static std::string entryOf(const std::string& list, const std::string& jsonName) {
        // Finds the first object that opens with that name key and cuts it up to and including the
        // next '}'. jsonName must carry its own quotes, e.g. "\"sunset.jpg\"", so it cannot match
        // inside a longer name. If the name is missing, it returns an empty string, and the
        // callers' find checks then fail instead of crashing.
        const std::size_t at = list.find("{\"name\":" + jsonName);
        if (at == std::string::npos) return {};
        return list.substr(at, list.find('}', at) - at + 1);
    }

    // Members are built in declaration order and destroyed in reverse. The station therefore
    // exists before the page that is given its folder, live state and picture pointer, and it
    // outlives that page.
    test::WebStation station;
    ListeningPage page{station.folder(), station.live, &station.pictures()};
};

// Checks the listing as one JSON body: the order of entries, which names are absent, and the
// fields each entry carries.
TEST_F(ListeningPageTest, ReceptionsListNewestFirstWithWhatTheLogKnows) {
    const auto res = get("/api/receptions");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
    const std::string& list = res->body;
    // The hostile name, escaped as JSON with the markup characters as escapes.
    const std::string hostile = "\"x\\\"\\u003e\\u003cscript\\u003ealert(1)\\u003cscript\\u003e.jpg\"";
    // The expected order, newest first. Every entry is matched with its quotes, and the hostile
    // one in its JSON-escaped form.
    const std::vector<std::string> order = {hostile,       "\"fixed-mended.png\"", "\"broken.jpg\"", "\"notes.txt\"",
                                            "\"map.jp2\"", "\"tower.png\"",        "\"sunset.jpg\"", "\"lost.jpg\""};
    // Starting at 0 and using EXPECT_GE, each name must be found no earlier in the body than the
    // name before it.
    std::size_t last = 0;
    for (const std::string& name : order) {
        const std::size_t at = list.find("{\"name\":" + name);
        ASSERT_NE(at, std::string::npos) << name << " in " << list;
        EXPECT_GE(at, last) << name << " out of order";
        last = at;
    }
    // Nothing that lies outside or belongs to the station.
    for (const char* absent : {"escape", "settings.txt", "tavolk-linux.cfg", "copy.jpg", "secret"})
        EXPECT_EQ(list.find(absent), std::string::npos) << absent;

    const std::string sunset = entryOf(list, "\"sunset.jpg\"");
    EXPECT_NE(sunset.find("\"url\":\"/files/autosave/sunset.jpg\""), std::string::npos) << sunset;
    EXPECT_NE(sunset.find("\"thumbnail\":\"/thumbnails/autosave/sunset.jpg?v="), std::string::npos) << sunset;
    EXPECT_NE(sunset.find("\"time\":\"2026-12-13 10:00:00\""), std::string::npos) << sunset;
    // The keys are matched as one run of text, so this pins both their values and the order in
    // which the server writes them.
    EXPECT_NE(sunset.find("\"mode\":20,\"blocks\":12,\"badBlocks\":0,\"repaired\":false,\"pieces\":0"),
              std::string::npos)
        << sunset;
    // A JPEG 2000 source still gets a thumbnail URL (served below as a 256x128 JPEG), and the log
    // marks it repaired.
    EXPECT_NE(entryOf(list, "\"map.jp2\"").find("\"thumbnail\":\"/thumbnails/autosave/map.jp2?v="), std::string::npos);
    EXPECT_NE(entryOf(list, "\"map.jp2\"").find("\"repaired\":true"), std::string::npos);
    const std::string notes = entryOf(list, "\"notes.txt\"");
    // A text entry has a null thumbnail rather than a URL, and it records the 3 pieces it was
    // joined from.
    EXPECT_NE(notes.find("\"thumbnail\":null"), std::string::npos) << notes;
    EXPECT_NE(notes.find("\"pieces\":3"), std::string::npos) << notes;
    EXPECT_NE(list.find("\"lines\":[\"CQ CQ de listening post\",\"Second line of the text\"]"), std::string::npos);
    const std::string lost = entryOf(list, "\"lost.jpg\"");
    // An entry known only from the log has no file behind it, so url is null, while its badBlocks
    // count still comes through.
    EXPECT_NE(lost.find("\"url\":null"), std::string::npos) << lost;
    EXPECT_NE(lost.find("\"badBlocks\":3"), std::string::npos) << lost;
    const std::string tower = entryOf(list, "\"tower.png\"");
    EXPECT_NE(tower.find("\"mode\":null"), std::string::npos) << tower;  // not in the log
    const std::string mended = entryOf(list, "\"fixed-mended.png\"");
    // The mended picture's URL names the fixed folder, so the listing merges more than one
    // reception folder.
    EXPECT_NE(mended.find("\"url\":\"/files/fixed/fixed-mended.png\""), std::string::npos) << mended;
}

TEST_F(ListeningPageTest, FilesAndThumbnailsAreServed) {
    // The hostile name's URL as the list gives it, percent-encoded, returns its bytes.
    const auto hostile = get("/files/autosave/x%22%3E%3Cscript%3Ealert%281%29%3Cscript%3E.jpg");
    ASSERT_TRUE(hostile);
    EXPECT_EQ(hostile->status, 200);
    // The percent-encoded URL decodes to kHostileName, and the body must equal that file byte for
    // byte. The Content-Type follows the .jpg extension.
    EXPECT_EQ(hostile->body, test::bytesOf(station.folder() / "autosave" / kHostileName));
    EXPECT_EQ(hostile->get_header_value("Content-Type"), "image/jpeg");

    // Expected thumbnail size per URL. Each thumbnail here, whatever its source format, must come
    // back as JPEG.
    struct Case {
        const char* url;
        int width, height;  // of the thumbnail
    };
    // A trailing ?v= query, as the listing adds for cache busting, is accepted on the thumbnail
    // path.
    for (const Case& c :
         {Case{"/thumbnails/autosave/sunset.jpg", 320, 240},
          Case{"/thumbnails/autosave/tower.png", 120, 200},  // never grown
          Case{"/thumbnails/autosave/map.jp2?v=1", 256, 128}, Case{"/thumbnails/fixed/fixed-mended.png", 64, 64}}) {
        SCOPED_TRACE(c.url);
        const auto res = get(c.url);
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Type"), "image/jpeg");
        // Decoding the body checks the real pixel size of the thumbnail, not only the header that
        // announces it.
        const Bitmap thumb =
            codec::readJpeg(codec::ByteView(reinterpret_cast<const std::uint8_t*>(res->body.data()), res->body.size()));
        EXPECT_EQ(thumb.width, c.width);
        EXPECT_EQ(thumb.height, c.height);
    }
    // A broken picture has no thumbnail, a text none either; the page shows their names.
    EXPECT_EQ(get("/thumbnails/autosave/broken.jpg")->status, 404);
    EXPECT_EQ(get("/thumbnails/autosave/notes.txt")->status, 404);
    const auto text = get("/files/autosave/notes.txt");
    EXPECT_EQ(text->status, 200);
    // A text file is served as text/plain, unlike the HTML file below, which is turned into a
    // download.
    EXPECT_EQ(text->get_header_value("Content-Type"), "text/plain");
}

TEST_F(ListeningPageTest, NothingOutsideTheReceptionFoldersIsServed) {
    // Each URL is a path trick or a name the page must not expose. The tricks include encoded and
    // raw "..", encoded slashes and backslashes, double slashes, an encoded NUL, links out of the
    // folder, a station file inside a reception folder, a folder that is not a reception folder,
    // the folder itself, and files outside /files/.
    for (const char* url : {
             "/files/autosave/..%2Ftavolk-linux.cfg",
             "/files/autosave/%2e%2e%2Ftavolk-linux.cfg",
             "/files/autosave/%2E%2E/tavolk-linux.cfg",
             "/files/%2e%2e/tavolk-linux.cfg",
             "/files/../tavolk-linux.cfg",
             "/files/autosave/../tavolk-linux.cfg",
             "/files/autosave/../../outside/secret.txt",
             "/files/autosave%2F..%2Ftavolk-linux.cfg",
             "/files/autosave/%2e%2e",
             "/files/autosave/.",
             "/files/autosave/%5C..%5Ctavolk-linux.cfg",
             "/files/autosave/..%5Ctavolk-linux.cfg",
             "/files//tavolk-linux.cfg",
             "/files/autosave/%2Fetc%2Fpasswd",
             "/files/autosave//etc/passwd",
             "/files/%2Fetc/passwd",
             "/files/autosave/escape.txt",        // a link out
             "/files/autosave/settings.txt",      // a link to the station's settings
             "/thumbnails/autosave/escape.jpg",   // a link out to a picture
             "/files/autosave/tavolk-linux.cfg",  // a station name, even inside a reception folder
             "/files/corrupt-%231/copy.jpg",      // not a reception folder
             "/files/station/tavolk-linux.cfg",
             "/files/./tavolk-linux.cfg",
             "/files/autosave/sunset.jpg%00.txt",
             "/files/autosave",
             "/files/autosave/",
             "/tavolk-linux.cfg",
             "/receptions.csv",
             "/autosave/sunset.jpg",
         }) {
        SCOPED_TRACE(url);
        const auto res = get(url);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404);
        // Besides the 404, no error body may leak kSecret. Even refusals must carry nosniff.
        EXPECT_EQ(res->body.find(kSecret), std::string::npos);
        EXPECT_EQ(res->get_header_value("X-Content-Type-Options"), "nosniff");
    }
    // A link to a file beside it in the same folder is that file.
    EXPECT_EQ(get("/files/autosave/inside-link.jpg")->status, 200);
}

// The reception folder itself is a symlink to the outside folder. Neither /files/ nor the listing
// may follow it.
TEST(ListeningPageFolders, AReceptionFolderThatIsALinkOutIsNotServed) {
    test::WebStation station;
    // create_symlink throws if the link path already exists, so the real folder is removed first.
    fs::remove_all(station.folder() / "fixed");
    fs::create_symlink(station.outside(), station.folder() / "fixed");
    ListeningPage page{station.folder(), station.live, &station.pictures()};
    std::string error;
    ASSERT_TRUE(page.start("127.0.0.1", 0, error)) << error;
    httplib::Client c("127.0.0.1", page.port());
    EXPECT_EQ(c.Get("/files/fixed/secret.txt")->status, 404);
    EXPECT_EQ(c.Get("/api/receptions")->body.find("secret"), std::string::npos);
}

TEST_F(ListeningPageTest, ReadOnlyWithSafeHeaders) {
    const auto pageRes = get("/");
    ASSERT_TRUE(pageRes);
    EXPECT_EQ(pageRes->status, 200);
    EXPECT_EQ(pageRes->get_header_value("Content-Type"), "text/html; charset=utf-8");
    const std::string policy = pageRes->get_header_value("Content-Security-Policy");
    // Scripts may come only from this origin, with no inline script allowed. Combined with the
    // page holding no inline script and app.js never using innerHTML, this is what keeps the
    // hostile names as text in the browser test.
    EXPECT_NE(policy.find("script-src 'self'"), std::string::npos) << policy;
    EXPECT_EQ(policy.find("unsafe-inline"), std::string::npos) << policy;
    EXPECT_EQ(pageRes->get_header_value("X-Content-Type-Options"), "nosniff");
    // The page's script is a file of its own; the page holds none inline.
    EXPECT_NE(pageRes->body.find("<script src=\"/app.js\""), std::string::npos);
    EXPECT_EQ(pageRes->body.find("<script>"), std::string::npos);
    EXPECT_EQ(get("/app.js")->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
    EXPECT_EQ(get("/app.js")->body.find("innerHTML"), std::string::npos);
    EXPECT_EQ(get("/style.css")->get_header_value("Content-Type"), "text/css; charset=utf-8");

    // A received page is a download in a sandbox, never a page of this server.
    test::touch(station.folder() / "autosave" / "page.html", "<script>alert(1)</script>");
    const auto html = get("/files/autosave/page.html");
    EXPECT_EQ(html->get_header_value("Content-Type"), "application/octet-stream");
    // rfind with position 0 is a starts-with check: the header must begin with "attachment".
    EXPECT_EQ(html->get_header_value("Content-Disposition").rfind("attachment", 0), 0u);
    EXPECT_NE(html->get_header_value("Content-Security-Policy").find("sandbox"), std::string::npos);

    // HEAD tells without sending; nothing else is allowed, and nothing changes.
    const auto head = client().Head("/files/autosave/sunset.jpg");
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->get_header_value("Content-Length"),
              std::to_string(fs::file_size(station.folder() / "autosave" / "sunset.jpg")));
    EXPECT_TRUE(head->body.empty());
    // The snapshot taken before the refused requests shows that none of them changed the file on
    // disk.
    const std::string before = test::bytesOf(station.folder() / "autosave" / "sunset.jpg");
    auto c = client();
    // POST, PUT and DELETE on a file, and POST on the API, must each get 405 with an Allow header
    // of GET and HEAD only.
    for (const auto& res : {c.Post("/files/autosave/sunset.jpg", "x", "text/plain"),
                            c.Put("/files/autosave/sunset.jpg", "x", "text/plain"),
                            c.Delete("/files/autosave/sunset.jpg"), c.Post("/api/status", "x", "text/plain")}) {
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 405);
        EXPECT_EQ(res->get_header_value("Allow"), "GET, HEAD");
    }
    EXPECT_EQ(test::bytesOf(station.folder() / "autosave" / "sunset.jpg"), before);
}

TEST_F(ListeningPageTest, LiveStateAndWaterfall) {
    station.live.setStatus("  0 bad blocks, \"total\" <of> blocks: 4", "AUTO on", true, false);
    station.live.setLevel(0.25);
    const auto status = get("/api/status");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->get_header_value("Content-Type"), "application/json");
    EXPECT_NE(status->body.find("\"statusLine\":\"  0 bad blocks, \\\"total\\\" \\u003cof\\u003e blocks: 4\""),
              std::string::npos)
        << status->body;
    // The level is written with four decimals, so 0.25 becomes 0.2500. The third and fourth
    // arguments of setStatus come back as recording and decoding.
    EXPECT_NE(status->body.find("\"level\":0.2500,\"recording\":true,\"decoding\":false"), std::string::npos)
        << status->body;

    // Three lines of four pixels: the newest on top.
    for (std::uint32_t colour : {0x00FF0000u, 0x0000FF00u, 0x000000FFu}) {
        const std::vector<std::uint32_t> line(4, colour);
        station.live.addWaterfallLine(line);
    }
    const auto png = get("/waterfall.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->get_header_value("Content-Type"), "image/png");
    // no-store makes a browser fetch the picture again each time. The browser test also sees a ?t=
    // parameter on the waterfall image.
    EXPECT_EQ(png->get_header_value("Cache-Control"), "no-store");
    const Bitmap picture =
        codec::readPng(codec::ByteView(reinterpret_cast<const std::uint8_t*>(png->body.data()), png->body.size()));
    ASSERT_EQ(picture.width, 4);
    ASSERT_EQ(picture.height, 3);
    EXPECT_EQ(picture.rgbAt(0, 0), 0x000000FFu);
    EXPECT_EQ(picture.rgbAt(3, 2), 0x00FF0000u);
    // The next line is in the next picture.
    station.live.addWaterfallLine(std::vector<std::uint32_t>(4, 0x00FFFFFFu));
    const auto next = get("/waterfall.png");
    const Bitmap after =
        codec::readPng(codec::ByteView(reinterpret_cast<const std::uint8_t*>(next->body.data()), next->body.size()));
    EXPECT_EQ(after.height, 4);
    EXPECT_EQ(after.rgbAt(0, 0), 0x00FFFFFFu);
}

TEST(ListeningPageStart, RefusesATakenPortAndABadAddress) {
    test::WebStation station;
    ListeningPage first{station.folder(), station.live, &station.pictures()};
    std::string error;
    ASSERT_TRUE(first.start("127.0.0.1", 0, error)) << error;
    // Starting a page that is already running fails and says so.
    EXPECT_FALSE(first.start("127.0.0.1", 0, error));  // already running
    EXPECT_NE(error.find("already running"), std::string::npos) << error;

    ListeningPage second{station.folder(), station.live, &station.pictures()};
    error.clear();
    // A port held by another page is refused as "taken". The second page stays stopped, so it can
    // be started again further down.
    EXPECT_FALSE(second.start("127.0.0.1", first.port(), error));
    EXPECT_NE(error.find("taken"), std::string::npos) << error;
    EXPECT_FALSE(second.running());
    // The error is cleared each round, so the "Cannot listen on" text must come from this address.
    for (const char* bad : {"192.0.2.1", "not an address", "999.1.1.1"}) {
        error.clear();
        EXPECT_FALSE(second.start(bad, 0, error)) << bad;
        EXPECT_NE(error.find("Cannot listen on"), std::string::npos) << error;
    }
    // 70000 is above 65535, the largest TCP port, and must be refused before any listening is
    // tried.
    EXPECT_FALSE(second.start("127.0.0.1", 70000, error));
    EXPECT_NE(error.find("Not a port"), std::string::npos) << error;
    // Once the first one stops, the port is free again.
    const int port = first.port();
    // After stop, the same port number binds again for the second page, so stop has released the
    // listening socket.
    first.stop();
    error.clear();
    EXPECT_TRUE(second.start("127.0.0.1", port, error)) << error;
    EXPECT_EQ(second.port(), port);
}

TEST(ListeningPageStart, ListensOnLocalhostByNameAndOnIpv6) {
    test::WebStation station;
    for (const char* address : {"localhost", "::1"}) {
        SCOPED_TRACE(address);
        ListeningPage page{station.folder(), station.live, &station.pictures()};
        std::string error;
        ASSERT_TRUE(page.start(address, 0, error)) << error;
        httplib::Client c(std::string(address) == "::1" ? "::1" : "127.0.0.1", page.port());
        const auto res = c.Get("/api/status");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
    }
}

// The Host header decides the answer. Loopback names and 127.x addresses, with or without a port,
// get 200. Names that merely start with a local name, other hosts and an empty Host get 403, and
// that 403 body must not contain the listing.
TEST_F(ListeningPageTest, OnLoopbackAnswersOnlyToLocalNames) {
    // A page elsewhere whose name was made to point at this machine sends its own name.
    for (const auto& [host, status] :
         std::vector<std::pair<std::string, int>>{{"127.0.0.1:" + std::to_string(page.port()), 200},
                                                  {"localhost:" + std::to_string(page.port()), 200},
                                                  {"localhost", 200},
                                                  {"127.1.2.3", 200},
                                                  {"evil.example:" + std::to_string(page.port()), 403},
                                                  {"localhost.evil.example", 403},
                                                  {"127.0.0.1.evil.example", 403},
                                                  {"", 403}}) {
        SCOPED_TRACE(host);
        // The header given here replaces the Host that the client would otherwise send.
        const auto res = client().Get("/api/receptions", {{"Host", host}});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, status);
        if (status == 403) {
            EXPECT_EQ(res->body.find("sunset"), std::string::npos);
        }
    }
}

TEST(ListeningPageStart, ParsesTheListenAddress) {
    struct Case {
        const char* text;
        bool ok;
        const char* address;
        int port;
    };
    // Cases: ":8080" falls back to 127.0.0.1. An IPv6 address needs brackets, so "::1:8073" is
    // refused. A name with no port, port 0, 65536, a port with trailing letters and an empty port
    // are all refused, even though start itself accepts port 0.
    for (const Case& c : {Case{"127.0.0.1:8073", true, "127.0.0.1", 8073}, Case{"0.0.0.0:80", true, "0.0.0.0", 80},
                          Case{"[::1]:9000", true, "::1", 9000}, Case{":8080", true, "127.0.0.1", 8080},
                          Case{"localhost", false, "", 0}, Case{"::1:8073", false, "", 0},
                          Case{"127.0.0.1:0", false, "", 0}, Case{"127.0.0.1:65536", false, "", 0},
                          Case{"127.0.0.1:80x", false, "", 0}, Case{"127.0.0.1:", false, "", 0}}) {
        SCOPED_TRACE(c.text);
        std::string address, error;
        // Setting port to -1 first means a parser that returns true without writing the port
        // cannot pass.
        int port = -1;
        EXPECT_EQ(ListeningPage::parseListenAddress(c.text, address, port, error), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(address, c.address);
            EXPECT_EQ(port, c.port);
        } else {
            // Each refusal must give a reason in error.
            EXPECT_FALSE(error.empty());
        }
    }
}

// stop must not wait for clients to finish or close their connections.
TEST(ListeningPageStop, EndsWithinASecondWhileClientsHoldConnections) {
    test::WebStation station;
    auto page = std::make_unique<ListeningPage>(station.folder(), station.live, &station.pictures());
    std::string error;
    ASSERT_TRUE(page->start("127.0.0.1", 0, error)) << error;
    const int port = page->port();
    // A browser's connection kept open after a request, and one opened that never asks.
    httplib::Client keepAlive("127.0.0.1", port);
    // With keep-alive, the client's socket stays open after the response, as a browser's would.
    keepAlive.set_keep_alive(true);
    ASSERT_EQ(keepAlive.Get("/api/status")->status, 200);
    // This raw socket connects but never sends a request, so a server thread may be left waiting
    // to read from it.
    const int idle = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(std::uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(idle, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // The pause gives the server time to accept both connections before stop is timed.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    const auto start = std::chrono::steady_clock::now();
    page->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(page->running());
    // After stop, port() goes back to 0 along with running().
    EXPECT_EQ(page->port(), 0);
    httplib::Client after("127.0.0.1", port);
    after.set_connection_timeout(1);
    // A one-second connect timeout makes the closed port fail quickly instead of waiting for the
    // default.
    EXPECT_FALSE(after.Get("/api/status"));  // the port is closed
    // The page goes while its threads may still be ending; the live state may go with it.
    const auto gone = std::chrono::steady_clock::now();
    // Destroying the page must also finish within a second, even though its threads may still be
    // ending.
    page.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - gone, std::chrono::seconds(1));
    ::close(idle);
}

}  // namespace
}  // namespace tavolk
