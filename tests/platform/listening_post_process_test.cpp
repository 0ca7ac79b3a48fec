// `tavolk --listen` as a real process with no display: it hears a PulseAudio
// null sink's monitor, receives a coded picture and a coded text played into
// the sink, autosaves both, prints its events, offers both on its listening
// page (the API, the files, a real browser's view; path tricks refused), and
// ends on SIGTERM within a second; it refuses a folder or a device it cannot
// use.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "imaging/picture_files.h"
#include "imaging/test_pictures.h"
#include "model/settings_file.h"
#include "pulse_session.h"
#include "support/browser.h"
#include "support/free_port.h"
#include "support/station_process.h"
#include "support/temp_dir.h"

namespace tavolk {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kBuilt = TAVOLK_STATION_DIR;
const std::vector<std::string> kNoDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};

std::string contentsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Waits up to `seconds` for `text` in `file`.
bool waitFor(const fs::path& file, const std::string& text, int seconds) {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        if (contentsOf(file).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// `name` coded at 20 % by the station's own coder in a folder of its own;
// the coded sound's samples.
std::vector<std::int16_t> coded(const fs::path& sender, const std::string& name, const std::string& bytes) {
    std::ofstream(sender / name, std::ios::binary) << bytes;
    const std::string code = "cd '" + sender.string() + "' && sh '" + (kBuilt / "txkqv.bat").string() + "' '" + name +
                             "' 20 > /dev/null 2>&1";
    if (std::system(code.c_str()) != 0) return {};
    const std::string wav = contentsOf(sender / "woutkqv.wav");
    if (wav.size() <= 44) return {};
    std::vector<std::int16_t> samples((wav.size() - 44) / 2);
    std::memcpy(samples.data(), wav.data() + 44, samples.size() * 2);
    return samples;
}

// Every "url" of a JSON answer, in order.
std::vector<std::string> urlsIn(const std::string& json) {
    std::vector<std::string> urls;
    const std::string key = "\"url\":\"";
    for (std::size_t at = json.find(key); at != std::string::npos; at = json.find(key, at + 1)) {
        const std::size_t begin = at + key.size();
        urls.push_back(json.substr(begin, json.find('"', begin) - begin));
    }
    return urls;
}

struct Post {
    test::TempDir dir;
    fs::path folder = dir / "post";
    fs::path out = dir / "out.log";
    fs::path err = dir / "err.log";
    std::unique_ptr<test::StationProcess> process;
    Post() { fs::create_directories(folder); }
    void start(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--listen", "--folder", folder.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        process = std::make_unique<test::StationProcess>(
            test::spawnStation(kBuilt / "tavolk", args, dir.path(), out, err, kNoDisplay, {}));
    }
};

TEST(ListeningPostProcess, ReceivesAPictureAndATextIntoAutosaveAndEndsOnSigterm) {
    for (const char* tool : {"tavolk", "txkqv.bat", "rxkqv.bat", "bin2sym", "modpm", "flt2wav", "wav2bin"})
        if (!fs::exists(kBuilt / tool)) GTEST_SKIP() << "the station folder lacks " << tool;
    test::PulseSession pulse;
    if (!pulse.running()) GTEST_SKIP() << "PulseAudio cannot start here: " << pulse.why();

    // The operator's own choices, which the run must leave in his file.
    Post post;
    Settings mine;
    mine.autoMode = AutoMode::RecordOnly;
    mine.SaveRxFile = false;
    ASSERT_TRUE(writeSettingsFile(post.folder / kSettingsFileName, mine));
    const int port = test::freeLocalPort();
    post.start({"--http", "127.0.0.1:" + std::to_string(port)});
    ASSERT_TRUE(post.process->started());
    ASSERT_TRUE(waitFor(post.out, " start: listening in ", 15)) << contentsOf(post.out) << contentsOf(post.err);
    EXPECT_NE(contentsOf(post.out).find("AUTO Rx (automatic recording and decoding), autosave on"), std::string::npos);
    ASSERT_TRUE(waitFor(post.out, " page: http://127.0.0.1:" + std::to_string(port) + "/", 5)) << contentsOf(post.out);

    // A small photograph sent under a name made to run a script in a page.
    test::TempDir sender;
    const std::string pictureName = "x\"><script>alert(1)<script>.jpg";
    PictureFiles pictures{nullptr};
    pictures.save(test::rampPicture(40, 30), sender / "ramp.jpg", 50);
    const std::string picture = contentsOf(sender / "ramp.jpg");
    ASSERT_GT(picture.size(), 100u);
    const std::string text = "CQ CQ de G0ABC listening post test\r\n73\r\n";
    for (const auto& [name, bytes] : {std::pair<std::string, std::string>{pictureName, picture}, {"note.txt", text}}) {
        SCOPED_TRACE(name);
        const std::vector<std::int16_t> sound = coded(sender.path(), name, bytes);
        ASSERT_FALSE(sound.empty());
        ASSERT_TRUE(pulse.play(sound));
        ASSERT_TRUE(waitFor(post.out, " saved: autosave/" + name, 90)) << contentsOf(post.out);
        EXPECT_EQ(contentsOf(post.folder / "autosave" / name), bytes);
    }
    const std::string events = contentsOf(post.out);
    for (const char* e : {" recording: started\n", " recording: ended\n", " decoding: started\n", " decoded: "})
        EXPECT_NE(events.find(e), std::string::npos) << e << "\n" << events;
    EXPECT_EQ(events.find(" error: "), std::string::npos) << events;

    // The page: both receptions in the API, newest first, their files as received.
    httplib::Client client("127.0.0.1", port);
    const auto list = client.Get("/api/receptions");
    ASSERT_TRUE(list && list->status == 200);
    EXPECT_NE(list->body.find("\"name\":\"note.txt\""), std::string::npos) << list->body;
    EXPECT_NE(list->body.find("\"name\":\"x\\\"\\u003e\\u003cscript\\u003ealert(1)\\u003cscript\\u003e.jpg\""),
              std::string::npos)
        << list->body;
    EXPECT_NE(list->body.find("\"thumbnail\":\"/thumbnails/autosave/"), std::string::npos) << list->body;
    const std::vector<std::string> urls = urlsIn(list->body);
    ASSERT_EQ(urls.size(), 2u) << list->body;
    const auto newest = client.Get(urls[0]);
    const auto older = client.Get(urls[1]);
    ASSERT_TRUE(newest && older);
    EXPECT_EQ(newest->body, text);
    EXPECT_EQ(older->body, picture);
    // Nothing but the receptions: the station's files stay out of reach.
    for (const char* trick :
         {"/files/autosave/../tavolkcf.cfg", "/files/autosave/..%2Ftavolkcf.cfg", "/files/%2e%2e/tavolkcf.cfg",
          "/files/autosave/%2e%2e%2ftavolk-linux.cfg", "/files//etc/passwd", "/files/autosave/../../out.log"}) {
        const auto res = client.Get(trick);
        ASSERT_TRUE(res) << trick;
        EXPECT_EQ(res->status, 404) << trick;
    }
    // As a browser shows it: the picture's thumbnail, the text's lines, and
    // the hostile name as text, never an element.
    if (fs::exists(test::kChromium)) {
        test::TempDir profile;
        const std::string dom = test::renderedDom("http://127.0.0.1:" + std::to_string(port) + "/", profile.path());
        EXPECT_NE(dom.find("class=\"thumb\" src=\"/thumbnails/autosave/"), std::string::npos) << dom;
        EXPECT_NE(dom.find("CQ CQ de G0ABC listening post test"), std::string::npos) << dom;
        EXPECT_NE(dom.find("x\"&gt;&lt;script&gt;alert(1)&lt;script&gt;.jpg</a>"), std::string::npos) << dom;
        EXPECT_EQ(dom.find("<script>alert"), std::string::npos) << dom;
    } else {
        std::printf("chromium is not installed (%s): the page was not looked at in a browser\n", test::kChromium);
    }

    const auto sent = Clock::now();
    ::kill(post.process->pid(), SIGTERM);
    EXPECT_EQ(post.process->exitStatus(5), 0);
    EXPECT_LT(Clock::now() - sent, std::chrono::seconds(1));
    EXPECT_NE(contentsOf(post.out).find(" stop: Terminated\n"), std::string::npos) << contentsOf(post.out);
    const auto after = readSettingsFile(post.folder / kSettingsFileName);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->autoMode, AutoMode::RecordOnly) << "the operator's file keeps his choice";
    EXPECT_FALSE(after->SaveRxFile);
}

