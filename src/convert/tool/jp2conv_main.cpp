// jp2conv: the JP2 converter for scripts, beside the station's executable.
#include <filesystem>
#include <iostream>

#include "convert/jp2conv.h"
#include "imaging/image_plugins.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    tavolk::ImagePlugins plugins;
    plugins.discover(tavolk::ImagePlugins::pluginFolder());
    const tavolk::PictureFiles pictures(&plugins);
    // The install folder is the current folder, as for the station; a script
    // started elsewhere finds the settings beside the tool.
    std::error_code ec;
    fs::path settings = fs::current_path(ec);
    if (!fs::exists(settings / "tavolkcf.cfg", ec)) {
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        if (!ec) settings = exe.parent_path();
    }
    const std::vector<std::string> args(argv + 1, argv + argc);
    return tavolk::convert::runJp2conv(args, pictures, {settings}, std::cout, std::cerr);
}
