// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/drawing_preview.h"

#include <exception>
#include <utility>

#include "app/view_picture.h"
#include "sketch/sketch_pipeline.h"

namespace {

DrawingPreview::Bitmap NewBitmap() {
    auto* b = new PixBitmap{};
    P_InitBitmap(b, sizeof *b, 0, 0, 0);
    return DrawingPreview::Bitmap(b, [](PixBitmap* p) {
        P_FreeBitmap(p);
        delete p;
    });
}

}  // namespace

DrawingPreview::DrawingPreview(QObject* parent) : QObject(parent), worker_([this] { Run(); }) {}

DrawingPreview::~DrawingPreview() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
        pending_.reset();
    }
    wake_.notify_one();
    // Joined before the QObject goes, so no delivery is posted after it; any
    // posted one is discarded with the object.
    worker_.join();
}

bool DrawingPreview::Request(const PixBitmap& photo, sketch::BlendMode mode,
                             const sketch::DrawingLook& look) {
    Bitmap copy = NewBitmap();
    if (P_CopyBitmap(copy.get(), &photo, sizeof *copy) != 1) return false;
    const uint64_t generation = requested_.load() + 1;
    requested_.store(generation);
    {
        const std::lock_guard lock(mutex_);
        pending_ = Job{generation, std::move(copy), mode, look};
    }
    wake_.notify_one();
    return true;
}

void DrawingPreview::Supersede() {
    const uint64_t generation = requested_.load() + 1;
    requested_.store(generation);
    delivered_ = generation;
    const std::lock_guard lock(mutex_);
    pending_.reset();
}

void DrawingPreview::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || pending_; });
        if (stop_) return;
        Job job = std::move(*pending_);
        pending_.reset();
        lock.unlock();
        Bitmap drawing;
        std::shared_ptr<UndoHistory::Packed> step;
        std::string message;
        if (job.generation == requested_.load()) {
            try {
                drawing = NewBitmap();
                const auto result =
                    sketch::DrawSketch(*job.photo, job.mode, job.look, drawing.get());
                job.photo.reset();
                // Packed here: the compression is the costly part of an undo step.
                if (result.ok())
                    step = std::make_shared<UndoHistory::Packed>(
                        UndoHistory::Pack(PictureOfBitmap(drawing.get(), true)));
                else
                    message = result.message;
            } catch (const std::exception& e) {
                message = e.what();
            }
            QMetaObject::invokeMethod(
                this,
                [this, g = job.generation, drawing, step, message] {
                    Deliver(g, drawing, step, message);
                },
                Qt::QueuedConnection);
        }
        lock.lock();
    }
}

void DrawingPreview::Deliver(uint64_t generation, const Bitmap& drawing,
                             const std::shared_ptr<UndoHistory::Packed>& step,
                             const std::string& message) {
    if (generation != requested_.load()) return;
    delivered_ = generation;
    if (!message.empty()) {
        if (Failed) Failed(message);
    } else if (Drawn) {
        Drawn(*drawing, std::move(*step));
    }
}
