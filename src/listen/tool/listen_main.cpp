// tavolk-listen: the listening post's own program, which `tavolk --listen`
// becomes so that a station with no display loads nothing of Qt. It takes
// the station's command line as it is.
#include <filesystem>
#include <iostream>

#include "app/command_line.h"
#include "app/station_folder.h"
#include "listen/listening_post.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const tavolk::CommandLine cl = tavolk::parseCommandLine(argc, argv);
    if (const auto status = tavolk::answerCommandLine(cl)) return *status;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        std::cerr << "tavolk: cannot find this program: " << ec.message() << "\n";
        return 1;
    }
    const std::string folderError = tavolk::enterStationFolder(cl.folder, tavolk::stationExecutableOf(self));
    if (!folderError.empty()) {
        std::cerr << "tavolk: " << folderError << "\n";
        return 1;
    }
    return tavolk::listen::runListeningPost(std::cout,
                                            tavolk::listen::PageChoice{cl.http.address, cl.http.port, cl.httpGiven});
}
