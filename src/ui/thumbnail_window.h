#pragma once
// A thumbnail window (RX history TForm9, any folder Tth, TX history TForm13):
// the page of slots with their pictures, names and written lines, the paging
// controls, the any-folder window's folder and file list, and the right-click
// menu of the current slot. Pictures are made on its own worker thread.
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <vector>

#include "thumbnails/thumbnail_browser.h"
#include "ui/model_window.h"

class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace tavolk {

class BackgroundQueue;

// One slot: its picture shrunk into the box (a placeholder while it is made),
// the lines written over it, and the file's name below.
class ThumbnailSlotWidget : public QWidget {
    Q_OBJECT
public:
    explicit ThumbnailSlotWidget(QWidget* parent);
    void display(const ThumbnailBrowser::Slot& slot);
    QString caption() const { return m_caption; }
    bool placeholder() const { return m_loading; }
    const QImage& image() const { return m_image; }
    QSize sizeHint() const override;

signals:
    void entered();
    void clicked(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override { e->accept(); }

private:
    QString m_caption;
    QImage m_image;
    const void* m_shown = nullptr;  // the picture m_image was made from
    bool m_loading = false;
    std::vector<ThumbnailBrowser::Text> m_texts;
};

class ThumbnailWindow : public ModelWindow {
    Q_OBJECT
public:
    ThumbnailWindow(ThumbnailBrowser& browser, QWidget* parent = nullptr);
    ~ThumbnailWindow() override;

    // For tests: the slot widgets, in order.
    const std::vector<ThumbnailSlotWidget*>& slotWidgets() const { return m_slotWidgets; }
    // Builds the popup menu of the current slot, as a right click shows it.
    class QMenu* makePopupMenu();

protected:
    void draw() override;
    void closedByOperator() override { m_t.close(); }
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void slotEntered(std::size_t i);

    ThumbnailBrowser& m_t;
    BackgroundQueue* m_background;
    std::vector<ThumbnailSlotWidget*> m_slotWidgets;
    QToolButton* m_first = nullptr;
    QToolButton* m_last = nullptr;
    QSpinBox* m_page = nullptr;
    QLabel* m_pageText = nullptr;
    QLabel* m_pageCount = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_folder = nullptr;
    QPushButton* m_chooseFolder = nullptr;
    QListWidget* m_list = nullptr;
    bool m_outside = false;  // the mouse was last over the window, not a thumbnail
};

}  // namespace tavolk
