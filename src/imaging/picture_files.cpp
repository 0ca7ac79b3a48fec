/*
 * Chooses a codec for a picture file by its upper-case extension: the built-in readers and writers
 * first, then the plug-ins, if an ImagePlugins object is present. A built-in load reads the whole
 * file into memory and decodes the bytes, while a plug-in opens the file itself. save hands
 * writeInto to replaceFileThrough as the callback that fills a temporary file beside the target.
 * The same built-in table, together with the plug-ins, also supplies the extension list and the
 * open dialog's filter text.
 */
#include "imaging/picture_files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "imaging/picture_codecs.h"
#include "tools/file_ops.h"
#include "tools/file_replace.h"

namespace tavolk {

namespace fs = std::filesystem;

namespace {

// One built-in format: its extension in upper case without the dot, its dialog description or
// null, and its reader.
struct BuiltIn {
    const char* ext;
    const char* description;
    Bitmap (*read)(codec::ByteView);
};

// Extensions this layer handles itself; the description of a format is on its first extension.
const BuiltIn kBuiltIn[] = {
    {"BMP", "Bitmaps", codec::readBmp},      {"JPG", "JPEG pictures", codec::readJpeg},
    {"JPEG", nullptr, codec::readJpeg},      {"PNG", "PNG pictures", codec::readPng},
    {"GIF", "GIF pictures", codec::readGif}, {"PCX", "PCX pictures", codec::readPcx},
    {"ICO", "Icons", codec::readIco},        {"HIPS", "HIPS pictures", codec::readHips},
};

// An exact, case-sensitive comparison, fed with the upper-case result of pictureExtension. load,
// canLoad and canSave ask here first, so a plug-in that declares a built-in extension is never
// used for it.
const BuiltIn* builtIn(const std::string& ext) {
    for (const BuiltIn& b : kBuiltIn)
        if (ext == b.ext) return &b;
    return nullptr;
}

}  // namespace

std::string pictureExtension(const fs::path& file) {
    std::string ext = file.extension().string();
    // "photo.jpg" gives "JPG". A name with no extension gives an empty string, which matches no
    // built-in.
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    return upperCase(ext);
}

std::vector<std::uint8_t> readWholeFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // The errno left by the failed open supplies the system's reason.
    if (!in) throw PictureError("Cannot open file \"" + file.string() + "\". " + std::strerror(errno));
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

LoadedPicture PictureFiles::load(const fs::path& file, const std::string& options) const {
    const std::string ext = pictureExtension(file);
    if (const BuiltIn* b = builtIn(ext)) {
        const std::vector<std::uint8_t> bytes = readWholeFile(file);
        // Built-in readers never give a warning.
        return {b->read(bytes), {}};
    }
    if (m_plugins && m_plugins->canLoad(ext)) {
        LoadedPicture out;
        out.picture = m_plugins->load(file, ext, options, out.warning);
        return out;
    }
    throw PictureError("Unsupported file format: " + ext);
}

void PictureFiles::save(const Bitmap& picture, const fs::path& file, int jpegQuality,
                        const std::string& options) const {
    if (picture.empty()) throw PictureError("Empty picture");
    const std::string ext = pictureExtension(file);
    // Checked before replaceFileThrough gets any file created.
    if (!canSave(file.filename().string())) throw PictureError("Unsupported file format: " + ext);
    // Written to a temporary beside the file, renamed over it once whole.
    const auto write = [&](const fs::path& temporary, std::string& reason) {
        // Only a PictureError is turned into a reason and false. Any other exception goes out
        // through replaceFileThrough.
        try {
            writeInto(picture, temporary, ext, jpegQuality, options);
            return true;
        } catch (const PictureError& e) {
            reason = e.what();
            return false;
        }
    };
    std::string error;
    if (!replaceFileThrough(file, write, error)) throw PictureError(error);
}

void PictureFiles::writeInto(const Bitmap& picture, const fs::path& temporary, const std::string& ext, int jpegQuality,
                             const std::string& options) const {
    if (picture.empty()) throw PictureError("Empty picture");
    codec::Bytes bytes;
    // Built-in extensions are tried before the plug-ins. A plug-in save writes to the temporary
    // path itself, so that branch returns without this function's stream.
    if (ext == "BMP")
        bytes = codec::writeBmp(picture);
    else if (ext == "JPG" || ext == "JPEG")
        bytes = codec::writeJpeg(picture, jpegQuality);
    else if (ext == "PNG")
        bytes = codec::writePng(picture);
    else if (ext == "GIF")
        bytes = codec::writeGif(picture);
    else if (ext == "PCX")
        bytes = codec::writePcx(picture);
    else if (ext == "ICO")
        bytes = codec::writeIco(picture);
    else if (ext == "HIPS")
        bytes = codec::writeHips(picture);
    else if (m_plugins && m_plugins->canSave(ext))
        return m_plugins->save(picture, temporary, ext, options);
    else
        throw PictureError("Unsupported file format: " + ext);
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (out) out.close();
    // A failure to open, write or close all end here, with errno's reason.
    if (!out) throw PictureError(systemReason(errno));
}

bool PictureFiles::canSave(const std::string& fileName) const {
    const std::string ext = pictureExtension(fileName);
    return builtIn(ext) || (m_plugins && m_plugins->canSave(ext));
}

bool PictureFiles::canLoad(const std::string& fileName) const {
    const std::string ext = pictureExtension(fileName);
    return builtIn(ext) || (m_plugins && m_plugins->canLoad(ext));
}

std::vector<std::string> PictureFiles::extensions() const {
    std::vector<std::string> out;
    // Built-in extensions come first in table order, then plug-in extensions not already listed.
    for (const BuiltIn& b : kBuiltIn) out.push_back(b.ext);
    if (m_plugins)
        for (const std::string& e : m_plugins->extensions())
            if (std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
    return out;
}

std::string PictureFiles::dialogFilter() const {
    std::string all;
    // The result looks like "All (*.bmp;*.jpg;…)|*.bmp;*.jpg;…", with every extension lower-cased.
    for (const std::string& e : extensions()) all += (all.empty() ? "*." : ";*.") + lowerCase(e);
    std::string out = "All (" + all + ")|" + all;
    for (std::size_t i = 0; i < std::size(kBuiltIn); ++i) {
        if (!kBuiltIn[i].description) continue;
        std::string patterns = "*." + lowerCase(kBuiltIn[i].ext);
        // Entries without a description join the format before them, so JPG and JPEG give "JPEG
        // pictures (*.jpg;*.jpeg)|*.jpg;*.jpeg".
        for (std::size_t j = i + 1; j < std::size(kBuiltIn) && !kBuiltIn[j].description; ++j)
            patterns += ";*." + lowerCase(kBuiltIn[j].ext);
        out += "|" + std::string(kBuiltIn[i].description) + " (" + patterns + ")|" + patterns;
    }
    if (m_plugins) {
        const std::string plugins = m_plugins->loadFilter();
        // Plug-in filters come last, in the same form their plug-ins gave them.
        if (!plugins.empty()) out += "|" + plugins;
    }
    return out;
}

}  // namespace tavolk
