#pragma once
// Draws one of the core's picture controls (PictureView): the picture at
// natural size in the top-left corner, or scaled into the widget keeping its
// aspect, on the panel's background; or a white canvas with the lines of text
// written on it; or, empty, the background alone.
#include <QImage>
#include <QWidget>

#include "imaging/picture_view.h"

namespace tavolk {

class PictureViewWidget : public QWidget {
    Q_OBJECT
public:
    explicit PictureViewWidget(const PictureView& view, QWidget* parent = nullptr);
    // Redraws when the view changed since the last call.
    void refresh();
    void setBackground(const QColor& colour);
    // A scaled picture in the middle of the widget rather than its corner.
    void setCentred(bool centred) { m_centred = centred; }
    static QImage toImage(const Bitmap& b);

signals:
    void clicked(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    const PictureView& m_view;
    unsigned m_revision = ~0u;
    // Held, not only pointed at: a new picture never takes the address of
    // the one drawn before and passes for it.
    std::shared_ptr<const Bitmap> m_shown;
    QImage m_image;
    QColor m_background = Qt::gray;
    bool m_centred = false;
};

}  // namespace tavolk
