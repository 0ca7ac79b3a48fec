#pragma once
// Later parts that pass every operation on to the parts they were given. A
// subsystem that fills some of the operations derives from this, overrides
// those (running its own work, then passing the operation on, so whoever
// watches the given parts still sees every operation asked for) and leaves
// the rest forwarded. A new operation of LaterParts needs its line here.
#include "app/later_parts.h"

namespace tavolk {

class ForwardingParts : public LaterParts {
public:
    explicit ForwardingParts(LaterParts& others) : m_others(others) {}

    void initImagePlugins() override { m_others.initImagePlugins(); }
    double measureCpuSpeed() override { return m_others.measureCpuSpeed(); }
    void SpeedButton1Click() override { m_others.SpeedButton1Click(); }
    void SpeedButton8Click() override { m_others.SpeedButton8Click(); }
    void desligamute() override { m_others.desligamute(); }
    void gravar() override { m_others.gravar(); }
    void decodifica() override { m_others.decodifica(); }
    void autosalva() override { m_others.autosalva(); }
    void mostraetum() override { m_others.mostraetum(); }
    void Butt_OpenFileClick() override { m_others.Butt_OpenFileClick(); }
    void servebbr() override { m_others.servebbr(); }
    bool repairbbr() override { return m_others.repairbbr(); }
    void showSplitPiece(const std::string& piece) override { m_others.showSplitPiece(piece); }
    void refreshSplitFileList() override { m_others.refreshSplitFileList(); }
    void acertaf18() override { m_others.acertaf18(); }
    void closeSplitWindow() override { m_others.closeSplitWindow(); }
    void converterWebcamEnabled(bool enabled) override { m_others.converterWebcamEnabled(enabled); }
    void MapMaker1Click() override { m_others.MapMaker1Click(); }
    void codrpt1Click() override { m_others.codrpt1Click(); }
    void SpeedButton4Click() override { m_others.SpeedButton4Click(); }
    void SpeedButton5Click() override { m_others.SpeedButton5Click(); }
    void SpeedButton3Click() override { m_others.SpeedButton3Click(); }
    void CallbutClick() override { m_others.CallbutClick(); }
    void SpeedButton11Click() override { m_others.SpeedButton11Click(); }
    void SpeedButton6Click() override { m_others.SpeedButton6Click(); }

protected:
    LaterParts& m_others;
};

}  // namespace tavolk
