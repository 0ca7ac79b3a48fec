#pragma once
// The main window: builds the widgets of the station's fixed layout, binds
// each to its entry of the core's control model, forwards clicks, keys and
// the capture wake-ups to the station, and repaints from the model.
#include <QMainWindow>
#include <map>

#include "app/station.h"

class QAction;
class QLabel;
class QProgressBar;
class QSocketNotifier;
class QTabBar;
class QToolButton;
class QStackedWidget;

namespace tavolk {

class DisplayView;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Station& station, QWidget* parent = nullptr);

    // Brings every widget up to date with the control model.
    void sync();
    QTabBar* tabBar() const { return m_tabBar; }

protected:
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;

private:
    QToolButton* makeButton(Button id, QWidget* parent, QRect where);
    QLabel* makeLabel(Label id, QWidget* parent, QRect where);
    QAction* makeAction(Menu id, QMenu* menu, std::function<void()> run, bool checkable = true);
    void buildMenus();
    void buildShortcuts();
    void buttonClicked(Button id);
    void pumpCapture();
    void run(const std::function<void()>& action);
    void hover(int x);
    void showPictures();
    bool eventFilter(QObject* watched, QEvent* e) override;

    Station& m_station;
    std::map<Button, QToolButton*> m_buttons;
    std::map<Label, QLabel*> m_labels;
    std::map<Menu, QAction*> m_actions;
    std::map<ProgressBar, QProgressBar*> m_progress;
    std::map<Panel, QWidget*> m_panels;
    std::map<Panel, DisplayView*> m_displays;
    DisplayView* m_levelBar = nullptr;
    QLabel* m_lamps[3] = {};
    QTabBar* m_tabBar = nullptr;
    QStackedWidget* m_pages = nullptr;
    QSocketNotifier* m_wake = nullptr;
    bool m_closing = false;
};

}  // namespace tavolk
