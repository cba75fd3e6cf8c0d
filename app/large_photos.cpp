// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/large_photos.h"

#include <QCoreApplication>
#include <QImage>
#include <cstring>

#include "imaging/control/pix_image.h"
#include "sketch/photo_size_rule.h"

std::string LargePhotoRefusal(LargePhotos choice, int32_t width, int32_t height) {
    if (!sketch::PhotoTooLarge(width, height)) return "";
    // Reducing needs the whole photo decoded first, so both choices share the
    // command line's upper limit.
    if (choice == LargePhotos::kRefuse) return sketch::kPhotoTooLargeMessage;
    return sketch::LargePhotoRefusal(width, height);
}

bool ReducesPhoto(LargePhotos choice, int32_t width, int32_t height) {
    return choice == LargePhotos::kReduce && sketch::PhotoTooLarge(width, height);
}

namespace {

QImage ImageOf(const PixBitmap& b) {
    if (b.BitsPerPixel == 24)
        return QImage(b.Data, b.Width, b.Height, b.BytesPerLine, QImage::Format_BGR888);
    QImage image(b.Data, b.Width, b.Height, b.BytesPerLine, QImage::Format_Indexed8);
    QList<QRgb> colors(256, qRgb(0, 0, 0));
    for (int i = 0; i < 256; ++i) {
        if (b.Palette) {
            const RGBQUAD& q = b.Palette[i];
            colors[i] = qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
        } else {
            colors[i] = qRgb(i, i, i);
        }
    }
    image.setColorTable(colors);
    return image;
}

}  // namespace

bool ReducePhoto(TPixImage& view) {
    PixBitmap* b = view.HasBitmap();
    if (!b || !b->Data || (b->BitsPerPixel != 24 && b->BitsPerPixel != 8)) return true;
    const sketch::PhotoSize size = sketch::ReducedPhotoSize(b->Width, b->Height);
    if (size.width == b->Width && size.height == b->Height) return true;

    // Qt's smooth scaling averages every source pixel under each target pixel
    // when it shrinks both sides.
    const QImage reduced =
        ImageOf(*b)
            .scaled(size.width, size.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_BGR888);
    if (reduced.isNull() || reduced.width() != size.width || reduced.height() != size.height)
        return false;
    PixBitmap small{};
    P_InitBitmap(&small, sizeof small, size.width, size.height, 24);
    if (P_AllocateBitmap(&small, sizeof small) != 1) return false;
    const size_t rowBytes = size_t(size.width) * 3;
    for (int32_t y = 0; y < size.height; ++y)
        std::memcpy(PixRow(small, y), reduced.constScanLine(y), rowBytes);
    small.XResolution = b->XResolution;
    small.YResolution = b->YResolution;

    // The view's list takes over the new memory on the update below.
    P_FreeBitmap(b);
    *b = small;
    QEvent changed(BitmapUpdateMessage);
    QCoreApplication::sendEvent(&view, &changed);
    return true;
}
