// SPDX-License-Identifier: GPL-3.0-or-later
// Sketch > Draw sketch and Sketch > Equalize: the drawing sequence on the image
// controls; what stops it is told to the user.
#include "app/control_sketch_image.h"
#include "app/main_window.h"
#include "app/wait_cursor.h"
#include "platform/qt/message_box.h"
#include "sketch/draw_sequence.h"

// The busy pointer is up while the pixels are worked on; a box that tells
// what stopped the command shows the normal one.
void TForm1::Drawsketch1Click() {
    sketch::PipelineResult result;
    {
        const WaitCursor wait;
        ControlSketchImage work(Pixbackgnd), view(PixImage2);
        result = sketch::RenderLines(work, view, PixImage1->BitmapWidth(),
                                     PixImage1->BitmapHeight(), look_.style, look_.threshold);
    }
    if (!result.ok()) {
        ShowUserMessage(result.message);
        return;
    }
    Equalize1->trigger();
}

void TForm1::Equalize1Click() {
    sketch::PipelineResult result;
    {
        const WaitCursor wait;
        ControlSketchImage work(Pixbackgnd, &photoFileName_, photoReduced_), view(PixImage2);
        const sketch::BlendMode mode = color_pencil->isChecked() ? sketch::BlendMode::kColorPencil
                                                                 : sketch::BlendMode::kPencil;
        const int32_t w = PixImage1->BitmapWidth(), h = PixImage1->BitmapHeight();
        result = sketch::BlendPhoto(work, view, w, h, mode, look_.ToneFor(mode));
        if (result.ok()) result = sketch::StylePass(work, view, w, h, look_.style);
    }
    if (!result.ok()) ShowUserMessage(result.message);
}
