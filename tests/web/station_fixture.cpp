/*
 * Builds a throwaway station folder for the web tests inside a temporary directory: "autosave",
 * "fixed" and "corrupt-#1" under "station", plus an "outside" folder beside it. Pictures are
 * written through PictureFiles, which depends on the plugins discovered first, and each file is
 * then back-dated so their modification times follow the order they are created in. The station's
 * settings and a repair copy hold kSecret, and symlinks point both inside and out of the folder. A
 * reception log is appended last, naming some of these files and one that is never created.
 */
#include "station_fixture.h"

#include <chrono>

#include "imaging/bitmap.h"
#include "tools/reception_log.h"

namespace tavolk::test {

namespace fs = std::filesystem;

// m_station and m_outside are built from m_dir, which works because m_dir is declared before them
// in the class.
WebStation::WebStation() : m_station(m_dir / "station"), m_outside(m_dir / "outside") {
    // Plugins must be discovered before any writePicture call, since m_pictures saves through
    // them.
    m_plugins.discover(fs::path(TAVOLK_STATION_DIR) / "plugins");
    for (const fs::path& f : {m_station / "autosave", m_station / "fixed", m_station / "corrupt-#1", m_outside})
        fs::create_directories(f);
    const fs::path autosave = m_station / "autosave";
    // Oldest first.
    writePicture(autosave / "sunset.jpg", 400, 300);
    // Ages fall from 70 s to 5 s in the order written, so sunset.jpg is the oldest and the hostile
    // name the newest.
    age(autosave / "sunset.jpg", 70);
    writePicture(autosave / "tower.png", 120, 200);
    age(autosave / "tower.png", 60);
    writePicture(autosave / "map.jp2", 256, 128);
    age(autosave / "map.jp2", 50);
    writeLines(autosave / "notes.txt", {"CQ CQ de listening post", "Second line of the text"});
    age(autosave / "notes.txt", 40);
    // A .jpg whose bytes are a short prefix followed by plain text, so it cannot be decoded as a
    // picture.
    touch(autosave / "broken.jpg", "\xFF\xD8\xFF\xE0 this is no picture");
    age(autosave / "broken.jpg", 30);
    writePicture(m_station / "fixed" / "fixed-mended.png", 64, 64);
    age(m_station / "fixed" / "fixed-mended.png", 20);
    writePicture(autosave / kMarkerName, 32, 32);
    age(autosave / kMarkerName, 10);
    writePicture(autosave / kHostileName, 80, 60);
    age(autosave / kHostileName, 5);

    // The station's own files, and a copy kept for repair: never served.
    touch(m_station / "tavolk-linux.cfg", kSecret);
    touch(autosave / "tavolk-linux.cfg", kSecret);
    touch(m_station / "corrupt-#1" / "copy.jpg", kSecret);
    // Links: one to a picture beside it, others out of the station folder.
    touch(m_outside / "secret.txt", kSecret);
    writePicture(m_outside / "secret.jpg", 16, 16);
    // A relative target resolves from the link's own folder, so this points at
    // autosave/sunset.jpg.
    fs::create_symlink("sunset.jpg", autosave / "inside-link.jpg");
    fs::create_symlink(m_outside / "secret.txt", autosave / "escape.txt");
    fs::create_symlink(m_outside / "secret.jpg", autosave / "escape.jpg");
    // The target resolves to the station's settings file, one level above autosave.
    fs::create_symlink("../tavolk-linux.cfg", autosave / "settings.txt");

    std::string error;
    // The "lost.jpg" record names a file the fixture never creates.
    for (const ReceptionRecord& r : {
             ReceptionRecord{.time = "2026-12-13 10:00:00",
            .file = "autosave/sunset.jpg",
            .size = 1234,
            .mode = 20,
            .blocks = 12,
            .badBlocks = 0},
             ReceptionRecord{.time = "2026-12-13 10:05:00",
             .file = "autosave/map.jp2",
             .size = 999,
             .mode = 40,
             .blocks = 9,
             .badBlocks = 0,
             .repaired = true},
             ReceptionRecord{
                 .time = "2026-12-13 10:06:00", .file = "autosave/notes.txt", .size = 50, .badBlocks = 0, .pieces = 3},
             ReceptionRecord{.time = "2020-01-01 09:00:00",
             .file = "lost.jpg",
             .size = 4000,
             .mode = 10,
             .blocks = 30,
             .badBlocks = 3},
             ReceptionRecord{.time = "2026-12-13 10:09:00",
             .file = "autosave/" + kHostileName,
             .size = 77,
             .mode = 70,
             .blocks = 2,
             .badBlocks = 0},
         })
        appendReception(m_station, r, error);
}

// Fills a gradient: red grows with x, green with y, blue stays 128, e.g. x = 200 of w = 400 gives
// red 255 * 200 / 400 = 127.
void WebStation::writePicture(const fs::path& file, int w, int h) const {
    Bitmap b = Bitmap::rgb(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Three bytes per pixel, matching the RGB bitmap.
            std::uint8_t* p = b.row(y) + 3 * x;
            // Multiplying before dividing keeps integer precision; the largest x is w - 1, so the
            // value stays below 255.
            p[0] = std::uint8_t(255 * x / w);
            p[1] = std::uint8_t(255 * y / h);
            p[2] = 128;
        }
    m_pictures.save(b, file);
}

void WebStation::age(const fs::path& file, int secondsAgo) {
    const auto when = fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo);
    std::error_code ec;
    // The error_code overload means a failed time change is ignored instead of throwing.
    fs::last_write_time(file, when, ec);
}

}  // namespace tavolk::test
