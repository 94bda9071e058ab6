/*
 * Takes an article code, a variant and a level limit from the boxes, has explode() compute the
 * bill's rows and shows them in the grid. The computed rows then move into rows_, and the print
 * writes those to its buffer instead of reading the grid, so it reproduces the last run that built
 * a bill. An event filter on the whole application handles keys and focus changes for the code and
 * level boxes. loading_ stays set from the load to the first activation, which keeps resize events
 * from refitting the controls in between.
 */
#include "bom/FEXPL.h"

#include "bom/ArticlePickList.h"
#include "bom/BomControls.h"
#include "bom/ExplosionPrint.h"
#include "bom/FLIEN.h"

#include "access/MDP.h"
#include "services/Choix_Modele.h"
#include "services/FCOMPART.h"
#include "services/F_RPT.h"
#include "services/FormulaLiterals.h"
#include "services/InputHelpers.h"
#include "services/ListOperations.h"
#include "services/Numbers.h"
#include "services/ProgramFolder.h"
#include "services/RptParams.h"
#include "services/WindowSetup.h"
#include "shell/Globals.h"
#include "shell/M_WINDOWS.h"
#include "shell/ParamG.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"

#include "platform/db/Error.h"
#include "platform/ui/Beep.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace bom {

using shell::TRAD;

namespace {

// The greys lighten with depth, for levels 0, 1 and 2; fillGrid leaves level 3 and deeper white.
const QColor kRoot(0xC0, 0xC0, 0xC0), kLevel1(0xE2, 0xE2, 0xE2), kLevel2(0xEE, 0xEE, 0xEE);

}  // namespace

FEXPL::FEXPL() : ui::Form(QStringLiteral("FEXPL")) {
    // These flags give a title bar without a system menu or close button, which leaves Quitter as
    // the visible way out; onLoad therefore forces that button on after the access rights are
    // applied.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("NOLURANK: Explosion"));
    resizeTwips(13200, 8400);
    build();
    // Installed last: eventFilter compares the watched object with CTX_CODART and CTX_NIVMAX, and
    // those pointers hold no value until build() has set them.
    qApp->installEventFilter(this);
}

FEXPL::~FEXPL() { qApp->removeEventFilter(this); }