TEST(ListeningPostProcess, RefusesAFolderOrADeviceItCannotUse) {
    if (!fs::exists(kBuilt / "tavolk")) GTEST_SKIP() << "no station built";
    test::PulseSession pulse;
    if (!pulse.running()) GTEST_SKIP() << "PulseAudio cannot start here: " << pulse.why();
    {
        // A folder under a file cannot be made.
        test::TempDir dir;
        test::touch(dir / "file");
        test::StationProcess p(test::spawnStation(kBuilt / "tavolk",
                                                  {"--listen", "--folder", (dir / "file" / "post").string()},
                                                  dir.path(), dir / "out.log", dir / "err.log", kNoDisplay, {}));
        EXPECT_EQ(p.exitStatus(10), 1);
        EXPECT_NE(contentsOf(dir / "err.log").find("tavolk: Cannot make the station folder"), std::string::npos)
            << contentsOf(dir / "err.log");
    }
    {
        // A capture device chosen by name that is not there.
        Post post;
        std::ofstream(post.folder / "tavolk-linux.cfg") << "input_device=no_such_source\n";
        post.start({"--http", "127.0.0.1:18073"});
        EXPECT_EQ(post.process->exitStatus(15), 1);
        EXPECT_NE(contentsOf(post.out).find(" error: the input device \"no_such_source\""), std::string::npos)
            << contentsOf(post.out) << contentsOf(post.err);
        EXPECT_EQ(contentsOf(post.out).find(" start: "), std::string::npos);
    }
}

}  // namespace
}  // namespace tavolk
