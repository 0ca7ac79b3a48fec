#pragma once
// Shows one of the core's display surfaces (spectrum, waterfall, oscilloscope,
// level bar). While the display is hidden the panel shows its caption.
#include <QImage>
#include <QWidget>

namespace tavolk {

class DisplayView : public QWidget {
    Q_OBJECT
public:
    explicit DisplayView(QColor background, QWidget* parent = nullptr);
    void setImage(const QImage& image);
    void setHiddenCaption(const QString& caption);  // empty: the display is shown

signals:
    void clicked(Qt::MouseButton button, QPoint at);
    void hovered(QPoint at);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;

private:
    QColor m_background;
    QImage m_image;
    QString m_caption;
};

}  // namespace tavolk
