/*
 * Applies a percentage or a new coefficient to the sales prices of the selected articles, and can
 * set their overhead coefficient in the same run. Ticking a price opens its options and boxes, and
 * choosing an option decides which box counts. executer turns the ticked parts into one
 * SalesPriceOrder through readOrder, asks for agreement, and passes it with the selection to
 * updateSalesPrices. The shared article record set is released before that call and the stock
 * tables are reopened after it, whatever the outcome, before the user is told.
 */
#include "valuation/FMAJPDV.h"

#include "access/MDP.h"
#include "platform/db/Error.h"
#include "platform/ui/Beep.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "services/InputHelpers.h"
#include "services/ListHelpers.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"
#include "stock/G_STOCK.h"
#include "valuation/SalesPriceRun.h"
#include "valuation/SelectionFrame.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <optional>

namespace valuation {

namespace {

const QColor kChosen(0xEE, 0xEE, 0xEE);    // the box of the selected option
const QColor kNotChosen(0xE0, 0xE0, 0xE0);

// Works on a copy of the palette and changes its Base role alone, so the other colours of the box
// stay.
void colour(QLineEdit* box, bool chosen) {
    QPalette p = box->palette();
    p.setColor(QPalette::Base, chosen ? kChosen : kNotChosen);
    box->setPalette(p);
}

// The event type is tested before the cast, which is valid for key events only. Return and the
// keypad's Enter are different keys in Qt, so both are accepted.
bool isEnter(QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

FMAJPDV::FMAJPDV() : ui::Form(QStringLiteral("FMAJPDV")) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("NOLURANK: Actualisation des prix de vente"));
    resizeTwips(8900, 7100);
    build();
}

void FMAJPDV::build() {
    Selection = new SelectionFrame(this, SelectionVariant::FMAJPDV, QRect(120, 120, 8600, 3300));
    Frame = new QGroupBox(QStringLiteral("Appliquer à"), this);
    ui::setTwipsGeometry(Frame, QRect(120, 3550, 8600, 2650));
    const char* const chkNames[2] = {"CHK_PVU1", "CHK_PVU2"};
    const char* const optNames[2] = {"OPT_PVU1", "OPT_PVU2"};
    const char* const pcNames[2] = {"CTX_PCPVU1", "CTX_PCPVU2"};
    const char* const coefNames[2] = {"CTX_COEFU1", "CTX_COEFU2"};
    for (int n = 0; n < 2; ++n) {
        // Each price takes two rows 400 twips apart: price 1 at 300 and 700, price 2 at 1200 and
        // 1600, which leaves 2150 free for the overhead row.
        const int top = 300 + n * 900;
        CHK_PVU[n] = ui::placed(new QCheckBox(QStringLiteral("Prix de vente %1 :").arg(n + 1), Frame), chkNames[n],
                                QRect(150, top, 2000, 315));
        OPT_PVU[n][0] = ui::placed(new QRadioButton(QStringLiteral("Pourcentage à appliquer sur le prix - valeur"), Frame),
                                   optNames[n], QRect(2250, top, 4800, 315), 0);
        OPT_PVU[n][1] = ui::placed(new QRadioButton(QStringLiteral("Changement du coefficient - Nouvelle valeur"), Frame),
                                   optNames[n], QRect(2250, top + 400, 4800, 315), 1);
        CTX_PC[n] = ui::placed(new QLineEdit(Frame), pcNames[n], QRect(7150, top, 1250, 315));
        CTX_COEF[n] = ui::placed(new QLineEdit(Frame), coefNames[n], QRect(7150, top + 400, 1250, 315));
        // clicked comes from the user only, not from setChecked, so the handlers can change ticks
        // and options without calling each other.
        connect(CHK_PVU[n], &QCheckBox::clicked, this, [this, n] { priceTicked(n); });
        for (QRadioButton* o : OPT_PVU[n]) {
            // The four options make one group, which may also be left
            // without a choice: their exclusion is handled here.
            o->setAutoExclusive(false);
            connect(o, &QRadioButton::clicked, this, [this, o] { optionChosen(o); });
        }
        for (QWidget* w : std::initializer_list<QWidget*>{CHK_PVU[n], OPT_PVU[n][0], OPT_PVU[n][1], CTX_PC[n], CTX_COEF[n]})
            w->installEventFilter(this);
    }
    CHK_CoefFRG = ui::placed(new QCheckBox(QStringLiteral("Coef. de frais généraux :"), Frame), "CHK_CoefFRG",
                             QRect(150, 2150, 2800, 315));
    CTX_CoefFRG = ui::placed(new QLineEdit(Frame), "CTX_CoefFRG", QRect(3050, 2150, 1250, 315));
    CTX_CoefFRG->installEventFilter(this);
    connect(CHK_CoefFRG, &QCheckBox::clicked, this, [this] { overheadTicked(); });

    Cmd_OK = ui::placed(new QPushButton(QStringLiteral("Exécuter"), this), "Cmd_OK", QRect(5100, 6400, 1600, 420));
    ui::setTag(Cmd_OK, QStringLiteral("Exécuter"));
    Cmd_Quitter = ui::placed(new QPushButton(QStringLiteral("Quitter"), this), "Cmd_Quitter", QRect(6950, 6400, 1600, 420));
    declareWriteCommand(Cmd_OK);
    connect(Cmd_OK, &QPushButton::clicked, this, [this] { executer(); });
    connect(Cmd_Quitter, &QPushButton::clicked, this, [this] { unload(); });
}

void FMAJPDV::onLoad() {
    const shell::ParamGBlock& par = shell::ParamG;
    shell::centreUnderMenu(*this);
    shell::Traduire_Feuille(*this);
    Selection->captionFreeFields(par.Par_LABART1, par.Par_LABART2, par.Par_LABART3);
    for (int n = 0; n < 2; ++n) {
        // No price is ticked at the start, so options and boxes stay closed until priceTicked
        // opens them.
        for (QRadioButton* o : OPT_PVU[n]) o->setEnabled(false);
        CTX_PC[n]->setEnabled(false);
        CTX_COEF[n]->setEnabled(false);
    }
    colourBoxes();
    CTX_CoefFRG->hide();
    // If the rights cannot be read, the error is told and the window stays open.
    try {
        accessctl::Droits_Champs(shell::DB_Stock, *this, QStringLiteral("M_PDV"));
    } catch (const db::Error& e) {
        ui::MsgBox(ownCaption() + QStringLiteral("/Form_Load : ") + e.description(), ui::vbOKOnly);
    }
    // Placed after the rights so that the way out stays visible and enabled whatever they changed;
    // the title bar has no close button.
    Cmd_Quitter->setVisible(true);
    Cmd_Quitter->setEnabled(true);
    setCaption(ownCaption() + QString(20, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees);
}

// Derives each colour from the state of its option and keeps nothing of its own. It must be called
// after every change made by setChecked, as nothing here listens to toggled.
void FMAJPDV::colourBoxes() {
    for (int n = 0; n < 2; ++n) {
        colour(CTX_PC[n], OPT_PVU[n][0]->isChecked());
        colour(CTX_COEF[n], OPT_PVU[n][1]->isChecked());
    }
}

// Ticking opens both options and both boxes without choosing for the user. The values are cleared
// in either direction, so a price unticked and ticked again starts from empty boxes.
void FMAJPDV::priceTicked(int n) {
    const bool on = CHK_PVU[n]->isChecked();
    for (QRadioButton* o : OPT_PVU[n]) {
        o->setEnabled(on);
        // Works because build turned auto-exclusion off: Qt refuses to uncheck the checked button
        // of an auto-exclusive group.
        if (!on) o->setChecked(false);
    }
    CTX_PC[n]->setEnabled(on);
    CTX_COEF[n]->setEnabled(on);
    CTX_PC[n]->clear();
    CTX_COEF[n]->clear();
    colourBoxes();
}

void FMAJPDV::optionChosen(QRadioButton* chosen) {
    // Without auto-exclusion, a click on an option already checked unchecks it; this line puts the
    // check back, so a second click changes nothing.
    chosen->setChecked(true);
    // Covers both prices: choosing OPT_PVU[1][0] also clears whichever option of OPT_PVU[0] was
    // checked, so at most one of the four is left.
    for (auto& price : OPT_PVU)
        for (QRadioButton* o : price)
            if (o != chosen) o->setChecked(false);
    for (int n = 0; n < 2; ++n) {
        if (chosen != OPT_PVU[n][0] && chosen != OPT_PVU[n][1]) continue;
        // Just one box of the chosen price stays open: with OPT_PVU[1][1] chosen, CTX_PC[1] closes
        // and CTX_COEF[1] opens.
        CTX_PC[n]->setEnabled(OPT_PVU[n][0]->isChecked());
        CTX_COEF[n]->setEnabled(!OPT_PVU[n][0]->isChecked());
    }
    colourBoxes();
}

// The overhead box is visible only while ticked. Unticking empties it, so an old value does not
// reappear with the next tick.
void FMAJPDV::overheadTicked() {
    if (CHK_CoefFRG->isChecked()) {
        CTX_CoefFRG->show();
        CTX_CoefFRG->setFocus();
    } else {
        CTX_CoefFRG->hide();
        CTX_CoefFRG->clear();
    }
}

// Does two jobs: it prepares a box as it gains focus, and it moves the focus on Enter. Focus
// events are passed on to the base class, whereas Enter is consumed.
bool FMAJPDV::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // An empty price box gets 0 on entry, so one that was visited and left alone reads as
        // zero. This is done ahead of Selection_Texte, which then finds the 0 in place;
        // CTX_CoefFRG is not prefilled.
        for (int n = 0; n < 2; ++n)
            for (QLineEdit* box : {CTX_PC[n], CTX_COEF[n]})
                if (watched == box && box->text().isEmpty()) box->setText(QStringLiteral("0"));
        if (qobject_cast<QLineEdit*>(watched)) services::Selection_Texte();
    }
    if (!isEnter(event)) return ui::Form::eventFilter(watched, event);
    // Enter goes from a ticked price to its first option, from an option to the box of the checked
    // one, and from a box back to its option. With OPT_PVU[0][1] checked, Enter on either option
    // of price 1 leads to CTX_COEF[0].
    for (int n = 0; n < 2; ++n) {
        if (watched == CHK_PVU[n]) {
            if (CHK_PVU[n]->isChecked()) OPT_PVU[n][0]->setFocus();
        } else if (watched == OPT_PVU[n][0] || watched == OPT_PVU[n][1]) {
            if (OPT_PVU[n][0]->isChecked())
                CTX_PC[n]->setFocus();
            else if (OPT_PVU[n][1]->isChecked())
                CTX_COEF[n]->setFocus();
        } else if (watched == CTX_PC[n]) {
            OPT_PVU[n][0]->setFocus();
        } else if (watched == CTX_COEF[n]) {
            OPT_PVU[n][1]->setFocus();
        }
    }
    // Enter ends here even when no branch moved the focus, as in CTX_CoefFRG or on an unticked
    // price.
    return true;
}

