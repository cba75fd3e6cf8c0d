// SPDX-License-Identifier: GPL-3.0-or-later
// The Edit menu: Undo and Redo of the right view, greyed while the history has
// no step to take back or forward.
#include <QMenuBar>

#include "app/handler_guard.h"
#include "app/main_window.h"

void TForm1::CreateEditMenu() {
    Edit1 = menuBar()->addMenu("Edit");
    Edit1->setObjectName("Edit1");
    Undo1 = Edit1->addAction("Undo");
    Undo1->setObjectName("Undo1");
    Undo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    Redo1 = Edit1->addAction("Redo");
    Redo1->setObjectName("Redo1");
    Redo1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    UpdateEditMenu();
}

void TForm1::UpdateEditMenu() {
    if (!Undo1 || !Redo1) return;
    Undo1->setEnabled(undoHistory_.UndoSteps() > 0);
    Redo1->setEnabled(undoHistory_.RedoSteps() > 0);
}
