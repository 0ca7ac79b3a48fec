#pragma once
// A started station with a serial port keying RTS, and helpers to lay files
// of a given size where the transmit chain expects them.
#include <filesystem>
#include <fstream>
#include <string>

#include "support/station_fixture.h"

namespace tavolk::test {

struct TxFixture : StationFixture {
    // On the fake rig, or on `catRig` (hamlib) when given.
    explicit TxFixture(RigControl* catRig = nullptr) {
        if (catRig) {
            rig = catRig;
            make();
        }
        started();
        serial.open("/dev/ttyS0");
        station->keyer().PttUsesRts = true;
        std::filesystem::create_directories(dir / "outside");
    }
    Station& st() { return *station; }
    TransmitChain& tx() { return station->tx(); }
    Controls& c() { return station->controls(); }
    std::string status() { return c().label(Label::TxStatus).text; }

    std::filesystem::path sized(const std::filesystem::path& file, std::int64_t bytes) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        std::string chunk(4096, 'x');
        for (std::int64_t left = bytes; left > 0; left -= std::int64_t(chunk.size()))
            out.write(chunk.data(), std::streamsize(std::min<std::int64_t>(left, std::int64_t(chunk.size()))));
        return file;
    }
    std::filesystem::path outside(const std::string& name, std::int64_t bytes) {
        return sized(dir / "outside" / name, bytes);
    }

    // Chooses a file through "Load  ANY  file".
    void choose(const std::filesystem::path& file) {
        op.files.push_back(file.string());
        tx().loadAnyFile();
    }
    // The coder finishing: the coded file and its log, as the batch file leaves them.
    void coderSucceeds(std::int64_t wavBytes) {
        sized(dir / "woutkqv.wav", wavBytes);
        writeLines(dir / "xkqv.txt", {"bin2sym: 3 blocks", "The client file x is coded.", "End of coder log."}, "\n");
    }
    void coderFails() { writeLines(dir / "xkqv.txt", {"Coding failed: no file", "End of coder log."}, "\n"); }

    // A file coded and ready for Transmit.
    void ready(std::int64_t wavBytes = 441000, const std::string& name = "pic.jpg") {
        choose(outside(name, 5000));
        coderSucceeds(wavBytes);
        clock.advance(1000);
        tx().codingMonitorTick();
    }
    // PTT = CAT chosen as the operator does: the menu item, the model, the port, OK.
    void chooseCat(int model, const std::string& port) {
        ComPortSetup& p = st().comPort();
        p.catChoice();
        p.catSelectModel(model);
        p.catPort(port);
        p.catOk();
    }
    void press(Button b) {
        c().button(b).down = !c().button(b).down;
        st().buttonClick(b);
    }
    // One second of the transmission timer.
    void second() {
        clock.advance(1000);
        tx().transmissionTick();
    }
};

}  // namespace tavolk::test
