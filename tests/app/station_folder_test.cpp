#include "app/station_folder.h"

#include <gtest/gtest.h>

#include "app/command_line.h"
#include "names/station_names.h"
#include "support/temp_dir.h"

namespace tavolk {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// An installed copy in miniature: /usr/bin, /usr/lib/tavolk, /usr/share/tavolk.
struct Installed {
    explicit Installed(const fs::path& prefix)
        : exe(prefix / "bin" / "tavolk"), files{prefix / "lib" / "tavolk", prefix / "share" / "tavolk"} {
        fs::create_directories(exe.parent_path());
        fs::create_directories(files.programs / "plugins");
        fs::create_directories(files.data);
        test::touch(exe);
        for (const char* f : {"txkqv.bat", "rxkqv.bat", "wav2bin", "bin2sym", "plugins/jp2.so"})
            test::touch(files.programs / f, f);
        for (const char* f : {"ccrefl3c.flt", "t1750d6.wav", "jp2chelp.txt"}) test::touch(files.data / f, f);
    }
    fs::path exe;
    InstalledFiles files;
};

std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(StationFolder, AnInstalledCopyIsKnownByItsLibraryFolder) {
    TempDir dir;
    const Installed usr(dir / "usr");
    const auto found = installedFilesOf(usr.exe);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->programs, usr.files.programs);
    EXPECT_EQ(found->data, usr.files.data);
    // A build folder: the executable beside its tools, no "bin".
    test::touch(dir / "station" / "tavolk");
    EXPECT_FALSE(installedFilesOf(dir / "station" / "tavolk"));
    // A "bin" without the station's library folder.
    fs::remove(usr.files.programs / "txkqv.bat");
    EXPECT_FALSE(installedFilesOf(usr.exe));
}

TEST(StationFolder, UserFolderFollowsXdgDataHomeThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    for (const Case& c :
         {Case{"/x/data", "/home/op", "/x/data/tavolk"}, Case{nullptr, "/home/op", "/home/op/.local/share/tavolk"},
          Case{"", "/home/op", "/home/op/.local/share/tavolk"},
          Case{"relative", "/home/op", "/home/op/.local/share/tavolk"}, Case{nullptr, nullptr, ""},
          Case{nullptr, "relative", ""}}) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
        EXPECT_EQ(userStationFolder(c.xdg, c.home), fs::path(c.expected));
    }
}

TEST(StationFolder, FirstStartLinksTheInstalledFilesAndCopiesTheTexts) {
    TempDir dir;
    const Installed usr(dir / "usr");
    const fs::path folder = dir / "home/op/.local/share/tavolk";
    const FolderPreparation p = prepareStationFolder(folder, usr.files);
    ASSERT_TRUE(p.ok) << p.error;
    for (const char* f : {"txkqv.bat", "rxkqv.bat", "wav2bin", "bin2sym"}) {
        EXPECT_TRUE(fs::is_symlink(folder / f)) << f;
        EXPECT_EQ(fs::read_symlink(folder / f), usr.files.programs / f) << f;
    }
    for (const char* f : {"ccrefl3c.flt", "t1750d6.wav"})
        EXPECT_EQ(fs::read_symlink(folder / f), usr.files.data / f) << f;
    // A help text is the operator's to edit: a copy of his own.
    EXPECT_FALSE(fs::is_symlink(folder / "jp2chelp.txt"));
    EXPECT_EQ(read(folder / "jp2chelp.txt"), "jp2chelp.txt");
    EXPECT_EQ(p.copied, std::vector<std::string>{"jp2chelp.txt"});
    // The plug-ins are loaded where they are installed, never from here.
    EXPECT_FALSE(fs::exists(folder / "plugins"));
    EXPECT_FALSE(fs::exists(folder / "jp2.so"));
}

