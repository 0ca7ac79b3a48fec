/*
 * Loads codec shared libraries from one folder and routes picture loads and saves to them.
 * discover opens each library, looks up its entry points and filter texts, and keeps it as a
 * Plugin owned by m_plugins for the life of the ImagePlugins object; libraries it rejects are
 * listed by name instead. forExtension picks the first kept plug-in whose load or save filter
 * declares the upper-case extension, and load and save pass a TImageContainer through it. After
 * every load the container goes back to the plug-in's free function, and copyContainer turns
 * whatever layout the plug-in returned into an 8-bit indexed or 24-bit Bitmap.
 */
#include "imaging/image_plugins.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include <dlfcn.h>

#include "imaging/image_plugin_abi.h"
#include "tools/file_replace.h"

namespace tavolk {

namespace fs = std::filesystem;

// One opened library: its handle, the entry points looked up in it and its filter texts. The
// handle closes when the Plugin is destroyed, so dropping the unique_ptr unloads the library.
struct ImagePlugins::Plugin {
    std::string fileName;
    void* handle = nullptr;
    TavolkLibLoadImage loadImage = nullptr;
    TavolkLibSaveImage saveImage = nullptr;
    TavolkLibFreeImage freeImage = nullptr;
    std::string loadFilter, saveFilter;            // as the plug-in gives them
    // Upper-cased once in discover, so each extension lookup compares without converting again.
    std::string loadFilterUpper, saveFilterUpper;  // for matching
    ~Plugin() {
        if (handle) dlclose(handle);
    }
};

namespace {

std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The filter holds "*." + ext as a whole pattern (not the start of a longer one).
bool filterHas(const std::string& upperFilter, const std::string& upperExt) {
    // An empty extension never matches, so a file without an extension is never routed to a
    // plug-in.
    if (upperExt.empty()) return false;
    const std::string pattern = "*." + upperExt;
    // Each occurrence is tried in turn, and it counts only when it ends the text or is followed by
    // something other than a letter, digit or underscore. Example: in "*.JP2X;*.JP2", JP2 is first
    // found inside "*.JP2X" and rejected because X follows; it then matches the second pattern.
    for (std::size_t at = upperFilter.find(pattern); at != std::string::npos; at = upperFilter.find(pattern, at + 1)) {
        const std::size_t end = at + pattern.size();
        if (end >= upperFilter.size() || !isWordChar(upperFilter[end])) return true;
    }
    return false;
}

std::string filterText(void* handle, const char* name) {
    auto get = reinterpret_cast<TavolkLibGetFilter>(dlsym(handle, name));
    if (!get) return {};
    const char* text = get();
    // A missing getter or a null result gives an empty filter. The text is read up to the first
    // NUL or 65536 bytes, whichever comes first.
    return text ? std::string(text, strnlen(text, 65536)) : std::string();
}

}  // namespace

std::vector<std::string> filterExtensions(const std::string& filter) {
    std::vector<std::string> out;
    // Word characters after each "*." form the extension, and "*.*" yields none and is skipped.
    // The results are upper-cased and duplicates keep their first place, so "*.png;*.PNG" gives a
    // single "PNG".
    for (std::size_t at = filter.find("*."); at != std::string::npos; at = filter.find("*.", at + 2)) {
        std::size_t end = at + 2;
        while (end < filter.size() && isWordChar(filter[end])) ++end;
        if (end == at + 2) continue;
        std::string ext = upper(filter.substr(at + 2, end - at - 2));
        if (std::find(out.begin(), out.end(), ext) == out.end()) out.push_back(ext);
    }
    return out;
}

ImagePlugins::ImagePlugins(PluginLoading loading) : m_loading(loading) {}
ImagePlugins::~ImagePlugins() = default;

fs::path ImagePlugins::pluginFolder() {
    std::error_code ec;
    // /proc/self/exe names the running executable. If the link can't be read, the current
    // directory serves as the base.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    const fs::path folder = ec ? fs::current_path() : exe.parent_path();
    const fs::path beside = folder / "plugins";
    if (fs::is_directory(beside, ec)) return beside;
    // Returned without checking that it exists. On a missing folder the directory iterator in
    // discover reports its error through ec and finds nothing.
    return folder.parent_path() / "lib" / "tavolk" / "plugins";
}

void ImagePlugins::discover(const fs::path& folder) {
    std::vector<fs::path> libraries;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // Only regular files whose name ends in ".so" in any case, with something before that
        // suffix.
        if (name.size() > 3 && upper(name.substr(name.size() - 3)) == ".SO" && entry.is_regular_file(ec))
            libraries.push_back(entry.path());
    }
    // Sorting fixes the load order, which is also the priority in forExtension: when two plug-ins
    // declare one extension, the one whose path sorts first wins.
    std::sort(libraries.begin(), libraries.end());
    for (const fs::path& lib : libraries) {
        const std::string name = lib.filename().string();
        // A library is known by file name alone, so a later call skips any name already kept, even
        // from another folder. Refused names are not remembered here and are tried again on each
        // call.
        if (std::any_of(m_plugins.begin(), m_plugins.end(), [&](const auto& p) { return p->fileName == name; }))
            continue;
        auto p = std::make_unique<Plugin>();
        p->fileName = name;
        // RTLD_NOW resolves every symbol at open, so a library with unresolved references fails
        // here and is refused. RTLD_LOCAL keeps its symbols away from later libraries, and its
        // entry points are looked up through this handle only.
        p->handle = dlopen(fs::absolute(lib).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!p->handle) {
            m_refused.push_back(name);
            continue;
        }
        p->loadImage = reinterpret_cast<TavolkLibLoadImage>(dlsym(p->handle, "LibLoadImage"));
        p->saveImage = reinterpret_cast<TavolkLibSaveImage>(dlsym(p->handle, "LibSaveImage"));
        p->freeImage = reinterpret_cast<TavolkLibFreeImage>(dlsym(p->handle, "LibFreeImage"));
        // Lenient mode substitutes LibLoadImageLenient only in a plug-in that also exports
        // LibLoadImage.
        if (m_loading == PluginLoading::Lenient && p->loadImage)
            if (auto lenient = reinterpret_cast<TavolkLibLoadImage>(dlsym(p->handle, "LibLoadImageLenient")))
                p->loadImage = lenient;
        // A plug-in must export its free function and at least one of load or save. Otherwise its
        // name goes to m_refused.
        if (!(p->loadImage || p->saveImage) || !p->freeImage) {
            m_refused.push_back(name);
            continue;  // the handle closes with p
        }
        p->loadFilter = filterText(p->handle, "LibGetLoadFilter");
        p->saveFilter = filterText(p->handle, "LibGetSaveFilter");
        p->loadFilterUpper = upper(p->loadFilter);
        p->saveFilterUpper = upper(p->saveFilter);
        // The extension list is built from the load filter text only.
        for (const std::string& ext : filterExtensions(p->loadFilter))
            if (std::find(m_extensions.begin(), m_extensions.end(), ext) == m_extensions.end())
                m_extensions.push_back(ext);
        m_plugins.push_back(std::move(p));
    }
}

