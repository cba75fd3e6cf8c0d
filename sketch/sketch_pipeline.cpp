// SPDX-License-Identifier: GPL-3.0-or-later
#include "sketch/sketch_pipeline.h"

#include "imaging/engine/status_codes.h"
#include "sketch/bitmap_sketch_image.h"
#include "sketch/draw_sequence.h"
#include "sketch/pencil_shading.h"
#include "sketch/pencil_strokes.h"

namespace sketch {
namespace {

// The pencil style's counterpart of RenderEdges: the grey work image's stroke
// layer, already dark on white, drawn into the view.
PipelineResult RenderStrokes(SketchImage& work, SketchImage& view, int32_t width, int32_t height,
                             int threshold) {
    if (!view.HasPicture() || !work.HasPicture()) return Failed("Imges empty", pix::kInvalidBitmap);
    if (auto r = work.ToTrueColor(); !r.ok()) return r;
    if (auto r = view.ToTrueColor(); !r.ok()) return r;
    if (auto r = work.Desaturate(); !r.ok()) return r;
    PassRows rows;
    if (auto r = work.TakeRows(&rows); !r.ok()) return r;
    StrokePass(rows.rows, width, height, threshold);
    return view.DrawBack(rows, width, height);
}

}  // namespace

PipelineResult DrawSketch(const PixBitmap& photo, BlendMode mode, PixBitmap* rightView) {
    return DrawSketch(photo, mode, DrawingLook{}, rightView);
}

PipelineResult DrawSketch(const PixBitmap& photo, BlendMode mode, const DrawingLook& look,
                          PixBitmap* rightView) {
    if (!(photo.Flags & kBitmapAllocated)) return Failed("Imges empty", pix::kInvalidBitmap);
    PixBitmap work{};
    P_InitBitmap(&work, sizeof work, 0, 0, 0);
    P_FreeBitmap(rightView);
    P_InitBitmap(rightView, sizeof *rightView, 0, 0, 0);

    BitmapSketchImage workImage(&work, &photo);
    BitmapSketchImage viewImage(rightView, &photo);
    PipelineResult result = workImage.Reload();
    if (result.ok()) result = viewImage.Reload();
    if (result.ok())
        result =
            look.style == DrawingStyle::kPencil
                ? RenderStrokes(workImage, viewImage, photo.Width, photo.Height, look.threshold)
                : RenderEdges(workImage, viewImage, photo.Width, photo.Height, look.threshold);
    if (result.ok())
        result =
            BlendPhoto(workImage, viewImage, photo.Width, photo.Height, mode, look.ToneFor(mode));
    // The work image holds the reloaded photo, grey unless colour pencil.
    if (result.ok() && look.style != DrawingStyle::kLines) {
        PassRows workRows, viewRows;
        result = workImage.TakeRows(&workRows);
        if (result.ok()) result = viewImage.TakeRows(&viewRows);
        if (result.ok()) ShadingPass(workRows.rows, viewRows.rows, photo.Width, photo.Height);
    }
    P_FreeBitmap(&work);
    return result;
}

}  // namespace sketch
