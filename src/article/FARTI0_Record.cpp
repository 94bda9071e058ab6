// The record side of the article card: the layout of the grids, the checks
// of a card before its save, the computed fields (the quantity on order, the
// supplier's name) and the economics of the period. The creation, cancel and
// delete of an article, the composition tree and the side panels (the
// picture among them) have files of their own.

#include "article/FARTI0.h"

#include "services/InputHelpers.h"
#include "services/ListOperations.h"
#include "shell/ParamG.h"
#include "shell/Translation.h"

#include "services/Achats.h"
#include "services/Numbers.h"
#include "shell/Globals.h"

#include "platform/db/Error.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TabStrip.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace article {

namespace {

// A column of a grid as a number cell with `decimals` places.
void numberColumn(ui::Grid& grid, int col, int decimals) {
    grid.setRow(-1);
    grid.setCol(col);
    grid.setCellType(ui::CellType::Float);
    grid.setDecimals(decimals);
    grid.setMinValue(-999999999.0);
    grid.setMaxValue(999999999.0);
}

void columnType(ui::Grid& grid, int col, ui::CellType type) {
    grid.setRow(-1);
    grid.setCol(col);
    grid.setCellType(type);
}

QString quantity(const QString& text, int decimals) {
    return services::Format_Qte(services::Val_Num(text), decimals).str();
}

QString amount(db::Value value) { return services::Format_Montant(value); }

}  // namespace

// The grids' layout that depends on the general parameters, once at loading.
void FARTI0::Init_Grilles() {
    shell::ParamGBlock& par = shell::ParamG;
    const int n = par.Par_NBRDEC;
    for (int col = 1; col <= 8; ++col) {
        DBG_Liste->setRow(-1);
        DBG_Liste->setCol(col);
        DBG_Liste->setLock(true);
    }
    for (int i = 1; i <= 4; ++i) {
        const QString caption = par.labart(i).trimmed();
        if (caption.isEmpty())
            DBG_Liste->setColHidden(13 + i, true);
        else
            DBG_Liste->setText(13 + i, 0, caption);
    }
    numberColumn(*DBG_Liste, 5, 2);
    for (int col : {3, 4, 6, 7, 13}) numberColumn(*DBG_Liste, col, n);
    numberColumn(*DBG_DetLots, 2, n);
    numberColumn(*DBG_DetailLOC, 4, n);
    numberColumn(*DBG_Depl_Orig, 5, n);
    DBG_TMVTS->setText(9, 0, par.Par_LABIMP1);
    DBG_TMVTS->setText(10, 0, par.Par_LABIMP2);
    columnType(*DBG_TMVTS, 1, ui::CellType::Date);
    for (int col : {2, 5, 6, 9, 10}) columnType(*DBG_TMVTS, col, ui::CellType::Edit);
    numberColumn(*DBG_TMVTS, 3, n);
    numberColumn(*DBG_TMVTS, 4, 2);
    DBG_TMVTS->setColHidden(11, !par.Par_GestLots);
    if (par.Par_GestLots) {
        numberColumn(*DBG_ListeLots, 3, n);
        numberColumn(*DBG_MvtsLots_Invent, 3, n);
        numberColumn(*DBG_MvtsLots_Invent, 4, n);
    }
}

