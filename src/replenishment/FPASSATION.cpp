/*
 * Works out the cost A of placing one order from the expenses typed in the boxes. build() lays out
 * the boxes and notes in feeds_ which blocks read them, and boxLeft() computes those blocks when a
 * box is left. A block total whose text changes goes on through setTotal() to computeYearly() and
 * from there to computeA(). The boxes' text is the working state: totals are written as formatted
 * text and read back with num(), so the sums agree with the figures on screen.
 */
#include "replenishment/FPASSATION.h"

#include "platform/ui/BoundControls.h"
#include "platform/ui/Placement.h"
#include "services/Numbers.h"
#include "shell/ParamG.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace replenishment {

namespace {

constexpr int kRow = 400;  // one line of a block, in twips
// The boxes of the two columns of blocks, by their left edge.
constexpr int kLeftCol = 120, kMidCol = 5000;

}  // namespace

// build() runs here because loadSheet(), called from onLoad(), needs the bound boxes to exist.
FPASSATION::FPASSATION() : Worksheet(QStringLiteral("FPASSATION"), QStringLiteral("TPASS"), "DBD_TPASS") {
    setCaption(QStringLiteral("NOLURANK: Coût de passation de commande"));
    resizeTwips(11880, 8520);
    build();
}

// Places the caption, binds the box to its field and records its readers. `feeds` must name the
// blocks whose formula in compute() reads this box, otherwise leaving the box would not refresh
// them.
QLineEdit* FPASSATION::input(const char* text, const char* name, const char* field, Kind kind, int left, int top,
                             std::initializer_list<Block> feeds, int maxLength) {
    captionAt(QString::fromUtf8(text), QRect(left + 120, top - 40, 2950, 400));
    QLineEdit* b = bound(name, field, kind, QRect(left + 3050, top, 1600, 315), maxLength);
    feeds_.insert(b, QList<Block>(feeds));
    return b;
}

QLineEdit* FPASSATION::blockTotal(const char* name, int left, int top) {
    captionAt(QStringLiteral("TOTAL"), QRect(left + 2150, top, 800, 285));
    return shown(name, QRect(left + 3050, top, 1600, 315));
}

// Finds a box by the object name given in build(). compute() relies on these names, so a box is
// renamed in both places.
QLineEdit* FPASSATION::box(const char* name) const { return control<QLineEdit>(QString::fromLatin1(name)); }

