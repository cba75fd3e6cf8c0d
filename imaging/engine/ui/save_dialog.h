// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog behind P_DlgSave: Qt's own file dialog (name, folder, the usual
// places, the format list as its file types) with the format's options below
// it: bits per pixel, compression, quality factor, multi-page mode and stamp.
#pragma once

#include <QDialog>
#include <QFileDialog>
#include <QFont>
#include <cstdint>
#include <vector>

#include "imaging/engine/ui/save_dialog_records.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QSpinBox;
class QWidget;

// One format the dialog offers: its code, name, extensions and, for each depth
// it can be saved at, the compressions it has there.
struct SaveDialogFormat {
    int32_t code = 0;
    QString name;
    QStringList extensions;  // with the dot; the first is the usual one
    struct Compression {
        int32_t code = 0;  // kCompression*
        QString name;
    };
    struct Depth {
        int32_t bits = 0;
        std::vector<Compression> compressions;  // first the usual one
    };
    std::vector<Depth> depths;  // in the order offered
    bool quality = false;       // takes a quality factor
    bool stamp = false;         // carries a stamp
    bool pages = false;         // holds several pages
};

// The formats of the record's list, or every format the engine saves.
std::vector<SaveDialogFormat> SaveDialogFormats(const PixDlgSaveParams& params);

class SaveFileBrowser;

// A dialog of our own: Qt's file dialog embedded as a widget for the folder,
// the name and the file types, and the format's options below it.
class SaveDialog : public QDialog {
    Q_OBJECT

public:
    // Object names the tests find: "bitsPerPixel", "compression", "quality",
    // "pageMode", "stamp", "stampWidth", "stampHeight", "stampBits" and
    // "helpButtons", the box that holds the Help button.
    SaveDialog(QWidget* parent, const OPENFILENAMEA& ofn, const PixDlgSaveParams& params,
               std::vector<SaveDialogFormat> formats, const QFont& font);

    // The choices, once accepted.
    const SaveDialogFormat& Format() const { return formats_[size_t(formatIndex_)]; }
    int FormatIndex() const { return formatIndex_; }
    QString ChosenPath() const { return chosenPath_; }
    int32_t BitsPerPixel() const;
    int32_t Compression() const;
    int32_t QFactor() const;
    int32_t PageMode() const;
    bool WithStamp() const;
    int32_t StampWidth() const;
    int32_t StampHeight() const;
    int32_t StampBits() const;

    // The embedded file dialog: its file types are the formats, in the same
    // order, and its Save button (accept()) confirms this dialog.
    QFileDialog* FileDialog() const;
    // The name in the name field as typed, relative to the folder shown;
    // empty when the field is.
    QString TypedName() const;
    // Puts `name` into the name field, also while the field has the focus.
    void SetTypedName(const QString& name);

    void accept() override;

private:
    void SetUpFileBrowser(const OPENFILENAMEA& ofn);
    // The format to start with: the record's, else the initial name's, else
    // the filter index's, else the preferred one.
    int StartFormat(const OPENFILENAMEA& ofn, const PixDlgSaveParams& params,
                    const QString& initialName) const;
    void AddDepthAndCompressionRows();
    void AddQualityRow(const PixDlgSaveParams& params);
    void AddPagesRow(const PixDlgSaveParams& params);
    void AddStampRow(const PixDlgSaveParams& params);
    void AddHelpButton();
    void ConnectOptions();
    // Adds a labelled row to the options grid; returns its label.
    QLabel* AddRow(const QString& text, QWidget* field);

    void UseFormat(int index);
    void UpdateCompressions();
    // The typed name with the chosen format's extension in place of another
    // format's, or added when it has none.
    QString NameWithExtension(const QString& typed) const;

    std::vector<SaveDialogFormat> formats_;
    int formatIndex_ = 0;
    bool formatShown_ = false;
    uint32_t flags_ = 0;
    int32_t bitmapBits_ = 0;
    int32_t initialCompression_ = -1;
    size_t maxPath_ = kDlgSaveMaxPath;
    QString chosenPath_;
    PixDlgHelpCallback help_ = nullptr;
    void* userData_ = nullptr;

    SaveFileBrowser* files_ = nullptr;
    QGridLayout* options_ = nullptr;
    QComboBox* bits_ = nullptr;
    QLabel* compressionLabel_ = nullptr;
    QComboBox* compression_ = nullptr;
    QLabel* qualityLabel_ = nullptr;
    QSpinBox* quality_ = nullptr;
    QLabel* pagesLabel_ = nullptr;
    QComboBox* pages_ = nullptr;
    QLabel* stampLabel_ = nullptr;
    QWidget* stampRow_ = nullptr;
    QCheckBox* stamp_ = nullptr;
    QSpinBox* stampWidth_ = nullptr;
    QSpinBox* stampHeight_ = nullptr;
    QComboBox* stampBits_ = nullptr;
};
