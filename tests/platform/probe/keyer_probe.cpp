// A keying process for the tests: the station's keyer with the real hamlib rig
// and the real guard process keys the rig through CAT, says "keyed" and waits
// to be killed, as a station that dies while keyed.
//   keyer_probe PTTGUARD MODEL PORT SECONDS
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "keying/keyer.h"
#include "platform/linux/hamlib_rig.h"
#include "platform/linux/ptt_guard_process.h"
#include "support/fakes.h"

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    tavolk::test::FakeSerial serial;
    tavolk::test::FakeOperator op;
    tavolk::HamlibRig rig;
    tavolk::ProcessPttGuard guard(argv[1]);
    tavolk::Keyer keyer(serial, rig, op, guard);
    keyer.keyWithRig({std::atoi(argv[2]), argv[3], 0});
    if (!keyer.prepareToKey(std::atoi(argv[4]))) {
        std::printf("refused\n");
        return 1;
    }
    keyer.pttOn(std::atoi(argv[4]));
    std::printf("keyed\n");
    std::fflush(stdout);
    for (;;) ::pause();
}
