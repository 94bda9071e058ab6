// The card's life cycle: a new article, the duplicate of the current one under
// "###" (completed and coded by the save), the cancel of an edit, a new
// article or a duplicate, and the deletion of an article with its lots.

#include "article/FARTI0.h"

#include "bom/BillLinks.h"
#include "services/FCOMPART.h"
#include "services/InputHelpers.h"
#include "services/Numbers.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "shell/Translation.h"

#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TabStrip.h"

#include <QApplication>
#include <QDate>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace article {

namespace {

const QString kDuplicate = QStringLiteral("###");
const QString kCode = QStringLiteral("TARTI_CODART");

// Runs one step of a handler; a failure is told as "<procedure> (ERR. n): ..."
// and the handler goes on. False when the step failed.
template <class F>
bool guarded(const QString& procedure, F&& step, void (*tell)(const QString&)) {
    try {
        step();
        return true;
    } catch (const std::exception&) {
        tell(procedure);
        return false;
    }
}

}  // namespace

// The refusals shared by creation, duplication and deletion; true: refused.
bool FARTI0::recordChangeRefused() {
    if (readOnly() || Lecture_Seule) {
        ui::Beep();
        return true;
    }
    if (Mvt_En_Cours) {
        ui::Beep();
        Focus_Controle(CTX2_TMVTS_DATE);
        return true;
    }
    return false;
}

QString FARTI0::storedCode() const {
    db::Recordset* rs = DBD_TARTI->recordset();
    return rs && rs->hasCurrent() && DBD_TARTI->editMode() != db::EditMode::Adding ? rs->value(kCode).str()
                                                                                    : QString();
}

// What creation and duplication check first; false: they stop here.
bool FARTI0::mayStartArticle() {
    services::Code_Compose.clear();
    Focus_Controle(CTX_TARTI_CODART);
    Mode_Saisie_Code = 0;
    if (DBD_TARTI->editMode() == db::EditMode::Adding) return false;
    DBG_Liste->setChangeMade(false);
    if (services::Saisie_Modifiee(*this)) {
        ui::Beep();
        Focus_Controle(CTX_TARTI_CODART);
        ui::MsgBox(shell::TRAD(QStringLiteral("Enregistrez ou Annulez d'abord vos modifications.")), ui::vbOKOnly);
        return false;
    }
    return true;
}

void FARTI0::showCardPage() {
    if (SST_Onglet->tab() == 0) {
        SST_Onglet->setTab(1);
        Focus_Onglet(1);
    }
}

// A new article: the empty record is added with its defaults and the card shown.
void FARTI0::Cmd_ADD_Click() {
    if (recordChangeRefused()) return;
    try {
        if (!mayStartArticle()) return;
        setCaption(Titre_Fenetre + QStringLiteral("  (Création)"));
        DBD_TARTI->addNew();
        Init_Detail_Fiche();
        Nouvel_Article = true;
        CTX_TARTI_STKNEG->setChecked(shell::ParamG.Par_STNEG);
        CTX_TARTI_TYPE->setText(shell::ParamG.Par_TYPDEF);
        CTX_TARTI_SOUS_TYPE->setText(QStringLiteral("   "));
        CTX_TARTI_NRU->setText(QStringLiteral("100"));
        CTX3_QTEPHYS->setReadOnly(false);
        CTX3_PMP->setReadOnly(false);
        showCardPage();
    } catch (const std::exception&) {
        showError(QStringLiteral("CMD_ADD"));
    }
}

