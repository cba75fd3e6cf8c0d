// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing look that the window remembers between runs, in the user's
// settings file under the XDG config folder.
#pragma once

#include <QString>

#include "sketch/drawing_look.h"

namespace drawing_settings {

// The settings file: "Strakel/Strakel.conf" in the config folder, which is
// looked up on every call so that a changed XDG_CONFIG_HOME takes effect.
QString SettingsFile();

// The remembered look; each value that is missing or out of range is the
// default one.
sketch::DrawingLook LoadLook();
void SaveLook(const sketch::DrawingLook& look);

}  // namespace drawing_settings
