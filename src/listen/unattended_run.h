#pragma once
// The options a listening post needs whatever the operator chose for his
// desktop: automatic recording and decoding ("AUTO Rx"), autosave, MapMaker
// on bad blocks, no outside renderer (no display to draw on), and no coding
// of requested blocks (nothing is ever sent). They hold for this run only:
// `restore` puts the operator's own values back before the settings file is
// written, so his file never changes because the station ran unattended.
#include <string>

#include "app/front_end_options.h"
#include "model/settings.h"

namespace tavolk::listen {

class UnattendedRun {
public:
    // Sets the options; returns what the run uses, for the start line.
    std::string apply(Settings& settings, FrontEndOptions& options);
    void restore(Settings& settings) const;

private:
    Settings m_operator;
};

}  // namespace tavolk::listen
