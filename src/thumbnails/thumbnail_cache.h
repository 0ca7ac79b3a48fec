#pragma once
// Small pictures of picture files, made once and kept in memory by the file's
// path, size and modification time: paging back and forth, or opening a
// window again, shows a page without reading its files again. A file that
// changed is read again; one that could not be read is remembered as such.
// Nothing is ever written beside the operator's files.
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "imaging/bitmap.h"
#include "imaging/picture_files.h"

namespace tavolk {

// What identifies one state of a file.
struct ThumbnailKey {
    std::string path;
    std::int64_t size = -1;
    std::int64_t modified = 0;  // file time, in the file system clock's ticks
    bool operator==(const ThumbnailKey&) const = default;
    // The key of `file` as it is now; nothing when it is not a regular file.
    static std::optional<ThumbnailKey> of(const std::filesystem::path& file);
};

// A made thumbnail: its picture, or an empty one when the file could not be read.
using ThumbnailPicture = std::shared_ptr<const Bitmap>;

// The picture of `file` shrunk (never grown) to fit `width` x `height` with
// its aspect kept. Throws PictureError when the file cannot be read. Touches
// nothing but the file: it runs on any thread.
Bitmap makeThumbnail(const std::filesystem::path& file, const PictureFiles& pictures, int width, int height);

class ThumbnailCache {
public:
    explicit ThumbnailCache(std::size_t capacity = 600) : m_capacity(capacity) {}

    // The thumbnail kept for exactly this state of the file; an empty
    // picture means the file could not be read.
    std::optional<ThumbnailPicture> find(const ThumbnailKey& key);
    void store(const ThumbnailKey& key, ThumbnailPicture picture);
    std::size_t size() const { return m_index.size(); }

private:
    struct Entry {
        ThumbnailKey key;
        ThumbnailPicture picture;
    };
    std::size_t m_capacity;
    std::list<Entry> m_entries;  // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> m_index;
};

}  // namespace tavolk
