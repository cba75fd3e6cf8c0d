// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing look and the large-photo choice that the window remembers
// between runs, in the user's settings file under the XDG config folder.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

#include "app/large_photos.h"
#include "sketch/drawing_look.h"

namespace drawing_settings {

// The settings file: "Strakel/Strakel.conf" in the config folder, which is
// looked up on every call so that a changed XDG_CONFIG_HOME takes effect.
QString SettingsFile();

// The remembered look; each value that is missing or out of range is the
// default one.
sketch::DrawingLook LoadLook();
void SaveLook(const sketch::DrawingLook& look);

// The remembered large-photo choice; Refuse when missing or unknown.
LargePhotos LoadLargePhotos();
void SaveLargePhotos(LargePhotos choice);

// Saves the last look it is given once the changes pause, and at the latest
// when it is destroyed: a dragged slider writes the file once, not at every
// step.
class LookSaver : public QObject {
public:
    explicit LookSaver(QObject* parent);
    ~LookSaver() override;
    LookSaver(const LookSaver&) = delete;
    LookSaver& operator=(const LookSaver&) = delete;

    void Save(const sketch::DrawingLook& look);
    void Flush();

private:
    QTimer timer_;
    std::optional<sketch::DrawingLook> pending_;
};

}  // namespace drawing_settings
