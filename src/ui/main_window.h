#pragma once
// The main window: builds the widgets of the station's fixed layout, binds
// each to its entry of the core's control model, forwards clicks, keys and
// the capture wake-ups to the station, and repaints from the model.
#include <QMainWindow>
#include <map>
#include <memory>
#include <vector>

#include "app/station.h"

class QAction;
class QLabel;
class QProgressBar;
class QSocketNotifier;
class QSlider;
class QTimer;
class QTabBar;
class QToolButton;
class QStackedWidget;

namespace tavolk {

namespace web {
class ListeningPage;
}
class DisplayView;
class ModelWindow;
class WebcamWindow;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Station& station, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Brings every widget and every window up to date with the core.
    void sync();
    QTabBar* tabBar() const { return m_tabBar; }

protected:
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;

private:
    QToolButton* makeButton(Button id, QWidget* parent, QRect where);
    QLabel* makeLabel(Label id, QWidget* parent, QRect where);
    // A menu item bound to its entry of the control model; without `run` it is
    // an item whose window is not built yet, shown and always disabled.
    QAction* makeAction(Menu id, QMenu* menu, std::function<void()> run, bool checkable = true);
    QAction* makeCommand(Menu id, QMenu* menu, std::function<void()> run);  // an item without a tick
    void radioGroup(std::initializer_list<Menu> items);
    void buildMenus();
    void buildDisplayMenus();  // the popup menus of the spectrum, waterfall and oscilloscope
    // The menu bar's menu of that title, made when it is not there yet.
    QMenu* menuNamed(const QString& title);
    void buildShortcuts();
    void buttonClicked(Button id);
    void pumpCapture();
    void run(const std::function<void()>& action);
    void hover(int x);
    void showPictures();
    void drawAll();
    // A window joins the list the main window syncs; its model's change
    // notification then syncs the main window, since what a window changes
    // often shows here too (the caption, the Call button, menu items).
    void addWindow(ModelWindow* window);
    bool eventFilter(QObject* watched, QEvent* e) override;

    Station& m_station;
    std::map<Button, QToolButton*> m_buttons;
    std::map<Label, QLabel*> m_labels;
    std::map<Menu, QAction*> m_actions;
    // The sound devices by name, in the order of the setup's lists.
    std::vector<QAction*> m_namedInputs;
    std::vector<QAction*> m_namedOutputs;
    std::map<ProgressBar, QProgressBar*> m_progress;
    std::map<Panel, QWidget*> m_panels;
    WebcamWindow* m_webcam = nullptr;  // "Open WebCam" of the menu and of the converter
    std::map<Panel, DisplayView*> m_displays;
    DisplayView* m_levelBar = nullptr;
    QLabel* m_lamps[3] = {};
    QTabBar* m_tabBar = nullptr;
    QStackedWidget* m_pages = nullptr;
    QSocketNotifier* m_wake = nullptr;
    bool m_closing = false;
    std::vector<ModelWindow*> m_windows;
    bool m_syncing = false;
    bool m_syncAgain = false;

    // Received files: the RX picture and its popup, Timer4, the viewers
    // (main_window_files.cpp).
    void buildReceivedFiles();
    void syncReceivedFiles();
    bool receivedFilesEvent(QObject* watched, QEvent* e);
    QWidget* m_rxPage = nullptr;
    class PictureViewWidget* m_rxPicture = nullptr;
    class BackgroundQueue* m_rxPictureQueue = nullptr;           // decodes received pictures
    std::vector<std::pair<QAction*, bool>> m_rxPictureCommands;  // with: wired to a command
    QAction* m_stretchSmall = nullptr;
    QAction* m_useRenderer = nullptr;

    // The receive chain's timer, menus and the help viewer window
    // (main_window_rx.cpp).
    void buildReceiveChain();
    void syncReceive();
    bool receiveEvent(QObject* watched, QEvent* e);

    // The transmit chain's menus, timers, level bar, TX picture and windows
    // (main_window_tx.cpp).
    void buildTransmitChain();
    void syncTransmit();
    bool transmitEvent(QObject* watched, QEvent* e);
    QSlider* m_track = nullptr;
    class TxPictureWidget* m_txPage = nullptr;
    QTimer* m_timer1 = nullptr;
    QTimer* m_timer3 = nullptr;
    QTimer* m_timer5 = nullptr;
    QTimer* m_idTimer = nullptr;  // the waterfall ID's end, watched every 10 ms

    // Repair: MapMaker and the Bad Block Report (main_window_repair.cpp).
    void buildRepair();

    // Setup windows: CPU speed info, outside programs (main_window_setup.cpp).
    void buildSetup();
    // "Listening page in a browser": the station's receptions and live state
    // offered to a browser, as a listening post offers them
    // (main_window_page.cpp).
    void buildListeningPage(QMenu* setup);
    void offerListeningPage(bool on);
    std::unique_ptr<web::ListeningPage> m_page;
    QAction* m_pageAction = nullptr;

    // The JPEG 2000 converter, its text overlay and image adjust windows, and
    // the main window's ways into it (main_window_convert.cpp).
    void buildConverter();

    // The three thumbnail windows (main_window_thumbnails.cpp).
    void buildThumbnails();
};

}  // namespace tavolk
