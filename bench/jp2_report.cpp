// The converter's size and quality report, as Markdown tables:
//  - size: for targets from 1000 to 100000 bytes and photographs from
//    320 x 240 to 4000 x 3000, the JPEG 2000 file against its target (at or
//    under it, and by how much under);
//  - quality: PSNR of the converter's JPEG 2000 file against libjpeg's JPEG
//    of the same byte count (quality searched) on 640 x 480 photographs.
// Usage: jp2_report [size|quality] (both without an argument).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "convert/jp2_conversion.h"
#include "imaging/image_plugins.h"
#include "imaging/picture_codecs.h"
#include "photos.h"

namespace fs = std::filesystem;
using namespace tavolk;

namespace {

// The name is the file's stem and appears in the first column of the quality table.
struct Photo {
    std::string name;
    Bitmap picture;
};

std::vector<Photo> loadPhotos(const PictureFiles& files) {
    std::vector<Photo> out;
    for (const auto& p : bench::naturalPhotos()) out.push_back({p.stem().string(), files.loadPicture(p)});
    return out;
}

// For each resize limit, every photograph at every source size is encoded at every target: with 5
// photographs that is 20 inputs, so 14 targets give 280 JP2 files per limit.
void sizeReport(const PictureFiles& files, const std::vector<Photo>& photos, const fs::path& folder) {
    const std::int64_t targets[] = {1000,  1500,  2000,  3000,  4000,  6000,  8000,
                                    12000, 16000, 24000, 32000, 48000, 64000, 100000};
    const convert::Size sizes[] = {{320, 240}, {640, 480}, {1600, 1200}, {4000, 3000}};
    const convert::Size limits[] = {{640, 480}, {800, 600}};
    for (const convert::Size limit : limits) {
        std::printf("\n### Size against target, resize limit %d x %d (%zu photographs at each of %zu sizes)\n\n",
                    limit.width, limit.height, photos.size(), std::size(sizes));
        std::printf("The target is the slider's; as in the window, it is lowered to the picture file's own size when "
                    "that is smaller (the photograph as a JPEG of quality 90 at its size).\n\n");
        std::printf(
            "| target | pictures | lowered to the file's size | over | within 10 %% under | smallest | median | "
            "largest |\n");
        std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|\n");
        // Each photograph at each source size: its file's size, and the picture shrunk to the limit.
        struct Input {
            Bitmap fitted;
            std::int64_t fileSize;
        };
        std::vector<Input> inputs;
        for (const Photo& p : photos)
            for (const convert::Size s : sizes) {
                // The photograph is scaled to the source size, then shrunk to the limit; the JPEG
                // of quality 90 at the source size stands in for the picture file's own size.
                const Bitmap source = bench::photoAt(p.picture, s.width, s.height);
                inputs.push_back(
                    {convert::fitToLimit(source, limit), std::int64_t(codec::writeJpeg(source, 90).size())});
            }
        for (const std::int64_t target : targets) {
            std::vector<double> share;
            int over = 0, within = 0, lowered = 0;
            for (const Input& in : inputs) {
                // The target drops to the file's size when that is smaller: a target of 16000 and
                // a file of 9000 bytes give 9000, counted as lowered.
                const std::int64_t wanted = std::min(target, in.fileSize);
                lowered += wanted < target;
                const auto jp2 = convert::writeJp2(files, in.fitted, wanted, folder / "size.jp2");
                // The share is measured against the lowered target, not the slider's, so a lowered
                // row can still reach 100 %.
                const double r = double(jp2.size) / double(wanted);
                share.push_back(r);
                over += jp2.size > wanted;
                // Within means at or under and no more than 10 % short: for 6000 wanted, 5500
                // bytes (91.7 %) counts and 5300 (88.3 %) does not.
                within += jp2.size <= wanted && r >= 0.9;
            }
            // After sorting, front is the smallest, share[size / 2] the median (the upper middle
            // one for an even count) and back the largest; share is never empty, since main
            // returns early without photographs and there are four sizes.
            std::sort(share.begin(), share.end());
            std::printf("| %lld | %zu | %d | %d | %d | %.1f %% | %.1f %% | %.1f %% |\n", (long long)target,
                        share.size(), lowered, over, within, 100 * share.front(), 100 * share[share.size() / 2],
                        100 * share.back());
            // Flushed per row so the table appears as it is computed rather than all at the end.
            std::fflush(stdout);
        }
    }
}

// The largest libjpeg JPEG of at most `bytes` bytes: its quality, size and PSNR.
struct JpegMatch {
    int quality = 0;
    std::size_t size = 0;
    double psnr = 0;
};

// Binary search over quality 1 to 100 on the assumption that size grows with quality: for 6000
// bytes, if quality 50 gives 7000 then hi becomes 49, and if 25 gives 5000 then best is 25 and lo
// 26, until lo passes hi.
JpegMatch matchJpeg(const Bitmap& picture, std::int64_t bytes) {
    int lo = 1, hi = 100, best = 0;
    while (lo <= hi) {
        const int q = (lo + hi) / 2;
        if (std::int64_t(codec::writeJpeg(picture, q).size()) <= bytes) {
            best = q;
            lo = q + 1;
        } else {
            hi = q - 1;
        }
    }
    JpegMatch m;
    // best stays 0 only when quality 1 already exceeds the limit; that JPEG is then larger than
    // asked and the table marks it.
    m.quality = best ? best : 1;  // quality 1 when even that is larger
    // The search keeps no bytes, so the chosen quality is encoded again for its size and PSNR.
    const auto data = codec::writeJpeg(picture, m.quality);
    m.size = data.size();
    m.psnr = bench::psnr(picture, codec::readJpeg(data));
    return m;
}

void qualityReport(const PictureFiles& files, const std::vector<Photo>& photos, const fs::path& folder) {
    std::printf(
        "\n### PSNR at equal size, 640 x 480: JPEG 2000 (converter) against JPEG (libjpeg, quality searched)\n\n");
    std::printf(
        "| photograph | target | JP2 bytes | JP2 PSNR | JPEG quality | JPEG bytes | JPEG PSNR | JP2 ahead by |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|\n");
    // Keyed by target, first the sum of JP2 PSNR and second of JPEG PSNR; the ordered map prints
    // the summary by ascending target.
    std::map<std::int64_t, std::pair<double, double>> sums;
    for (const Photo& p : photos) {
        const Bitmap picture = bench::photoAt(p.picture, 640, 480);
        for (const std::int64_t target : {3000, 6000, 12000}) {
            const auto jp2 = convert::writeJp2(files, picture, target, folder / "quality.jp2");
            const double jp2Psnr = bench::psnr(picture, jp2.preview);
            // Matched to the JP2 file's actual size rather than the target, so both formats are
            // compared at the same byte count.
            const JpegMatch jpeg = matchJpeg(picture, jp2.size);
            const bool larger = std::int64_t(jpeg.size) > jp2.size;
            std::printf("| %s | %lld | %lld | %.2f dB | %d | %zu%s | %.2f dB | %+.2f dB |\n", p.name.c_str(),
                        (long long)target, (long long)jp2.size, jp2Psnr, jpeg.quality, jpeg.size,
                        larger ? " (larger: quality 1)" : "", jpeg.psnr, jp2Psnr - jpeg.psnr);
            sums[target].first += jp2Psnr;
            sums[target].second += jpeg.psnr;
            std::fflush(stdout);
        }
    }
    std::printf("\n| target | mean JP2 PSNR | mean JPEG PSNR |\n|---:|---:|---:|\n");
    // Each photograph adds exactly one value per target, so dividing by the photograph count gives
    // the mean.
    for (const auto& [target, s] : sums)
        std::printf("| %lld | %.2f dB | %.2f dB |\n", (long long)target, s.first / double(photos.size()),
                    s.second / double(photos.size()));
}

}  // namespace

int main(int argc, char** argv) {
    // Any argument other than size or quality runs neither report and still returns 0.
    const std::string which = argc > 1 ? argv[1] : "";
    ImagePlugins plugins;
    plugins.discover(fs::path(TAVOLK_STATION_DIR) / "plugins");
    const PictureFiles files(&plugins);
    if (!plugins.canSave("JP2")) {
        std::fprintf(stderr, "jp2_report: no JPEG 2000 plug-in in %s/plugins\n", TAVOLK_STATION_DIR);
        return 1;
    }
    const std::vector<Photo> photos = loadPhotos(files);
    if (photos.empty()) {
        std::fprintf(stderr, "jp2_report: no photographs in %s (scripts/deps.sh --bench installs them)\n",
                     bench::kPhotoFolder.c_str());
        return 1;
    }
    const fs::path folder = fs::temp_directory_path() / "tavolk-jp2-report";
    fs::create_directories(folder);
    // With no argument the quality report runs first, then the longer size report.
    if (which.empty() || which == "quality") qualityReport(files, photos, folder);
    if (which.empty() || which == "size") sizeReport(files, photos, folder);
    return 0;
}