// Reads the values the run needs; a box that holds no number is refused
// before anything is asked or written.
bool FMAJPDV::readOrder(SalesPriceOrder& order) {
    // Tells the user and puts the focus on the refused box. The callers return at once on false,
    // so only the first bad box is reported.
    auto read = [](QLineEdit* box, double& value) {
        if (services::readNumber(box->text(), value)) return true;
        ui::Beep();
        ui::MsgBox(shell::TRAD(QStringLiteral("Saisie d'une valeur numérique attendue.")), ui::vbOKOnly);
        box->setFocus();
        return false;
    };
    for (int n = 0; n < 2; ++n) {
        PriceChange& c = order.price[n];
        // An unticked price keeps the values SalesPriceOrder was created with.
        if (!CHK_PVU[n]->isChecked()) continue;
        c.percentageOption = OPT_PVU[n][0]->isChecked();
        c.coefficientOption = OPT_PVU[n][1]->isChecked();
        // Only the box of the checked option is read; text left in the other one cannot hold up
        // the run.
        if (c.percentageOption && !read(CTX_PC[n], c.percentage)) return false;
        if (c.coefficientOption && !read(CTX_COEF[n], c.coefficient)) return false;
    }
    if (CHK_CoefFRG->isChecked()) {
        // Read into a local first, so order.overhead is set only when the box is ticked and holds
        // a number.
        double overhead = 0;
        if (!read(CTX_CoefFRG, overhead)) return false;
        order.overhead = overhead;
    }
    return true;
}

