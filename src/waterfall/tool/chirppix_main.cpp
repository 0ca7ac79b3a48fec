// chirppix: the ChirpPix tool behind "chirppix.bat". Reads the grey picture
// "tmpchpin.bmp" of the current folder (mirrored left to right, four rows per
// picture row) and writes "chirpout.wav" (11025 Hz, 16-bit mono) there, its
// columns 21 Hz apart from the start frequency given as the one argument.
// The sound is written under a scratch name and renamed, so the station, which
// polls for "chirpout.wav", never reads half a file.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "imaging/picture_codecs.h"
#include "imaging/picture_files.h"
#include "waterfall/chirp_synthesis.h"
#include "waterfall/waterfall_id.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    using namespace tavolk;
    if (argc != 2) {
        std::fprintf(stderr, "usage: chirppix <start frequency in Hz>\n");
        return 2;
    }
    char* end = nullptr;
    errno = 0;
    const long f0 = std::strtol(argv[1], &end, 10);
    if (errno != 0 || end == argv[1] || *end != '\0' || f0 < 100 || f0 > 4000) {
        std::fprintf(stderr, "chirppix: the start frequency must be 100 to 4000 Hz, not \"%s\"\n", argv[1]);
        return 2;
    }
    try {
        const Bitmap input = codec::readBmp(readWholeFile("tmpchpin.bmp"));
        const auto samples = waterfall::chirpSynthesis(input, int(f0));
        if (!waterfall::writeWav("chirpout.tmp", samples)) {
            std::fprintf(stderr, "chirppix: cannot write chirpout.tmp\n");
            return 1;
        }
        fs::rename("chirpout.tmp", "chirpout.wav");
        std::printf("chirpout.wav: %zu samples, %d x %d picture rows from %ld Hz\n", samples.size(), input.width,
                    input.height, f0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "chirppix: %s\n", e.what());
        return 1;
    }
    return 0;
}
