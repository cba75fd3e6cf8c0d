// SPDX-License-Identifier: GPL-3.0-or-later
// DrawingOptionsPanel: the non-modal "Drawing options" dialog beside the main
// window: the style, the edge threshold, the tone, the window's color pencil
// box mirrored, and the way back to the original look.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <functional>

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

    QComboBox* Style = nullptr;
    QSlider* Threshold = nullptr;
    QSpinBox* ThresholdValue = nullptr;
    QSlider* Tone = nullptr;
    QSpinBox* ToneValue = nullptr;
    QLabel* ToneNote = nullptr;  // "default" while the mode's own tone is used
    QCheckBox* ColorPencil = nullptr;
    QPushButton* Restore = nullptr;
    QPushButton* Close = nullptr;

private:
    void ShowLook();
    void Changed();
    sketch::BlendMode Mode() const;

    QCheckBox* windowColorPencil_;
    sketch::DrawingLook look_;
};