// The card's checks before a save, in their order; the first refusal ends
// them. An unexpected error refuses the card too: a card that could not be
// checked is never saved.
bool FARTI0::Ctrl_Infos() {
    try {
        const QString type = CTX_TARTI_TYPE->text();
        if (type != QLatin1String("A") && type != QLatin1String("F")) {
            ui::MsgBox(shell::TRAD(QStringLiteral("Type incorrect (A ou F)")), ui::vbOKOnly);
            return false;
        }
        // Empty number boxes read as 0; they keep it even when a later check refuses.
        for (QLineEdit* e : {static_cast<QLineEdit*>(CTX_TARTI_DL), static_cast<QLineEdit*>(CTX_TARTI_NRU),
                             static_cast<QLineEdit*>(CTX_PCPERTE), static_cast<QLineEdit*>(CTX_TARTI_DURUP)})
            if (e->text().isEmpty()) e->setText(QStringLiteral("0"));
        if (CTX_TARTI_CODART->text().isEmpty()) {
            ui::Beep();
            Focus_Controle(CTX_TARTI_CODART);
            return false;
        }
        static const QStringList madeKinds = {QStringLiteral("SEM"), QStringLiteral("FIN"), QStringLiteral("FOR"),
                                              QStringLiteral("STT"), QStringLiteral("KIT")};
        if (type == QLatin1String("F") && !madeKinds.contains(CTX_TARTI_SOUS_TYPE->text())) {
            ui::MsgBox(shell::TRAD(QStringLiteral("Sous type incorrect")), ui::vbOKOnly);
            return false;
        }
        if (CTX_TARTI_LIBART->text().isEmpty()) {
            ui::MsgBox(shell::TRAD(QStringLiteral("Saisir le libellé de l'article.")), ui::vbOKOnly);
            Focus_Controle(CTX_TARTI_LIBART);
            return false;
        }
        if (CTX_TARTI_UNST_LIB->text().isEmpty()) {
            ui::MsgBox(shell::TRAD(QStringLiteral("Saisir l'unite de stockage.")), ui::vbOKOnly);
            Focus_Controle(CTX_TARTI_UNST_LIB);
            return false;
        }
        const QString coefficient = CTX_TARTI_UNACH_COEF->text();
        const bool sameUnits = CTX_TARTI_UNST_LIB->text() == CTX_TARTI_UNACH_LIB->text();
        if (coefficient.isEmpty() && sameUnits) {
            CTX_TARTI_UNACH_COEF->setText(QStringLiteral("1"));
        } else if ((coefficient.isEmpty() || coefficient == QLatin1String("1")) && !sameUnits) {
            ui::Beep();
            Focus_Controle(CTX_TARTI_UNACH_COEF);
            return false;
        }
        if (shell::ParamG.Par_MultiSite && DBC_TARTI_SITE->boundText().isEmpty()) {
            ui::MsgBox(shell::TRAD(QStringLiteral("Saisir un site par défaut")), ui::vbOKOnly);
            Focus_Controle(DBC_TARTI_SITE);
            return false;
        }
        return true;
    } catch (const std::exception&) {
        showError(QStringLiteral("Ctrl_Infos"));
        return false;
    }
}

