// The text editor, the help texts and the text viewer's reading of texts
// written elsewhere, driven through the station on fakes.
#include <gtest/gtest.h>

#include "support/station_fixture.h"
#include "text/text_encoding.h"

namespace tavolk {
namespace {

namespace fs = std::filesystem;

using test::bytesOf;

struct Editor : test::StationFixture {
    Station& s;
    std::vector<std::string> coded;  // files handed to the coder
    Editor() : s(started()) {
        s.settings().CallSign = "PY2XYZ";
        clock.local = {2026, 3, 7, 9, 5, 4};
        s.textEditor().hooks.codifyForTx = [this](const std::string& f) { coded.push_back(f); };
    }
    TextEditor& e() { return s.textEditor(); }
};

TEST(TextEditor, OpeningCreatesTheDefaultInfoAndBragFiles) {
    Editor f;
    f.s.settings().ViewerFontName = "DejaVu Sans";
    f.s.settings().ViewerFontSize = 12;
    test::touch(f.dir / "bragtxt.txt", "Equipment is a rig I built\r\n");
    f.e().open();
    EXPECT_TRUE(f.e().visible());
    EXPECT_EQ(f.e().caption(), "TAVOLK   Enter or edit a text to transmit.");
    EXPECT_EQ(f.e().fontName(), "DejaVu Sans");
    EXPECT_EQ(f.e().fontSize(), 12);
    EXPECT_EQ(bytesOf(f.dir / "infotxt.txt"), "My name is ...\r\nMy QTH is ...\r\n");
    EXPECT_EQ(bytesOf(f.dir / "bragtxt.txt"), "Equipment is a rig I built\r\n");  // the operator's own stays
    f.e().appendInfo();
    f.e().appendBrag();
    EXPECT_EQ(f.e().lines(),
              (std::vector<std::string>{"My name is ...", "My QTH is ...", "Equipment is a rig I built"}));
    // Deleted, the defaults come back at the next opening; the memo starts empty.
    fs::remove(f.dir / "bragtxt.txt");
    f.e().open();
    EXPECT_TRUE(f.e().lines().empty());
    EXPECT_EQ(bytesOf(f.dir / "bragtxt.txt"), "Equipment is ...\r\nAntenna is ...\r\n");
    // A file that has gone: reported, the memo keeps its lines.
    f.e().setLines({"kept"});
    fs::remove(f.dir / "lasttxt.bkp");
    f.e().retrieveLastText();
    EXPECT_EQ(f.e().lines(), std::vector<std::string>{"kept"});
    ASSERT_FALSE(f.op.boxes.empty());
    EXPECT_EQ(f.op.boxes.back().kind, "error");
}

TEST(TextEditor, CodifySignsWritesCrLfAndHandsTheFileToTheCoder) {
    Editor f;
    f.e().open();
    f.e().setLines({"Hello Joao,", "73 and good DX"});
    f.e().codify();
    const fs::path message = f.dir / "tavtemp" / "03070905.txt";
    EXPECT_EQ(bytesOf(message),
              "Hello Joao,\r\n73 and good DX\r\n\r\n Sent by  PY2XYZ   TAVOLK   07-Mar-2026  09:05:04\r\n");
    EXPECT_EQ(f.coded, std::vector<std::string>{message.string()});
    EXPECT_FALSE(f.e().visible());
    // Closing kept the memo, signature and all.
    EXPECT_EQ(bytesOf(f.dir / "lasttxt.bkp"), bytesOf(message));

    // An empty memo: an empty line and the signature only.
    f.e().open();
    f.clock.local.second = 40;  // the same minute: the same name, the first file replaced
    f.e().codify();
    EXPECT_EQ(bytesOf(message), "\r\n Sent by  PY2XYZ   TAVOLK   07-Mar-2026  09:05:40\r\n");
    // The next minute: only the latest message file remains.
    f.e().open();
    f.clock.local.minute = 6;
    f.e().codify();
    EXPECT_FALSE(fs::exists(message));
    EXPECT_TRUE(fs::exists(f.dir / "tavtemp" / "03070906.txt"));
    // A text retrieved and sent again carries the earlier signature as well.
    f.e().open();
    f.e().retrieveLastText();
    f.e().codify();
    EXPECT_EQ(f.e().lines().size(), 4u);
}

// The save dialog asks about the name typed; the file written is that name
// with ".txt". An existing file of the written name is replaced only on the
// operator's word.
TEST(TextEditor, SaveAsksBeforeReplacingTheTxtFileItReallyWrites) {
    Editor f;
    f.e().open();
    f.e().setLines({"new text"});
    test::touch(f.dir / "mynote.txt", "the operator's old note\r\n");
    const std::string question = "The file \"" + (f.dir / "mynote.txt").string() + "\" already exists.\r\rReplace it ?";
    const struct {
        bool answer;
        const char* kept;
    } cases[] = {
        {false, "the operator's old note\r\n"},
        {true, "new text\r\n"},
    };
    for (const auto& c : cases) {
        f.op.boxes.clear();
        f.op.files.push_back((f.dir / "mynote.doc").string());
        f.op.answers.push_back(c.answer);
        f.e().save();
        EXPECT_EQ(f.op.texts("confirm"), std::vector<std::string>{question}) << c.answer;
        EXPECT_EQ(bytesOf(f.dir / "mynote.txt"), c.kept) << c.answer;
        EXPECT_FALSE(fs::exists(f.dir / "mynote.doc"));
    }
    // A new name, or the very name the dialog asked about: no second question.
    f.op.boxes.clear();
    f.op.files = {(f.dir / "fresh.doc").string(), (f.dir / "mynote.txt").string()};
    f.e().setLines({"again"});
    f.e().save();
    f.e().save();
    EXPECT_TRUE(f.op.texts("confirm").empty());
    EXPECT_EQ(bytesOf(f.dir / "fresh.txt"), "again\r\n");
    EXPECT_EQ(bytesOf(f.dir / "mynote.txt"), "again\r\n");
}

TEST(TextEditor, TheRealHandOverCodesAndTheChainTurnsCodifyOffMeanwhile) {
    test::StationFixture f;
    Station& s = f.started();
    s.textEditor().open();
    s.textEditor().setLines({"CQ CQ"});
    s.textEditor().codify();
    EXPECT_TRUE(s.flags().codingInProgress);
    EXPECT_FALSE(s.textEditor().codifyEnabled());
    EXPECT_EQ(fs::path(s.tx().state().txFile).parent_path(), f.dir / "tavtemp");
    std::string args;
    ASSERT_TRUE(f.launcher.coderStarted(&args));
    EXPECT_NE(args.find("12121430.txt "), std::string::npos) << args;
    // "Info / Brag" explains where the texts are kept.
    s.textEditor().configInfoBrag();
    EXPECT_EQ(f.op.boxes.back().text,
              "To config  \"Info\"  and  \"Brag\"  please open, edit, and save the files  infotxt.txt  and  "
              "bragtxt.txt.");
    s.textEditor().configCall();
    EXPECT_TRUE(s.idWindow().visible());
    EXPECT_EQ(s.idWindow().view().topLabel, "Create the waterfall ID file");
}

TEST(HelpTexts, EachItemOpensItsFileUnderItsCaption) {
    test::StationFixture f;
    Station& s = f.started();
    const HelpText table[] = {help::kEnglish, help::kPortuguese,        help::kFrench, help::kConverter, help::kSplit,
                              help::kReadme,  help::kPictureToWaterfall};
    for (const HelpText& h : table) test::touch(f.dir / h.file, std::string("text of ") + h.file + "\r\n");
    for (const HelpText& h : table) {
        ASSERT_TRUE(s.showHelp(h)) << h.file;
        EXPECT_EQ(s.helpViewer().caption(), h.caption);
        EXPECT_EQ(s.helpViewer().fontName(), "Courier");
        EXPECT_EQ(s.helpViewer().lines(), std::vector<std::string>{std::string("text of ") + h.file});
    }
    // The split windows' Help.
    s.splitStatus().help();
    EXPECT_EQ(s.helpViewer().caption(), "TAVOLK  Split file help");
    // A missing file: reported, the viewer not shown by that call.
    s.helpViewer().hideWindow();
    fs::remove(f.dir / "aide.txt");
    EXPECT_FALSE(s.showHelp(help::kFrench));
    EXPECT_FALSE(s.helpViewer().visible());
    EXPECT_EQ(f.op.boxes.back().kind, "error");
}

TEST(HelpTexts, TheStationFolderHasEveryHelpText) {
    for (const HelpText& h : {help::kEnglish, help::kPortuguese, help::kFrench, help::kSplit, help::kReadme})
        EXPECT_GT(fs::file_size(fs::path(TAVOLK_STATION_DIR) / h.file), 500u) << h.file;
}

TEST(TextEncoding, Utf8StaysAndAnythingElseIsWindows1252) {
    EXPECT_EQ(textAsUtf8("Jo\xC3\xA3o"), "Jo\xC3\xA3o");
    EXPECT_EQ(textAsUtf8("Jo\xE3o \x80 caf\xE9"), "Jo\xC3\xA3o \xE2\x82\xAC caf\xC3\xA9");
    EXPECT_EQ(textAsUtf8("\x93quoted\x94"), "\xE2\x80\x9Cquoted\xE2\x80\x9D");
    EXPECT_FALSE(isValidUtf8("\xC0\xAF"));      // an overlong "/"
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));  // a surrogate
    EXPECT_FALSE(isValidUtf8("ab\xC3"));        // cut short
    EXPECT_TRUE(isValidUtf8("\xF0\x9F\x93\xBB radio"));

    // The viewer shows either kind with its accents.
    test::StationFixture f;
    Station& s = f.started();
    test::touch(f.dir / "old.txt", "Ol\xE1, \xE7\xE3o\r\nsecond\r\n");
    ASSERT_TRUE(s.textViewer().show(f.dir / "old.txt", "TAVOLK Text file : old.txt", s.settings(), f.op));
    EXPECT_EQ(s.textViewer().lines(), (std::vector<std::string>{"Ol\xC3\xA1, \xC3\xA7\xC3\xA3o", "second"}));
}

}  // namespace
}  // namespace tavolk
