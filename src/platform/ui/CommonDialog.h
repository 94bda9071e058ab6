#pragma once
// The file dialogs of a window: one invisible control per window whose
// settings (filter, default extension, initial folder, flags, title) are set
// before each use, then showOpen() or showSave() asks the user for a file.
//
// Under a test script (Script.h) no dialog opens: the next file answer of the
// script is taken as what the user chose, after the checks the dialog itself
// makes (default extension added, file or folder that must exist); the dialog
// is written down in the script's transcript as ShowOpen / ShowSave with its
// filter, title and folder.

#include <QString>
#include <QWidget>

namespace ui {

// Flags of the file dialogs, with the values the windows set them by.
enum FileDialogFlag : int {
    cdlOFNReadOnly = 0x1,
    cdlOFNOverwritePrompt = 0x2,      // save: confirm before replacing a file
    cdlOFNHideReadOnly = 0x4,
    cdlOFNNoChangeDir = 0x8,
    cdlOFNExtensionDifferent = 0x400,
    cdlOFNPathMustExist = 0x800,      // the chosen file's folder must exist
    cdlOFNFileMustExist = 0x1000,     // open: the chosen file must exist
};

class CommonDialog : public QWidget {
    Q_OBJECT

public:
    // name: the control's name (see Controls.h). It is never shown itself.
    explicit CommonDialog(const QString& name, QWidget* parent = nullptr);

    // "Description|pattern|Description|pattern", a pattern being one or more
    // globs separated by ";": "Fichiers textes|*.TXT".
    QString filter;
    int filterIndex = 1;  // the entry of the filter chosen first, from 1
    QString defaultExt;   // added to a name typed without extension ("TXT")
    QString initDir;      // folder the dialog opens in; empty: the current folder
    QString dialogTitle;  // empty: "Ouvrir" or "Enregistrer sous"
    int flags = 0;        // FileDialogFlag values added up

    // The file chosen (full path), or "" after Cancel. Setting it before
    // showing the dialog proposes that name.
    QString fileName;

    // Show the dialog, modal; true when a file was chosen (then in fileName),
    // false after Cancel (fileName is then empty).
    bool showOpen();
    bool showSave();

private:
    bool show(bool save);
    QString folder() const;
    QString completed(const QString& typed) const;
};

}  // namespace ui