// Everything on the card that is not a plain bound field, for the current article.
void FARTI0::Init_Detail_Fiche() {
    const shell::ParamGBlock& par = shell::ParamG;
    const int n = par.Par_NBRDEC;
    try {
        Masquer_Panneaux();
        db::Recordset* rs = DBD_TARTI->recordset();
        if (!rs || (rs->bof() && rs->eof())) {
            for (QLineEdit* e : {CTX3_PMP, CTX3_QTEDISP, CTX3_QTERES, CTX3_QTEPHYS, CTX3_U, CTX3_S, CTX3_T, CTX3_STKMIN,
                                 CTX3_QTEECO})
                e->setText(QStringLiteral("0"));
            return;
        }
        const QString code = CTX_TARTI_CODART->text();
        if (par.Par_MultiSite || par.Par_MultiEmpl) {
            Dbd_loc->setRecordSource(QStringLiteral("select * from TARTI_LOC where TARTI_LOC_CODART = ?"), {code});
            Dbd_loc->refresh();
        }
        Frm_DetailLoc->hide();
        Frm_DetailLoc->raise();

        const QString stockUnit = CTX_TARTI_UNST_LIB->text();
        CTL_COEFAV1->setText(QStringLiteral("1 ") + CTX_TARTI_UNACH_LIB->text() + QStringLiteral(" ="));
        CTL_COEFAV2->setText(stockUnit);
        CTL_UnitPoids->setText(QStringLiteral("Poids par ") + stockUnit);

        CTX3_PMP->setText(amount(CTX_TARTI_PMP->text()));
        CTX3_QTEDISP->setText(quantity(CTX3_TARTI_QTEDISP->text(), n));
        CTX3_QTERES->setText(quantity(CTX3_TARTI_QTERES->text(), n));
        // The physical stock adds the two quantities as shown, with their rounding.
        CTX3_QTEPHYS->setText(services::Format_Qte(services::Val_Num(CTX3_QTEDISP->text()) +
                                                       services::Val_Num(CTX3_QTERES->text()),
                                                   n)
                                  .str());
        CTX3_U->setText(amount(CTX3_TARTI_U->text()));
        CTX3_S->setText(quantity(CTX3_TARTI_S->text(), n));
        CTX3_T->setText(quantity(CTX3_TARTI_T->text(), n));
        CTX3_STKMIN->setText(quantity(CTX_TARTI_STKMIN->text(), n));
        CTX3_QTEECO->setText(quantity(CTX_TARTI_QTEECO->text(), n));

        Histo_A_Recharger = true;
        Calcul_Infos();

        const QString type = CTX_TARTI_TYPE->text();
        quantiteEnCommande(code);
        CMD_Nomenc->setVisible(type == QLatin1String("F"));
        DBD_HISTNP->setRecordSource(
            QStringLiteral("select * from THISTNP where THISTNP_CODART = ? order by THISTNP_Date desc"), {code});
        DBD_HISTNP->refresh();
        nomFournisseur();
        Cmd_DetStk->setVisible((Chk_TARTI_GestLots->checkState() != Qt::Unchecked && par.Par_GestLots) ||
                               par.Par_MultiEmpl || par.Par_MultiSite);
        Chk_TARTI_GestLots->setVisible(par.Par_GestLots);
    } catch (const std::exception& e) {
        const auto* error = dynamic_cast<const db::Error*>(&e);
        ui::MsgBox(QStringLiteral("Proc. Init_Detail_Fiche : ") +
                       (error ? error->description() : QString::fromUtf8(e.what())),
                   ui::vbOKOnly);
    }
}

// The quantity on order: open manufacturing orders for a made article,
// open purchase orders for every other one.
void FARTI0::quantiteEnCommande(const QString& code) {
    const int n = shell::ParamG.Par_NBRDEC;
    static const QStringList bought = {QStringLiteral("FOR"), QStringLiteral("KIT"), QStringLiteral("STT")};
    double onOrder = 0;
    CTX_QTECDE->setText(services::Format_Qte(0.0, n).str());  // never the previous article's figure
    if (CTX_TARTI_TYPE->text() == QLatin1String("F") && !bought.contains(CTX_TARTI_SOUS_TYPE->text())) {
        if (!shell::Path_Prod.isEmpty()) {
            // A closing state left empty is not "not closed": such orders do not count.
            const db::Value sum = shell::DB_Prod.scalar(
                QStringLiteral("SELECT SUM(TOFA_QTE - TOFA_QTEREEL) FROM TOFA WHERE TOFA_CODART = ? "
                               "AND TOFA_EtatCloture <> 'T' AND TOFA_QTE > TOFA_QTEREEL GROUP BY TOFA_CODART"),
                {code});
            onOrder = sum.num();
        }
    } else {
        onOrder = services::Qte_En_Commande(code);
    }
    CTX_QTECDE->setText(services::Format_Qte(onOrder, n).str());
}

