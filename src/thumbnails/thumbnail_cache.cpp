/*
 * Makes shrunken copies of picture files and keeps them in memory, keyed by the file's path, size
 * and write time, so a changed file no longer matches what was kept. The cache pairs a list
 * ordered from most to least recently used with a map from path to that entry's list node. find
 * only moves an entry whose whole key matches to the front, and store puts each new entry at the
 * front. When there are more entries than the capacity, store drops them from the back, so at most
 * one entry per path is kept.
 */
#include "thumbnails/thumbnail_cache.h"

#include <algorithm>
#include <system_error>

#include "imaging/resample.h"

namespace tavolk {

namespace fs = std::filesystem;

// Any failed query gives no key rather than a partial one. The write time is kept as the raw tick
// count of the file system clock.
std::optional<ThumbnailKey> ThumbnailKey::of(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    const auto size = fs::file_size(file, ec);
    if (ec) return std::nullopt;
    const auto time = fs::last_write_time(file, ec);
    if (ec) return std::nullopt;
    return ThumbnailKey{file.string(), std::int64_t(size), std::int64_t(time.time_since_epoch().count())};
}

Bitmap makeThumbnail(const fs::path& file, const PictureFiles& pictures, int width, int height) {
    Bitmap picture = pictures.loadPicture(file);
    if (picture.empty()) throw PictureError("Empty picture");
    if (picture.width <= width && picture.height <= height) return picture;
    // The larger of the two shrinks fits both.
    const double scale = std::min(double(width) / picture.width, double(height) / picture.height);
    // Worked example: a 400x300 picture in a 160x160 box gives scales 0.4 and 0.533; 0.4 wins,
    // giving 160x120. Rounding uses +0.5, and max(1) stops a thin 1000x2 picture (height 0.2+0.5 →
    // 0) from losing a side.
    const int w = std::max(1, int(picture.width * scale + 0.5));
    const int h = std::max(1, int(picture.height * scale + 0.5));
    // The min clamps keep the result inside the box when rounding or the max(1) would step past
    // it.
    return stretchPicture(picture, std::min(w, width), std::min(h, height));
}

std::optional<ThumbnailPicture> ThumbnailCache::find(const ThumbnailKey& key) {
    const auto it = m_index.find(key.path);
    if (it == m_index.end()) return std::nullopt;
    // A stale entry stays where it is; the next store for this path replaces it.
    if (!(it->second->key == key)) return std::nullopt;  // the file changed since
    // splice moves the node without invalidating any iterator held in m_index.
    m_entries.splice(m_entries.begin(), m_entries, it->second);
    return it->second->picture;
}

void ThumbnailCache::store(const ThumbnailKey& key, ThumbnailPicture picture) {
    if (const auto it = m_index.find(key.path); it != m_index.end()) {
        m_entries.erase(it->second);
        m_index.erase(it);
    }
    m_entries.push_front({key, std::move(picture)});
    m_index[key.path] = m_entries.begin();
    // With capacity 0 the entry just stored is evicted at once.
    while (m_entries.size() > m_capacity) {
        m_index.erase(m_entries.back().key.path);
        m_entries.pop_back();
    }
}

}  // namespace tavolk
