#pragma once
// The TX picture (`Image3`) on the TX tab: the picture file of the file to
// send, scaled into the panel or at its own size, centred on the panel's
// background; or a white canvas with the texts the transmit chain wrote; or,
// with nothing to show, the background alone. Drawn at the panel's size
// whenever it is painted. Picture files are read as the station reads them
// (a JPEG 2000 file through its plug-in), which Qt alone cannot.
#include <QImage>
#include <QWidget>

#include "imaging/picture_files.h"
#include "tx/transmit_chain.h"

namespace tavolk {

class TxPictureWidget : public QWidget {
    Q_OBJECT
public:
    TxPictureWidget(const TxPicture& picture, const PictureFiles& pictures, QWidget* parent = nullptr);
    // Redraws when the picture or the background changed since the last call.
    void refresh(const QColor& background);

signals:
    void clicked(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    const TxPicture& m_picture;
    const PictureFiles& m_pictures;
    std::string m_loadedFile;
    QImage m_image;
    std::string m_drawnKey;
    QColor m_background = Qt::gray;
};

}  // namespace tavolk