TEST(StationFolder, LaterStartsMendLinksAndNeverTouchTheOperatorsFiles) {
    TempDir dir;
    const Installed usr(dir / "usr");
    const fs::path folder = dir / "op";
    ASSERT_TRUE(prepareStationFolder(folder, usr.files).ok);

    // The operator's own: settings, an edited help text, a file of his under a tool's name.
    test::touch(folder / "tavolkcf.cfg", "settings");
    test::touch(folder / "jp2chelp.txt", "my notes");
    fs::remove(folder / "bin2sym");
    test::touch(folder / "bin2sym", "mine");
    // A link left by a copy installed elsewhere, one whose file was dropped by an upgrade.
    fs::remove(folder / "wav2bin");
    fs::create_symlink(dir / "old" / "wav2bin", folder / "wav2bin");
    fs::remove(usr.files.data / "t1750d6.wav");
    // A link of the operator's own, pointing outside the installed folders.
    fs::create_symlink(dir / "nowhere", folder / "mylink");

    const FolderPreparation p = prepareStationFolder(folder, usr.files);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(read(folder / "tavolkcf.cfg"), "settings");
    EXPECT_EQ(read(folder / "jp2chelp.txt"), "my notes");
    EXPECT_EQ(read(folder / "bin2sym"), "mine");
    EXPECT_EQ(p.leftAlone, std::vector<std::string>{"bin2sym"});
    EXPECT_EQ(fs::read_symlink(folder / "wav2bin"), usr.files.programs / "wav2bin");
    EXPECT_EQ(p.linked, std::vector<std::string>{"wav2bin"});
    EXPECT_FALSE(fs::is_symlink(folder / "t1750d6.wav"));
    EXPECT_EQ(p.removed, std::vector<std::string>{"t1750d6.wav"});
    EXPECT_TRUE(fs::is_symlink(folder / "mylink"));
}

// A build or portable copy lends a folder of --folder its shipped files only:
// its own settings and receptions stay its own.
TEST(StationFolder, ABuildCopyLendsOnlyTheFilesItShips) {
    TempDir dir;
    const fs::path copy = dir / "station";
    fs::create_directories(copy);
    for (const char* f : {"txkqv.bat", "wav2bin", "t1750d6.wav", "tavolkcf.cfg", "pic.jpg", "rxkqv.wav"})
        test::touch(copy / f, f);
    const auto shipped = [](const std::string& n) { return names::isShippedFile(n); };
    const fs::path second = dir / "g0abc";
    const FolderPreparation p = prepareStationFolder(second, {copy, copy}, shipped);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.linked, (std::vector<std::string>{"t1750d6.wav", "txkqv.bat", "wav2bin"}));
    for (const char* f : {"tavolkcf.cfg", "pic.jpg", "rxkqv.wav"}) EXPECT_FALSE(fs::exists(second / f)) << f;
    // The copy's own folder given as --folder: nothing is linked to itself.
    const FolderPreparation same = prepareStationFolder(copy, {copy, copy}, shipped);
    EXPECT_TRUE(same.ok);
    EXPECT_TRUE(same.linked.empty());
    EXPECT_FALSE(fs::is_symlink(copy / "txkqv.bat"));
}

TEST(StationFolder, AFolderThatCannotBeMadeSaysWhy) {
    TempDir dir;
    const Installed usr(dir / "usr");
    test::touch(dir / "file");
    const FolderPreparation p = prepareStationFolder(dir / "file" / "tavolk", usr.files);
    EXPECT_FALSE(p.ok);
    EXPECT_NE(p.error.find("Cannot make the station folder"), std::string::npos) << p.error;
}

// The listening post's own program lives with the tools; it finds the station
// it belongs to, and so the same station folder, as the station itself does.
TEST(StationFolder, TheStationsOwnProgramsFindTheirStation) {
    TempDir dir;
    const Installed usr(dir / "usr");
    const fs::path listen = usr.files.programs / "tavolk-listen";
    EXPECT_EQ(stationExecutableOf(listen), usr.exe);
    EXPECT_EQ(stationProgramFolder(stationExecutableOf(listen)), usr.files.programs);
    EXPECT_EQ(stationProgramFolder(usr.exe), usr.files.programs);
    // A build or portable folder: everything side by side.
    const fs::path build = dir / "build" / "station";
    EXPECT_EQ(stationExecutableOf(build / "tavolk-listen"), build / "tavolk");
    EXPECT_EQ(stationProgramFolder(build / "tavolk"), build);
    // A "lib/tavolk" without an installed station beside it is a portable folder too.
    const fs::path lookalike = dir / "opt" / "lib" / "tavolk";
    EXPECT_EQ(stationExecutableOf(lookalike / "tavolk-listen"), lookalike / "tavolk");
}

