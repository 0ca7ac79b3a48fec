#pragma once
// The picture codec plug-ins found beside the executable: every "*.so" of the
// folder that exports LibLoadImage or LibSaveImage, and LibFreeImage, stays
// loaded for the whole run. Owns the library handles; routes the load and
// save of each declared extension to the first plug-in that declares it.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "imaging/bitmap.h"

namespace tavolk {

// Strict: each plug-in's LibLoadImage, which refuses a damaged file (the
// station). Lenient: LibLoadImageLenient where a plug-in has it, which decodes
// a damaged file as far as it goes (only the damaged-picture renderer, in a
// process of its own).
enum class PluginLoading { Strict, Lenient };

class ImagePlugins {
public:
    explicit ImagePlugins(PluginLoading loading = PluginLoading::Strict);
    ~ImagePlugins();
    ImagePlugins(const ImagePlugins&) = delete;
    ImagePlugins& operator=(const ImagePlugins&) = delete;

    // Loads the plug-ins of `folder` (no subfolders), in name order. Safe to
    // call again: libraries already loaded are kept once.
    void discover(const std::filesystem::path& folder);
    // The only folder plug-ins are loaded from: "plugins" beside the running
    // executable or, in an installed copy, the package's library folder
    // ("../lib/tavolk/plugins" from the executable). Received files are stored
    // by bare name in the station folder and can never reach it.
    static std::filesystem::path pluginFolder();

    // Upper-case extensions declared by the load filters, each once, in order.
    const std::vector<std::string>& extensions() const { return m_extensions; }
    // The load filters, joined by "|".
    std::string loadFilter() const;
    // File names of the libraries kept and of those refused.
    std::vector<std::string> kept() const;
    const std::vector<std::string>& refused() const { return m_refused; }

    bool canLoad(const std::string& upperExt) const;
    bool canSave(const std::string& upperExt) const;
    // Loads through the plug-in; a warning ("The image contains 4 color
    // planes, only 3 were loaded") is left in `warning`. Throws PictureError.
    Bitmap load(const std::filesystem::path& file, const std::string& upperExt, const std::string& options,
                std::string& warning) const;
    void save(const Bitmap& picture, const std::filesystem::path& file, const std::string& upperExt,
              const std::string& options) const;

    // The text of a plug-in's result code.
    static std::string resultText(int code);

private:
    struct Plugin;
    const Plugin* forExtension(const std::string& upperExt, bool save) const;
    std::vector<std::unique_ptr<Plugin>> m_plugins;
    std::vector<std::string> m_extensions;
    std::vector<std::string> m_refused;
    PluginLoading m_loading;
};

// Every "*." followed by letters, digits or "_" in a filter, upper-cased, each once.
std::vector<std::string> filterExtensions(const std::string& filter);

}  // namespace tavolk