// Positions are in twips, on a design surface of 13200 by 8400. The grid starts at 120 and is
// 12960 wide, so it ends at 13080 and leaves the same margin of 120 on the right. onLoad scales
// the result to the screen afterwards.
void FEXPL::build() {
    ui::placedLabel(this, QStringLiteral("Code article"), QRect(120, 150, 1400, 300));
    CTX_CODART = textBox(this, "CTX_CODART", QRect(1560, 120, 2700, 345), 20);
    QFont bold = CTX_CODART->font();
    bold.setBold(true);
    CTX_CODART->setFont(bold);
    Cmd_Lst_Codart = ui::placed(new QPushButton(QStringLiteral("..."), this), "Cmd_Lst_Codart", QRect(4300, 120, 450, 345));
    // Without a focus policy a click leaves the focus where it is, so using the button does not by
    // itself count as leaving the code box.
    Cmd_Lst_Codart->setFocusPolicy(Qt::NoFocus);
    ui::placedLabel(this, QStringLiteral("Libellé"), QRect(4900, 150, 900, 300));
    CTX_LIBART = textBox(this, "CTX_LIBART", QRect(5800, 120, 7200, 345), 0, true);
    ui::placedLabel(this, QStringLiteral("Variante"), QRect(120, 600, 1400, 300));
    CTX_VARPERE = textBox(this, "CTX_VARPERE", QRect(1560, 570, 600, 345), 2);
    CTX_VARPERE->setText(QStringLiteral("00"));
    ui::placedLabel(this, QStringLiteral("Unité"), QRect(2400, 600, 800, 300));
    CTX_UNITE = textBox(this, "CTX_UNITE", QRect(3200, 570, 1000, 345), 0, true);
    ui::placedLabel(this, QStringLiteral("Explosion jusqu'au niveau"), QRect(4900, 600, 2900, 300));
    CTX_NIVMAX = textBox(this, "CTX_NIVMAX", QRect(7800, 570, 600, 345), 6);
    CTX_NIVMAX->setAlignment(Qt::AlignCenter);
    CTX_NIVMAX->setText(QStringLiteral("6"));
    ui::placedLabel(this, QStringLiteral("(inclus)"), QRect(8500, 600, 1000, 300));

    BXK_Valeur = ui::placed(new QCheckBox(QStringLiteral("&Valorisation"), this), "BXK_Valeur", QRect(120, 1050, 1800, 300));
    CTL_TYPVALO = ui::placed(new QLabel(QStringLiteral("(P)"), this), "CTL_TYPVALO", QRect(1950, 1050, 500, 300));
    BXK_Poids = ui::placed(new QCheckBox(QStringLiteral("&Poids"), this), "BXK_Poids", QRect(2700, 1050, 1400, 300));

    DBG_Expl = ui::placed(new ui::Grid(this), "DBG_Expl", QRect(120, 1450, 12960, 5500));
    DBG_Expl->setToolTip(QStringLiteral("Nomenclature"));
    ui::Grid* g = DBG_Expl;
    g->setMaxCols(kCols);
    g->setMaxRows(0);
    // Both arrays follow the order of Col and need one entry per column, 11 in all. Column c reads
    // index c - 1: cQte is 4, so it takes "Quantité" and width 11. A column added to Col needs its
    // entry in both at the same place.
    const char* headers[] = {"Code article", "Libellé", "Var.", "Quantité", "Unité", "PMP",
                             "Valeur",       "Poids",   "Deb. appl.", "Fin appl.", "Poste"};
    const double widths[] = {22, 30, 4, 11, 6, 9, 9, 9, 10, 10, 5};
    for (int c = 1; c <= kCols; ++c) {
        g->setText(c, 0, QString::fromUtf8(headers[c - 1]));
        g->setColWidth(c, widths[c - 1]);
    }
    // Row -1 with column -1 selects the grid as a whole, so the lock is not limited to one cell.
    g->setRow(-1);
    g->setCol(-1);
    g->setLock(true);
    // Value and weight start hidden to agree with the unticked boxes and the hidden totals below;
    // showColumn then switches column and total together.
    g->setColHidden(cValeur, true);
    g->setColHidden(cPoids, true);

    CTL_TotValeur = ui::placedLabel(this, QStringLiteral("Valeur matières"), QRect(6000, 7080, 1800, 300));
    CTX_TotValeur = textBox(this, "CTX_TotValeur", QRect(7800, 7050, 1700, 345), 0, true);
    CTX_TotValeur->setAlignment(Qt::AlignRight);
    CTL_TotPoids = ui::placedLabel(this, QStringLiteral("Poids"), QRect(9800, 7080, 800, 300));
    CTX_TotPoids = textBox(this, "CTX_TotPoids", QRect(10600, 7050, 1700, 345), 0, true);
    CTX_TotPoids->setAlignment(Qt::AlignRight);
    for (QWidget* w : {static_cast<QWidget*>(CTL_TotValeur), static_cast<QWidget*>(CTX_TotValeur),
                       static_cast<QWidget*>(CTL_TotPoids), static_cast<QWidget*>(CTX_TotPoids)})
        w->hide();

    Cmd_OK_ = ui::placed(new QPushButton(QStringLiteral("E&xécuter"), this), "Cmd_OK", QRect(120, 7600, 1600, 450));
    Cmd_OK_->setToolTip(QStringLiteral("Calculer et afficher la nomenclature"));
    Cmd_Imprimer_ = ui::placed(new QPushButton(QStringLiteral("&Impr"), this), "Cmd_Imprimer", QRect(1800, 7600, 1600, 450), 3);
    Cmd_Imprimer_->setToolTip(QStringLiteral("Impression nomenclature"));
    cmd_Excel = ui::placed(new QPushButton(QStringLiteral("E&xport"), this), "cmd_Excel", QRect(3480, 7600, 1600, 450));
    cmd_Excel->setToolTip(QStringLiteral("Export sous Excel"));
    Cmd_Quitter = ui::placed(new QPushButton(QStringLiteral("&Quit"), this), "Cmd_Quitter", QRect(11480, 7600, 1600, 450));
    macroButton(this, QRect(12480, 60, 600, 400));

    // listChoice reads this list by column number (1 code, 2 label, 4 unit), so a change of order
    // here must be carried over there.
    articles_ = makeArticlePickList(this, {QRect(1200, 900, 10000, 6200), "DBD_CHXARTI", "Cmd_Op_ListeArti"},
                                    {{"TARTI_CODART", "Code article", 16},
                                     {"TARTI_LIBART", "Libellé", 30},
                                     {"TARTI_QTEDISP", "Qte disp.", 10},
                                     {"TARTI_UNST_LIB", "Unité", 6},
                                     {"TARTI_INITOPER", "Gest.", 6},
                                     {"TARTI_POIDS", "Poids", 9}},
                                    [this] { listChoice(); }, [this] { closeList(); });

    connect(Cmd_OK_, &QPushButton::clicked, this, [this] { Cmd_Ok(); });
    connect(Cmd_Imprimer_, &QPushButton::clicked, this, [this] { Cmd_Imprimer(); });
    connect(cmd_Excel, &QPushButton::clicked, this, [this] { services::Operation_liste(4, *DBG_Expl, nullptr); });
    connect(Cmd_Quitter, &QPushButton::clicked, this, [this] {
        // One PriceSources is handed to each explode() call for as long as the window is open; it
        // is emptied here before the unload.
        prices_ = {};
        services::Liberer_Listes(*this);
        unload();
    });
    connect(Cmd_Lst_Codart, &QPushButton::clicked, this, [this] {
        CTX_CODART->setFocus();
        openList();
    });
    // clicked comes from the user's action and not from setChecked(), so code that ticks a box
    // itself must also call showColumn.
    connect(BXK_Valeur, &QCheckBox::clicked, this, [this](bool on) { showColumn(cValeur, on); });
    connect(BXK_Poids, &QCheckBox::clicked, this, [this](bool on) { showColumn(cPoids, on); });
}

