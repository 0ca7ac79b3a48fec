// The listening page as a real browser shows it: Debian's chromium, headless,
// loads the page of a fixture station folder, runs its script, and the DOM it
// ends with is read back. Skipped, with a message, where chromium is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "station_fixture.h"
#include "support/browser.h"
#include "support/temp_dir.h"
#include "web/listening_page.h"

namespace tavolk {
namespace {

namespace fs = std::filesystem;

using test::kChromium;
using test::renderedDom;

TEST(ListeningPageInABrowser, ShowsThumbnailsAndTextsAndEveryNameAsText) {
    if (!fs::exists(kChromium)) GTEST_SKIP() << "chromium is not installed (" << kChromium << "): no browser test";
    test::WebStation station;
    station.live.setStatus("Listening on 40m", "AUTO on", false, false);
    web::ListeningPage page{station.folder(), station.live, &station.pictures()};
    std::string error;
    ASSERT_TRUE(page.start("127.0.0.1", 0, error)) << error;
    test::TempDir profile;
    const std::string dom = renderedDom("http://127.0.0.1:" + std::to_string(page.port()) + "/", profile.path());
    ASSERT_NE(dom.find("<ul id=\"receptions\""), std::string::npos) << dom;

    // The script ran: the status and the gallery came from the API.
    EXPECT_NE(dom.find("Listening on 40m"), std::string::npos) << dom;
    EXPECT_NE(dom.find("class=\"thumb\" src=\"/thumbnails/autosave/sunset.jpg?v="), std::string::npos) << dom;
    EXPECT_NE(dom.find("src=\"/thumbnails/autosave/map.jp2?v="), std::string::npos) << dom;
    EXPECT_NE(dom.find("<a href=\"/files/autosave/notes.txt\">notes.txt</a>"), std::string::npos) << dom;
    EXPECT_NE(dom.find("CQ CQ de listening post\nSecond line of the text</pre>"), std::string::npos) << dom;
    EXPECT_NE(dom.find("20% redund."), std::string::npos) << dom;
    EXPECT_NE(dom.find("joined from 3 pieces"), std::string::npos) << dom;
    EXPECT_NE(dom.find(">lost.jpg<"), std::string::npos) << dom;
    // A picture that cannot be read says so in place of its thumbnail.
    EXPECT_NE(dom.find("<p class=\"thumb nopreview\">No preview</p>"), std::string::npos) << dom;
    // The waterfall follows the station by itself: its picture was asked for again.
    const std::size_t waterfall = dom.find("<img id=\"waterfall\"");
    ASSERT_NE(waterfall, std::string::npos) << dom;
    const std::string tag = dom.substr(waterfall, dom.find('>', waterfall) - waterfall);
    EXPECT_NE(tag.find("/waterfall.png?t="), std::string::npos) << tag;

    // The hostile names are text in the page: escaped when the DOM is written
    // out, never elements of their own, and nothing of theirs ran.
    EXPECT_NE(dom.find("x\"&gt;&lt;script&gt;alert(1)&lt;script&gt;.jpg</a>"), std::string::npos) << dom;
    EXPECT_NE(dom.find("&lt;img src=x onerror=\"document.title='pwned'\"&gt;.png</a>"), std::string::npos) << dom;
    EXPECT_EQ(dom.find("<script>alert"), std::string::npos) << dom;
    EXPECT_EQ(dom.find("<img src=\"x\""), std::string::npos) << dom;
    EXPECT_EQ(dom.find("pwned</title>"), std::string::npos) << dom;
    EXPECT_NE(dom.find("<title>TAVOLK listening post</title>"), std::string::npos) << dom;
}

}  // namespace
}  // namespace tavolk
