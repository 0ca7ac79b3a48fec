// The keyer: the lines and the rig it keys, and what it tells the guard that
// outlives the station. The guard must hear of a transmission before the
// transmitter is keyed and of its end only after it is unkeyed, so that no
// moment of a keyed transmitter goes unguarded.
#include "keying/keyer.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/fakes.h"

namespace tavolk {
namespace {

// Notes every word to the guard with what was keyed at that moment.
class RecordingGuard final : public PttGuard {
public:
    // KeyerRig sets this. It reports which lines and rig were keyed at the moment each word was
    // noted.
    std::function<std::string()> keyedNow;
    std::vector<std::string> heard;
    void watchRig(const RigConfig& r) override { note("rig " + std::to_string(r.model) + " " + r.port); }
    void watchLines(const std::string& d, bool rts, bool dtr) override {
        note("lines " + d + (rts ? " rts" : "") + (dtr ? " dtr" : ""));
    }
    void stopWatching() override { note("none"); }
    void keyed(int limit) override { note("key " + std::to_string(limit)); }
    void unkeyed() override { note("unkey"); }
    void dismiss() override { note("bye"); }

private:
    // The bracket records what was keyed as the guard heard the word. For key and unkey it must be
    // empty: the transmitter is not yet keyed, or already unkeyed.
    void note(const std::string& word) { heard.push_back(word + " [" + (keyedNow ? keyedNow() : "") + "]"); }
};

// The keyer is declared last, so the fakes it is given are constructed before it.
struct KeyerRig {
    test::FakeSerial serial;
    test::FakeRig rig;
    test::FakeOperator op;
    RecordingGuard guard;
    Keyer keyer{serial, rig, op, guard};
    KeyerRig() {
        // Both lines start low, so any raised line can only come from the keyer.
        serial.rts = serial.dtr = false;
        guard.keyedNow = [this] {
            // R stands for RTS raised, D for DTR raised, C for the rig reporting itself keyed.
            return std::string(serial.rts ? "R" : "") + (serial.dtr ? "D" : "") + (rig.keyed ? "C" : "");
        };
    }
};

TEST(Keyer, TheGuardHearsOfEveryTransmissionBeforeItIsKeyedAndOfItsEndAfter) {
    struct Case {
        const char* what;
        std::function<void(Keyer&)> choose;
        bool rigAnswers;
        std::vector<std::string> heard;  // from the choice on
    };
    // In the answering rig case, the guard hears key a second time while the rig is keyed.
    const Case cases[] = {
        {"RTS",
         [](Keyer& k) { k.keyWithLines(true, false); },
         true,
         {"lines /dev/ttyS0 rts []", "key 96 []", "unkey []"}},
        {"RTS and DTR",
         [](Keyer& k) { k.keyWithLines(true, true); },
         true,
         {"lines /dev/ttyS0 rts dtr []", "key 96 []", "unkey []"}},
        {"CAT",
         [](Keyer& k) {
             k.keyWithRig({2, "localhost:4532", 0});
         },
         true,
         {"rig 2 localhost:4532 []", "key 96 []", "key 96 [C]", "unkey []"}},
        {"CAT, no answer",
         [](Keyer& k) {
             k.keyWithRig({2, "localhost:4532", 0});
         },
         false,
         {"rig 2 localhost:4532 []", "key 96 []", "unkey []"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyerRig r;
        r.rig.answers = c.rigAnswers;
        ASSERT_TRUE(r.keyer.openPort("COM1"));
        // Words from opening the port are dropped, so each case compares only from its choice on.
        r.guard.heard.clear();
        c.choose(r.keyer);
        // A length of 60 gives a guard limit of 60 + 6 + 30 = 96, matching limitFor below.
        r.keyer.pttOn(60);
        // A rig that does not answer may stay unkeyed, so keyed() is only checked when it answers.
        if (c.rigAnswers) {
            EXPECT_TRUE(r.keyer.keyed());
        }
        r.keyer.pttOff();
        EXPECT_FALSE(r.keyer.keyed());
        // Whatever the keying method, after pttOff no line stays raised and the rig is not keyed.
        EXPECT_FALSE(r.serial.rts || r.serial.dtr || r.rig.keyed);
        EXPECT_EQ(r.guard.heard, c.heard);
    }
}

TEST(Keyer, LeavingTheRigOrClosingInOrderUnkeysBeforeTheGuardIsLetGo) {
    KeyerRig r;
    r.keyer.keyWithRig({1, "", 0});
    ASSERT_TRUE(r.keyer.prepareToKey());
    r.keyer.pttOn(10);
    // Leaving the rig must unkey it before the guard is told there is nothing to watch.
    r.keyer.leaveRig();
    EXPECT_FALSE(r.rig.keyed);
    EXPECT_EQ(r.guard.heard.back(), "none []");

    KeyerRig s;
    ASSERT_TRUE(s.keyer.openPort("COM1"));
    s.keyer.keyWithLines(false, true);
    s.keyer.pttOn(10);
    // Dismissing the guard first unkeys the raised DTR, then says bye, as the last two words show.
    s.keyer.dismissGuard();
    EXPECT_FALSE(s.serial.dtr);
    const std::vector<std::string> tail(s.guard.heard.end() - 2, s.guard.heard.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"unkey []", "bye []"}));
}

TEST(Keyer, AClosedPortOrNoLineKeysNothingAndTellsTheGuardNothingToGuard) {
    KeyerRig r;
    r.keyer.keyWithLines(true, false);  // no port open
    r.keyer.pttOn(10);
    EXPECT_FALSE(r.keyer.keyed());
    ASSERT_TRUE(r.keyer.openPort("COM1"));
    r.keyer.keyWithLines(false, false);
    r.keyer.pttOn(10);
    EXPECT_FALSE(r.keyer.keyed());
    // A word starting with key is a key notice. unkey does not start with key, so this asserts
    // that no key notice was given.
    for (const std::string& w : r.guard.heard) EXPECT_TRUE(w.rfind("key", 0) != 0) << w;
    EXPECT_EQ(r.guard.heard.back(), "none []");
}

TEST(Keyer, TheGuardsLimitIsTheLengthWithRoomForTheIdAndTheEnd) {
    // The room added is 1 for a length of 12 and 60 for 600, plus 30 in each case.
    EXPECT_EQ(Keyer::limitFor(12), 12 + 1 + 30);
    EXPECT_EQ(Keyer::limitFor(600), 600 + 60 + 30);
    // A length of 0 uses the station's longest transmission, plus 90 and then 30.
    EXPECT_EQ(Keyer::limitFor(0), Keyer::kLongestTransmission + 90 + 30) << "unknown: the longest the station sends";
}

}  // namespace
}  // namespace tavolk
