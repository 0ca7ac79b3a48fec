#pragma once
// The six frequency marker dots under the spectrum, with their hints.
#include <QWidget>

namespace tavolk {

class MarkerStrip : public QWidget {
    Q_OBJECT
public:
    explicit MarkerStrip(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;
};

}  // namespace tavolk