// The current article copied at once under "###" (quantities and cost 0,
// created today); the user then types the copy's own code and saves. The
// links of a made article wait in TMP_LIEN under "###" for the save.
void FARTI0::Cmd_Dupli_Click() {
    if (recordChangeRefused()) return;
    if (!mayStartArticle()) return;
    const QString source = CTX_TARTI_CODART->text();
    const QString sourceType = CTX_TARTI_TYPE->text();
    db::Database& stock = shell::DB_Stock;
    const QString duplicateRow = QStringLiteral("SELECT COUNT(*) FROM TARTI WHERE TARTI_CODART = ?");
    bool taken = false;
    try {
        // Another workstation's duplicate, or one left over, is not taken over.
        taken = stock.scalar(duplicateRow, {kDuplicate}).toInt64() > 0;
        if (!taken) {
            if (shell::DB_Local.hasTable(QStringLiteral("TMP_DUPLI")))
                shell::DB_Local.execute(QStringLiteral("DROP TABLE TMP_DUPLI"));
            shell::DB_Local.execute(QStringLiteral("DELETE FROM TMP_LIEN"));

            QStringList columns, selected;
            for (const db::FieldDef& f : stock.tableDef(QStringLiteral("TARTI")).fields) {
                columns << f.name;
                const QString name = f.name.toUpper();
                if (name == QLatin1String("TARTI_CODART"))
                    selected << QStringLiteral("?1");
                else if (name == QLatin1String("TARTI_QTERES") || name == QLatin1String("TARTI_QTEDISP") ||
                         name == QLatin1String("TARTI_PMP"))
                    selected << QStringLiteral("0");
                else if (name == QLatin1String("TARTI_DATCREA"))
                    selected << QStringLiteral("?2");
                else
                    selected << f.name;
            }
            // The test and the copy are one statement: a "###" row another
            // workstation writes in between makes it write nothing.
            const long long written = stock.execute(
                QStringLiteral("INSERT INTO TARTI (%1) SELECT %2 FROM TARTI WHERE TARTI_CODART = ?3 "
                               "AND NOT EXISTS (SELECT 1 FROM TARTI AS HELD WHERE HELD.TARTI_CODART = ?1)")
                    .arg(columns.join(QLatin1Char(',')), selected.join(QLatin1Char(','))),
                {kDuplicate, QDate::currentDate(), source}, db::Exec::FailOnError);
            taken = written == 0 && stock.scalar(duplicateRow, {kDuplicate}).toInt64() > 0;
        }
    } catch (const std::exception&) {
        showError(QStringLiteral("Cmd_Dupli"));
        return;
    }
    if (taken) {
        ui::Beep();
        ui::MsgBox(shell::TRAD(QStringLiteral("Un article en cours de duplication (code ###) existe déjà : "
                                              "enregistrez-le ou supprimez-le d'abord.")),
                   ui::vbOKOnly);
        return;
    }
    Article_Duplique = true;

    DBD_TARTI->refresh();
    if (!DBD_TARTI->findFirst(QStringLiteral("TARTI_CODART = ?"), {kDuplicate})) {
        ui::MsgBox(shell::TRAD(QStringLiteral("Problème durant le repositionnement sur l'article dupliqué!")),
                   ui::vbOKOnly);
        Article_Duplique = false;
        return;
    }
    if (sourceType == QLatin1String("F") &&
        ui::MsgBox(QStringLiteral("Dupliquer la nomenclature de l'article ?"), ui::vbYesNo + ui::vbQuestion,
                   QStringLiteral("Duplication d'article")) == ui::vbYes) {
        try {
            copyLinksToDuplicate(source);
        } catch (const std::exception&) {
            // The copy without its links would be saved as if complete: it goes again.
            showError(QStringLiteral("Cmd_Dupli"));
            try {
                stock.execute(QStringLiteral("DELETE FROM TARTI WHERE TARTI_CODART = ?"), {kDuplicate});
                shell::DB_Local.execute(QStringLiteral("DELETE FROM TMP_LIEN"));
                DBD_TARTI->refresh();
                DBD_TARTI->findFirst(QStringLiteral("TARTI_CODART = ?"), {source});
                Init_Detail_Fiche();
            } catch (const std::exception&) {
                showError(QStringLiteral("Cmd_Dupli"));
            }
            Article_Duplique = false;
            return;
        }
    }
    Init_Detail_Fiche();
    for (QLineEdit* box : {static_cast<QLineEdit*>(CTX3_TARTI_QTERES), CTX3_QTERES,
                           static_cast<QLineEdit*>(CTX3_TARTI_QTEDISP), CTX3_QTEDISP, CTX3_PMP,
                           static_cast<QLineEdit*>(CTX_TARTI_PMP), CTX_PDR, CTX3_QTEPHYS})
        box->setText(QStringLiteral("0"));
    QApplication::processEvents();
    showCardPage();
    CTX_TARTI_CODART->setText(QString());
    CTX_TARTI_CODART->setDataChanged(true);
    Focus_Controle(CTX_TARTI_CODART);
}

// The links of the source article, under "###", in one statement.
void FARTI0::copyLinksToDuplicate(const QString& source) {
    db::Database& stock = shell::DB_Stock;
    const QStringList columns = bom::sharedLinkColumns(stock, shell::DB_Local);
    QStringList selected = columns;
    for (QString& c : selected)
        if (c.compare(QLatin1String("TLIEN_PERE"), Qt::CaseInsensitive) == 0) c = QStringLiteral("?1");
    const QString local = QStringLiteral("LOC");
    stock.attach(shell::DB_Local.path(), local);
    try {
        stock.execute(QStringLiteral("INSERT INTO LOC.TMP_LIEN (%1) SELECT %2 FROM TLIEN WHERE TLIEN_PERE = ?2")
                          .arg(columns.join(QLatin1Char(',')), selected.join(QLatin1Char(','))),
                      {kDuplicate, source}, db::Exec::FailOnError);
    } catch (...) {
        stock.detach(local);
        throw;
    }
    stock.detach(local);
}

