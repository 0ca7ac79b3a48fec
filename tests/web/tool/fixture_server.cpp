// Serves the listening page of the tests' fixture station folder, with a
// live state that moves (a waterfall with a drifting carrier, a level, a
// status line), for a look in a browser:  web_fixture_server [PORT [SECONDS]]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "station_fixture.h"
#include "web/listening_page.h"

int main(int argc, char** argv) {
    using namespace tavolk;
    const int port = argc > 1 ? std::atoi(argv[1]) : 0;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
    test::WebStation station;
    web::ListeningPage page{station.folder(), station.live, &station.pictures()};
    std::string error;
    if (!page.start("127.0.0.1", port, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("http://127.0.0.1:%d/\n", page.port());
    std::fflush(stdout);
    station.live.setStatus("  0 bad blocks, total of blocks: 22   Decoded in 3 sec.", "AUTO  on", false, false);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (int line = 0; std::chrono::steady_clock::now() < end; ++line) {
        std::vector<std::uint32_t> pixels(512);
        for (std::size_t x = 0; x < pixels.size(); ++x) {
            const double carrier = 200 + 60 * std::sin(line / 40.0);
            const double v =
                std::exp(-std::pow((double(x) - carrier) / 4.0, 2)) + 0.15 * ((x * 7 + line * 13) % 17) / 17.0;
            const auto c = std::uint32_t(std::min(255.0, 255 * v));
            pixels[x] = (c / 3) << 16 | c << 8 | std::min<std::uint32_t>(255, c * 2);
        }
        station.live.addWaterfallLine(pixels);
        station.live.setLevel(0.3 + 0.2 * std::sin(line / 10.0));
        station.live.setStatus("  0 bad blocks, total of blocks: 22   Decoded in 3 sec.", "AUTO  on", line % 200 > 150,
                               false);
        std::this_thread::sleep_for(std::chrono::milliseconds(93));
    }
    return 0;
}