// The arguments after the program name, parsed as the station's main does.
CommandLine parsedWith(const std::vector<const char*>& args) {
    std::vector<const char*> argv{"tavolk"};
    argv.insert(argv.end(), args.begin(), args.end());
    return parseCommandLine(int(argv.size()), argv.data());
}

std::string joined(const std::vector<const char*>& args) {
    std::string text;
    for (const char* a : args) text += std::string(a) + " ";
    return text;
}

TEST(CommandLine, OptionsAndMistakes) {
    struct Case {
        std::vector<const char*> args;
        bool help, version;
        const char* folder;
        const char* error;
    };
    const std::vector<Case> cases = {
        {{}, false, false, nullptr, ""},
        {{"--help"}, true, false, nullptr, ""},
        {{"-h"}, true, false, nullptr, ""},
        {{"--version"}, false, true, nullptr, ""},
        {{"--folder", "/media/usb/g0abc"}, false, false, "/media/usb/g0abc", ""},
        {{"--folder=second"}, false, false, "second", ""},
        {{"-platform", "offscreen", "--folder", "x"}, false, false, "x", ""},
        {{"--folder"}, false, false, nullptr, "--folder needs a folder"},
        {{"--folder="}, false, false, nullptr, "--folder needs a folder"},
        {{"--colour"}, false, false, nullptr, "unknown argument: --colour"},
        {{"picture.jpg"}, false, false, nullptr, "unknown argument: picture.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const CommandLine cl = parsedWith(c.args);
        EXPECT_EQ(cl.help, c.help);
        EXPECT_EQ(cl.version, c.version);
        EXPECT_EQ(cl.folder.value_or(""), fs::path(c.folder ? c.folder : ""));
        EXPECT_EQ(cl.error, c.error);
    }
}

// A listening post and where its page listens: localhost unless told otherwise.
TEST(CommandLine, ListenAndTheWebPagesAddress) {
    struct Case {
        std::vector<const char*> args;
        bool listen;
        HttpEndpoint http;
        const char* error;
    };
    const HttpEndpoint local;
    const std::vector<Case> cases = {
        {{"--listen"}, true, local, ""},
        {{"--listen", "--folder", "/srv/post"}, true, local, ""},
        {{"--http", "0.0.0.0:8080", "--listen"}, true, {"0.0.0.0", 8080}, ""},
        {{"--http=192.168.1.20:80"}, false, {"192.168.1.20", 80}, ""},
        {{"--http", "[::1]:8073"}, false, {"::1", 8073}, ""},
        {{"--http", "localhost:65535"}, false, {"localhost", 65535}, ""},
        {{"--http"}, false, local, "--http needs ADDR:PORT (for example 127.0.0.1:8073)"},
        {{"--http", "8073"}, false, local, "--http needs ADDR:PORT (for example 127.0.0.1:8073)"},
        {{"--http", ":8073"}, false, local, "--http needs ADDR:PORT (for example 127.0.0.1:8073)"},
        {{"--http", "host:0"}, false, local, "--http needs ADDR:PORT (for example 127.0.0.1:8073)"},
        {{"--http", "host:65536"}, false, local, "--http needs ADDR:PORT (for example 127.0.0.1:8073)"},
        {{"--http", "host:80x"}, false, local, "--http needs ADDR:PORT (for example 127.0.0.1:8073)"},
        {{"--http", "::1:8073"}, false, local, "--http needs ADDR:PORT (for example 127.0.0.1:8073)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const CommandLine cl = parsedWith(c.args);
        EXPECT_EQ(cl.listen, c.listen);
        EXPECT_EQ(cl.error, c.error);
        if (cl.error.empty()) {
            EXPECT_EQ(cl.http, c.http);
        }
    }
    EXPECT_NE(usageText().find("--listen"), std::string::npos);
    EXPECT_NE(usageText().find("--http ADDR:PORT"), std::string::npos);
}

}  // namespace
}  // namespace tavolk