// The pending edit, the new article or the duplicate is given up. A step that
// fails is told and the next one runs; a test that fails counts as not met,
// so a failure never deletes an article nor starts a new one.
void FARTI0::Cmd_Annul_Click() {
    const QString procedure = QStringLiteral("CMD_Annul");
    auto step = [&](auto&& f) { return guarded(procedure, f, &FARTI0::showError); };
    step([&] {
        CTX3_QTEPHYS->setReadOnly(true);
        CTX3_PMP->setReadOnly(true);
    });
    bool duplicate = false;
    step([&] { duplicate = storedCode() == kDuplicate; });
    if (duplicate) {
        Cmd_Delete_Click();
        step([&] { shell::DB_Local.execute(QStringLiteral("DELETE FROM TMP_LIEN")); });
        return;
    }
    bool listPage = false;
    step([&] { listPage = SST_Onglet->tab() == 0; });
    if (listPage) {
        step([&] { Focus_Onglet(0); });
        return;
    }
    step([&] {
        Mode_Saisie_Code = 0;
        Frm_TVATTC->hide();
        Frm_TVATTC->lower();
    });
    if (Mvt_En_Cours) {
        ui::Beep();
        ui::MsgBox(shell::TRAD(QStringLiteral("Terminez votre mouvement")), ui::vbOKOnly);
        Focus_Controle(CTX2_TMVTS_DATE);
        return;
    }
    step([&] { DBD_TARTI->cancelUpdate(); });
    step([&] {
        DBG_HISTNP->setChangeMade(false);
        Init_Detail_Fiche();
        Focus_Controle(CTX_TARTI_CODART);
        setCaption(Titre_Fenetre);
        DBG_Liste->setChangeMade(false);
        DBG_MvtsLots_Invent->setChangeMade(false);
    });
    if (Nouvel_Article) {
        step([&] {
            // Back to the article last written through the card; without one
            // the card stays on the article it showed before.
            db::Recordset* rs = DBD_TARTI->recordset();
            if (rs && rs->lastModified().valid && DBD_TARTI->setBookmark(rs->lastModified()))
                Init_Detail_Fiche();
        });
        Nouvel_Article = false;
    }
    bool empty = false;
    step([&] {
        db::Recordset* rs = DBD_TARTI->recordset();
        empty = rs && rs->recordCount() == 0;
    });
    if (empty) Cmd_ADD_Click();
    Article_Duplique = false;
}

// The article of the card, or on the list tab the list's active row, is
// deleted with its lots. Its movements, locations, links and the sibling
// programs' rows stay.
void FARTI0::Cmd_Delete_Click() {
    if (recordChangeRefused()) return;
    if (DBD_TARTI->editMode() == db::EditMode::Adding) {
        ui::Beep();
        Focus_Controle(CTX_TARTI_CODART);
        return;
    }
    try {
        // One article throughout: on the list tab the list's row becomes the current one first.
        const int page = SST_Onglet->tab();
        if (page == 0) {
            const int row = DBG_Liste->activeRow();
            if (row >= 1 && row <= DBG_Liste->maxRows() &&
                DBD_TARTI->findFirst(QStringLiteral("TARTI_CODART = ?"), {DBG_Liste->text(1, row)}))
                Init_Detail_Fiche();
        }
        const QString code = storedCode();
        Focus_Onglet(page);
        if (code.isNull()) return;
        if (services::Val_Num(CTX3_TARTI_QTEDISP->text()) > 0) {
            ui::MsgBox(shell::TRAD(QStringLiteral("Un stock existe encore pour cet article.")) + QStringLiteral("\n\r") +
                           shell::TRAD(QStringLiteral("Suppression impossible.")),
                       ui::vbOKOnly);
            return;
        }
        if (code != kDuplicate &&
            ui::MsgBox(shell::TRAD(QStringLiteral("Supprimer cet article ? ")), ui::vbYesNo + ui::vbDefaultButton2) !=
                ui::vbYes)
            return;
        const bool lots = shell::ParamG.Par_GestLots && Chk_TARTI_GestLots->isChecked();
        {
            db::Transaction tx;
            DBD_TARTI->deleteRecord();
            if (lots)
                shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTIS WHERE TARTIS_CODART = ?"), {code},
                                        db::Exec::FailOnError);
            tx.commit();
        }
        Mode_Saisie_Code = 0;
        db::Recordset* rs = DBD_TARTI->recordset();
        if (rs && rs->recordCount() > 0) {
            if (!DBD_TARTI->moveNext() || rs->eof()) {
                DBD_TARTI->refresh();
                DBD_TARTI->moveLast();
            }
        } else if (Cmd_ADD->isEnabled() && Cmd_ADD->isVisible()) {
            Focus_Controle(Cmd_ADD);
        } else {
            Focus_Controle(Cmd_Quitter);
        }
        Init_Detail_Fiche();
        if (rs) DBG_Liste->setMaxRows(static_cast<int>(rs->recordCount()));
    } catch (const std::exception&) {
        showError(QStringLiteral("Cmd_Delete"));
    }
    Article_Duplique = false;
}

}  // namespace article