void FPASSATION::build() {
    // Salaries of the purchasing staff, one line per post.
    frame(QStringLiteral("SALAIRES DU SERVICE ACHATS"), QRect(120, 60, 11640, 1900));
    captionAt(QStringLiteral("Salaires bruts annuels (charges comprises)"), QRect(3300, 300, 2600, 400));
    captionAt(QStringLiteral("Total"), QRect(6200, 460, 1800, 285));
    captionAt(QStringLiteral("TOTAL SALAIRES"), QRect(9300, 460, 2200, 285));
    struct Line {
        const char *caption, *nb, *nbField, *sal, *salField, *total;
    };
    const Line lines[] = {
        {"Responsable", "CTX_SRV_NbResp", "TPASS_SRV_NbResp", "CTX_SRV_SalResp", "TPASS_SRV_SalResp", "CTX3_SRV_TotSalResp"},
        {"Acheteur(s)", "CTX_SRV_NbAch", "TPASS_SRV_NbAch", "CTX_SRV_SalAch", "TPASS_SRV_SalAch", "CTX3_SRV_TotSalAch"},
        {"Secrétaire(s)", "CTX_SRV_NbSecr", "TPASS_SRV_NbSecr", "CTX_SRV_SalSecr", "TPASS_SRV_SalSecr", "CTX3_SRV_TotSalSecr"},
    };
    QLineEdit* totals[3];
    for (int i = 0; i < 3; ++i) {
        const Line& l = lines[i];
        const int top = 780 + i * kRow;
        captionAt(QString::fromUtf8(l.caption), QRect(240, top, 1700, 285));
        QLineEdit* nb = bound(l.nb, l.nbField, Kind::Count, QRect(2000, top, 1100, 315));
        QLineEdit* sal = bound(l.sal, l.salField, Kind::Amount, QRect(3300, top, 2600, 315));
        feeds_.insert(nb, i == 1 ? QList<Block>{SRV, DPL} : QList<Block>{SRV});
        feeds_.insert(sal, {SRV});
        totals[i] = shown(l.total, QRect(6200, top, 2600, 315));
    }
    CTX3_SRV_TotSalResp = totals[0];
    CTX3_SRV_TotSalAch = totals[1];
    CTX3_SRV_TotSalSecr = totals[2];
    CTX3_TotSRV = shown("CTX3_TotSRV", QRect(9300, 780 + kRow, 2200, 315));

    // Left column: premises, sundry costs, travel.
    frame(QStringLiteral("LOYER DES LOCAUX"), QRect(kLeftCol, 2040, 4800, 1900));
    // The lines of this block stand at 2340, 2740 and 3140, and its total at 3580, inside a frame
    // that ends at 3940. The other column blocks follow the same pattern.
    input("- Surface occupée (m²):", "CTX_LOY_SurfOcc", "TPASS_LOY_SurfOcc", Kind::Count, kLeftCol, 2340, {LOY});
    input("- Prix du m²", "CTX_LOY_PrixM2", "TPASS_LOY_PrixM2", Kind::Amount, kLeftCol, 2340 + kRow, {LOY});
    input("- Montant facture            électricité/fuel", "CTX_LOY_FactEnerg", "TPASS_LOY_FactEnerg", Kind::Amount,
          kLeftCol, 2340 + 2 * kRow, {LOY});
    CTX3_TotLOY = blockTotal("CTX3_TotLOY", kLeftCol, 2340 + 3 * kRow + 40);

    frame(QStringLiteral("FRAIS DIVERS"), QRect(kLeftCol, 4020, 4800, 1100));
    input("- % du montant des salaires", "CTX_FRD_PcSalaires", "TPASS_FRD_PcSalaires", Kind::Count, kLeftCol, 4320, {FRD});
    CTX3_TotFRD = blockTotal("CTX3_TotFRD", kLeftCol, 4320 + kRow + 40);

    frame(QStringLiteral("FRAIS DE DEPLACEMENTS"), QRect(kLeftCol, 5200, 4800, 1900));
    input("- Nbre déplac. hebdo.", "CTX_DPL_NbDeplHebd", "TPASS_DPL_NbDeplHebd", Kind::Count, kLeftCol, 5500, {DPL});
    input("- Nbre de semaines", "CTX_DPL_NbSemaine", "TPASS_DPL_NbSemaine", Kind::Count, kLeftCol, 5500 + kRow, {DPL});
    input("- Coût moyen d'un              déplacement", "CTX_DPL_CoutMoyen", "TPASS_DPL_CoutMoyen", Kind::Amount,
          kLeftCol, 5500 + 2 * kRow, {DPL});
    CTX3_TotDPL = blockTotal("CTX3_TotDPL", kLeftCol, 5500 + 3 * kRow + 40);

    // Middle column: purchase requests, internal handling, control.
    frame(QStringLiteral("COUT DEMANDES D'ACHATS"), QRect(kMidCol, 2040, 4800, 1500));
    input("- Nbre demandes d'achats", "CTX_CDA_NbrCDA", "TPASS_CDA_NbrCDA", Kind::Count, kMidCol, 2340, {CDA}, 10);
    input("- Coût unitaire", "CTX_CDA_CoutUnitCDA", "TPASS_CDA_CoutUnitCDA", Kind::Amount, kMidCol, 2340 + kRow, {CDA}, 10);
    CTX3_TotCDA = blockTotal("CTX3_TotCDA", kMidCol, 2340 + 2 * kRow + 40);

    frame(QStringLiteral("COUT MANUTENTIONS INTERNES"), QRect(kMidCol, 3620, 4800, 1900));
    input("- Nbre de caristes (plein temps)", "CTX_MAN_NbCarst_PTps", "TPASS_MAN_NbCarst_PTps", Kind::Count, kMidCol, 3920,
          {MAN});
    input("- Nbre de caristes (mi temps)", "CTX_MAN_NbCarst_MTps", "TPASS_MAN_NbCarst_MTps", Kind::Count, kMidCol,
          3920 + kRow, {MAN});
    input("- Salaire brut annuel", "CTX_MAN_SalCarst", "TPASS_MAN_SalCarst", Kind::Amount, kMidCol, 3920 + 2 * kRow, {MAN});
    CTX3_TotMAN = blockTotal("CTX3_TotMAN", kMidCol, 3920 + 3 * kRow + 40);

    frame(QStringLiteral("COUT DU CONTROLE"), QRect(kMidCol, 5600, 4800, 2300));
    // The number of orders is read twice. CTL comes first so that the yearly total is current when
    // CostA divides it; CostA is listed as well because the control total does not move when the
    // maintenance cost per order is 0, while A still does.
    input("- Nbre cdes traitées/an", "CTX_TPASS_CTL_NbCmdeAn", "TPASS_CTL_NbCmdeAn", Kind::Count, kMidCol, 5900,
          {CTL, CostA});
    input("- Nbre de contrôleurs", "CTX_TPASS_CTL_NbControleur", "TPASS_CTL_NbControleur", Kind::Count, kMidCol,
          5900 + kRow, {CTL});
    input("- Salaire brut annuel", "CTX_TPASS_CTL_SalControleur", "TPASS_CTL_SalControleur", Kind::Amount, kMidCol,
          5900 + 2 * kRow, {CTL});
    input("- Coût maintenance/cdes", "CTX_TPASS_CTL_CoutMaintMoy", "TPASS_CTL_CoutMaintMoy", Kind::Amount, kMidCol,
          5900 + 3 * kRow, {CTL});
    CTX3_TotCTL = blockTotal("CTX3_TotCTL", kMidCol, 5900 + 4 * kRow + 40);

    // The results, on a coloured panel, and the buttons under them.
    auto* panel = ui::placed(new QFrame(this), "Pnl_Resultat", QRect(9960, 2100, 1800, 3000));
    panel->setAutoFillBackground(true);
    panel->setStyleSheet(QStringLiteral("QFrame#Pnl_Resultat { background-color: #c8dcf0; }"));
    // The captions and result boxes are placed in form coordinates over the panel, so it goes to
    // the bottom of the stack to stay behind them.
    panel->lower();
    captionAt(QStringLiteral("Dépense totale annuelle"), QRect(10020, 2200, 1680, 450));
    CTX2_TPASS_TOT_DepenseAn = bound("CTX2_TPASS_TOT_DepenseAn", "TPASS_TOT_DepenseAn", Kind::Amount,
                                     QRect(10020, 2700, 1680, 315));
    captionAt(QStringLiteral("Coût de passation de commande"), QRect(10020, 3200, 1680, 450));
    CTX2_TPASS_A = bound("CTX2_TPASS_A", "TPASS_A", Kind::Amount, QRect(10020, 3700, 1680, 315));
    buttons(10140, 5400);
}