void FMAJPDV::executer() {
    if (readOnly() || !Cmd_OK->isEnabled()) return;
    // At least one of the three ticks is needed; otherwise a beep and the focus on the first one
    // are the only answer.
    if (!CHK_PVU[0]->isChecked() && !CHK_PVU[1]->isChecked() && !CHK_CoefFRG->isChecked()) {
        ui::Beep();
        CHK_PVU[0]->setFocus();
        return;
    }
    SalesPriceOrder order;
    // Values are checked before the warning and the question, so the user agrees only to an order
    // that can be read.
    if (!readOrder(order)) return;
    const ArticleSelection selection = Selection->selection();
    ui::MsgBox(shell::TRAD(QStringLiteral("Cette opération nécessite qu'aucun autre poste n'accède à la base de données.")),
               ui::vbOKOnly);
    // The last way out: anything but OK returns before the shared record set is released, so
    // nothing needs reopening.
    if (ui::MsgBox(shell::TRAD(QStringLiteral("Effectuer l'opération ? ")), ui::vbOKCancel) != ui::vbOK) return;

    // The result is kept rather than told on the spot, since the tables must be reopened first.
    // Either a failure or an outcome is set once the try block is passed, which is why outcome is
    // read only when failure is empty.
    std::optional<SalesPriceOutcome> outcome;
    std::optional<SalesPriceFailure> failure;
    // Released just before the run and given back by Ouvre_Tables_Stock; no return may be added
    // between the two, or other users of the record set would find it closed.
    stock::RS_TARTI.reset();
    {
        // The block limits the life of the hourglass, which is gone before the tables reopen and
        // the messages appear.
        ui::Hourglass busy;
        try {
            outcome = updateSalesPrices(shell::DB_Stock, selection, order);
        } catch (const SalesPriceFailure& f) {
            // Copied, because the caught object does not outlive its handler.
            failure = f;
        }
    }
    // The transaction is over, written or rolled back: the shared record
    // sets come back before anything is said.
    stock::Ouvre_Tables_Stock();
    if (failure) {
        QString text = QStringLiteral("FMAJPDV/Cmd_Ok Err.") + QString::number(failure->error.number()) +
                       QStringLiteral(": ") + failure->error.description();
        // The article is named only when the failure carries a code; an error not tied to one
        // article shows the number and description alone.
        if (!failure->code.isEmpty()) text += QStringLiteral("\nArticle : ") + failure->code;
        ui::MsgBox(text, ui::vbOKOnly);
    } else if (*outcome == SalesPriceOutcome::Empty) {
        ui::Beep();
        ui::MsgBox(shell::TRAD(QStringLiteral("Sélection vide.")), ui::vbOKOnly);
    } else {
        ui::MsgBox(shell::TRAD(QStringLiteral("Mise à jour effectuée")), ui::vbOKOnly);
    }
}

}  // namespace valuation
