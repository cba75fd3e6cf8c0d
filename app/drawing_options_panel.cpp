// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/drawing_options_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int kMaxThreshold = 255;
constexpr int kMaxTone = 100;

// A slider and its spin box, kept at the same value.
void Pair(QSlider* slider, QSpinBox* box, int max) {
    slider->setRange(0, max);
    box->setRange(0, max);
    slider->setMinimumWidth(200);
    QObject::connect(slider, &QSlider::valueChanged, box, &QSpinBox::setValue);
    QObject::connect(box, &QSpinBox::valueChanged, slider, &QSlider::setValue);
}

}  // namespace

DrawingOptionsPanel::DrawingOptionsPanel(QCheckBox* colorPencil, QWidget* parent)
    : QDialog(parent), windowColorPencil_(colorPencil) {
    setObjectName("DrawingOptions");
    setWindowTitle("Drawing options");
    setModal(false);

    Style = new QComboBox(this);
    Style->setObjectName("Style");
    for (const sketch::StyleEntry& e : sketch::kDrawingStyles)
        Style->addItem(QString::fromUtf8(e.name.data(), qsizetype(e.name.size())));

    Threshold = new QSlider(Qt::Horizontal, this);
    Threshold->setObjectName("Threshold");
    ThresholdValue = new QSpinBox(this);
    ThresholdValue->setObjectName("ThresholdValue");
    Tone = new QSlider(Qt::Horizontal, this);
    Tone->setObjectName("Tone");
    ToneValue = new QSpinBox(this);
    ToneValue->setObjectName("ToneValue");
    ToneValue->setSuffix(" %");
    ToneNote = new QLabel("default", this);
    ToneNote->setObjectName("ToneNote");
    ColorPencil = new QCheckBox("color pencil", this);
    ColorPencil->setObjectName("ColorPencil");
    LargePhotosChoice = new QComboBox(this);
    LargePhotosChoice->setObjectName("LargePhotos");
    for (const LargePhotosEntry& e : kLargePhotosChoices)
        LargePhotosChoice->addItem(QString::fromUtf8(e.text.data(), qsizetype(e.text.size())));
    Restore = new QPushButton("Restore the original look", this);
    Restore->setObjectName("Restore");
    Close = new QPushButton("Close", this);
    Close->setObjectName("Close");
    Close->setAutoDefault(false);
    Restore->setAutoDefault(false);

    // One grid, so that both sliders and both value boxes line up.
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Style:", this), 0, 0);
    grid->addWidget(Style, 0, 1, 1, 3);
    grid->addWidget(new QLabel("Edge threshold:", this), 1, 0);
    grid->addWidget(Threshold, 1, 1);
    grid->addWidget(ThresholdValue, 1, 2);
    grid->addWidget(new QLabel("Tone:", this), 2, 0);
    grid->addWidget(Tone, 2, 1);
    grid->addWidget(ToneValue, 2, 2);
    grid->addWidget(ToneNote, 2, 3);
    grid->addWidget(ColorPencil, 3, 1, 1, 3);
    grid->addWidget(new QLabel("Large photos:", this), 4, 0);
    grid->addWidget(LargePhotosChoice, 4, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    Pair(Threshold, ThresholdValue, kMaxThreshold);
    Pair(Tone, ToneValue, kMaxTone);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Restore);
    buttons->addStretch(1);
    buttons->addWidget(Close);
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addLayout(buttons);

    ShowLook();

    connect(Style, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i < 0 || i >= int(sketch::kDrawingStyles.size())) return;
        look_.style = sketch::kDrawingStyles[size_t(i)].style;
        Changed();
    });
    connect(Threshold, &QSlider::valueChanged, this, [this](int v) {
        look_.threshold = v;
        Changed();
    });
    connect(Tone, &QSlider::valueChanged, this, [this](int v) {
        look_.tonePercent = v;
        ToneNote->setVisible(false);
        Changed();
    });
    // The window's box does the work; the panel's only mirrors it.
    connect(ColorPencil, &QCheckBox::toggled, windowColorPencil_, &QCheckBox::setChecked);
    connect(windowColorPencil_, &QCheckBox::toggled, this, [this] { ShowLook(); });
    connect(Restore, &QPushButton::clicked, this, [this] {
        if (look_ == sketch::DrawingLook{}) return;
        look_ = sketch::DrawingLook{};
        ShowLook();
        Changed();
    });
    connect(LargePhotosChoice, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i < 0 || i >= int(kLargePhotosChoices.size())) return;
        if (LargePhotosChanged) LargePhotosChanged(kLargePhotosChoices[size_t(i)].choice);
    });
    connect(Close, &QPushButton::clicked, this, &QDialog::close);
}

sketch::BlendMode DrawingOptionsPanel::Mode() const {
    return windowColorPencil_->isChecked() ? sketch::BlendMode::kColorPencil
                                           : sketch::BlendMode::kPencil;
}

void DrawingOptionsPanel::SetLook(const sketch::DrawingLook& look) {
    look_ = look;
    ShowLook();
}

void DrawingOptionsPanel::SetLargePhotos(LargePhotos choice) {
    const QSignalBlocker block(LargePhotosChoice);
    for (size_t i = 0; i < kLargePhotosChoices.size(); ++i)
        if (kLargePhotosChoices[i].choice == choice) LargePhotosChoice->setCurrentIndex(int(i));
}

void DrawingOptionsPanel::ShowLook() {
    // Signals off: showing a look is no change by the user.
    const QSignalBlocker b1(Style), b2(Threshold), b3(ThresholdValue), b4(Tone), b5(ToneValue),
        b6(ColorPencil);
    for (size_t i = 0; i < sketch::kDrawingStyles.size(); ++i)
        if (sketch::kDrawingStyles[i].style == look_.style) Style->setCurrentIndex(int(i));
    Threshold->setValue(look_.threshold);
    ThresholdValue->setValue(look_.threshold);
    // The tone in effect: the mode's own until the user sets one.
    const int tone = look_.ToneFor(Mode());
    Tone->setValue(tone);
    ToneValue->setValue(tone);
    ToneNote->setVisible(!look_.tonePercent);
    ColorPencil->setChecked(windowColorPencil_->isChecked());
}

void DrawingOptionsPanel::Changed() {
    if (LookChanged) LookChanged(look_);
}