void FPASSATION::onLoad() { loadSheet(QStringLiteral("M_PASSATION")); }

void FPASSATION::setTotal(QLineEdit* total, double value) {
    const QString text = amount(value);
    // Comparing the formatted texts ends the chain when nothing visible changed. Passing through
    // an unchanged expense box therefore leaves a yearly total typed by hand in place.
    if (text == total->text()) return;
    total->setText(text);
    // The sundry costs are a percentage of the salaries, so they are brought up to date before the
    // yearly sum. If they changed too, the second computeYearly() finds the same text and stops.
    if (total == CTX3_TotSRV) compute(FRD);
    computeYearly();
}

void FPASSATION::compute(Block block) {
    auto n = [this](const char* name) { return num(box(name)); };
    switch (block) {
    case SRV: {
        const double resp = n("CTX_SRV_NbResp") * n("CTX_SRV_SalResp");
        const double ach = n("CTX_SRV_NbAch") * n("CTX_SRV_SalAch");
        const double secr = n("CTX_SRV_NbSecr") * n("CTX_SRV_SalSecr");
        // The three line totals are written directly, as no other block reads them. They are
        // refreshed even when their sum stays the same.
        CTX3_SRV_TotSalResp->setText(amount(resp));
        CTX3_SRV_TotSalAch->setText(amount(ach));
        CTX3_SRV_TotSalSecr->setText(amount(secr));
        setTotal(CTX3_TotSRV, ach + resp + secr);
        break;
    }
    case LOY: setTotal(CTX3_TotLOY, n("CTX_LOY_SurfOcc") * n("CTX_LOY_PrixM2") + n("CTX_LOY_FactEnerg")); break;
    // Reads the salary total as shown, so SRV must be computed first. With 5 % and salaries of
    // 100000 the result is 5000.
    case FRD: setTotal(CTX3_TotFRD, n("CTX_FRD_PcSalaires") / 100 * num(CTX3_TotSRV)); break;
    case DPL:
        // Trips and weeks are per buyer: 2 trips a week over 46 weeks at 100 each for 3 buyers
        // give 27600.
        setTotal(CTX3_TotDPL,
                 n("CTX_DPL_NbDeplHebd") * n("CTX_DPL_NbSemaine") * n("CTX_DPL_CoutMoyen") * n("CTX_SRV_NbAch"));
        break;
    case CDA: setTotal(CTX3_TotCDA, n("CTX_CDA_NbrCDA") * n("CTX_CDA_CoutUnitCDA")); break;
    // With 2 full-time drivers, 1 half-time and a salary of 30000, this gives 2.5 * 30000 = 75000.
    case MAN:
        // A half-time driver costs half a salary.
        setTotal(CTX3_TotMAN,
                 (n("CTX_MAN_NbCarst_PTps") + n("CTX_MAN_NbCarst_MTps") / 2) * n("CTX_MAN_SalCarst"));
        break;
    case CTL:
        // With 1000 orders at 2 each and one controller at 30000, the total is 32000.
        setTotal(CTX3_TotCTL, n("CTX_TPASS_CTL_NbCmdeAn") * n("CTX_TPASS_CTL_CoutMaintMoy") +
                                  n("CTX_TPASS_CTL_NbControleur") * n("CTX_TPASS_CTL_SalControleur"));
        break;
    case CostA: computeA(); break;
    }
}

