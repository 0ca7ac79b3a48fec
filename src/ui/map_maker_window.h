#pragma once
// The MapMaker window (TForm1): its folder label, "TRY TO REPAIR !" or "OK !",
// Help, Close, and the four report pages, drawn from the core's MapMaker.
#include <array>

#include "ui/model_window.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace tavolk {

class MapMaker;

class MapMakerWindow : public ModelWindow {
    Q_OBJECT
public:
    MapMakerWindow(MapMaker& mapMaker, QWidget* parent);

protected:
    void draw() override;
    void closedByOperator() override;

private:
    MapMaker& m_mapMaker;
    QLabel* m_folder;
    QPushButton* m_repair;
    QPushButton* m_ok;
    QStackedWidget* m_pages;
    std::array<QPlainTextEdit*, 4> m_pageText{};
    std::array<std::size_t, 4> m_linesShown{};
    unsigned m_cleared = 0;
};

}  // namespace tavolk