std::string ImagePlugins::loadFilter() const {
    std::string out;
    for (const auto& p : m_plugins) {
        // Plug-ins with no load entry or no load filter add nothing. The rest are joined with "|",
        // the separator used inside each filter too, so the result reads as one filter.
        if (!p->loadImage || p->loadFilter.empty()) continue;
        if (!out.empty()) out += '|';
        out += p->loadFilter;
    }
    return out;
}

std::vector<std::string> ImagePlugins::kept() const {
    std::vector<std::string> out;
    for (const auto& p : m_plugins) out.push_back(p->fileName);
    return out;
}

const ImagePlugins::Plugin* ImagePlugins::forExtension(const std::string& upperExt, bool save) const {
    for (const auto& p : m_plugins) {
        // A plug-in is skipped for a direction it has no entry point for, even if its filter names
        // the extension.
        if (save ? !p->saveImage : !p->loadImage) continue;
        if (filterHas(save ? p->saveFilterUpper : p->loadFilterUpper, upperExt)) return p.get();
    }
    return nullptr;
}

bool ImagePlugins::canLoad(const std::string& upperExt) const { return forExtension(upperExt, false) != nullptr; }
bool ImagePlugins::canSave(const std::string& upperExt) const { return forExtension(upperExt, true) != nullptr; }

std::string ImagePlugins::resultText(int code) {
    switch (code) {
    case TAVOLK_PLUGIN_OPEN_FAILED: return "Unable to open file";
    case TAVOLK_PLUGIN_BAD_DATA: return "Error in bitmap data";
    case TAVOLK_PLUGIN_BAD_PIXELS: return "Unsupported pixel format";
    case TAVOLK_PLUGIN_CLOSE_FAILED: return "Unable to close file";
    // Any code other than the four named failures, 1 included, is shown by its number.
    default: return "Process failed: " + std::to_string(code);
    }
}

