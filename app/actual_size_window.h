// SPDX-License-Identifier: GPL-3.0-or-later
// ActualSizeWindow: a resizable window of its own that shows one view's
// picture at 100 % or any zoom from 1/8 to 16 times, with panning, and follows
// the view whenever its picture changes.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

class QAction;
class TPixImage;

class ActualSizeWindow : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr double kMinZoom = 0.125;
    static constexpr double kMaxZoom = 16.0;

    explicit ActualSizeWindow(QWidget* parent = nullptr);

    // Shows `view`'s picture from now on; `name` ("Photo", "Drawing") goes
    // into the title.
    void Follow(TPixImage* view, const QString& name);
    TPixImage* Followed() const { return view_; }

    double Zoom() const { return zoom_; }
    // Sets the zoom (clamped to its range), keeping the picture point under
    // `anchor` (viewport pixels; the centre when not given) where it is.
    void SetZoom(double zoom, QPoint anchor = QPoint(-1, -1));
    // The next zoom step up or down from the current zoom.
    void ZoomIn();
    void ZoomOut();
    // Fits the whole picture into the window, and keeps it fitted as the
    // window is resized until the zoom is set otherwise.
    void FitToWindow();
    bool Fitted() const { return fitted_; }

    // The picture as last taken from the view (RGB32), and the zoom steps.
    const QImage& Picture();
    static double NextZoomStep(double zoom, int direction);

    QAction* ZoomIn1 = nullptr;
    QAction* ZoomOut1 = nullptr;
    QAction* ActualSize1 = nullptr;
    QAction* Fit1 = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void PictureChanged();
    // Takes a copy of the view's picture, if it changed since the last one.
    void Refresh();
    void UpdateScrollBars();
    void UpdateTitle();
    QSize ContentSize() const;
    // Where the picture's top left lies in the viewport.
    QPoint Origin() const;
    double FitZoom() const;

    QPointer<TPixImage> view_;
    QString name_;
    QImage picture_;
    bool stale_ = false;
    double zoom_ = 1.0;
    bool fitted_ = false;
    // The last scaled part, reused while neither zoom, part nor picture
    // changed (a zoomed-out picture is often all visible).
    QImage scaled_;
    QRect scaledSource_;
    double scaledZoom_ = 0;
    // Dragging: where the press was and the scroll positions then.
    bool dragging_ = false;
    QPoint dragStart_;
    QPoint dragScroll_;
};
