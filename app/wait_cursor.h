// SPDX-License-Identifier: GPL-3.0-or-later
// WaitCursor: the busy pointer for as long as the guard lives, put back on
// every way out, also when an error passes.
#pragma once

#include <QApplication>

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
