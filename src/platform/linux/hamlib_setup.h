#pragma once
// A hamlib rig set up as the station keys it: its port (a device or the
// "host:port" of rigctld), its speed, and PTT by CAT command for a model
// without a PTT of its own (the dummy rig). Shared by the station's rig and
// the PTT guard, so that both reach the same rig the same way.
#include <hamlib/rig.h>

#include <string>

namespace tavolk::hamlib {

// RIG_OK, or the error of the setting hamlib refused.
inline int setUp(RIG* r, const std::string& port, int speed) {
    auto set = [r](const char* name, const std::string& value) {
        const token_t token = rig_token_lookup(r, name);
        return token == RIG_CONF_END ? -RIG_EINVAL : rig_set_conf(r, token, value.c_str());
    };
    int rc = RIG_OK;
    if (!port.empty()) rc = set("rig_pathname", port);
    if (rc == RIG_OK && speed > 0) rc = set("serial_speed", std::to_string(speed));
    // PTT is the point: a model without a PTT of its own takes the CAT command.
    if (rc == RIG_OK && r->caps->ptt_type == RIG_PTT_NONE) rc = set("ptt_type", "RIG");
    return rc;
}

}  // namespace tavolk::hamlib
