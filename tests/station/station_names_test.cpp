// The rule every name from the air passes before it becomes a file, shared by
// the decoder and the station, and the list of the station folder's own names
// that the build makes.
#include <gtest/gtest.h>

#include <filesystem>

#include "names/station_names.h"

namespace tavolk::names {
namespace {

namespace fs = std::filesystem;

TEST(ReceivedNames, SafeNameTable) {
    const std::string longLibrary = std::string(250, 'n') + ".so";
    const std::pair<std::string, std::string> cases[] = {
        {"photo.jpg", "photo.jpg"},
        {"bbreport.rpt", "bbreport.rpt"},
        {"holiday.so.jpg", "holiday.so.jpg"},
        {"soap.sos", "soap.sos"},
        // Loadable or runnable: never left with that ending.
        {"evil.so", "rx_evil_so"},
        {"EVIL.SO", "rx_EVIL_SO"},
        {"libevil.so.1.2", "rx_libevil_so_1_2"},
        {"run.bat", "rx_run_bat"},
        {"jp2.so", "rx_jp2_so"},
        {"txkqv.bat", "rx_txkqv_bat"},
        // The station folder's own names, in any case.
        {"i_view32.exe", "rx_i_view32.exe"},
        {"TAVOLK", "rx_TAVOLK"},
        {"wav2bin", "rx_wav2bin"},
        {"xkqv.tmp", "rx_xkqv.tmp"},
        {"tavolkcf.cfg", "rx_tavolkcf.cfg"},
        {"autosave", "rx_autosave"},
        {"plugins", "rx_plugins"},
        {"corrupt-#1", "rx_corrupt-#1"},
        // What Qt reads beside the program at start.
        {"qt.conf", "rx_qt.conf"},
        {"QT6.conf", "rx_QT6.conf"},
        {"qt.conf.txt", "qt.conf.txt"},
        // No name at all: still a file, under a name of its own.
        {"", "rx_unnamed"},
        {".", "rx_unnamed"},
        {"..", "rx_unnamed"},
        {"   ", "rx_unnamed"},
        {" \t", "rx_unnamed"},
        {"...", "..."},
    };
    for (const auto& [sent, stored] : cases) EXPECT_EQ(safeReceivedName(sent), stored) << sent;

    // At the longest, the prefix still fits and the ending is still harmless.
    const std::string stored = safeReceivedName(longLibrary);
    EXPECT_EQ(stored.size(), kMaxFileName);
    EXPECT_EQ(stored.rfind("rx_", 0), 0u);
    EXPECT_FALSE(isLoadableOrRunnable(stored));
}

TEST(ReceivedNames, LongNamesAreCutKeepingTheExtensionAndWholeCharacters) {
    EXPECT_EQ(fitFileName("short.txt"), "short.txt");
    const std::string stamped = "03031407-" + std::string(251, 'n') + ".jpg";
    const std::string fitted = fitFileName(stamped);
    EXPECT_EQ(fitted.size(), kMaxFileName);
    EXPECT_EQ(fitted.substr(fitted.size() - 4), ".jpg");
    EXPECT_EQ(fitted.rfind("03031407-nnn", 0), 0u);

    // Two-byte characters: the cut never splits one.
    std::string accented;
    for (int i = 0; i < 200; ++i) accented += "\xC3\xA9";  // é
    const std::string cut = fitFileName(accented + ".txt");
    EXPECT_LE(cut.size(), kMaxFileName);
    EXPECT_EQ(cut.substr(cut.size() - 4), ".txt");
    EXPECT_EQ((cut.size() - 4) % 2, 0u);

    // Not UTF-8 (a run of continuation bytes from the air): cut at the limit,
    // never down to an empty stem that would leave "." or "..".
    const std::string stray = std::string(330, '\xAC') + ".";
    EXPECT_EQ(fitFileName(stray), std::string(kMaxFileName - 1, '\xAC') + ".");
    EXPECT_EQ(safeReceivedName(std::string(300, '\x9B')).size(), kMaxFileName);

    // No usable extension (too long to be one): the end is cut.
    const std::string noExtension = std::string(300, 'x');
    EXPECT_EQ(fitFileName(noExtension), std::string(kMaxFileName, 'x'));
    EXPECT_EQ(withSuffix(std::string(253, 'p') + ".jp", ".map").size(), kMaxFileName);
    EXPECT_EQ(withSuffix("pic.jp2", ".map"), "pic.jp2.map");
}

// Everything the build puts in the station folder is on the list a received
// file may never take, and no name on it starts like a safe name.
TEST(StationFolderNames, CoverWhatTheBuildPutsThere) {
    const fs::path station = TAVOLK_STATION_DIR;
    ASSERT_TRUE(fs::is_directory(station));
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(station)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(isStationFolderName(name)) << name << " is in the station folder but not on the list";
        ++seen;
    }
    EXPECT_GT(seen, 10);
    for (const char* runtime : {"tavolkcf.cfg", "wkqv.txt", "xkqv.tmp", "rxkqv.wav", "autosave", "rx-split"})
        EXPECT_TRUE(isStationFolderName(runtime)) << runtime;
    EXPECT_FALSE(isStationFolderName("rx_tavolk"));
    EXPECT_FALSE(isStationFolderName("bbreport.rpt"));
}

}  // namespace
}  // namespace tavolk::names
