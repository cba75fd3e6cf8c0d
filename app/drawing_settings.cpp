// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/drawing_settings.h"

#include <QSettings>
#include <QStandardPaths>
#include <string>

namespace drawing_settings {

namespace {

constexpr char kStyleKey[] = "drawing/style";
constexpr char kThresholdKey[] = "drawing/threshold";
constexpr char kToneKey[] = "drawing/tone";
constexpr char kLargePhotosKey[] = "photos/large";

constexpr int kMaxThreshold = 255;
constexpr int kMaxTone = 100;
constexpr int kSavePauseMs = 500;

// An integer in 0 to `max`, or -1 for anything else.
int ValueIn(const QSettings& s, const char* key, int max) {
    bool ok = false;
    const int v = s.value(key).toInt(&ok);
    return ok && v >= 0 && v <= max ? v : -1;
}

}  // namespace

QString SettingsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           "/Strakel/Strakel.conf";
}

sketch::DrawingLook LoadLook() {
    const QSettings s(SettingsFile(), QSettings::IniFormat);
    sketch::DrawingLook look;
    const std::string style = s.value(kStyleKey).toString().toStdString();
    if (const auto named = sketch::StyleNamed(style)) look.style = *named;
    if (const int t = ValueIn(s, kThresholdKey, kMaxThreshold); t >= 0) look.threshold = t;
    if (const int t = ValueIn(s, kToneKey, kMaxTone); t >= 0) look.tonePercent = t;
    return look;
}

void SaveLook(const sketch::DrawingLook& look) {
    QSettings s(SettingsFile(), QSettings::IniFormat);
    s.setValue(kStyleKey, QString::fromUtf8(sketch::StyleName(look.style).data(),
                                            qsizetype(sketch::StyleName(look.style).size())));
    s.setValue(kThresholdKey, look.threshold);
    // No tone stored: each mode's own default.
    if (look.tonePercent)
        s.setValue(kToneKey, *look.tonePercent);
    else
        s.remove(kToneKey);
}

LargePhotos LoadLargePhotos() {
    const QSettings s(SettingsFile(), QSettings::IniFormat);
    const std::string key = s.value(kLargePhotosKey).toString().toStdString();
    for (const LargePhotosEntry& e : kLargePhotosChoices)
        if (e.key == key) return e.choice;
    return LargePhotos::kRefuse;
}

void SaveLargePhotos(LargePhotos choice) {
    QSettings s(SettingsFile(), QSettings::IniFormat);
    for (const LargePhotosEntry& e : kLargePhotosChoices)
        if (e.choice == choice)
            s.setValue(kLargePhotosKey, QString::fromUtf8(e.key.data(), qsizetype(e.key.size())));
}

LookSaver::LookSaver(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setInterval(kSavePauseMs);
    connect(&timer_, &QTimer::timeout, this, &LookSaver::Flush);
}

LookSaver::~LookSaver() {
    Flush();
}

void LookSaver::Save(const sketch::DrawingLook& look) {
    pending_ = look;
    timer_.start();
}

void LookSaver::Flush() {
    timer_.stop();
    if (!pending_) return;
    SaveLook(*pending_);
    pending_.reset();
}

}  // namespace drawing_settings