namespace {

// Copies a loaded container into a bitmap; throws with the interface's texts.
Bitmap copyContainer(const TImageContainer& c, std::string& warning) {
    const int format = c.Format;
    // The low four bits count planes, 0x10 marks planar data and 0x20 marks 16-bit samples. Any
    // higher bit, zero planes or two planes is refused; for example, 0x33 is three planar planes
    // of 16-bit samples.
    const int planes = format & 0x0F;
    if (planes == 0) throw PictureError("Unsupported bitmap format");
    if ((format & ~0x3F) != 0 || planes == 2) throw PictureError("Unsupported pixel format");
    const bool planar = format & TAVOLK_FORMAT_PLANAR;
    const std::size_t sample = (format & TAVOLK_FORMAT_16BIT) ? 2 : 1;
    // Data must be present and the size must pass checkPictureSize before any row length is
    // computed from it.
    if (!c.Data) throw PictureError("Error in bitmap data");
    checkPictureSize(c.Width, c.Height);
    const std::size_t w = std::size_t(c.Width), h = std::size_t(c.Height);
    // The minimum bytes per row: 100 pixels of interleaved three-plane 16-bit data need 100 × 2 ×
    // 3 = 600. A larger BytesPerLine is used as the row stride; a smaller or negative one is
    // refused.
    const std::size_t packed = w * sample * (planar ? 1 : std::size_t(planes));
    if (c.BytesPerLine < 0 || std::size_t(c.BytesPerLine) < packed) throw PictureError("Error in bitmap data");
    const std::size_t line = std::size_t(c.BytesPerLine);
    const auto* data = static_cast<const std::uint8_t*>(c.Data);
    // The value of sample `s` of pixel (x, y), cut to 8 bits.
    auto at = [&](std::size_t x, std::size_t y, std::size_t s) -> std::uint8_t {
        // Planar data stores plane s whole, after s planes of h rows each; interleaved data keeps
        // one pixel's samples together. For 16-bit samples only the second (high, little-endian)
        // byte is kept, so 0x1234 stored as 34 12 gives 0x12.
        const std::size_t off =
            planar ? s * h * line + y * line + x * sample : y * line + (x * std::size_t(planes) + s) * sample;
        return sample == 2 ? data[off + 1] : data[off];
    };
    Bitmap b = planes == 1 ? Bitmap::indexed(c.Width, c.Height) : Bitmap::rgb(c.Width, c.Height);
    // An indexed picture with a palette copies all 256 RGB triples. Without one, the palette that
    // Bitmap::indexed made is kept.
    if (planes == 1 && c.Palette) std::memcpy(b.palette.data(), c.Palette, 768);
    for (std::size_t y = 0; y < h; ++y) {
        std::uint8_t* dst = b.row(int(y));
        for (std::size_t x = 0; x < w; ++x)
            if (planes == 1)
                dst[x] = at(x, y, 0);
            else
                for (std::size_t s = 0; s < 3; ++s) dst[3 * x + s] = at(x, y, s);
    }
    // Planes past the third are stepped over but never copied. The caller learns of it through
    // warning.
    if (planes > 3) warning = "The image contains " + std::to_string(planes) + " color planes, only 3 were loaded";
    return b;
}

// Capped at the 260 characters the interface allows for fileType.
std::string fileTypeOf(const std::string& upperExt) { return upperExt.substr(0, 260); }

}  // namespace

Bitmap ImagePlugins::load(const fs::path& file, const std::string& upperExt, const std::string& options,
                          std::string& warning) const {
    const Plugin* p = forExtension(upperExt, false);
    if (!p) throw PictureError("Unsupported file format: " + upperExt);
    // Options is a non-const char pointer, so the text is copied into a NUL-terminated buffer that
    // outlives the call.
    std::vector<char> optionText(options.begin(), options.end());
    optionText.push_back('\0');
    // Zeroed, so the plug-in starts with null Data and Palette and zero sizes.
    TImageContainer c{};
    c.Options = optionText.data();
    // The return code is checked inside the try, so LibFreeImage runs on every outcome: success, a
    // failure code, or a container copyContainer rejects.
    const int rc = p->loadImage(file.c_str(), fileTypeOf(upperExt).c_str(), &c);
    try {
        if (rc != 0) throw PictureError(resultText(rc));
        Bitmap b = copyContainer(c, warning);
        p->freeImage(&c);
        return b;
    } catch (...) {
        p->freeImage(&c);
        throw;
    }
}

void ImagePlugins::save(const Bitmap& picture, const fs::path& file, const std::string& upperExt,
                        const std::string& options) const {
    const Plugin* p = forExtension(upperExt, true);
    if (!p) throw PictureError("Unsupported file format: " + upperExt);
    std::vector<char> optionText(options.begin(), options.end());
    optionText.push_back('\0');
    // The container's pointers are not const, so the plug-in gets copies of the pixels and palette
    // and can't change the caller's picture through them.
    std::vector<std::uint8_t> pixels = picture.pixels;
    std::array<std::uint8_t, 768> palette = picture.palette;
    TImageContainer c{};
    c.Width = picture.width;
    c.Height = picture.height;
    c.BytesPerLine = std::int32_t(picture.rowBytes());
    c.Format = picture.bitsPerPixel == 8 ? TAVOLK_FORMAT_INDEXED : TAVOLK_FORMAT_RGB24;
    c.Data = pixels.data();
    c.Palette = picture.bitsPerPixel == 8 ? palette.data() : nullptr;
    c.Options = optionText.data();
    // errno is cleared before the call and read right after it, so the reason reported is one set
    // during the plug-in's save.
    errno = 0;
    const int rc = p->saveImage(file.c_str(), fileTypeOf(upperExt).c_str(), &c);
    const int reason = errno;
    // On an open or close failure with errno set, the system's reason is added to the text. Every
    // other failure gives only the code's text.
    if (rc == 0) return;
    // The file itself failed: the system says why ("disk full").
    if ((rc == TAVOLK_PLUGIN_OPEN_FAILED || rc == TAVOLK_PLUGIN_CLOSE_FAILED) && reason != 0)
        throw PictureError(resultText(rc) + ": " + systemReason(reason));
    throw PictureError(resultText(rc));
}

}  // namespace tavolk
