#pragma once
// A station folder as a listening post leaves it: received pictures (JPEG,
// PNG, JPEG 2000), a text, a broken picture and one sent under a hostile
// name in "autosave", a mended picture in "fixed", the reception log, the
// station's own files, and links that lead out of the folder. Each file is
// a second older than the one listed after it.
#include <filesystem>
#include <string>

#include "imaging/image_plugins.h"
#include "imaging/picture_files.h"
#include "support/temp_dir.h"
#include "web/live_state.h"

namespace tavolk::test {

inline const std::string kHostileName = "x\"><script>alert(1)<script>.jpg";
// Would set the page's title if it were ever parsed as HTML.
inline const std::string kMarkerName = "<img src=x onerror=\"document.title='pwned'\">.png";
inline const std::string kSecret = "the station's own settings, never served";

class WebStation {
public:
    WebStation();
    const std::filesystem::path& folder() const { return m_station; }
    const std::filesystem::path& outside() const { return m_outside; }
    const PictureFiles& pictures() const { return m_pictures; }
    // Writes a picture of w x h through the station's picture files.
    void writePicture(const std::filesystem::path& file, int w, int h) const;
    // Sets a file's modification time `secondsAgo` before now.
    static void age(const std::filesystem::path& file, int secondsAgo);

    web::LiveState live;

private:
    TempDir m_dir;
    std::filesystem::path m_station, m_outside;
    ImagePlugins m_plugins;
    PictureFiles m_pictures{&m_plugins};
};

}  // namespace tavolk::test
