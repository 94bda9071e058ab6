// The card's cost and sales prices while they are typed: the overhead and
// the margins recompute the prices from the weighted average cost, a price
// typed by hand zeroes its margin (a margin of 0 marks a price set by hand),
// and F5 in the second sales price shows its VAT and its price including tax.

#include "article/ArticlePrices.h"
#include "article/FARTI0.h"

#include "services/Numbers.h"
#include "shell/Globals.h"
#include "shell/Translation.h"

#include "platform/ui/Beep.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/MsgBox.h"

#include <QFrame>
#include <QLineEdit>

namespace article {

namespace {

void numberExpected() {
    ui::MsgBox(shell::TRAD(QStringLiteral("Valeur numérique attendue.")), ui::vbOKOnly);
}

}  // namespace

// A changed overhead gives the cost price, and each sales price whose margin is not 0.
void FARTI0::Frais_Generaux_LostFocus() {
    if (!CTX_TARTI_COEFFRG->holdsEdit() || !mayWrite(CTX_TARTI_COEFFRG)) return;
    double overhead = 0, margin1 = 0, margin2 = 0, pmp = 0;
    try {
        overhead = services::Val_Num(CTX_TARTI_COEFFRG->text());
        margin1 = services::Val_Num(CTX_TARTI_COEFU1->text());
        margin2 = services::Val_Num(CTX_TARTI_COEFU2->text());
        pmp = Lire_Nombre(CTX_TARTI_PMP->text());
    } catch (const std::exception&) {
        ui::Beep();
        Focus_Controle(CTX_TARTI_COEFFRG);
        numberExpected();
        return;
    }
    CTX_PDR->setText(Texte_Nombre(Prix_Revient(pmp, overhead)));
    if (margin1 != 0) writeBox(CTX_TARTI_PVU1, Texte_Nombre(Prix_Vente(pmp, margin1, overhead)));
    if (margin2 != 0) writeBox(CTX_TARTI_PVU2, Texte_Nombre(Prix_Vente(pmp, margin2, overhead)));
}

// A margin left: its price follows, unless it is 0.
void FARTI0::Marge_LostFocus(QLineEdit* margin, QLineEdit* price) {
    if (!mayWrite(margin)) return;
    defaultOnLeave(margin, QStringLiteral("0"));
    double rate = 0, overhead = 0, pmp = 0;
    try {
        rate = services::Val_Num(margin->text());
        if (rate == 0) return;
        overhead = services::Val_Num(CTX_TARTI_COEFFRG->text());
        pmp = Lire_Nombre(CTX_TARTI_PMP->text());
    } catch (const std::exception&) {
        ui::Beep();
        Focus_Controle(margin);
        numberExpected();
        return;
    }
    writeBox(price, Texte_Nombre(Prix_Vente(pmp, rate, overhead)));
}

// A price changed since the record was shown is a price set by hand.
void FARTI0::Prix_LostFocus(QLineEdit* price, QLineEdit* margin) {
    if (!mayWrite(price)) return;
    defaultOnLeave(price, QStringLiteral("0"));
    if (static_cast<ui::BoundTextBox*>(price)->holdsEdit()) writeBox(margin, QStringLiteral("0"));
}

// F5: the VAT of the second sales price and the price including tax, at the
// article's own rate or else at the sales database's default rate. Nothing is
// shown without a price or a rate.
bool FARTI0::Prix2_F5() {
    try {
        const double price = services::Val_Num(CTX_TARTI_PVU2->text());
        if (price == 0) return true;
        std::optional<double> rate;
        if (!CTX_TauxTvaDef->text().trimmed().isEmpty())
            rate = services::Val_Num(CTX_TauxTvaDef->text());
        else
            rate = Taux_Tva_Defaut(shell::DB_Com);
        if (!rate) return true;
        const PrixTaxe taxed = Prix_TTC(price, *rate);
        CTX_TARTI_PVU2_TVA->setText(services::Format_Qte(taxed.tva, 2).str());
        CTX_TARTI_PVU2_TTC->setText(services::Format_Qte(taxed.ttc, 2).str());
    } catch (const std::exception&) {
        return true;  // a price or a rate that is no number: nothing to show
    }
    Frm_TVATTC->raise();
    Frm_TVATTC->show();
    Focus_Controle(CTX_TARTI_PVU2_TVA);
    return true;
}

// The article's own rate keeps the user's decimal symbol.
void FARTI0::Taux_Tva_LostFocus() {
    QString rate = CTX_TauxTvaDef->text();
    if (services::Virgule_Decimale())
        rate.replace(QLatin1Char('.'), QLatin1Char(','));
    else
        rate.replace(QLatin1Char(','), QLatin1Char('.'));
    writeBox(CTX_TauxTvaDef, rate);
}

}  // namespace article
