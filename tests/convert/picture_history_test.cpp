#include "convert/picture_history.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace tavolk::convert {
namespace {

// A 4 x 4 picture every byte of which is `n`: its number in a sequence.
Bitmap picture(int n) {
    Bitmap b = Bitmap::rgb(4, 4);
    std::fill(b.pixels.begin(), b.pixels.end(), std::uint8_t(n));
    return b;
}

int numberOf(const Bitmap& b) { return b.empty() ? 0 : b.pixels.at(0); }

// Plays "s1 r2 u d" (start with 1, record 2, undo, redo) on `h`; what each
// undo or redo handed back is appended to `got` ("-" for nothing).
void play(PictureHistory& h, const std::string& ops, std::string& got) {
    std::istringstream in(ops);
    std::string op;
    while (in >> op) {
        const char what = op[0];
        const int n = op.size() > 1 ? std::stoi(op.substr(1)) : 0;
        if (what == 's') h.start(picture(n));
        if (what == 'r') h.record(picture(n));
        if (what == 'c') h.clear();
        if (what == 'u' || what == 'd') {
            const Bitmap* b = what == 'u' ? h.undo() : h.redo();
            got += (got.empty() ? "" : " ") + (b ? std::to_string(numberOf(*b)) : std::string("-"));
        }
    }
}

struct Sequence {
    const char* ops;
    const char* handedBack;  // by the undos and redos, in order
    int shown;               // 0: none
    bool canUndo, canRedo;
};

TEST(PictureHistory, FollowsSequencesOfChangesUndosAndRedos) {
    const Sequence cases[] = {
        {"", "", 0, false, false},
        {"u d", "- -", 0, false, false},
        {"s1", "", 1, false, false},
        {"s1 u d", "- -", 1, false, false},
        {"s1 r2 r3", "", 3, true, false},
        {"s1 r2 r3 u u", "2 1", 1, false, true},
        {"s1 r2 r3 u u u", "2 1 -", 1, false, true},
        {"s1 r2 r3 u u d d d", "2 1 2 3 -", 3, true, false},
        // A change after an undo drops what was undone.
        {"s1 r2 r3 u u r4", "2 1", 4, true, false},
        {"s1 r2 r3 u u r4 u d d", "2 1 1 4 -", 4, true, false},
        // A new picture starts anew, and clearing forgets all.
        {"s1 r2 r3 s7 u", "-", 7, false, false},
        {"s1 r2 u c d u", "1 - -", 0, false, false},
        // A record on nothing is the first picture.
        {"r5 u", "-", 5, false, false},
    };
    for (const Sequence& c : cases) {
        SCOPED_TRACE(c.ops);
        PictureHistory h;
        std::string got;
        play(h, c.ops, got);
        EXPECT_EQ(got, c.handedBack);
        EXPECT_EQ(numberOf(h.current()), c.shown);
        EXPECT_EQ(h.canUndo(), c.canUndo);
        EXPECT_EQ(h.canRedo(), c.canRedo);
    }
}

TEST(PictureHistory, DropsTheOldestStepsPastItsBudget) {
    const std::size_t one = picture(1).pixels.size() + picture(1).palette.size();
    PictureHistory h(3 * one);  // room for three pictures
    std::string got;
    play(h, "s1 r2 r3 r4 r5", got);
    EXPECT_EQ(h.steps(), 3u);
    EXPECT_EQ(h.bytes(), 3 * one);
    play(h, "u u u", got);
    EXPECT_EQ(got, "4 3 -");  // 1 and 2 are gone
    // Undone steps count until a change drops them.
    play(h, "r6", got);
    EXPECT_EQ(h.steps(), 2u);
    EXPECT_EQ(h.bytes(), 2 * one);
    play(h, "u", got);
    EXPECT_EQ(got, "4 3 - 3");
}

TEST(PictureHistory, KeepsThePictureShownEvenWhenItAloneIsOverTheBudget) {
    PictureHistory h(100);
    Bitmap big = Bitmap::rgb(100, 100);  // 30000 bytes
    h.start(picture(1));
    h.record(big);
    EXPECT_EQ(h.steps(), 1u);
    EXPECT_FALSE(h.canUndo());
    EXPECT_EQ(h.current().width, 100);
}

TEST(PictureHistory, DefaultBudgetHoldsManyStepsOfAFullSizePicture) {
    PictureHistory h;
    EXPECT_EQ(h.budget(), std::size_t(64) << 20);
    Bitmap full = Bitmap::rgb(800, 600);
    h.start(full);
    for (int i = 1; i <= 60; ++i) {
        full.pixels[0] = std::uint8_t(i);
        h.record(full);
    }
    // 64 MiB over 1.44 MB and a palette each: 46 pictures, the last 46.
    EXPECT_EQ(h.steps(), 46u);
    EXPECT_LE(h.bytes(), h.budget());
    EXPECT_EQ(h.current().pixels[0], 60);
    for (int i = 0; i < 45; ++i) ASSERT_NE(h.undo(), nullptr);
    EXPECT_EQ(h.current().pixels[0], 15);
    EXPECT_FALSE(h.canUndo());
}

}  // namespace
}  // namespace tavolk::convert
