// The list tool bar: select, search, sort, print and export the article list.
// Print and export read the whole list into the grid first and leave it on its
// first article; a selection or a sort is pushed on the query stack; the
// exported workbook may be opened at once.

#include "article/FARTI0.h"

#include "services/ListHelpers.h"
#include "services/ListOperations.h"
#include "shell/Failures.h"

#include "platform/os/OpenWith.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QDir>
#include <QLabel>

namespace article {

namespace {

// Each step of the tool bar runs on its own: a failure is told and the next step runs.
template <class F>
void toolStep(F&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Outil liste: ") + shell::errorDescription(e), ui::vbOKOnly);
    }
}

}  // namespace

void FARTI0::Cmd_ToolBar_Click(int index) {
    const bool printOrExport = index == services::OpPrint || index == services::OpExport;
    bool redraw = true;
    bool done = false;
    toolStep([&] { redraw = DBG_Liste->redraw(); });
    toolStep([&] { CTL_Infos->clear(); });
    if (printOrExport) {
        bool empty = false;
        toolStep([&] {
            const long long count = DBD_TARTI->recordset() ? DBD_TARTI->recordset()->recordCount() : 0;
            CTL_Infos->setText(QString::number(count) + QStringLiteral(" Fiches"));
            QApplication::processEvents();
        });
        toolStep([&] {
            CTL_Infos->setText(index == services::OpPrint ? QStringLiteral("Impression de la liste ...")
                                                          : QStringLiteral("Export de la liste vers Excel ..."));
            QApplication::processEvents();
        });
        toolStep([&] {
            db::Recordset* rs = DBD_TARTI->recordset();
            empty = !rs || rs->recordCount() == 0;
        });
        if (empty) {
            Focus_Controle(DBG_Liste);
            return;
        }
        toolStep([&] {
            if (!redraw) return;
            DBG_Liste->setRedraw(false);
            DBD_TARTI->refresh();
            DBG_Liste->setMaxRows(static_cast<int>(DBD_TARTI->countRecords()));
            DBD_TARTI->moveLast();
            DBD_TARTI->moveFirst();
        });
    }
    toolStep([&] {
        QApplication::processEvents();
        CTL_Infos->setText(QStringLiteral("Traitement en cours ..."));
        CTL_Infos->repaint();  // shown while the work runs, whether or not it opens a dialog
        done = services::Operation_liste(static_cast<qint16>(index), *DBG_Liste, DBD_TARTI);
    });
    if (index == services::OpSelect || index == services::OpSort) toolStep([&] { Empiler_SQL(*DBD_TARTI); });
    if (printOrExport) toolStep([&] { DBG_Liste->setRedraw(redraw); });
    toolStep([&] {
        CTL_Infos->clear();
        QApplication::processEvents();
    });
    if (printOrExport)
        toolStep([&] {
            DBD_TARTI->moveFirst();
            Focus_Controle(DBG_Liste);
        });
    QApplication::processEvents();
    if (index == services::OpExport && done &&
        ui::MsgBox(QStringLiteral("Désirez-vous ouvrir ce fichier ???"), ui::vbYesNo) == ui::vbYes) {
        // The workbook the export wrote, under the same cleaned name and ending.
        const QString path =
            QDir::current().filePath(services::cleanFileName(DBG_Liste->toolTip()) + QStringLiteral(".XLS"));
        if (!os::openWithAssociatedProgram(path))
            ui::MsgBox(QStringLiteral("Fichier Excel : ") + QStringLiteral("aucun programme n'a pu ouvrir ") +
                           QDir::toNativeSeparators(path),
                       ui::vbOKOnly);
    }
}

}  // namespace article