// The usual supplier's name, from the supplier list of the purchasing database.
void FARTI0::nomFournisseur() {
    CTL_RSFOURN->clear();
    if (shell::Path_Achat.isEmpty()) return;
    if (!DBD_TFOU->recordset()) DBD_TFOU->refresh();
    db::Recordset* suppliers = DBD_TFOU->recordset();
    if (!suppliers || (suppliers->bof() && suppliers->eof())) return;
    if (DBD_TFOU->findFirst(QStringLiteral("TFOU_CodFourn = ?"), {CTX_TARTI_FOURN->text()}) && !suppliers->noMatch())
        CTL_RSFOURN->setText(suppliers->value(QStringLiteral("TFOU_RSfourn")).str());
}

// The economics of the period, from the figures stored on the article. Each
// step stands on its own: a missing record is passed over silently, another
// failure is shown, and what could not be read stays 0.
void FARTI0::Calcul_Infos() {
    const int n = shell::ParamG.Par_NBRDEC;
    db::Recordset* rs = DBD_TARTI->recordset();
    auto step = [](const std::function<void()>& run) {
        try {
            run();
        } catch (const db::Error& e) {
            if (e.number() != 3021) showError(QStringLiteral("FARTI0/Calcul_Infos"));
        } catch (const std::exception&) {
            showError(QStringLiteral("FARTI0/Calcul_Infos"));
        }
    };
    auto stored = [rs](const char* field) {
        if (!rs || (!rs->hasCurrent() && rs->editMode() != db::EditMode::Adding))
            throw db::Error(3021, QStringLiteral("Aucun enregistrement en cours."));
        return rs->value(QString::fromLatin1(field));
    };
    double D = 0, CPU = 0, U = 0, VALU = 0, S = 0, Q = 0;
    step([&] {
        CTX3_D->setText(services::Format_Qte(0.0, n).str());
        CTX3_CPU->setText(amount(0.0));
    });
    step([&] {
        const db::Value u = stored("TARTI_U");
        if (!u.isNull() && !u.isEmpty()) U = u.toDouble();
    });
    step([&] {
        const db::Value v = stored("TARTI_VALU");
        if (!v.isNull() && !v.isEmpty()) VALU = v.toDouble();
    });
    step([&] { S = stored("TARTI_S").toDouble(); });
    step([&] { Q = stored("TARTI_QTEECO").toDouble(); });
    step([&] {
        if (Q != 0) D = S * VALU + S * shell::Cout_Passation / Q + Q * VALU * shell::Taux_Possession / 2;
    });
    step([&] { CTX3_D->setText(amount(VALU)); });
    step([&] {
        if (S != 0) CPU = std::max(0.0, (D - S * U) / S);
    });
    step([&] { CTX3_CPU->setText(amount(CPU)); });
    step([&] {
        const db::Value pmp = stored("TARTI_PMP"), overhead = stored("TARTI_COEFFRG");
        // An empty PMP or overhead leaves the cost price empty, shown as 0.
        const db::Value price = pmp.isNull() || overhead.isNull()
                                    ? db::Null
                                    : db::Value(pmp.toDouble() * (1 + overhead.toDouble() / 100));
        CTX_PDR->setText(amount(price));
    });
    step([&] {
        static const QStringList bought = {QStringLiteral("STT"), QStringLiteral("KIT"), QStringLiteral("FOR")};
        const bool made = CTX_TARTI_TYPE->text() == QLatin1String("F") && !bought.contains(CTX_TARTI_SOUS_TYPE->text());
        (made ? CTX_DL_FAB : CTX_DL_APPRO)->setText(CTX_TARTI_DL->text());
    });
    step([&] {
        CTL_ARTI_17->hide();
        const db::Value from = stored("TARTI_Calcul_DatDeb"), to = stored("TARTI_Calcul_DatFin");
        if (from.isNull() || from.isEmpty() || to.isNull() || to.isEmpty()) return;
        const QString format = QStringLiteral("dd/MM/yyyy");
        CTL_ARTI_17->setText(QStringLiteral("Calcul période du ") + from.toDate().toString(format) +
                             QStringLiteral(" au ") + to.toDate().toString(format));
        CTL_ARTI_17->show();
    });
}

}  // namespace article
