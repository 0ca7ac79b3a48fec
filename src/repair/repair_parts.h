#pragma once
// The station's later parts with repair filled in: the decode monitor and the
// MMK and BBR buttons reach MapMaker and the Bad Block Report through this;
// every other operation goes on to the parts the station was given.
#include "app/forwarding_parts.h"
#include "repair/bad_block_report.h"
#include "repair/map_maker.h"

namespace tavolk {

class RepairParts final : public ForwardingParts {
public:
    RepairParts(LaterParts& others, MapMaker& mapMaker, BadBlockReport& bbr)
        : ForwardingParts(others), m_mapMaker(mapMaker), m_bbr(bbr) {}

    void Butt_OpenFileClick() override {
        m_mapMaker.Butt_OpenFileClick();
        m_others.Butt_OpenFileClick();
    }
    void MapMaker1Click() override {
        m_mapMaker.MapMaker1Click();
        m_others.MapMaker1Click();
    }
    void servebbr() override {
        m_bbr.servebbr();
        m_others.servebbr();
    }
    // False when either stopped on a file too large for the buffers.
    bool repairbbr() override {
        const bool went = m_bbr.repairbbr();
        return m_others.repairbbr() && went;
    }
    void codrpt1Click() override {
        m_bbr.codrpt1Click();
        m_others.codrpt1Click();
    }

private:
    MapMaker& m_mapMaker;
    BadBlockReport& m_bbr;
};

}  // namespace tavolk
