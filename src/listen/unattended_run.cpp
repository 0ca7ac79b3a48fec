/*
 * Forces the options a run with no operator needs and puts the operator's values back afterwards.
 * apply must come first: restore reads the copy apply keeps.
 */
#include "listen/unattended_run.h"

namespace tavolk::listen {

std::string UnattendedRun::apply(Settings& s, FrontEndOptions& options) {
    // The whole Settings is copied, but restore writes back only autoMode and the four fields set
    // below.
    m_operator = s;
    options.applyAutoMode(AutoMode::AutoRx);
    s.SaveRxFile = true;
    // OpenMapMaker is forced only when OpenMapMakerOrBbr is off, so one of the two MapMaker
    // choices is on.
    if (!s.OpenMapMakerOrBbr) s.OpenMapMaker = true;
    s.UseIrfanView = false;
    s.CodifyBlocksForRepair = false;
    // The limit is divided by 646 in integer arithmetic, so the minutes shown are truncated.
    return std::string("AUTO Rx (automatic recording and decoding), autosave on") +
           (s.SaveWithBadBlocks ? " (with bad blocks)" : "") + (s.SaveWithTimeStamp ? " (time-stamped)" : "") +
           ", MapMaker on bad blocks, recording limit " + std::to_string(s.RecordTimeLimit / 646) + " mn, squelch " +
           s.SquelchLevel;
}

void UnattendedRun::restore(Settings& s) const {
    s.autoMode = m_operator.autoMode;
    s.SaveRxFile = m_operator.SaveRxFile;
    s.OpenMapMaker = m_operator.OpenMapMaker;
    s.UseIrfanView = m_operator.UseIrfanView;
    s.CodifyBlocksForRepair = m_operator.CodifyBlocksForRepair;
}

}  // namespace tavolk::listen
