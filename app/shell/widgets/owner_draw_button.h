// A push button that shows an image to the left of its text, the two centred together, and
// embosses its text when disabled.
#pragma once

#include <QColor>
#include <QImage>
#include <QPushButton>

namespace tracemill {

class OwnerDrawButton : public QPushButton {
public:
    explicit OwnerDrawButton(const QString& text = {}, QWidget* parent = nullptr);

    // Loads the image from a file or a Qt resource (":/..."); false, with no image, when it
    // cannot be read.
    bool LoadImage(const QString& path);
    void SetImage(const QImage& image);
    const QImage& Image() const { return image_; }
    // With the flag, pixels of `color` are left out of the image.
    void SetTransparent(bool transparent, const QColor& color = Qt::black);

    // The pixels between the image and the text.
    static constexpr int kImageTextGap = 4;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PrepareImage();

    QImage image_;
    QImage shown_;  // the image as drawn: the transparent colour taken out
    bool transparent_ = false;
    QColor transparentColor_ = Qt::black;
};

} // namespace tracemill
