/*
 * Lets the user divide an exit's quantity among the entries of Lots_Choix. Activation fills the
 * grid from that list, each typed quantity is checked against its row and the total, and applying
 * writes the quantities back and closes the window once their sum agrees. Lot_Qte changes meaning
 * on the way: it comes in as the quantity held and goes out as the quantity to take. The result is
 * passed only through this shared list, whose entries count from 1 like the grid's rows.
 */
#include "stock/FCHXLOTS.h"

#include "platform/ui/Beep.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"
#include "platform/ui/Twips.h"
#include "services/Numbers.h"
#include "services/WindowSetup.h"
#include "shell/ParamG.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"
#include "stock/LotsChoix.h"
#include "stock/MvtParams.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace stock {

using shell::ParamG;

namespace {

// Columns of the grid.
enum Col { kSite = 1, kAllee, kPoste, kLot, kHeld, kTake, kImp1, kImp2, kDate, kCols = kDate };
// The least number of rows shown; a longer list of candidates enlarges the grid.
constexpr int kGridRows = 100;
const QString kCardTag = QStringLiteral("NOLURANK");

QFont arial(double points, bool bold) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QLabel* captionLabel(QWidget* parent, const QString& name, int index, const QString& text, int left, int top) {
    auto* l = new QLabel(text, parent);
    ui::setControlName(l, name, index);
    l->setFont(arial(9.75, true));
    ui::setTwipsGeometry(l, QRect(left, top, 1600, 255));
    // Replaces the 1600 by 255 size with that of the text, keeping the position.
    l->adjustSize();
    return l;
}

QLineEdit* lockedBox(QWidget* parent, const QString& name, int left, int top, int width) {
    auto* box = new QLineEdit(parent);
    ui::setControlName(box, name);
    box->setReadOnly(true);
    box->setFont(arial(8.25, true));
    QPalette p = box->palette();
    p.setColor(QPalette::Base, QColor(215, 255, 255));
    p.setColor(QPalette::Text, Qt::black);
    box->setPalette(p);
    ui::setTwipsGeometry(box, QRect(left, top, width, 315));
    return box;
}

QString numberText(double x) {
    // Up to 15 significant digits without trailing zeros: 12.50 gives "12.5", or "12,5" with a
    // decimal comma. The text is read back as a number later, so it must follow the separator in
    // use.
    QString s = QString::number(x, 'g', 15);
    if (services::Virgule_Decimale()) s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

}  // namespace

FCHXLOTS::FCHXLOTS() : ui::Form(QStringLiteral("FCHXLOTS")) {
    // CustomizeWindowHint drops the default title-bar buttons, so the title bar offers no close
    // button beside the two buttons of the window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("Choix des lots"));
    setFont(arial(8.25, false));
    QPalette back = palette();
    back.setColor(QPalette::Window, QColor(192, 255, 255));
    setPalette(back);
    setAutoFillBackground(true);
    setFixedSize(ui::toPixels(11220), ui::toPixels(4635));

    captionLabel(this, QStringLiteral("Label1"), 1, QStringLiteral("Article"), 60, 90);
    CTX_Codart = lockedBox(this, QStringLiteral("CTX_Codart"), 780, 60, 4215);
    captionLabel(this, QStringLiteral("CTL_Qteout"), -1, QStringLiteral("Qté totale à sortir"), 5430, 90);
    CTX_QteOut = lockedBox(this, QStringLiteral("CTX_QteOut"), 7200, 60, 1275);
    captionLabel(this, QStringLiteral("CTL_Site"), -1, QStringLiteral("Site"), 9150, 90);
    CTX_Site = lockedBox(this, QStringLiteral("CTX_Site"), 9780, 60, 675);

    DBG_ChoixLot = new ui::Grid(this);
    ui::setControlName(DBG_ChoixLot, QStringLiteral("DBG_ChoixLot"));
    ui::setTwipsGeometry(DBG_ChoixLot, QRect(0, 420, 11235, 3795));
    ui::Grid& g = *DBG_ChoixLot;
    g.setMaxCols(kCols);
    g.setMaxRows(kGridRows);
    const char* headers[] = {"Site", "Allee", "Poste", "Lot", "Qté lot", "Qté à sortir", "Imput. 1", "Imput. 2", "Date"};
    for (int c = 1; c <= kCols; ++c) {
        // Row 0 holds the headers. Columns count from 1 and the array from 0, hence c - 1.
        g.setText(c, 0, QString::fromUtf8(headers[c - 1]));
        // Row -1 addresses the whole column, so type and lock are set once instead of row by row.
        g.setRow(-1);
        g.setCol(c);
        g.setCellType(c == kHeld || c == kTake ? ui::CellType::Float
                      : c == kLot            ? ui::CellType::Integer
                                             : ui::CellType::Edit);
        g.setLock(c != kTake);
    }
    g.setProtect(true);
    g.setEnterAction(ui::EnterAction::Down);

    auto* bar = new QFrame(this);
    ui::setControlName(bar, QStringLiteral("Picture2"));
    ui::setTwipsGeometry(bar, QRect(0, 4200, 11220, 435));
    Cmd_Terminer = new QPushButton(QStringLiteral("&Appliquer"), bar);
    ui::setControlName(Cmd_Terminer, QStringLiteral("Cmd_Terminer"));
    ui::setTag(Cmd_Terminer, QStringLiteral("Exécuter le déstockage dans les lots"));
    ui::setTwipsGeometry(Cmd_Terminer, QRect(5400, 30, 1170, 360));
    Cmd_Annuler = new QPushButton(QStringLiteral("Aba&ndon"), bar);
    ui::setControlName(Cmd_Annuler, QStringLiteral("Cmd_Annuler"));
    ui::setTag(Cmd_Annuler, QStringLiteral("Abandon"));
    ui::setTwipsGeometry(Cmd_Annuler, QRect(9600, 0, 1125, 390));

    connect(Cmd_Terminer, &QPushButton::clicked, this, [this] { apply(); });
    connect(Cmd_Annuler, &QPushButton::clicked, this, [this] { abandon(); });
    connect(DBG_ChoixLot, &ui::Grid::change, this, [this](int col, int row) { cellChanged(col, row); });
    // A refusal is noted in cellChanged and used up here: the first attempt to leave the cell is
    // cancelled and the flag cleared, so the next one succeeds and the user is not trapped.
    connect(DBG_ChoixLot, &ui::Grid::leaveCell, this, [this](int, int, int, int, bool& cancel) {
        if (!refused_) return;
        cancel = true;  // the cursor stays in the refused cell
        refused_ = false;
    });
    connect(DBG_ChoixLot, &ui::Grid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F10) {
            key = 0;
            apply();
        } else if (key == Qt::Key_Escape) {
            key = 0;
            abandon();
        }
    });
    // The grid handles its keys through its own signal; these other controls need the filter for
    // F10 to work while they have the focus.
    for (QWidget* w : {static_cast<QWidget*>(CTX_Codart), static_cast<QWidget*>(CTX_QteOut),
                       static_cast<QWidget*>(CTX_Site), static_cast<QWidget*>(Cmd_Terminer),
                       static_cast<QWidget*>(Cmd_Annuler)})
        w->installEventFilter(this);
}

