// SPDX-License-Identifier: GPL-3.0-or-later
// A plain engine bitmap as the drawing sequence's image: the engine's calls on
// it, its rows handed out in place (no DIB copy), and a reload that copies the
// photo back in (or, followed by a desaturation, its grey in the same pass).
#pragma once

#include "imaging/base/pix_bitmap.h"
#include "sketch/sketch_image.h"

namespace sketch {

class BitmapSketchImage final : public SketchImage {
public:
    // `bitmap` is worked on; `photo`, when given, is what Reload copies in.
    explicit BitmapSketchImage(PixBitmap* bitmap, const PixBitmap* photo = nullptr)
        : bitmap_(bitmap), photo_(photo) {}
    // Copies in a reload still pending.
    ~BitmapSketchImage() override;
    BitmapSketchImage(const BitmapSketchImage&) = delete;
    BitmapSketchImage& operator=(const BitmapSketchImage&) = delete;

    bool HasPicture() const override;
    PipelineResult ToTrueColor() override;
    PipelineResult Desaturate() override;
    PipelineResult Invert() override;
    PipelineResult TakeRows(PassRows* out) override;
    // A failed draw fails the drawing: a plain bitmap has nobody to tell.
    PipelineResult DrawBack(const PassRows& rows, int32_t width, int32_t height) override;
    // Into a bitmap of the photo's own shape the copy is left until the next
    // call (any but HasPicture) or the end of this image, so that a
    // desaturation right after reads the photo and writes the grey at once.
    PipelineResult Reload() override;

private:
    // Carries out a pending reload's copy.
    void CopyPendingPhoto();

    PixBitmap* bitmap_;
    const PixBitmap* photo_;
    bool photoPending_ = false;
};

}  // namespace sketch
