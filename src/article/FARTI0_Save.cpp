// The save of the article card (the button "Enregistrer" and F10 on the card
// tab). Every refusal and question comes first; then one transaction over the
// product database and the sibling files attached to it writes the new code
// into every table that holds it, the stored quantities and prices in the
// new unit, the plan-number history, the lots and locations, the links of a
// duplicated article and, last, the article row. A failure rolls all of it
// back and leaves the card as the user typed it; no box is shown before the
// transaction has ended.

#include "article/FARTI0.h"

#include "article/ArticlePropagation.h"
#include "bom/BillLinks.h"
#include "services/Emplacements.h"
#include "services/ListHelpers.h"
#include "services/Numbers.h"
#include "shell/Failures.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "shell/Translation.h"
#include "stock/OneTransaction.h"

#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <optional>

namespace article {

namespace {

const QString kCode = QStringLiteral("TARTI_CODART");
const QString kDeleted = QStringLiteral("L'article vient d'être supprimé par un autre utilisateur");

// A failure already worded for the user (the unit propagation's or the
// location merge's), shown as it is once the transaction is rolled back.
struct WordedFailure {
    QString text;
};

// What the card's boxes held before the save touched them, to put back
// when nothing could be written.
class BoxesBefore {
public:
    explicit BoxesBefore(QWidget& window, QLineEdit* onOrder) : onOrder_(onOrder), onOrderText_(onOrder->text()) {
        for (auto* box : window.findChildren<ui::BoundTextBox*>())
            texts_.push_back({box, box->text(), box->dataChanged()});
        for (auto* box : window.findChildren<ui::BoundCheckBox*>())
            checks_.push_back({box, box->isChecked(), box->dataChanged()});
    }
    void restore() const {
        for (const auto& t : texts_) {
            t.box->setText(t.text);
            if (t.changed) t.box->setDataChanged(true);
        }
        for (const auto& c : checks_) {
            c.box->setChecked(c.checked);
            if (c.changed) c.box->setDataChanged(true);
        }
        onOrder_->setText(onOrderText_);
    }

private:
    struct Text {
        ui::BoundTextBox* box;
        QString text;
        bool changed;
    };
    struct Check {
        ui::BoundCheckBox* box;
        bool checked;
        bool changed;
    };
    std::vector<Text> texts_;
    std::vector<Check> checks_;
    QLineEdit* onOrder_;
    QString onOrderText_;
};

QString plainNumber(double value) {
    QString text = QString::number(value, 'g', 15);
    if (services::Virgule_Decimale()) text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

QString amountText(double value) {
    db::Value v(value);
    return services::Format_Montant(v);
}

}  // namespace

// What the save decided before it writes.
struct FARTI0::SaveWork {
    QString code;     // the code box: the article's code once saved
    QString oldCode;  // the stored code of an existing row ("" for a new one)
    bool codeChange = false;
    bool lotsChanged = false;
    bool copyLinks = false;
    Siblings siblings;
};

void FARTI0::Cmd_Update_Click() {
    if (readOnly() || Lecture_Seule || !Cmd_Update->isVisible() || !Cmd_Update->isEnabled()) return;
    // Anything unexpected outside the writes (a look-up that fails, a box
    // that does not read as a number) is told; nothing has been written then.
    try {
        saveCard();
    } catch (const std::exception&) {
        showError(QStringLiteral("Cmd_Update"));
    }
}

void FARTI0::saveCard() {
    db::Recordset* rs = DBD_TARTI->recordset();
    if (!rs) return;
    const QString code = CTX_TARTI_CODART->text();
    if (saveRefused(code)) return;

    // Preparation.
    const ui::Hourglass hourglass;
    Cmd_Update->setEnabled(false);
    struct Ending {
        FARTI0& w;
        bool keepDuplicate = false;
        ~Ending() {
            if (!keepDuplicate) w.Article_Duplique = false;
            w.Cmd_Update->setEnabled(true);
        }
    } ending{*this};
    Table_Vide = DBD_TARTI->countRecords() == 0;
    Nouvel_Article = DBD_TARTI->editMode() == db::EditMode::Adding;
    CTX3_QTEPHYS->setReadOnly(true);
    CTX3_PMP->setReadOnly(true);
    const BoxesBefore before(*this, CTX_QTECDE);
    unitRescale_ = {};

    SaveWork work;
    work.code = code;
    work.oldCode = Nouvel_Article ? QString() : rs->value(kCode).str();
    work.siblings = Siblings::installed();

    // Changes of an existing article: the questions and refusals.
    if (!Nouvel_Article && !Article_Duplique) {
        if (CTX_TARTI_CODART->dataChanged()) {
            const QString question = shell::TRAD(QStringLiteral("Vous venez de modifier le code article. ")) +
                                     QLatin1Char('\r') +
                                     shell::TRAD(QStringLiteral(
                                         "Si vous continuez, la modification du code sera répercutée dans "
                                         "l'ensemble des données (Achat, fabrication, Tarifs, etc...)")) +
                                     QLatin1Char('\r') + shell::TRAD(QStringLiteral("SOUHAITEZ VOUS CONTINUER ? "));
            if (ui::MsgBox(question, ui::vbYesNo) != ui::vbYes) {
                ui::MsgBox(shell::TRAD(QStringLiteral("Modification non effectuée")), ui::vbOKOnly);
                return;
            }
            work.codeChange = true;
        }
        const bool stockUnit = CTX_TARTI_UNST_LIB->dataChanged();
        const bool purchaseUnit = CTX_TARTI_UNACH_LIB->dataChanged();
        const bool coefficient = CTX_TARTI_UNACH_COEF->dataChanged();
        if (coefficient && stockUnit && purchaseUnit) {
            ui::MsgBox(shell::TRAD(QStringLiteral("Vous ne pouvez pas changer les 2 unités dans la même modification")),
                       ui::vbOKOnly);
            return;
        }
        if (coefficient && (stockUnit || purchaseUnit)) {
            if (!Repercut_UnachCoef(stockUnit ? 1 : 2)) {
                before.restore();
                unitRescale_ = {};
                return;
            }
        } else if (coefficient) {
            ui::MsgBox(shell::TRAD(QStringLiteral("Vous ne pouvez pas changer le coefficient sans changer l'une des unités")),
                       ui::vbOKOnly);
            return;
        }
    }

    // All articles: the boxes as they will be written.
    try {
        if (CTX_TARTI_POIDS->text().isEmpty())
            CTX_TARTI_POIDS->setText(QStringLiteral("0"));
        else
            CTX_TARTI_POIDS->setText(plainNumber(services::Arrondi(services::Val_Num(CTX_TARTI_POIDS->text()), 3)));
    } catch (const std::exception&) {
        before.restore();
        unitRescale_ = {};
        throw;
    }
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    CTX_TARTI_DATMAJ->setText(today);
    if (Nouvel_Article) CTX_TARTI_DATCREA->setText(today);
    if (CHK_Desactive->dataChanged())
        CTX_TARTI_STKNEG->setChecked(CHK_Desactive->isChecked() ? false : shell::ParamG.Par_STNEG);
    work.lotsChanged = Chk_TARTI_GestLots->dataChanged();
    work.copyLinks = CTX_TARTI_TYPE->text() == QLatin1String("F") && Article_Duplique;

    // The writes, all or none.
    std::optional<QString> failure;
    const bool unitChanged = unitRescale_.mode != 0;
    try {
        // Another workstation's lock is waited for as a stock operation
        // waits: the save tried again whole, nothing of a refused try kept,
        // for about 20 seconds in all; then the message below says so.
        stock::LockedWait lockedWait;
        for (;;) {
            try {
                writeSave(work);
                break;
            } catch (const db::Error& e) {
                if (e.number() != db::err::Locked || !lockedWait.tryAgain()) throw;
            }
        }
    } catch (const WordedFailure& f) {
        failure = f.text;
    } catch (const db::Error& e) {
        failure = e.number() == 3167 ? shell::TRAD(kDeleted)
                                     : QStringLiteral("Cmd_Update (ERR. %1): %2").arg(e.number()).arg(e.description());
    } catch (const std::exception& e) {
        failure = QStringLiteral("Cmd_Update (ERR. 0): ") + QString::fromUtf8(e.what());
    }
    if (failure) {
        // Nothing was written: the record set and the boxes as before.
        try {
            if (rs->editMode() != db::EditMode::None) rs->cancelUpdate();
            if (Nouvel_Article) {
                rs->addNew();
            } else if (rs->hasCurrent()) {
                rs->setBookmark(rs->bookmark());
            }
            DBD_TARTI->updateControls();
        } catch (const db::Error&) {
            // A row deleted meanwhile cannot be read again; the boxes still show what was typed.
        }
        before.restore();
        unitRescale_ = {};
        ending.keepDuplicate = Article_Duplique;
        ui::MsgBox(*failure, ui::vbOKOnly);
        Focus_Controle(CTX_TARTI_CODART);
        return;
    }

    // After the commit.
    if (work.copyLinks) {
        try {
            shell::DB_Local.execute(QStringLiteral("DELETE FROM TMP_LIEN"));
        } catch (const db::Error&) {
            showError(QStringLiteral("Cmd_Update"));
        }
    }
    if (work.codeChange) ui::MsgBox(shell::TRAD(QStringLiteral("Répercussion effectuée")), ui::vbOKOnly);
    afterSave(unitChanged);
    unitRescale_ = {};
}

// The refusals before anything changes (true: the save stops).
bool FARTI0::saveRefused(const QString& code) {
    if (code.trimmed().isEmpty()) {
        Focus_Controle(CTX_TARTI_CODART);
        return true;
    }
    // "###" only names a duplicate waiting for its own code.
    const QString trimmed = code.trimmed();
    if ((Nouvel_Article && trimmed == QLatin1String("*")) || trimmed == QLatin1String("###")) {
        ui::MsgBox(QStringLiteral("Code article = %1 non autorisé !!").arg(trimmed), ui::vbOKOnly);
        Focus_Controle(CTX_TARTI_CODART);
        return true;
    }
    Mode_Saisie_Code = 0;
    if (Mvt_En_Cours) {
        ui::Beep();
        ui::MsgBox(shell::TRAD(QStringLiteral("Terminez votre mouvement")), ui::vbOKOnly);
        Focus_Controle(CTX2_TMVTS_DATE);
        return true;
    }
    if (!Ctrl_Infos()) {
        ui::MsgBox(shell::TRAD(QStringLiteral("Saisie incorrecte - données non enregistrées")), ui::vbOKOnly);
        return true;
    }
    if (codeTaken(code)) {
        ui::MsgBox(shell::TRAD(QStringLiteral("Cet article existe déjà")), ui::vbOKOnly);
        Focus_Controle(CTX_TARTI_CODART);
        return true;
    }
    return false;
}

// Whether another article already has the code the card would be saved under.
bool FARTI0::codeTaken(const QString& code) {
    db::Recordset* rs = DBD_TARTI->recordset();
    const bool adding = rs->editMode() == db::EditMode::Adding;
    if (!adding && !Article_Duplique && !CTX_TARTI_CODART->dataChanged()) return false;
    if (adding)
        return !shell::DB_Stock.scalar(QStringLiteral("SELECT 1 FROM TARTI WHERE TARTI_CODART = ?"), {code}).isNull();
    // The row itself (its code typed again, or in other letters) is not another article.
    return !shell::DB_Stock
                .scalar(QStringLiteral("SELECT 1 FROM TARTI WHERE TARTI_CODART = ? AND TARTI_CODART <> ?"),
                        {code, rs->value(kCode)})
                .isNull();
}

bool FARTI0::Repercut_UnachCoef(int mode) {
    if (mode != 1 && mode != 2) return false;
    int step = 0;
    try {
        db::Recordset* rs = DBD_TARTI->recordset();
        const QString typed = CTX_TARTI_UNACH_COEF->text();
        const db::Value stored = rs->value(QStringLiteral("TARTI_UNACH_COEF"));
        const double typedValue = typed.trimmed().isEmpty() ? 0 : services::Val_Num(typed);
        if (typedValue == 0 || stored.isNull() || stored.isEmpty() || stored.num() == 0) {
            ui::MsgBox(shell::TRAD(QStringLiteral("Coefficient nul : le changement d'unité ne peut pas être "
                                                  "répercuté. Données non enregistrées.")),
                       ui::vbOKOnly);
            return false;
        }
        // The ratio, turned into text once, as every statement and box uses it.
        const double r = services::Num_SQL(typedValue / stored.num()).toDouble();
        const UnitChange kind = mode == 1 ? UnitChange::StockUnit : UnitChange::PurchaseUnit;
        // The sibling programs' rows still carry the stored code.
        const QString refusal = unitChangeRefusal(kind, Siblings::installed(), rs->value(kCode).str());
        if (!refusal.isEmpty()) {
            ui::MsgBox(refusal, ui::vbOKOnly);
            return false;
        }
        const QString question =
            mode == 1 ? shell::TRAD(QStringLiteral("Les quantités vont être modifiées DANS TOUS LES EN-COURS ")) +
                            QLatin1Char('\r') + shell::TRAD(QStringLiteral("en fonction du changement de coefficient ")) +
                            QLatin1Char('\r') + shell::TRAD(QStringLiteral("Confirmez"))
                      : QStringList{shell::TRAD(QStringLiteral("Les quantités vont être modifiées dans : ")),
                                    shell::TRAD(QStringLiteral("   - Les commandes en cours ")),
                                    shell::TRAD(QStringLiteral("   - Les demandes d'achats ")),
                                    shell::TRAD(QStringLiteral("   - Les tarifs ")),
                                    shell::TRAD(QStringLiteral("en fonction du changement de coefficient ")),
                                    shell::TRAD(QStringLiteral("Confirmez"))}
                            .join(QLatin1Char('\r'));
        if (ui::MsgBox(question, ui::vbYesNo) != ui::vbYes) return false;
        unitRescale_.mode = mode;
        unitRescale_.r = r;
        unitRescale_.purchaseUnit = CTX_TARTI_UNACH_LIB->text();
        for (const QWidget* box : std::initializer_list<const QWidget*>{CTX_TARTI_STKMAXI, CTX_TARTI_CONDI,
                                                                         CTX_TARTI_POIDS, CTX_TARTI_PVUMIN,
                                                                         CTX_TARTI_PVU1, CTX_TARTI_PVU2})
            unitRescale_.userEdited[box] = ui::dataChangedOf(box);
        step = 5;
        if (mode == 1) rescaleBoxes();
        return true;
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Procedure Repercut_UnachCoef (%1), err. : %2  %3")
                       .arg(step)
                       .arg(shell::errorNumber(e))
                       .arg(shell::errorDescription(e)),
                   ui::vbOKOnly);
        unitRescale_ = {};
        return false;
    }
}

// The card's figures in the new stock unit, from the row as last read: a
// row read again after another workstation changed it is rescaled once,
// with what that workstation wrote.
void FARTI0::rescaleBoxes() {
    const double r = unitRescale_.r;
    const int n = shell::ParamG.Par_NBRDEC;
    db::Recordset* rs = DBD_TARTI->recordset();
    auto stored = [rs](const char* field) { return rs->value(QString::fromLatin1(field)).num(); };
    auto quantity = [n](double v) { return services::Format_Qte(v, n).str(); };
    auto edited = [this](const QWidget* box) { return unitRescale_.userEdited[box]; };
    CTX_TARTI_PMP->setText(amountText(stored("TARTI_PMP") / r));
    CTX3_TARTI_QTERES->setText(quantity(stored("TARTI_QTERES") * r));
    CTX3_TARTI_QTEDISP->setText(quantity(stored("TARTI_QTEDISP") * r));
    CTX_TARTI_STKTAMP->setText(quantity(stored("TARTI_STKTAMP") * r));
    if (!unitRescale_.onOrderDone) {
        CTX_QTECDE->setText(quantity(services::Val_Num(CTX_QTECDE->text()) * r));
        unitRescale_.onOrderDone = true;
    }
    if (!edited(CTX_TARTI_STKMAXI)) CTX_TARTI_STKMAXI->setText(quantity(stored("TARTI_STKMAXI") * r));
    if (!edited(CTX_TARTI_CONDI)) CTX_TARTI_CONDI->setText(plainNumber(stored("TARTI_CONDI") * r));
    if (!edited(CTX_TARTI_POIDS)) CTX_TARTI_POIDS->setText(plainNumber(stored("TARTI_POIDS") / r));
    if (!edited(CTX_TARTI_PVUMIN)) CTX_TARTI_PVUMIN->setText(amountText(stored("TARTI_PVUMIN") / r));
    // A price whose margin is 0 was set by hand: it keeps its value.
    if (!edited(CTX_TARTI_PVU1) && services::Val_Num(CTX_TARTI_COEFU1->text()) != 0)
        CTX_TARTI_PVU1->setText(amountText(stored("TARTI_PVU1") / r));
    if (!edited(CTX_TARTI_PVU2) && services::Val_Num(CTX_TARTI_COEFU2->text()) != 0)
        CTX_TARTI_PVU2->setText(amountText(stored("TARTI_PVU2") / r));
}

// Everything the save writes, in one transaction; throws on any failure,
// the transaction then rolled back.
void FARTI0::writeSave(SaveWork& work) {
    db::Database& stock = shell::DB_Stock;
    const bool siblingsNeeded = work.codeChange || unitRescale_.mode != 0;
    std::optional<SiblingFiles> siblingFiles;
    if (siblingsNeeded) siblingFiles.emplace(stock, work.siblings);
    const QString local = QStringLiteral("LOC");
    if (work.copyLinks) stock.attach(shell::DB_Local.path(), local);
    struct Detach {
        db::Database& stock;
        const QString& alias;
        bool on;
        ~Detach() {
            try {
                if (on) stock.detach(alias);
            } catch (const db::Error&) {
            }
        }
    } detach{stock, local, work.copyLinks};

    const QString& code = work.code;
    db::Transaction tx;
    if (work.codeChange) propagateCode(stock, work.siblings, work.oldCode, code);
    if (unitRescale_.mode != 0) {
        int step = 0;
        try {
            rescaleUnits(stock, work.siblings, UnitChange(unitRescale_.mode), code, unitRescale_.r,
                         unitRescale_.purchaseUnit, step);
        } catch (const std::exception& e) {
            // A lock not obtained is waited for by the save (see saveCard()).
            if (const auto* d = dynamic_cast<const db::Error*>(&e); d && d->number() == db::err::Locked) throw;
            throw WordedFailure{QStringLiteral("Procedure Repercut_UnachCoef (%1), err. : %2  %3")
                                    .arg(step)
                                    .arg(shell::errorNumber(e))
                                    .arg(shell::errorDescription(e))};
        }
    }

    // Plan-number history: one row per article and day.
    if (!Nouvel_Article && CTX_NUMPLAN->text() != Ancien_NumPlan) {
        const QDate today = QDate::currentDate();
        const long long changed = stock.execute(
            QStringLiteral("UPDATE THISTNP SET THISTNP_NOUVEAU = ? WHERE THISTNP_CODART = ? AND THISTNP_DATE = ?"),
            {CTX_NUMPLAN->text(), code, today}, db::Exec::FailOnError);
        if (changed == 0)
            stock.execute(QStringLiteral("INSERT INTO THISTNP (THISTNP_CODART, THISTNP_DATE, THISTNP_ANCIEN, "
                                         "THISTNP_NOUVEAU) VALUES (?, ?, ?, ?)"),
                          {code, today, Ancien_NumPlan, CTX_NUMPLAN->text()}, db::Exec::FailOnError);
    }

    // Lot management switched on or off for an existing article.
    if (work.lotsChanged && !Nouvel_Article) {
        if (Chk_TARTI_GestLots->isChecked()) {
            stock.lockForWrite();  // lot 0 holds the physical stock as the last commit left it
            const bool hasLot = !stock
                                     .scalar(QStringLiteral("SELECT 1 FROM TARTIS WHERE TARTIS_CODART = ? "
                                                            "AND TARTIS_LOT >= 0 LIMIT 1"),
                                             {code})
                                     .isNull();
            if (!hasLot) {
                // The physical stock now, in the unit being saved.
                const double physical =
                    stock
                        .scalar(QStringLiteral("SELECT IFNULL(TARTI_QTEDISP, 0) + IFNULL(TARTI_QTERES, 0) FROM TARTI "
                                               "WHERE TARTI_CODART = ?"),
                                {work.oldCode})
                        .num() *
                    (unitRescale_.mode == 1 ? unitRescale_.r : 1.0);
                stock.execute(
                    QStringLiteral("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES (?, 0, ?)"),
                    {code, physical}, db::Exec::FailOnError);
            }
        } else {
            stock.execute(QStringLiteral("DELETE FROM TARTIS WHERE TARTIS_CODART = ? AND TARTIS_LOT >= 0"), {code},
                          db::Exec::FailOnError);
            stock.execute(QStringLiteral("UPDATE TARTI_LOC SET TARTI_LOC_lot = 0 WHERE TARTI_LOC_Codart = ?"), {code},
                          db::Exec::FailOnError);
            QString failure;
            if (!services::Maj_Emplacement(code, *RS_TARTI_LOC_Fiche, failure)) throw WordedFailure{failure};
        }
    }

    // A new article: its location rows on every active site, and its lot 0.
    if (Nouvel_Article) {
        const double initial = services::Val_Num(CTX3_QTEPHYS->text());
        if (shell::ParamG.Par_MultiSite) {
            const QString defaultSite = DBC_TARTI_SITE->boundText();
            for (const auto& row : stock.rows(QStringLiteral("SELECT TSITE_Code FROM TSITE "
                                                             "WHERE IFNULL(TSITE_Inactif, 0) = 0"))) {
                const QString site = row.at(0).str();
                const bool home = site == defaultSite;
                stock.execute(QStringLiteral("INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, "
                                             "TARTI_LOC_Allee, TARTI_LOC_Poste, TARTI_LOC_QTE, TARTI_LOC_lot) "
                                             "VALUES (?, ?, ?, ?, ?, 0)"),
                              {code, site, home ? CTX_TARTI_ALLEE->text() : QString(),
                               home ? CTX_TARTI_POSTE->text() : QString(), home ? initial : 0.0},
                              db::Exec::FailOnError);
            }
        }
        if (Chk_TARTI_GestLots->isChecked())
            stock.execute(QStringLiteral("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES (?, 0, ?)"),
                          {code, initial}, db::Exec::FailOnError);
    }

    // The links of a duplicated manufactured article, under its own code.
    if (work.copyLinks) {
        const QStringList columns = bom::sharedLinkColumns(stock, shell::DB_Local);
        QStringList selected = columns;
        selected.replaceInStrings(QRegularExpression(QStringLiteral("^TLIEN_PERE$"),
                                                     QRegularExpression::CaseInsensitiveOption),
                                  QStringLiteral("CASE WHEN TLIEN_PERE = '###' THEN ? ELSE TLIEN_PERE END"));
        stock.execute(QStringLiteral("INSERT INTO TLIEN (%1) SELECT %2 FROM LOC.TMP_LIEN")
                          .arg(columns.join(QLatin1Char(',')), selected.join(QLatin1Char(','))),
                      {code}, db::Exec::FailOnError);
    }

    writeArticleRow();
    tx.commit();
}

// The article row with the card's boxes. A row changed by another
// workstation since it was read is read again and the user's edits written
// once more (a unit change rescales what was read again).
void FARTI0::writeArticleRow() {
    db::Recordset* rs = DBD_TARTI->recordset();
    for (int attempt = 1;; ++attempt) {
        try {
            DBD_TARTI->updateRecord();
            return;
        } catch (const db::Error& e) {
            if (e.number() != 3197 || attempt >= 5) throw;
            rs->cancelUpdate();
            rs->setBookmark(rs->bookmark());
            if (unitRescale_.mode == 1) rescaleBoxes();
        }
    }
}

// A new article saved takes its place in the list (and in the finds of the
// list) at once: the list's query is read again, the list and the card
// standing on the article. The list keeps showing every article while the
// card holds the next new one.
void FARTI0::showInList(const QString& code) {
    DBD_TARTI->refresh();
    db::Recordset* rs = DBD_TARTI->recordset();
    if (rs && !(rs->bof() && rs->eof()) && DBD_TARTI->findFirst(QStringLiteral("TARTI_CODART = ?"), {code}))
        services::showCurrentRecord(*DBG_Liste, *DBD_TARTI, 1);
}

// The card after a save: its figures read again, then either the article
// saved or, after a new article, the next new one.
void FARTI0::afterSave(bool unitChanged) {
    if (Nouvel_Article) {
        try {
            if (Dbd_loc->recordset()) Dbd_loc->refresh();
            showInList(CTX_TARTI_CODART->text());
        } catch (const db::Error&) {
            showError(QStringLiteral("Cmd_Update"));
        }
    }
    if (unitChanged)
        Init_Detail_Fiche();
    else
        Calcul_Infos();
    if (Table_Vide) {
        setCaption(Titre_Fenetre);
        Nouvel_Article = false;
    } else if (Nouvel_Article) {
        DBG_Liste->setChangeMade(false);
        // The computed boxes of the next new article are those of a blank
        // article, not the figures and unit captions of the one saved.
        Nouvel_Article = false;
        DBD_TARTI->addNew();
        Init_Detail_Fiche();
        CTX3_QTEPHYS->setText(QStringLiteral("0"));
        CTX3_PMP->setText(QStringLiteral("0"));
        Nouvel_Article = true;
        CTX_TARTI_STKNEG->setChecked(shell::ParamG.Par_STNEG);
        CTX_TARTI_TYPE->setText(shell::ParamG.Par_TYPDEF);
        CTX_TARTI_SOUS_TYPE->setText(QStringLiteral("   "));
    }
    DBG_Liste->setChangeMade(false);
    DBG_HISTNP->setChangeMade(false);
    Focus_Controle(CTX_TARTI_CODART);
}

}  // namespace article
