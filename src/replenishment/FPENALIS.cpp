/*
 * Adds up six blocks of yearly stock-holding costs and divides the sum by the value of the average
 * stock to get the rate I. build() ties the input boxes to their block through input(), and
 * boxLeft() computes the block of the box just left. compute() writes the block total and, if its
 * text changed, calls totalAndRate() for the expense and the rate. The average stock value is
 * shared: it enters the financial costs, the depreciation block and the divisor of the rate, so
 * leaving its box takes a path of its own.
 */
#include "replenishment/FPENALIS.h"

#include "platform/ui/BoundControls.h"
#include "platform/ui/Placement.h"
#include "services/Numbers.h"
#include "shell/ParamG.h"

#include <QFrame>
#include <QLineEdit>

namespace replenishment {

namespace {

constexpr int kRow = 380;  // one line of a block, in twips
constexpr int kLeftCol = 120, kMidCol = 4800;

}  // namespace

// The boxes must be built before onLoad() calls loadSheet() to fill them.
FPENALIS::FPENALIS() : Worksheet(QStringLiteral("FPENALIS"), QStringLiteral("TTPEN"), "DBD_TTPEN") {
    setCaption(QStringLiteral("Taux de possession du stock"));
    resizeTwips(11880, 7800);
    build();
}

// Records the link both ways: blockOf_ tells boxLeft() what to compute for a box, and inputsOf_
// tells compute() which empty boxes to set to 0. A box belongs to one block here, even when
// another block reads it.
QLineEdit* FPENALIS::input(Block block, const char* name, const char* field, Kind kind, const QRect& twips,
                           int maxLength) {
    QLineEdit* b = bound(name, field, kind, twips, maxLength);
    blockOf_.insert(b, block);
    inputsOf_[block].append(b);
    return b;
}

QLineEdit* FPENALIS::box(const char* name) const { return control<QLineEdit>(QString::fromLatin1(name)); }

void FPENALIS::build() {
    // Indexed by Block, so the names must stay in the order of the enum, as must the six places of
    // totals_ and inputsOf_.
    const char* const totalNames[] = {"CTX3_TotFRI", "CTX3_TotLOY", "CTX3_TotENT", "CTX3_TotMAN", "CTX3_TotFRF", "CTX3_TotDPA"};
    auto total = [&](Block b, int left, int top) {
        captionAt(QStringLiteral("TOTAL"), QRect(left, top + 20, 800, 285));
        totals_[b] = shown(totalNames[b], QRect(left + 900, top, 1500, 315));
    };
    // A caption and its box on one line of a block of the columns.
    auto line = [&](Block b, const char* text, const char* name, const char* field, Kind kind, int left, int top,
                    int maxLength = 0) {
        captionAt(QString::fromUtf8(text), QRect(left + 120, top - 30, 2650, 380));
        input(b, name, field, kind, QRect(left + 2800, top, 1500, 315), maxLength);
    };

    // Stock-taking, across the top.
    frame(QStringLiteral("Frais d'inventaire physique du stock"), QRect(120, 60, 11640, 1250));
    captionAt(QStringLiteral("- Nombre d'inventoristes"), QRect(240, 400, 2400, 285));
    input(FRI, "CTX_FRI_NbInvent", "TTPEN_FRI_NbInvent", Kind::Count, QRect(2700, 380, 800, 315));
    captionAt(QStringLiteral("Brut annuel (ch. comp.)"), QRect(3650, 400, 2300, 285));
    input(FRI, "CTX_FRI_SalInvent", "TTPEN_FRI_SalInvent", Kind::Amount, QRect(6000, 380, 1500, 315));
    captionAt(QStringLiteral("- Effectif"), QRect(240, 800, 2400, 285));
    input(FRI, "CTX_FRI_Effectif", "TTPEN_FRI_Effectif", Kind::Count, QRect(2700, 780, 800, 315));
    captionAt(QStringLiteral("Temps passé (heures)"), QRect(3650, 800, 2300, 285));
    input(FRI, "CTX_FRI_NbHeures", "TTPEN_FRI_NbHeures", Kind::Count, QRect(6000, 780, 800, 315));
    captionAt(QStringLiteral("Taux horaire (ch. comp.)"), QRect(7700, 800, 2500, 285));
    input(FRI, "CTX_FRI_TxHor", "TTPEN_FRI_TxHor", Kind::Amount, QRect(10250, 780, 1400, 315));
    captionAt(QStringLiteral("TOTAL"), QRect(9300, 400, 850, 285));
    // Placed by hand because this block runs across the top and keeps its total at the right, at
    // another width than total() gives.
    totals_[FRI] = shown(totalNames[FRI], QRect(10250, 380, 1400, 315));

    // Stores rent: three areas, each surface X price per m², and two bills.
    frame(QStringLiteral("Loyer des magasins et entrepôts"), QRect(kLeftCol, 1400, 4600, 3100));
    captionAt(QStringLiteral("Surfaces (en m²)"), QRect(1100, 1680, 1800, 285));
    captionAt(QStringLiteral("Prix du m²"), QRect(3000, 1680, 1500, 285));
    const struct {
        const char *caption, *surf, *surfField, *prix, *prixField;
        int prixLength;
    } areas[] = {
        {"Fermée", "CTX_LOY_SurfCF", "TTPEN_LOY_SurfCF", "CTX_LOY_PrixM2CF", "TTPEN_LOY_PrixM2CF", 0},
        {"Couverte", "CTX_LOY_SurfC", "TTPEN_LOY_SurfC", "CTX_LOY_PrixM2C", "TTPEN_LOY_PrixM2C", 10},
        {"Parc", "CTX_LOY_SurfP", "TTPEN_LOY_SurfP", "CTX_LOY_PrixM2P", "TTPEN_LOY_PrixM2P", 10},
    };
    // The three areas stand at 2000, 2380 and 2760; the two bills below carry on from there at
    // 3140 and 3520, and the total comes at 3940.
    for (int i = 0; i < 3; ++i) {
        const int top = 2000 + i * kRow;
        captionAt(QString::fromUtf8(areas[i].caption), QRect(240, top + 20, 1000, 285));
        input(LOY, areas[i].surf, areas[i].surfField, Kind::Count, QRect(1300, top, 1400, 315));
        captionAt(QStringLiteral("X"), QRect(2780, top + 20, 200, 285));
        input(LOY, areas[i].prix, areas[i].prixField, Kind::Amount, QRect(3000, top, 1500, 315), areas[i].prixLength);
    }
    line(LOY, "Facture électricité", "CTX_LOY_FactElectr", "TTPEN_LOY_FactElectr", Kind::Amount, kLeftCol - 120,
         2000 + 3 * kRow, 15);
    line(LOY, "Facture chauffage", "CTX_LOY_FactChauf", "TTPEN_LOY_FactChauf", Kind::Amount, kLeftCol - 120,
         2000 + 4 * kRow, 15);
    total(LOY, 2020, 2000 + 5 * kRow + 40);

    // Upkeep of the handling equipment.
    frame(QStringLiteral("Coût entretien matériel de manutentions"), QRect(kLeftCol, 4600, 4600, 2900));
    int top = 4920;
    line(ENT, "Nombre d'agents", "CTX_ENT_NbAgent", "TTPEN_ENT_NbAgent", Kind::Count, kLeftCol, top, 15);
    // `top += kRow` moves down one line with each call, so the order of the calls is the order on
    // screen. The total then goes one line below the last box, plus 40 twips.
    line(ENT, "Brut annuel (ch. comp.)", "CTX_ENT_SalAgent", "TTPEN_ENT_SalAgent", Kind::Amount, kLeftCol, top += kRow, 15);
    line(ENT, "Coût pièces de rech./an", "CTX_ENT_CoutRech", "TTPEN_ENT_CoutRech", Kind::Amount, kLeftCol, top += kRow, 15);
    line(ENT, "Facture d'électricité", "CTX_ENT_FactElectr", "TTPEN_ENT_FactElectr", Kind::Amount, kLeftCol,
         top += kRow, 15);
    line(ENT, "Facture de fuel", "CTX_ENT_FactFuel", "TTPEN_ENT_FactFuel", Kind::Amount, kLeftCol, top += kRow, 15);
    total(ENT, 2020, top + kRow + 40);

    // Middle column: handling, financial costs, depreciation.
    frame(QStringLiteral("Coût des manutentions"), QRect(kMidCol, 1400, 4400, 1900));
    top = 1720;
    line(MAN, "Nbre caristes (plein temps)", "CTX_MAN_NbCarstPT", "TTPEN_MAN_NbCarstPT", Kind::Count, kMidCol, top);
    line(MAN, "Nbre caristes (mi-temps)", "CTX_MAN_NbCarstMT", "TTPEN_MAN_NbCarstMT", Kind::Count, kMidCol, top += kRow);
    line(MAN, "Brut annuel (ch. comp.)", "CTX_MAN_SalCarst", "TTPEN_MAN_SalCarst", Kind::Amount, kMidCol, top += kRow);
    total(MAN, kMidCol + 1900, top + kRow + 40);

    frame(QStringLiteral("Frais financiers"), QRect(kMidCol, 3400, 4400, 1500));
    top = 3720;
    line(FRF, "Valeur stock moyen", "CTX_FRF_StokMoyAn", "TTPEN_FRF_StokMoyAn", Kind::Amount, kMidCol, top, 15);
    line(FRF, "Taux d'intérêts (%)", "CTX_FRF_TauxInt", "TTPEN_FRF_TauxInt", Kind::Count, kMidCol, top += kRow, 10);
    total(FRF, kMidCol + 1900, top + kRow + 40);

    frame(QStringLiteral("Dépréciation-Pertes-Assurances"), QRect(kMidCol, 5000, 4400, 2500));
    top = 5320;
    line(DPA, "% estimé dépréciation", "CTX_DPA_PcDepr", "TTPEN_DPA_PcDepr", Kind::Count, kMidCol, top, 15);
    line(DPA, "% estimé des pertes", "CTX_DPA_PcPerte", "TTPEN_DPA_PcPerte", Kind::Count, kMidCol, top += kRow, 10);
    line(DPA, "Primes d'assurances annuelles", "CTX_DPA_MtAssuAn", "TTPEN_DPA_MtAssuAn", Kind::Amount, kMidCol,
         top += kRow, 15);
    total(DPA, kMidCol + 1900, top + kRow + 40);

    // The results, on a coloured panel, and the buttons under them.
    auto* panel = ui::placed(new QFrame(this), "Pnl_Resultat", QRect(9360, 1400, 2400, 3000));
    panel->setAutoFillBackground(true);
    panel->setStyleSheet(QStringLiteral("QFrame#Pnl_Resultat { background-color: #c8dcf0; }"));
    // Keeps the panel behind the captions and boxes that are laid over it.
    panel->lower();
    captionAt(QStringLiteral("Dépense totale annuelle"), QRect(9480, 1500, 2160, 450));
    // The expense and the rate are bound to fields, while the block totals are merely shown and
    // come from the inputs.
    CTX2_TTPEN_TOT_DepenseAn =
        bound("CTX2_TTPEN_TOT_DepenseAn", "TTPEN_TOT_DepenseAn", Kind::Amount, QRect(9480, 2000, 2160, 315));
    captionAt(QStringLiteral("Taux de possession du stock"), QRect(9480, 2600, 2160, 450));
    CTX2_TTPEN_I = bound("CTX2_TTPEN_I", "TTPEN_I", Kind::Count, QRect(9480, 3100, 2160, 315));
    buttons(9800, 4700);
}

void FPENALIS::onLoad() { loadSheet(QStringLiteral("M_PENALIS")); }

// Reads the boxes by object name, so these names must match those in build(). The result is
// compared as formatted text with the total on show, and nothing further happens when they agree.
void FPENALIS::compute(Block block) {
    // Fills the empty boxes of this block alone. The average stock value read by DPA belongs to
    // FRF and is not filled when DPA is computed.
    for (QLineEdit* b : inputsOf_[block])
        if (b->text().isEmpty()) b->setText(QStringLiteral("0"));
    auto n = [this](const char* name) { return num(box(name)); };
    double value = 0;
    switch (block) {
    case FRI:
        // Permanent staff at their yearly salary plus the hours of the count: 1 person at 25000,
        // and 8 hours for 10 people at 15, give 25000 + 1200 = 26200.
        value = n("CTX_FRI_NbInvent") * n("CTX_FRI_SalInvent") +
                n("CTX_FRI_NbHeures") * n("CTX_FRI_Effectif") * n("CTX_FRI_TxHor");
        break;
    case LOY:
        // With 100 m² at 60, 200 at 40, 500 at 10 and bills of 2000 and 1000, the total is 22000.
        value = n("CTX_LOY_SurfCF") * n("CTX_LOY_PrixM2CF") + n("CTX_LOY_SurfC") * n("CTX_LOY_PrixM2C") +
                n("CTX_LOY_SurfP") * n("CTX_LOY_PrixM2P") + (n("CTX_LOY_FactElectr") + n("CTX_LOY_FactChauf"));
        break;
    case ENT:
        value = n("CTX_ENT_NbAgent") * n("CTX_ENT_SalAgent") + n("CTX_ENT_CoutRech") + n("CTX_ENT_FactElectr") +
                n("CTX_ENT_FactFuel");
        break;
    // For 3 full-time and 2 half-time drivers at 30000, this is 4 * 30000 = 120000.
    case MAN:
        // A half-time driver counts for half a full-time one.
        value = (n("CTX_MAN_NbCarstPT") + n("CTX_MAN_NbCarstMT") / 2) * n("CTX_MAN_SalCarst");
        break;
    // The interest rate is typed as a percentage: 5 on a stock of 100000 gives 5000.
    case FRF: value = n("CTX_FRF_StokMoyAn") * n("CTX_FRF_TauxInt") / 100; break;
    case DPA: {
        const double stock = n("CTX_FRF_StokMoyAn");
        // Both percentages apply to the same average stock, the premiums are added as they are: 3
        // % and 2 % of 100000 plus 1500 make 6500.
        value = n("CTX_DPA_PcDepr") / 100 * stock + n("CTX_DPA_PcPerte") / 100 * stock + n("CTX_DPA_MtAssuAn");
        break;
    }
    }
    const QString text = amount(value);
    if (text == totals_[block]->text()) return;
    totals_[block]->setText(text);
    totalAndRate();
}

// Writes both results without comparing them first, so an expense or a rate typed by hand is
// replaced whenever this runs.
void FPENALIS::totalAndRate() {
    // The block totals as shown, each at two decimals.
    double sum = 0;
    for (Block b : {LOY, FRI, ENT, MAN, FRF, DPA}) sum += num(totals_[b]);
    CTX2_TTPEN_TOT_DepenseAn->setText(amount(sum));
    const double stock = num(box("CTX_FRF_StokMoyAn"));
    // The rate is a ratio, not a percentage: 25000 over a stock of 100000 gives 0.25. A stock of
    // zero gives 0 instead of a division.
    CTX2_TTPEN_I->setText(stock == 0 ? QStringLiteral("0") : services::Format_Qte(sum / stock, 3).str());
}

void FPENALIS::computeAll() {
    for (Block b : {FRI, LOY, ENT, MAN, FRF, DPA}) compute(b);
    // Needed even after the six blocks, since compute() skips this step when a total keeps its
    // text, yet the expense or the rate may still be out of step.
    totalAndRate();
}

void FPENALIS::boxLeft(QLineEdit* b) {
    if (b == CTX2_TTPEN_TOT_DepenseAn) {
        // An expense typed by hand leaves the rate as it is.
        reformat(b);
        return;
    }
    // A rate typed by hand stays as typed, without reformatting.
    if (b == CTX2_TTPEN_I) return;
    // Here the salary is formatted before the block is computed, whereas the general path below
    // computes first.
    if (b->objectName() == QLatin1String("CTX_MAN_SalCarst")) {
        if (b->text().isEmpty()) b->setText(QStringLiteral("0"));
        reformat(b);
        compute(MAN);
        return;
    }
    if (b->objectName() == QLatin1String("CTX_FRF_StokMoyAn")) {
        compute(FRF);
        compute(DPA);
        // The stock is the divisor of the rate, so the rate changes even when both percentages are
        // 0 and neither block total moves.
        totalAndRate();
        reformat(b);
        return;
    }
    // For a box that is not in blockOf_, value() would return the zero value of the enum, FRI. The
    // two result boxes are not in it and must therefore have returned above.
    compute(blockOf_.value(b));
    if (isAmount(b)) reformat(b);
}

// Passes on the rate as it stands in its box, computed or typed.
void FPENALIS::takeResult() { shell::Taux_Possession = num(CTX2_TTPEN_I); }

}  // namespace replenishment
