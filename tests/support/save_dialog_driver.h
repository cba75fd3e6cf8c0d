// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the engine's save dialog in tests as a user would: picks a format
// from the file types, types a name, presses Save or Cancel, and answers the
// question boxes it asks, so that no dialog is left waiting.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "imaging/engine/ui/dialog_library.h"
#include "imaging/engine/ui/save_dialog.h"

namespace save_driver {

inline SaveDialog* AsSaveDialog(QDialog* dialog) {
    return qobject_cast<SaveDialog*>(dialog);
}

// The file types the dialog offers, in their order.
inline QStringList FileTypes(QDialog* dialog) {
    SaveDialog* save = AsSaveDialog(dialog);
    return save ? save->FileDialog()->nameFilters() : QStringList();
}

// Chooses the file type whose text starts with `formatName` ("PNG", "TIFF"),
// as a click in the list does: the file dialog shows it and says it was chosen.
inline bool ChooseFormat(QDialog* dialog, const QString& formatName) {
    SaveDialog* save = AsSaveDialog(dialog);
    if (!save) return false;
    QFileDialog* files = save->FileDialog();
    for (const QString& filter : files->nameFilters()) {
        if (filter.startsWith(formatName + " (")) {
            files->selectNameFilter(filter);
            emit files->filterSelected(filter);
            return true;
        }
    }
    return false;
}

// The text of the name field.
inline QString TypedName(QDialog* dialog) {
    SaveDialog* save = AsSaveDialog(dialog);
    return save ? save->TypedName() : QString();
}

inline void TypeName(QDialog* dialog, const QString& name) {
    if (SaveDialog* save = AsSaveDialog(dialog)) save->SetTypedName(name);
}

// Presses Save: the file dialog's Save button hands its accept() to ours.
inline void PressSave(QDialog* dialog) {
    dialog->accept();
}

// Answers the next question box with `button` once it is shown, handing its
// text to `text` first.
inline void AnswerNextBox(QMessageBox::StandardButton button, QString* text = nullptr,
                          int* count = nullptr) {
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (count) ++*count;
        if (text) *text = box->text();
        if (QAbstractButton* b = box->button(button)) {
            b->click();
        } else {
            box->reject();
        }
    });
}

// Every save dialog opened from now on is handed to `drive`, which must end it
// (PressSave, reject); if it does not, it is cancelled.
inline void Drive(std::function<void(QDialog*)> drive) {
    P_DlgSetShownHook([drive](QDialog* dialog) {
        drive(dialog);
        if (dialog->isVisible()) dialog->reject();
    });
}

inline void Stop() {
    P_DlgSetShownHook(nullptr);
}

}  // namespace save_driver
