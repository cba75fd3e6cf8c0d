// SPDX-License-Identifier: GPL-3.0-or-later
// DrawingOptionsPanel: the non-modal "Drawing options" dialog beside the main
// window: the style, the edge threshold, the tone, the window's color pencil
// box mirrored, the way back to the original look, and what Load does with
// large photos.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <functional>

#include "app/large_photos.h"
#include "sketch/drawing_look.h"

class DrawingOptionsPanel : public QDialog {
    Q_OBJECT

public:
    // `colorPencil` is the window's own box: the panel's box follows it both
    // ways, and the tone shown follows the mode it selects.
    DrawingOptionsPanel(QCheckBox* colorPencil, QWidget* parent);

    // Shows `look` in the controls; calls no LookChanged.
    void SetLook(const sketch::DrawingLook& look);
    const sketch::DrawingLook& Look() const { return look_; }

    // Called with the new look after each change the user makes.
    std::function<void(const sketch::DrawingLook&)> LookChanged;

    // Shows `choice`; calls no LargePhotosChanged.
    void SetLargePhotos(LargePhotos choice);
    // Called with the user's new choice.
    std::function<void(LargePhotos)> LargePhotosChanged;

    QComboBox* Style = nullptr;
    QSlider* Threshold = nullptr;
    QSpinBox* ThresholdValue = nullptr;
    QSlider* Tone = nullptr;
    QSpinBox* ToneValue = nullptr;
    QLabel* ToneNote = nullptr;  // "default" while the mode's own tone is used
    QCheckBox* ColorPencil = nullptr;
    QComboBox* LargePhotosChoice = nullptr;
    QPushButton* Restore = nullptr;
    QPushButton* Close = nullptr;

private:
    void ShowLook();
    void Changed();
    sketch::BlendMode Mode() const;

    QCheckBox* windowColorPencil_;
    sketch::DrawingLook look_;
};
