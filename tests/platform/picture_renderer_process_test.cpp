// The damaged-picture renderer "i_view32.exe" as the station starts it: a
// process of its own that decodes damaged pictures leniently, under limits on
// its memory and time, so that nothing it meets can reach the station.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "imaging/image_plugins.h"
#include "imaging/picture_files.h"
#include "support/station_process.h"
#include "support/temp_dir.h"

namespace tavolk {
namespace {

namespace fs = std::filesystem;

const fs::path kRenderer = fs::path(TAVOLK_STATION_DIR) / "i_view32.exe";
constexpr long kAddressSpaceMiB = 1536;

// The renderer started offscreen on `args`, in `folder`.
class Renderer {
public:
    Renderer(const fs::path& folder, std::vector<std::string> args)
        : m_pid(test::spawnOffscreen(kRenderer, std::move(args), folder, "/dev/null")) {}
    ~Renderer() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            int st = 0;
            ::waitpid(m_pid, &st, 0);
        }
    }
    pid_t pid() const { return m_pid; }

    struct End {
        bool ended = false;
        int status = 0;
        rusage usage{};
    };
    // Waits up to `seconds` for the process to end on its own.
    End wait(int seconds) {
        End e;
        for (int i = 0; i < seconds * 20 && m_pid > 0; ++i) {
            if (::wait4(m_pid, &e.status, WNOHANG, &e.usage) == m_pid) {
                e.ended = true;
                m_pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return e;
    }

private:
    pid_t m_pid = -1;
};

std::string limitLine(pid_t pid, const std::string& name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/limits");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(name, 0) == 0) {
            std::istringstream fields(line.substr(name.size()));
            std::string soft, hard;
            fields >> soft >> hard;
            return soft + " " + hard;
        }
    return {};
}

void writeBytes(const fs::path& file, const std::vector<std::uint8_t>& b) {
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

class PictureRenderer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kRenderer)) << kRenderer;
        plugins.discover(kStation / "plugins");
        ASSERT_TRUE(files.canLoad("x.jp2"));
        Bitmap p = Bitmap::rgb(320, 240);
        for (std::size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = std::uint8_t(i * 7 / 5);
        files.save(p, dir / "pic.jp2", 90, "rate=0.02");
        whole = readWholeFile(dir / "pic.jp2");
    }
    const fs::path kStation = TAVOLK_STATION_DIR;
    ImagePlugins plugins;
    PictureFiles files{&plugins};
    test::TempDir dir;
    std::vector<std::uint8_t> whole;
};

TEST_F(PictureRenderer, RunsUnderItsLimits) {
    // Without /clipcopy it shows the picture in a window and stays.
    Renderer r(dir.path(), {(dir / "pic.jp2").string()});
    ASSERT_GT(r.pid(), 0);
    const std::string space = std::to_string(kAddressSpaceMiB << 20);
    std::string as;
    for (int i = 0; i < 100 && as != space + " " + space; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        as = limitLine(r.pid(), "Max address space");
    }
    EXPECT_EQ(as, space + " " + space);
    EXPECT_EQ(limitLine(r.pid(), "Max cpu time"), "120 125");
    EXPECT_EQ(limitLine(r.pid(), "Max core file size"), "0 0");
    EXPECT_FALSE(r.wait(1).ended);  // still showing the picture
}

// A damaged picture is drawn as far as it goes and offered; one with nothing
// to draw ends the renderer with a failure, at once.
TEST_F(PictureRenderer, DrawsWhatItCanOfADamagedPicture) {
    writeBytes(dir / "cut.jp2",
               std::vector<std::uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() * 6 / 10)));
    writeBytes(dir / "head.jp2", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 30));
    const struct {
        const char* file;
        int exit;
    } cases[] = {{"cut.jp2", 0}, {"head.jp2", 1}};
    for (const auto& k : cases) {
        Renderer r(dir.path(), {(dir / k.file).string(), "/clipcopy", "/silent", "/killmesoftly"});
        const Renderer::End e = r.wait(60);
        ASSERT_TRUE(e.ended) << k.file;
        ASSERT_TRUE(WIFEXITED(e.status)) << k.file;
        EXPECT_EQ(WEXITSTATUS(e.status), k.exit) << k.file;
    }
}

// A codestream whose header promises the largest picture the station takes
// (64 M pixels) in four planes, with the data of a small one: decoding it
// whole takes about 1.3 GB before the renderer has drawn anything, more than
// it may have beside Qt. It ends within its limits, drawing what it can or
// failing, and the caller goes on.
TEST_F(PictureRenderer, AnAbsurdPictureEndsWithinTheLimits) {
    files.save(Bitmap::rgb(64, 64), dir / "small.jpc");
    std::vector<std::uint8_t> b = readWholeFile(dir / "small.jpc");
    // SIZ: length at 4, picture size at 8 and 12, tile size at 24 and 28,
    // plane count at 40, then three bytes for each plane.
    ASSERT_EQ(b[3], 0x51);
    ASSERT_EQ(b[41], 3);
    const std::uint32_t side = 8192;
    for (int k = 0; k < 4; ++k)
        for (int at : {8, 12, 24, 28}) b[std::size_t(at + k)] = std::uint8_t(side >> (24 - 8 * k));
    b.insert(b.begin() + 51, b.begin() + 48, b.begin() + 51);  // a fourth plane like the third
    b[5] = std::uint8_t(b[5] + 3);
    b[41] = 4;
    writeBytes(dir / "absurd.jpc", b);

    Renderer r(dir.path(), {(dir / "absurd.jpc").string(), "/clipcopy", "/silent", "/killmesoftly"});
    const Renderer::End e = r.wait(120);
    ASSERT_TRUE(e.ended);
    EXPECT_LE(e.usage.ru_maxrss, kAddressSpaceMiB * 1024);  // kilobytes
    std::printf("absurd picture: %s %d, peak %ld MiB\n", WIFEXITED(e.status) ? "exit" : "signal",
                WIFEXITED(e.status) ? WEXITSTATUS(e.status) : WTERMSIG(e.status), e.usage.ru_maxrss / 1024);
}

}  // namespace
}  // namespace tavolk