void FEXPL::onLoad() {
    try {
        // Still true when this method returns. Centring and fitting can raise resize events, and
        // onResize ignores them until onActivate resets the flag.
        loading_ = true;
        // Centred where the screen is the design screen; fitted and placed under the main window elsewhere.
        shell::centreUnderMenu(*this);
        fitMode_ = shell::Ajuste_Ecran(*this, -1);
        // The data controls get their database before the article list below receives its record
        // source and is refreshed.
        services::Init_Data_Base(*this, shell::Path_Stock + shell::Nom_Base_Stock);
        articles_.data->setRecordSource(QStringLiteral("SELECT * FROM TARTI WHERE TARTI_TYPE = 'F' ORDER BY TARTI_CODART;"));
        articles_.data->refresh();
        // A code left over from another window would otherwise be taken into the code box at the
        // first activation.
        services::Code_Compose.clear();
        articles_.frame->hide();
        const shell::ParamGBlock& par = shell::ParamG;
        // Quantities with the firm's decimals.
        DBG_Expl->setRow(-1);
        DBG_Expl->setCol(cQte);
        DBG_Expl->setCellType(ui::CellType::Number);
        DBG_Expl->setDecimals(par.Par_NBRDEC);
        DBG_Expl->setMinValue(-999999999);
        DBG_Expl->setMaxValue(999999999);
        services::Init_Decimales_Grilles(*this);
        // "P" and "D" are the values handled; with "D", Par_VALOCDE decides between the last
        // supplier order and the last stock entry. For another value the "(P)" set in build()
        // stays and Libelle_Valo is left as it was. Libelle_Valo also goes to the print as a
        // formula.
        if (par.Par_TYPVALO == QLatin1String("P")) {
            CTL_TYPVALO->setText(QStringLiteral("(P)"));
            Libelle_Valo = TRAD(QStringLiteral("(*) Valorisation au PMP"));
        } else if (par.Par_TYPVALO == QLatin1String("D")) {
            CTL_TYPVALO->setText(par.Par_VALOCDE ? QStringLiteral("(C)") : QStringLiteral("(D)"));
            Libelle_Valo = TRAD(par.Par_VALOCDE ? QStringLiteral("(*) Valorisation au prix unit. de la dernière cde fournisseur")
                                                : QStringLiteral("(*) Valorisation au prix unit. de la dernière entrée en stock"));
        }
        accessctl::Droits_Champs(shell::DB_Stock, *this, QStringLiteral("M_EXPLOSE"));
        // These lines must follow Droits_Champs, which sets the controls by the user's rights:
        // whatever it decided, the user can still type a code and leave the window.
        Cmd_Quitter->setVisible(true);
        Cmd_Quitter->setEnabled(true);
        CTX_CODART->setVisible(true);
        CTX_CODART->setEnabled(true);
        CTX_CODART->setReadOnly(false);
        setCaption(ownCaption() + QString(20, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees);
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("FEXPL/Form_Load : ") + e.description(), ui::vbOKOnly);
    }
}

