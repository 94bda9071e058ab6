// The demand-list file buttons of the requirement windows: the list of the
// demand grid saved to a text file and read back, in either window.

#include "mrp/RequirementsWindow.h"

#include "mrp/DemandFile.h"
#include "shell/Translation.h"

#include "platform/db/Error.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"

#include <QDir>

namespace mrp {

// Index 0 reads a list and any other index saves one. The dialog settings made here serve both;
// the two procedures just clear the file name and show the dialog.
void RequirementsWindow::Cmd_Fichier_Click(int index) {
    GestFichier->flags = ui::cdlOFNHideReadOnly | ui::cdlOFNFileMustExist | ui::cdlOFNExtensionDifferent;
    GestFichier->defaultExt = QStringLiteral("TXT");
    GestFichier->filter = QStringLiteral("Fichiers textes|*.TXT");
    GestFichier->initDir = QDir::currentPath();
    if (index == 0)
        Lecture_Fichier();
    else
        Enregistrer_Fichier();
    DBG_LIST->setFocus();
}

// Rows without a code are passed over, so gaps do not survive a save: codes in rows 1 and 3 become
// two lines and read back into rows 1 and 2.
void RequirementsWindow::Enregistrer_Fichier() {
    GestFichier->fileName.clear();
    if (!GestFichier->showSave()) return;
    std::vector<DemandLine> rows;
    for (int r = 1; r <= DBG_LIST->maxRows(); ++r) {
        const QString code = DBG_LIST->text(1, r);
        if (!code.isEmpty()) rows.push_back({code, DBG_LIST->value(2, r).toDouble()});
    }
    try {
        writeDemandFile(GestFichier->fileName, rows);
    } catch (const db::Error& e) {
        ui::MsgBox((layout_.gross ? QStringLiteral("Proc Enregistrer_Fichier : ") : QStringLiteral("Proc. Enregistrer_Fichier : ")) +
                       e.description(),
                   ui::vbOKOnly);
    }
    DBG_LIST->setActiveCell(1, 1);
}

// Cancelling the dialog leaves the grid alone. Once a file is chosen the grid is emptied before
// the first line is read, so after an error it holds the lines accepted up to that point and not
// the earlier list.
void RequirementsWindow::Lecture_Fichier() {
    GestFichier->fileName.clear();
    if (!GestFichier->showOpen()) return;
    DBG_LIST->clearRange(1, 1, DBG_LIST->maxCols(), DBG_LIST->maxRows());
    // The next free grid row. It advances for accepted lines only: if the second of three lines is
    // refused, the first and third fill rows 1 and 2.
    int r = 1;
    try {
        db::Recordset* parents = DBD_CHXARTI->recordset();
        // Thrown into the handler below, so a missing recordset is reported in the same way as an
        // unreadable file.
        if (!parents) throw db::Error::make(db::err::ObjectNotSet);
        readDemandFile(GestFichier->fileName, [&](const DemandLine& row, int) {
            // A code is accepted only if it is the parent in some bill link. A refused code gets
            // its message and the return ends just this line; the reading goes on with the next.
            parents->findFirst(QStringLiteral("TLIEN_PERE = ?"), {row.code});
            if (parents->noMatch()) {
                ui::MsgBox(shell::TRAD(QStringLiteral("Article ")) + row.code +
                               shell::TRAD(QStringLiteral(" non décomposé ou inconnu.")),
                           ui::vbOKOnly);
                return;
            }
            // The grid grows when the file has more accepted lines than it has rows, and is not
            // shortened for a smaller file.
            if (r > DBG_LIST->maxRows()) DBG_LIST->setMaxRows(r);
            DBG_LIST->setText(1, r, row.code);
            DBG_LIST->setValue(2, r, row.quantity);
            ++r;
        });
    } catch (const db::Error& e) {
        ui::MsgBox(layout_.gross ? QStringLiteral("Proc. Lecture_Fichier Err.%1 : %2").arg(e.number()).arg(e.description())
                                 : QStringLiteral("Proc. Lecture_Fichier : ") + e.description(),
                   ui::vbOKOnly);
    }
    DBG_LIST->setActiveCell(1, 1);
}

}  // namespace mrp