void FCHXLOTS::onLoad() {
    shell::centreUnderMenu(*this);
    services::Init_Decimales_Grilles(*this);
    ui::Grid& g = *DBG_ChoixLot;
    // Set after the general initialisation of the grids, so that these two columns end up with the
    // decimals of the parameters.
    for (int c : {int(kHeld), int(kTake)}) {
        g.setRow(-1);
        g.setCol(c);
        g.setDecimals(ParamG.Par_NBRDEC);
    }
    refused_ = false;
    shell::Traduire_Feuille(*this);
}

void FCHXLOTS::onActivate() {
    unsetCursor();
    const MvtParamsBlock& m = MvtParams;
    CTX_Codart->setText(m.Mvt_Codart);
    // This text is also the total that cellChanged and apply read back, so it has to be set before
    // any quantity is checked.
    CTX_QteOut->setText(numberText(m.Mvt_Qte));
    CTX_Site->setText(m.Mvt_Site);
    Charge_Lots();
}

void FCHXLOTS::Charge_Lots() {
    ui::Grid& g = *DBG_ChoixLot;
    // Read at each activation, so the caller must set the Tag before the window is shown.
    const bool fromCard = tag() == kCardTag;
    if (fromCard) {
        g.setText(kImp1, 0, ParamG.Par_LABIMP1);
        g.setText(kImp2, 0, ParamG.Par_LABIMP2);
    }
    candidates_ = lotCount();
    // 20 candidates leave 100 rows, 120 give 120. The size is set before the clearing so that the
    // whole grid is emptied.
    g.setMaxRows(std::max(kGridRows, candidates_));
    g.clearRange(1, 1, kCols, g.maxRows());
    const std::vector<double> proposal = fromCard ? firstInFirstOut(MvtParams.Mvt_Qte) : std::vector<double>();
    for (int i = 1; i <= candidates_; ++i) {
        const LotChoix& c = Lots_Choix[i];
        g.setText(kSite, i, c.Lot_Site);
        g.setText(kAllee, i, c.Lot_Allee);
        g.setText(kPoste, i, c.Lot_Poste);
        g.setValue(kLot, i, c.Lot_Num);
        g.setValue(kHeld, i, c.Lot_Qte);
        // The proposal is indexed from 1 like Lots_Choix. Without the card's Tag the vector is
        // empty and must not be read, so each row starts at 0.
        g.setValue(kTake, i, fromCard ? proposal[i] : 0.0);
        g.setText(kImp1, i, c.Lot_Imp1);
        g.setText(kImp2, i, c.Lot_Imp2);
        g.setText(kDate, i, c.Lot_Date.isValid() ? c.Lot_Date.date().toString(QStringLiteral("dd/MM/yyyy")) : QString());
    }
    // Rows past the candidates take no quantity.
    for (int r = candidates_ + 1; r <= g.maxRows(); ++r) {
        g.setRow(r);
        g.setCol(kTake);
        g.setLock(true);
    }
    g.setActiveCell(kTake, 1);
    g.setFocus();
}