void FPASSATION::computeYearly() {
    double sum = 0;
    for (QLineEdit* total : {CTX3_TotLOY, CTX3_TotSRV, CTX3_TotCDA, CTX3_TotFRD, CTX3_TotDPL, CTX3_TotCTL, CTX3_TotMAN})
        sum += num(total);
    const QString text = amount(sum);
    // An unchanged sum leaves A alone too, including an A typed by hand.
    if (text == CTX2_TPASS_TOT_DepenseAn->text()) return;
    CTX2_TPASS_TOT_DepenseAn->setText(text);
    computeA();
}

// Divides the yearly total as shown, whether summed or typed, by the number of orders: 50000 over
// 2000 orders gives 25. A total that reads as zero and an empty number of orders are first written
// out as zeros.
void FPASSATION::computeA() {
    if (num(CTX2_TPASS_TOT_DepenseAn) == 0) CTX2_TPASS_TOT_DepenseAn->setText(amount(0.0));
    QLineEdit* orders = box("CTX_TPASS_CTL_NbCmdeAn");
    if (orders->text().isEmpty()) orders->setText(QStringLiteral("0"));
    const double n = num(orders);
    // No division for no order.
    CTX2_TPASS_A->setText(amount(n == 0 ? 0.0 : num(CTX2_TPASS_TOT_DepenseAn) / n));
}

void FPASSATION::computeAll() {
    // SRV stands before FRD, which reads its total. FRD is still listed because its percentage may
    // differ while the salaries do not. The closing computeYearly() covers the case where no block
    // total changed but the yearly box does not match their sum.
    for (Block b : {LOY, SRV, FRD, DPL, CDA, MAN, CTL}) compute(b);
    computeYearly();
}

void FPASSATION::boxLeft(QLineEdit* b) {
    // An A typed by hand is kept as typed apart from its format, until computeA() next runs.
    if (b == CTX2_TPASS_A) {
        reformat(b);
        return;
    }
    if (b == CTX2_TPASS_TOT_DepenseAn) {
        // A yearly total typed by hand gives A at once.
        reformat(b);
        computeA();
        return;
    }
    if (b->text().isEmpty()) b->setText(QStringLiteral("0"));
    // The controller's salary and the maintenance cost keep their typed form.
    const QString name = b->objectName();
    if (isAmount(b) && name != QLatin1String("CTX_TPASS_CTL_SalControleur") &&
        name != QLatin1String("CTX_TPASS_CTL_CoutMaintMoy"))
        reformat(b);
    // The blocks run in the order given in build(), after the empty box has become 0.
    for (Block block : feeds_.value(b)) compute(block);
}

// Takes A from its box, so a value typed by hand is the one passed on to the rest of the program.
void FPASSATION::takeResult() { shell::Cout_Passation = num(CTX2_TPASS_A); }

}  // namespace replenishment
