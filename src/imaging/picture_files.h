#pragma once
// The station's picture files: load and save a bitmap by the file's
// extension, without regard to case, through the built-in codecs or a
// plug-in; the open-dialog filter of every loadable format. Holds a reference
// to the plug-ins found at start; owns nothing else.
#include <filesystem>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/image_plugins.h"

namespace tavolk {

struct LoadedPicture {
    Bitmap picture;
    std::string warning;  // shown to the operator after a successful load (plug-in plane count)
};

class PictureFiles {
public:
    explicit PictureFiles(const ImagePlugins* plugins = nullptr) : m_plugins(plugins) {}

    // Throws PictureError with the message the operator sees, for example
    // "Unsupported file format: TIF".
    LoadedPicture load(const std::filesystem::path& file, const std::string& options = {}) const;
    Bitmap loadPicture(const std::filesystem::path& file) const { return load(file).picture; }
    // `jpegQuality` applies to ".jpg" and ".jpeg"; `options` goes to plug-ins.
    // The file is replaced only once the new one is whole (tools/file_replace.h).
    void save(const Bitmap& picture, const std::filesystem::path& file, int jpegQuality = 90,
              const std::string& options = {}) const;
    // The same into a temporary that the caller renames into place itself,
    // as format `upperExt` ("JP2"): for a writer of tools/file_replace.h.
    void writeInto(const Bitmap& picture, const std::filesystem::path& temporary, const std::string& upperExt,
                   int jpegQuality = 90, const std::string& options = {}) const;

    bool canLoad(const std::string& fileName) const;
    bool canSave(const std::string& fileName) const;
    // Upper-case extensions, built-in ones first, each once.
    std::vector<std::string> extensions() const;
    // Open-dialog filter: first every extension once in lower case, then one entry per format.
    std::string dialogFilter() const;

    static constexpr int kPreviewJpegQuality = 70;

private:
    const ImagePlugins* m_plugins;
};

// The extension of a file name without its dot, upper-cased.
std::string pictureExtension(const std::filesystem::path& file);
std::vector<std::uint8_t> readWholeFile(const std::filesystem::path& file);

}  // namespace tavolk