void FCHXLOTS::cellChanged(int col, int row) {
    // Only a typed quantity of a real candidate is checked; rows further down have no entry to
    // compare with.
    if (col != kTake || row < 1 || row > candidates_) return;
    ui::Grid& g = *DBG_ChoixLot;
    const double total = services::Val_Num(CTX_QteOut->text());
    // The held quantity comes from the grid because apply overwrites Lot_Qte.
    const double held = g.value(kHeld, row).toDouble();
    const double typed = g.value(kTake, row).toDouble();
    // For a total of 10 and a lot holding 5, typing 6 is refused. A lot holding 0 or less sets no
    // limit of its own, so there 6 passes and 11 is refused by the total.
    if ((held > 0 && typed > held) || typed > total) {
        for (int i = 0; i < 3; ++i) ui::Beep();
        refused_ = true;
        g.setValue(kTake, row, 0.0);
    }
}

void FCHXLOTS::apply() {
    ui::Grid& g = *DBG_ChoixLot;
    try {
        g.setEditMode(false);  // what is being typed counts
        double sum = 0;
        for (int i = 1; i <= candidates_; ++i) {
            const QVariant v = g.value(kTake, i);
            const double q = v.isValid() ? v.toDouble() : 0.0;
            // An empty cell counts as 0 and is shown as such.
            if (!v.isValid()) g.setValue(kTake, i, 0.0);
            Lots_Choix[i].Lot_Qte = q;
            sum += q;
        }
        // The difference is rounded before the test because sums of decimals are inexact: 0.1 +
        // 0.2 differs from 0.3 by a tiny fraction, which would otherwise refuse a correct split.
        // Too little is refused as well as too much, and the window stays open with the typed
        // values.
        if (services::Arrondi(sum - services::Val_Num(CTX_QteOut->text()), ParamG.Par_NBRDEC) != 0) {
            ui::MsgBox(shell::TRAD(
                           QStringLiteral("La somme des qtés saisies ne correspond pas à la qté globale de la sortie.")),
                       ui::vbOKOnly);
            g.setFocus();
            return;
        }
    } catch (const ui::ScriptError&) {
        // This handler must stand before the general one, which would otherwise turn a script
        // error derived from std::exception into an abandoned choice.
        throw;
    } catch (const std::exception&) {
        abandon();  // a failing choice takes nothing
        return;
    }
    unload();
}

void FCHXLOTS::abandon() {
    // Runs to the entry with lot number -1 that ends the list, or to the end of the vector.
    // Zeroing matters because Lot_Qte may still hold the stock of each lot, which would read as
    // quantities to take.
    for (std::size_t i = 1; i < Lots_Choix.size() && Lots_Choix[i].Lot_Num != -1; ++i) Lots_Choix[i].Lot_Qte = 0;
    unload();
}

bool FCHXLOTS::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F10) {
        apply();
        // The key is reported as handled, so it does not reach the control after apply may have
        // closed the window.
        return true;
    }
    return ui::Form::eventFilter(watched, event);
}

}  // namespace stock
