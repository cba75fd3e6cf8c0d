// SPDX-License-Identifier: GPL-3.0-or-later
// DrawingPreview: draws the right view's drawing again from a copy of the
// photo on a worker thread, and hands the drawing of the newest request back
// on the user-interface thread; older requests are dropped unseen.
#pragma once

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/undo_history.h"
#include "imaging/base/pix_bitmap.h"
#include "sketch/blend_pass.h"
#include "sketch/drawing_look.h"

class DrawingPreview : public QObject {
    Q_OBJECT

public:
    // A bitmap that frees its pixels with the last owner.
    using Bitmap = std::shared_ptr<PixBitmap>;

    explicit DrawingPreview(QObject* parent = nullptr);
    ~DrawingPreview() override;
    DrawingPreview(const DrawingPreview&) = delete;
    DrawingPreview& operator=(const DrawingPreview&) = delete;

    // Called on the user-interface thread with the drawing of the newest
    // request, or with the message of a drawing that failed.
    // `step` is the drawing packed as the undo history keeps it, shown.
    std::function<void(const PixBitmap& drawing, UndoHistory::Packed step)> Drawn;
    std::function<void(const std::string& message)> Failed;

    // Copies `photo` (on the calling thread) and asks for its drawing; every
    // earlier request is superseded. False when the copy cannot be made.
    bool Request(const PixBitmap& photo, sketch::BlendMode mode, const sketch::DrawingLook& look);
    // Drops every request made so far: nothing of them is delivered.
    void Supersede();
    // Whether the newest request is still waiting to be delivered.
    bool Pending() const { return delivered_ != requested_; }

private:
    struct Job {
        uint64_t generation = 0;
        Bitmap photo;
        sketch::BlendMode mode = sketch::BlendMode::kPencil;
        sketch::DrawingLook look;
    };

    void Run();
    void Deliver(uint64_t generation, const Bitmap& drawing,
                 const std::shared_ptr<UndoHistory::Packed>& step, const std::string& message);

    // Written on the user-interface thread only; read by the worker to skip
    // a job that was superseded while it waited.
    std::atomic<uint64_t> requested_{0};
    uint64_t delivered_ = 0;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Job> pending_;  // the one job waiting; a newer one replaces it
    bool stop_ = false;
    std::thread worker_;
};
