// libFuzzer target for the JPEG 2000 plug-in as the station calls it
// (LibLoadImage, strict decoding): any file is decoded whole or refused with
// a result code, and what is returned is a whole picture.
#include <cstdint>
#include <cstdlib>

#include "fuzz_input.h"
#include "imaging/image_plugin_abi.h"

extern "C" int LibLoadImage(const char* fileName, const char* fileType, TImageContainer* image);
extern "C" int LibFreeImage(TImageContainer* image);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& file = tavolk::fuzz::inputFile(data, size);
    // The first bytes decide the codec; both file types go the same way.
    TImageContainer c{};
    const int rc = LibLoadImage(file.c_str(), "JP2", &c);
    if (rc == TAVOLK_PLUGIN_OK) {
        tavolk::fuzz::require(c.Data && c.Width > 0 && c.Height > 0, "a loaded picture has pixels");
        tavolk::fuzz::require(c.Format == 1 || c.Format == 3 || c.Format == 4, "a known format");
        tavolk::fuzz::require(c.BytesPerLine == c.Width * c.Format, "packed rows");
        // Touch every byte: a short buffer shows under the address sanitizer.
        const auto* p = static_cast<const unsigned char*>(c.Data);
        unsigned sum = 0;
        for (std::size_t i = 0; i < std::size_t(c.BytesPerLine) * std::size_t(c.Height); ++i) sum += p[i];
        if (sum == 0xFFFFFFFFu) std::abort();  // keeps the loop
    } else {
        tavolk::fuzz::require(rc == TAVOLK_PLUGIN_OPEN_FAILED || rc == TAVOLK_PLUGIN_BAD_DATA, "a known result code");
    }
    LibFreeImage(&c);
    return 0;
}
