/*
 * Turns a window's file settings into one chosen path, taken from a script's answer or from a
 * modal Qt dialog. Opening and saving share one routine, which first describes the box and asks
 * whether a script takes it; a QFileDialog is built only when none does. Both ways end alike: a
 * cleaned full path in fileName and true, or an emptied fileName and false.
 */
#include "CommonDialog.h"

#include "Controls.h"
#include "Script.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace ui {

namespace {

// "Fichiers textes|*.TXT|Tous|*.*" -> {"Fichiers textes (*.TXT)", "Tous (*.*)"}
QStringList nameFilters(const QString& filter) {
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Parts are taken in pairs, so a last description without a pattern is dropped and an empty
    // filter gives an empty list. "Data|*.TXT;*.CSV" becomes "Data (*.TXT *.CSV)", as Qt separates
    // globs by spaces.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        out.append(QStringLiteral("%1 (%2)").arg(parts.at(i), patterns));
    }
    return out;
}

}  // namespace

CommonDialog::CommonDialog(const QString& name, QWidget* parent) : QWidget(parent) {
    setControlName(this, name);
    hide();
}

bool CommonDialog::showOpen() { return show(false); }
bool CommonDialog::showSave() { return show(true); }

QString CommonDialog::folder() const {
    // An absolute initDir is kept; a relative one is resolved against the current directory at
    // each call.
    return QDir::cleanPath(QDir::current().absoluteFilePath(initDir.isEmpty() ? QStringLiteral(".") : initDir));
}

// A name typed in the dialog: taken in its folder when it has none, and given
// the default extension when it has no extension of its own.
QString CommonDialog::completed(const QString& typed) const {
    QString path = QDir::cleanPath(QDir(folder()).absoluteFilePath(typed));
    // Whatever follows the last dot counts as an extension: with "TXT", "list" becomes "list.TXT"
    // but "list.v2" stays as it is.
    if (!defaultExt.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + defaultExt;
    return path;
}

bool CommonDialog::show(bool save) {
    const ShownBox shown = save ? ShownBox::saveFile(filter, dialogTitle, folder())
                                : ShownBox::openFile(filter, dialogTitle, folder());
    if (Script* script = Script::forBox(shown)) {
        const std::optional<QString> answer = script->answerFile(shown);
        if (!answer || answer->isEmpty()) {
            fileName.clear();
            return false;
        }
        const QString path = completed(*answer);
        const QFileInfo chosen(path);
        // A user could not have chosen it: the dialog would have refused it.
        if (((flags & cdlOFNPathMustExist) || (flags & cdlOFNFileMustExist)) && !QFileInfo(chosen.absolutePath()).isDir())
            throw script->failure(QStringLiteral("the folder of %1 does not exist: the dialog refuses it").arg(path));
        // Tested on the completed path, default extension included. A failure thrown here or above
        // leaves fileName as it was.
        if (!save && (flags & cdlOFNFileMustExist) && !chosen.isFile())
            throw script->failure(QStringLiteral("%1 does not exist: the open dialog refuses it").arg(path));
        fileName = path;
        return true;
    }

    QFileDialog dialog(window(), dialogTitle.isEmpty() ? (save ? QStringLiteral("Enregistrer sous") : QStringLiteral("Ouvrir"))
                                                       : dialogTitle,
                       folder());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QStringList filters = nameFilters(filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // filterIndex counts from 1 and the list from 0; an index outside the list, such as 0,
        // falls back to the first filter.
        dialog.selectNameFilter(filters.value(filterIndex - 1, filters.first()));
    }
    dialog.setDefaultSuffix(defaultExt);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(!save && (flags & cdlOFNFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(flags & cdlOFNOverwritePrompt));
    // A name left from an earlier choice is proposed again unless the caller has cleared it.
    if (!fileName.isEmpty()) dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        fileName.clear();
        return false;
    }
    fileName = QDir::cleanPath(dialog.selectedFiles().constFirst());
    return true;
}

}  // namespace ui