void FEXPL::onActivate() {
    loading_ = false;
    // Runs at each activation, so a code composed in another window reaches the box when the user
    // comes back to this one.
    takeComposedCode(CTX_CODART);
}

// Maximised or put back, the window refits its controls from the state
// they were fitted for; a resize that keeps the state refits nothing, so
// the controls are never scaled twice for one state.
void FEXPL::onResize() {
    // fitMode_ is -1 until onLoad stores the result of the first fitting, and as long as it is -1
    // no resize scales anything.
    if (loading_ || fitMode_ == -1 || state() == fitMode_) return;
    fitMode_ = shell::Ajuste_Ecran(*this, fitMode_);
}

bool FEXPL::eventFilter(QObject* watched, QEvent* event) {
    if (maximizeOnF12(*this, watched, event)) return true;
    if (watched == CTX_CODART) {
        // Keeps the last code the box was left with, for the print title. An empty box does not
        // overwrite it.
        if (event->type() == QEvent::FocusOut && !CTX_CODART->text().isEmpty()) Code_Saisi = CTX_CODART->text();
        if (codeBoxEvent(CTX_CODART, event, [this] { openList(); }, [this] { lookUpCode(); })) return true;
    } else if (watched == CTX_NIVMAX) {
        if (event->type() == QEvent::FocusOut) {
            checkLevel();
        } else if (event->type() == QEvent::KeyPress && isEnterKey(static_cast<QKeyEvent*>(event)->key())) {
            (Cmd_OK_->isEnabled() && Cmd_OK_->isVisible() ? static_cast<QWidget*>(Cmd_OK_) : Cmd_Quitter)->setFocus();
            // The key is consumed, but the focus move above has already sent the box its FocusOut,
            // so checkLevel has run on the typed text.
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

void FEXPL::lookUpCode() {
    lookUpArticleCode(articles_, CTX_CODART, CTX_LIBART, CTX_UNITE, [this] { openList(); },
                      QStringLiteral("CTX_CodArt_Keypress : "));
}

// Brings the typed level to a whole number from 1 to 32767: "2.7" becomes 2, while "0.5" floors to
// 0 and is cleared with a beep. An empty box is accepted and leaves the request's default limit in
// force.
void FEXPL::checkLevel() {
    const QString text = CTX_NIVMAX->text().trimmed();
    if (text.isEmpty()) return;
    double n = 0;
    try {
        n = services::Val_Num(text);
    } catch (const db::Error&) {
        // Text that is no number becomes NaN, so it shares the branch for values that are too
        // large.
        n = std::nan("");
    }
    if (std::isnan(n) || std::floor(n) > 32767) {
        ui::Beep();
        CTX_NIVMAX->clear();
        // This runs while the box is losing the focus, and a direct setFocus() would be undone by
        // the move in progress. The zero timer waits until that event is over, and is dropped if
        // the box is destroyed first.
        QTimer::singleShot(0, CTX_NIVMAX, [this] { CTX_NIVMAX->setFocus(); });
        return;
    }
    const int level = int(std::floor(n));
    if (level <= 0) {
        ui::Beep();
        CTX_NIVMAX->clear();
        return;
    }
    CTX_NIVMAX->setText(QString::number(level));
}

// Any column other than cValeur switches the weight total, so callers must pass cValeur or cPoids.
void FEXPL::showColumn(int col, bool shown) {
    DBG_Expl->setColHidden(col, !shown);
    if (shown) DBG_Expl->setColWidth(col, 9);
    DBG_Expl->setFocus();
    QLabel* label = col == cValeur ? CTL_TotValeur : CTL_TotPoids;
    QLineEdit* box = col == cValeur ? CTX_TotValeur : CTX_TotPoids;
    label->setVisible(shown);
    box->setVisible(shown);
}

void FEXPL::Cmd_Ok() {
    if (CTX_CODART->text().isEmpty()) {
        CTX_CODART->setFocus();
        return;
    }
    const QString purchasing = checkOrderPrices();
    // The message only informs; the explosion goes on after it.
    if (!purchasing.isEmpty()) ui::MsgBox(purchasing, ui::vbOKOnly);
    ExplosionRequest request;
    request.code = CTX_CODART->text();
    // The default is written into the box as well, so the screen shows the variant that was really
    // searched.
    if (CTX_VARPERE->text().isEmpty()) CTX_VARPERE->setText(QStringLiteral("00"));
    request.variante = CTX_VARPERE->text();
    request.libelle = CTX_LIBART->text();
    request.unite = CTX_UNITE->text();
    const QString level = CTX_NIVMAX->text().trimmed();
    if (!level.isEmpty()) {
        try {
            // Cmd_Ok can run without checkLevel having corrected the box, so the level is bounded
            // again. Truncating and clamping come before the cast, because converting a double
            // outside the range of int is undefined: 3.9 gives 3 and 40000 gives 32767. If the
            // text cannot be read, the message is shown and the default limit applies.
            request.levelLimit = int(std::clamp(std::trunc(services::Val_Num(level)), -32768.0, 32767.0));
        } catch (const db::Error& e) {
            ui::MsgBox(QStringLiteral("Cmd_Ok (Err. %1): %2").arg(e.number()).arg(e.description()), ui::vbOKOnly);
        }
    }
    Explosion e;
    {
        // The inner block ends the hourglass before any message box opens.
        ui::Hourglass wait;
        e = explode(shell::DB_Stock, request, prices_);
    }
    // Nothing has been touched at this point, so the grid and rows_ still hold the previous result
    // and still agree with each other.
    if (e.start != Explosion::Start::Built) {
        ui::MsgBox(noBillMessage(e, request), ui::vbOKOnly);
        return;
    }
    // The rows found before a stop are shown first, then the reason. fillGrid moves only the rows
    // out of e, so stop and beep remain usable.
    fillGrid(e);
    if (!e.stop.isEmpty()) {
        if (e.beep) ui::Beep();
        ui::MsgBox(e.stop, ui::vbOKOnly);
    }
}

void FEXPL::fillGrid(Explosion& e) {
    ui::Grid* g = DBG_Expl;
    g->setUpdatesEnabled(false);
    g->setRedraw(false);  // one repaint for the whole fill, not one per cell
    // Going through zero rows drops the old cells. The loop skips some of them, such as null dates
    // and the figures of the first row, and old contents would otherwise show through there.
    g->setMaxRows(0);
    g->setMaxRows(int(e.rows.size()));
    for (int i = 0; i < int(e.rows.size()); ++i) {
        const ExplosionRow& r = e.rows[size_t(i)];
        const int row = i + 1;
        g->setText(0, row, QString::number(r.level));
        // Two spaces per level, so a level 3 code starts after six. The cell is therefore not the
        // bare code; rows_ holds that.
        g->setText(cCode, row, QString(2 * r.level, QLatin1Char(' ')) + r.code);
        g->setText(cLib, row, r.libelle);
        g->setText(cVar, row, r.variante);
        g->setText(cUnite, row, r.unite);
        // The first row is shown without quantity, price, dates or workstation.
        if (row > 1) {
            g->setValue(cQte, row, r.qte);
            g->setValue(cPrix, row, r.prix);
            g->setValue(cValeur, row, r.valeur);
            g->setValue(cPoids, row, r.poids);
            if (!r.debApplic.isNull()) g->setValue(cDeb, row, r.debApplic.toDate());
            if (!r.finApplic.isNull()) g->setValue(cFin, row, r.finApplic.toDate());
            g->setText(cPoste, row, r.poste);
        }
        // Column -1 applies the colours to the entire row.
        g->setRow(row);
        g->setCol(-1);
        g->setBackColor(r.level == 0 ? kRoot : r.level == 1 ? kLevel1 : r.level == 2 ? kLevel2 : QColor(Qt::white));
        g->setForeColor(Qt::black);
    }
    g->setRedraw(true);
    g->setUpdatesEnabled(true);
    // Must come after the loop, which reads e.rows. The totals are separate fields and survive the
    // move.
    rows_ = std::move(e.rows);
    CTX_TotValeur->setText(formatTotalValue(e.totalValeur));
    CTX_TotPoids->setText(formatTotalWeight(e.totalPoids));
}

void FEXPL::Cmd_Imprimer() {
    const bool valorise = BXK_Valeur->isChecked();
    // The weight option is read from the column and the value option from its tick box; showColumn
    // keeps each pair in step.
    const bool weigh = !DBG_Expl->colHidden(cPoids);
    const QString title = explosionTitle(Code_Saisi, CTX_NIVMAX->text());
    double total = 0;
    try {
        ui::Hourglass wait;
        // The report reads the local database, so the rows are written there first. If that fails,
        // the method returns before any report window opens.
        fillExplosionBuffer(shell::DB_Local, shell::DB_Stock, rows_);
        for (const ExplosionRow& r : rows_) total += r.valeur;
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("Cmd_Imprimer : ") + e.description(), ui::vbOKOnly);
        return;
    }
    services::RptParams& p = services::RPT_Params;
    // RPT_Params is shared between reports, so the table names, selection and mode are reset as
    // well as the values this report needs.
    p.RPT_Fichier = services::Choix_Modele(services::programFolder() + QLatin1Char('/'), QStringLiteral("IMPEXPL"));
    p.RPT_Table.fill(QString());
    p.RPT_Loc[1] = shell::DB_Local.path();
    p.RPT_Selection.clear();
    p.RPT_Mode = 0;
    // A formula's name and value share an index. The two switches go as bare 1 or 0, texts pass
    // through formulaString(), and the total of an option that is off is sent as an empty string.
    p.RPT_Formule_Nom[1] = QStringLiteral("{@TITRE}");
    p.RPT_Formule_Val[1] = services::formulaString(title);
    p.RPT_Formule_Nom[2] = QStringLiteral("{@VALORISER}");
    p.RPT_Formule_Val[2] = valorise ? QStringLiteral("1") : QStringLiteral("0");
    p.RPT_Formule_Nom[3] = QStringLiteral("{@PESER}");
    p.RPT_Formule_Val[3] = weigh ? QStringLiteral("1") : QStringLiteral("0");
    p.RPT_Formule_Nom[4] = QStringLiteral("{@TOTPOIDS}");
    p.RPT_Formule_Val[4] = services::formulaString(weigh ? CTX_TotPoids->text() : QString());
    p.RPT_Formule_Nom[5] = QStringLiteral("{@TOTVALEUR}");
    p.RPT_Formule_Val[5] = services::formulaString(valorise ? formatTotalValue(total) : QString());
    p.RPT_Formule_Nom[6] = QStringLiteral("{@TYPEVALO}");
    p.RPT_Formule_Val[6] = services::formulaString(Libelle_Valo);
    ui::form<services::F_RPT>().showModal();
}

void FEXPL::openList() { articles_.open(); }

void FEXPL::listChoice() {
    const int row = articles_.pickedRow();
    // Row 0 means that no article row is picked; the list then stays open.
    if (row == 0) return;
    ui::Grid* l = articles_.grid;
    CTX_CODART->setText(l->text(1, row));
    CTX_LIBART->setText(l->text(2, row));
    CTX_UNITE->setText(l->text(4, row));
    closeList();
}

void FEXPL::closeList() {
    articles_.frame->hide();
    CTX_CODART->setFocus();
}

}  // namespace bom
