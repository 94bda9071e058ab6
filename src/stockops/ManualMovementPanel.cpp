/*
 * Lets the user type a stock entry or exit by hand on the article card, checks it and hands it to
 * postEntry or postExit through the shared block stock::MvtParams. The state of the movement lives
 * in the card: Mvt_En_Cours says that one is open and Type_Mvt whether it is an entry ("E") or an
 * exit ("S"). Opening goes through open, INIT_MVTS and Init_Champs_Mvt; confirm then checks and
 * posts, and closePanel ends it. Part of the controls belong to the card and are found by name,
 * the rest are built here. An event filter on the fields tidies values and filters keys while the
 * user types.
 */
#include "stockops/ManualMovementPanel.h"

#include "stockops/MovementPosting.h"
#include "stockops/PanelHelpers.h"

#include "article/FARTI0.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Value.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/Twips.h"
#include "services/DateBoxes.h"
#include "services/F_CALENDAR.h"
#include "services/InputHelpers.h"
#include "services/Numbers.h"
#include "shell/Globals.h"
#include "shell/M_WINDOWS.h"
#include "shell/ParamG.h"
#include "shell/Translation.h"
#include "stock/FCHXLOTS.h"
#include "stock/G_STOCK.h"
#include "stock/MvtParams.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace stockops {

using shell::TRAD;

const QString ManualMovementPanel::kEntreeEnCours = QStringLiteral("ENTREE EN STOCK EN COURS");
const QString ManualMovementPanel::kSortieEnCours = QStringLiteral("SORTIE DE STOCK EN COURS");

namespace {

// Reads the card's current record, not its boxes. Without a recordset or a current record it gives
// Null, so callers must test isNull before they compute with the value.
db::Value recordValue(const article::FARTI0& card, const char* field) {
    db::Recordset* rs = card.data()->recordset();
    if (!rs || !rs->hasCurrent()) return db::Value::null();
    return rs->value(QString::fromLatin1(field));
}

// The opening bracket comes from the caller's text: "INIT_MVTS (ERR. " followed by number 12 gives
// "INIT_MVTS (ERR. 12): ...".
QString errorText(int number, const QString& description) {
    return QString::number(number) + QStringLiteral("): ") + description;
}

// The error being handled, as "n): description".
QString currentError() {
    // Throws the current exception again to sort it by type, so this may only be called from
    // inside a catch block; with no exception in flight, throw ends the program. Errors that are
    // not database errors are shown with number 0.
    try {
        throw;
    } catch (const db::Error& e) {
        return errorText(e.number(), e.description());
    } catch (const std::exception& e) {
        return errorText(0, QString::fromUtf8(e.what()));
    }
}

}  // namespace

// The card is the QObject parent and so deletes the panel with itself. The card's own controls are
// looked up first because the code below builds boxes inside Pic_Entree and weaves the others into
// the tab order.
ManualMovementPanel::ManualMovementPanel(article::FARTI0& card) : QObject(&card), card_(card) {
    CTL2_MVTSEnCours = cardControl<QLabel>(card, "CTL2_MVTSEnCours");
    CTX2_TMVTS_DATE = cardControl<QLineEdit>(card, "CTX2_TMVTS_DATE");
    CTX2_TMVTS_IMP1 = cardControl<QLineEdit>(card, "CTX2_TMVTS_IMP1");
    CTX2_TMVTS_IMP2 = cardControl<QLineEdit>(card, "CTX2_TMVTS_IMP2");
    DBC_TARTI_NatureMvt = cardControl<QComboBox>(card, "DBC_TARTI_NatureMvt");
    DBC_Entree_Site = cardControl<QComboBox>(card, "DBC_Entree_Site");
    DBC_SiteCible = cardControl<QComboBox>(card, "DBC_SiteCible");
    Pic_Entree = cardControl<QFrame>(card, "Pic_Entree");
    CTX_TARTI_CODART = cardControl<ui::BoundTextBox>(card, "CTX_TARTI_CODART");
    CTX_TARTI_ALLEE = cardControl<ui::BoundTextBox>(card, "CTX_TARTI_ALLEE");
    CTX_TARTI_POSTE = cardControl<ui::BoundTextBox>(card, "CTX_TARTI_POSTE");
    DBC_TARTI_SITE = cardControl<ui::BoundComboBox>(card, "DBC_TARTI_SITE");
    Chk_TARTI_GestLots = cardControl<QWidget>(card, "Chk_TARTI_GestLots");

    QWidget* page = card.details()->page(4);
    Cmd_MvtsOK = panelButton(page, "Cmd_MvtsOK", QStringLiteral("Enregistrer"),
                             QStringLiteral("Enregistrer le mouvement"), 5300, 60, 1300);
    Cmd_MvtsAnnuler = panelButton(page, "Cmd_MvtsAnnuler", QStringLiteral("Abandonner"),
                                  QStringLiteral("Abandonner le mouvement"), 6700, 60, 1300);
    Cmd_Entree = panelButton(page, "Cmd_Entree", QStringLiteral("Entrée"), QStringLiteral("Entrée en stock"), 8300,
                             60, 1000);
    Cmd_Sortie = panelButton(page, "Cmd_Sortie", QStringLiteral("Sortie"), QStringLiteral("Sortie de stock"), 9400,
                             60, 1000);
    // Hidden until INIT_MVTS opens a movement.
    Cmd_MvtsOK->hide();

    CTL2_TMVTS_QTE = panelLabel(page, "CTL2_TMVTS_QTE", QStringLiteral("Quantité"), 120, 1900, 900);
    CTX2_TMVTS_QTE = panelBox(page, "CTX2_TMVTS_QTE", 1100, 1900, 1300);
    CTL2_TMVTS_PU = panelLabel(page, "CTL2_TMVTS_PU", QStringLiteral("Prix unitaire"), 2600, 1900, 1100);
    CTX2_TMVTS_PU = panelBox(page, "CTX2_TMVTS_PU", 3750, 1900, 1300);
    CTL2_TMVTS_LOT = panelLabel(page, "CTL2_TMVTS_LOT", QStringLiteral("N° de lot"), 120, 2300, 900);
    CTX2_TMVTS_LOT = panelBox(page, "CTX2_TMVTS_LOT", 1100, 2300, 1300);
    CHK2_SurReservation = new QCheckBox(QStringLiteral("Sur réservation :"), page);
    ui::setControlName(CHK2_SurReservation, QStringLiteral("CHK2_SurReservation"));
    CHK2_SurReservation->setLayoutDirection(Qt::RightToLeft);  // the caption before the box
    ui::setTwipsGeometry(CHK2_SurReservation, QRect(2600, 2300, 2450, 315));
    // The lot and reservation controls start hidden; Init_Champs_Mvt shows them when the article
    // and the kind of movement call for them.
    for (QWidget* w : {static_cast<QWidget*>(CTL2_TMVTS_LOT), static_cast<QWidget*>(CTX2_TMVTS_LOT),
                       static_cast<QWidget*>(CHK2_SurReservation)})
        w->hide();
    CTX2_TMVTS_QTE->setAlignment(Qt::AlignRight);
    CTX2_TMVTS_PU->setAlignment(Qt::AlignRight);
    CTX2_TMVTS_LOT->setAlignment(Qt::AlignRight);

    CTL_Entree_Allee = panelLabel(Pic_Entree, "CTL_Entree_Allee", QStringLiteral("Allée"), 2550, 80, 550);
    CTX_Entree_Allee = panelBox(Pic_Entree, "CTX_Entree_Allee", 3100, 80, 600);
    CTL_Entree_Poste = panelLabel(Pic_Entree, "CTL_Entree_Poste", QStringLiteral("Poste"), 3850, 80, 550);
    CTX_Entree_Poste = panelBox(Pic_Entree, "CTX_Entree_Poste", 4400, 80, 600);
    CTX_Entree_Allee->setMaxLength(3);
    CTX_Entree_Poste->setMaxLength(3);
    // Tab goes through the movement's fields top to bottom, left to right:
    // the boxes made here come after the card's own, so they are put in
    // their place after the date, nature, references and site.
    QWidget* previous = CTX2_TMVTS_DATE;
    for (QWidget* next : {static_cast<QWidget*>(DBC_TARTI_NatureMvt), static_cast<QWidget*>(CTX2_TMVTS_IMP1),
                          static_cast<QWidget*>(CTX2_TMVTS_IMP2), static_cast<QWidget*>(DBC_Entree_Site),
                          static_cast<QWidget*>(CTX_Entree_Allee), static_cast<QWidget*>(CTX_Entree_Poste),
                          static_cast<QWidget*>(CTX2_TMVTS_QTE), static_cast<QWidget*>(CTX2_TMVTS_PU),
                          static_cast<QWidget*>(CTX2_TMVTS_LOT), static_cast<QWidget*>(CHK2_SurReservation)}) {
        // Each call places one field right after the one before it, so the order of the list is
        // the tab order; a field added to the panel has to be inserted at its place in that list.
        QWidget::setTabOrder(previous, next);
        previous = next;
    }

    // The natures and the active sites a movement may name.
    try {
        fillCodeCombo(*DBC_TARTI_NatureMvt,
                      QStringLiteral("SELECT TNAT_CODE, TNAT_LIBELLE FROM TNAT ORDER BY TNAT_CODE"));
        fillCodeCombo(*DBC_Entree_Site, QStringLiteral("SELECT TSITE_CODE, TSITE_LIBELLE FROM TSITE "
                                                       "WHERE TSITE_Inactif = false ORDER BY TSITE_CODE"));
    } catch (const db::Error&) {
        // a list that cannot be read stays empty: the confirmation then asks for a choice
    }

    // Cmd_MvtsAnnuler is not declared with these three: it only resets the panel and posts
    // nothing.
    card.declareWriteCommand(Cmd_Entree);
    card.declareWriteCommand(Cmd_Sortie);
    card.declareWriteCommand(Cmd_MvtsOK);

    connect(Cmd_Entree, &QPushButton::clicked, this, [this] { Cmd_Entree_Click(); });
    connect(Cmd_Sortie, &QPushButton::clicked, this, [this] { Cmd_Sortie_Click(); });
    connect(Cmd_MvtsOK, &QPushButton::clicked, this, [this] { Cmd_MvtsOK_Click(); });
    connect(Cmd_MvtsAnnuler, &QPushButton::clicked, this, [this] { Cmd_MvtsAnnuler_Click(); });
    // An aisle and a position belong to one site, so a change of DBC_SiteCible empties both.
    connect(DBC_SiteCible, &QComboBox::currentIndexChanged, this, [this] { DBC_SiteCible_Change(); });
    // The two combo boxes are left out and keep their own key handling.
    for (QWidget* w : {static_cast<QWidget*>(CTX2_TMVTS_DATE), static_cast<QWidget*>(CTX2_TMVTS_QTE),
                       static_cast<QWidget*>(CTX2_TMVTS_PU), static_cast<QWidget*>(CTX2_TMVTS_LOT),
                       static_cast<QWidget*>(CTX2_TMVTS_IMP1), static_cast<QWidget*>(CTX2_TMVTS_IMP2),
                       static_cast<QWidget*>(CTX_Entree_Allee), static_cast<QWidget*>(CTX_Entree_Poste),
                       static_cast<QWidget*>(CHK2_SurReservation)})
        w->installEventFilter(this);
}

// ---- Opening ----------------------------------------------------------------------------------

void ManualMovementPanel::Cmd_Entree_Click() { open(1); }
// Mode 1 means entry; INIT_MVTS takes any other value as an exit.
void ManualMovementPanel::Cmd_Sortie_Click() { open(0); }

// Does nothing on a read-only card, and refuses with a message while the card has unsaved input
// or, in multi-site use, while the article has no default site. Only then does INIT_MVTS change
// any state.
void ManualMovementPanel::open(int mode) {
    if (card_.readOnly() || card_.Lecture_Seule) return;
    // Confirmation takes the article code, the maximum and the available quantity from the record,
    // so edits still pending in the boxes would not be counted.
    if (services::Saisie_Modifiee(card_)) {
        ui::MsgBox(TRAD(QStringLiteral("Enregistrez ou annulez votre saisie")), ui::vbOKOnly);
        return;
    }
    if (DBC_TARTI_SITE->boundText().isEmpty() && shell::ParamG.Par_MultiSite) {
        ui::MsgBox(TRAD(QStringLiteral("En multi sites, le site par défaut doit être informé")), ui::vbOKOnly);
        return;
    }
    INIT_MVTS(mode);
    // The caption names the movement open, whichever button was clicked.
    setCaption(openCaption());
}

// Empty when no movement is open, which setCaption takes as the sign to offer the two opening
// buttons again.
QString ManualMovementPanel::openCaption() const {
    if (!card_.Mvt_En_Cours) return QString();
    if (card_.Type_Mvt == QLatin1String("E")) return kEntreeEnCours;
    if (card_.Type_Mvt == QLatin1String("S")) return kSortieEnCours;
    return QString();
}

// The caption doubles as a switch: any text hides Cmd_Entree and Cmd_Sortie, an empty one brings
// them back. Mvt_En_Cours is not touched here.
void ManualMovementPanel::setCaption(const QString& caption) {
    CTL2_MVTSEnCours->setText(caption);
    Cmd_Entree->setVisible(caption.isEmpty());
    Cmd_Sortie->setVisible(caption.isEmpty());
}

// Both refusals come before any change of state. An article still being added cannot take a
// movement, and the focus goes to its code.
void ManualMovementPanel::INIT_MVTS(int mode) {
    try {
        if (card_.data()->editMode() == db::EditMode::Adding) {
            ui::Beep();
            article::FARTI0::Focus_Controle(CTX_TARTI_CODART);
            return;
        }
        // A movement already open is kept, whatever mode was asked for; only the focus moves, to
        // its date.
        if (card_.Mvt_En_Cours) {
            ui::Beep();
            article::FARTI0::Focus_Controle(CTX2_TMVTS_DATE);
            return;
        }
        // Set before Init_Champs_Mvt is called, as that function chooses its fields by Type_Mvt.
        card_.Mvt_En_Cours = true;
        card_.Type_Mvt = mode == 1 ? QStringLiteral("E") : QStringLiteral("S");
        CTX2_TMVTS_PU->setEnabled(true);
        CTL2_TMVTS_LOT->hide();
        CTX2_TMVTS_LOT->hide();
        Cmd_MvtsOK->show();
        const shell::ParamGBlock& par = shell::ParamG;
        if (mode == 1) {
            // Inactive sites are not loaded in the combo, so findData may give -1 even for a
            // filled-in default site. The combo then shows no choice, and in multi-site use the
            // confirmation asks for one.
            const int site = DBC_Entree_Site->findData(DBC_TARTI_SITE->boundText());
            DBC_Entree_Site->setCurrentIndex(DBC_TARTI_SITE->boundText().isEmpty() ? -1 : site);
            // The entry starts from the article's usual place. Left unchanged, it spares the user
            // the question about an unknown location in confirm.
            CTX_Entree_Allee->setText(CTX_TARTI_ALLEE->text());
            CTX_Entree_Poste->setText(CTX_TARTI_POSTE->text());
            for (QWidget* w : {static_cast<QWidget*>(CTL_Entree_Allee), static_cast<QWidget*>(CTX_Entree_Allee),
                               static_cast<QWidget*>(CTL_Entree_Poste), static_cast<QWidget*>(CTX_Entree_Poste)})
                w->show();
            // An entry can name a place as soon as either several sites or several locations are
            // in use.
            Pic_Entree->setVisible(par.Par_MultiSite || par.Par_MultiEmpl);
        } else {
            CTX_Entree_Allee->clear();
            CTX_Entree_Poste->clear();
            // An exit names at most a site: the frame is shown only in multi-site use, with aisle
            // and position hidden.
            if (par.Par_MultiSite) {
                Pic_Entree->show();
                for (QWidget* w : {static_cast<QWidget*>(CTL_Entree_Allee), static_cast<QWidget*>(CTX_Entree_Allee),
                                   static_cast<QWidget*>(CTL_Entree_Poste), static_cast<QWidget*>(CTX_Entree_Poste)})
                    w->hide();
            } else {
                Pic_Entree->hide();
            }
        }
        Init_Champs_Mvt();
    } catch (...) {
        ui::MsgBox(QStringLiteral("INIT_MVTS (ERR. ") + currentError(), ui::vbOKOnly);
    }
}

// Puts the fields back to the start values for the current Type_Mvt and leaves Mvt_En_Cours alone.
// It runs at opening, when typed input is abandoned and after a posting, so anything shown for one
// kind of movement has to be hidden or reset at the top.
bool ManualMovementPanel::Init_Champs_Mvt() {
    CTL2_TMVTS_LOT->hide();
    CTX2_TMVTS_LOT->hide();
    CTX2_TMVTS_IMP1->clear();
    CTX2_TMVTS_IMP2->clear();
    CTX2_TMVTS_DATE->setText(shortDate(QDate::currentDate()));
    CTX2_TMVTS_QTE->clear();
    DBC_TARTI_NatureMvt->setCurrentIndex(-1);
    CHK2_SurReservation->hide();
    CHK2_SurReservation->setChecked(false);
    ui::DoEvents();
    if (card_.Type_Mvt == QLatin1String("S")) {
        // An exit is priced from the record's TARTI_PMP and the box is disabled, so the user
        // cannot type another price.
        db::Value pmp = recordValue(card_, "TARTI_PMP");
        CTX2_TMVTS_PU->setText(services::Format_Montant(pmp));
        CTL2_TMVTS_PU->setEnabled(false);
        CTX2_TMVTS_PU->setEnabled(false);
        const db::Value reserved = recordValue(card_, "TARTI_QTERES");
        // The reservation box is offered only when the article has a reserved quantity; Null
        // counts as none.
        if (!reserved.isNull() && reserved.toDouble() != 0) CHK2_SurReservation->show();
    } else if (card_.Type_Mvt == QLatin1String("E")) {
        CTL2_TMVTS_PU->setEnabled(true);
        CTX2_TMVTS_PU->setEnabled(true);
        CTX2_TMVTS_PU->clear();
        // Lots need both the tick on the article and the general parameter. Otherwise the hidden
        // box holds 0.
        const bool lots = static_cast<QCheckBox*>(Chk_TARTI_GestLots)->isChecked() && shell::ParamG.Par_GestLots;
        if (lots) {
            CTL2_TMVTS_LOT->show();
            CTX2_TMVTS_LOT->show();
            // A proposal only: the box stays open to typing.
            CTX2_TMVTS_LOT->setText(QString::number(Prochain_Lot()));
        } else {
            CTX2_TMVTS_LOT->setText(QStringLiteral("0"));
        }
    }
    article::FARTI0::Focus_Controle(CTX2_TMVTS_DATE);
    return true;
}

// Gives the highest lot of the article plus one: 41 leads to 42, and an article without lots,
// where MAX gives Null, starts at 1. The last number it can give is 32767; once that is reached it
// throws Overflow, which the handlers of the calling buttons show as a message.
int ManualMovementPanel::Prochain_Lot() {
    const db::Value highest = shell::DB_Stock.scalar(
        QStringLiteral("SELECT MAX(TARTIS_LOT) FROM TARTIS WHERE TARTIS_CODART = ?"), {CTX_TARTI_CODART->text()});
    if (highest.isNull()) return 1;
    const int last = highest.toInt();
    if (last >= 32767) throw db::Error::make(db::err::Overflow);
    return last + 1;
}

// Ends the movement by emptying its fields and clearing Mvt_En_Cours. Type_Mvt keeps its last
// value, which is why openCaption tests Mvt_En_Cours first. Hiding Cmd_MvtsOK is left to the
// callers.
void ManualMovementPanel::Fin_Mvt() {
    setCaption(QString());
    for (QLineEdit* e : {CTX2_TMVTS_DATE, CTX2_TMVTS_IMP1, CTX2_TMVTS_IMP2, CTX2_TMVTS_LOT, CTX2_TMVTS_QTE,
                         CTX2_TMVTS_PU})
        e->clear();
    card_.Mvt_En_Cours = false;
}

void ManualMovementPanel::DBC_SiteCible_Change() {
    CTX_Entree_Allee->clear();
    CTX_Entree_Poste->clear();
}

// ---- Cancel -----------------------------------------------------------------------------------

void ManualMovementPanel::Cmd_MvtsAnnuler_Click() {
    try {
        setCaption(QString());
        CHK2_SurReservation->hide();
        // A quantity that does not read counts as typed: the fields are reset.
        const std::optional<double> q = typedNumber(CTX2_TMVTS_QTE->text());
        // Abandoning can take two clicks. With 5 typed, the first click resets the fields but
        // leaves the movement open; when the date box then receives the focus, the emptied
        // quantity becomes 0, and the next click ends the movement.
        if (!q || *q != 0) {
            Init_Champs_Mvt();
        } else {
            Fin_Mvt();
            Cmd_MvtsOK->hide();
        }
    } catch (...) {
        ui::MsgBox(QStringLiteral("CMD_MVTSAnnuler_Click (ERR.") + currentError(), ui::vbOKOnly);
    }
}

// ---- Confirmation -----------------------------------------------------------------------------

void ManualMovementPanel::Cmd_MvtsOK_Click() {
    // Tested again here as well as at opening, since the card's state may have changed while the
    // movement was open.
    if (card_.readOnly() || card_.Lecture_Seule) return;
    if (!card_.Mvt_En_Cours) {  // nothing is open: nothing to post
        Cmd_MvtsOK->hide();
        return;
    }
    try {
        confirm();
    } catch (...) {
        ui::MsgBox(QStringLiteral("Cmd_MvtsOK (ERR. ") + currentError(), ui::vbOKOnly);
    }
}

// Common end of confirm, whether the movement was posted, the quantity was 0 or the user
// cancelled. A refused field does not come here, so the movement stays open for correction.
void ManualMovementPanel::closePanel() {
    setCaption(QString());
    Fin_Mvt();
    card_.Init_Detail_Fiche();
    Cmd_MvtsOK->hide();
}

// Checks run from the fields to the questions and then to the posting. Until postExit or postEntry
// is called nothing is posted, so each earlier return only has to decide between leaving the panel
// open (refuse) and closing it (closePanel).
void ManualMovementPanel::confirm() {
    // Held in an optional so that it can be taken down before each message box and put up again
    // with emplace when work goes on.
    std::optional<ui::Hourglass> hourglass(std::in_place);
    auto refuse = [&](const QString& text, QWidget* focus) {
        hourglass.reset();
        if (focus) article::FARTI0::Focus_Controle(focus);
        ui::MsgBox(text, ui::vbOKOnly);
    };
    // Empty boxes count as 0. A price of 0 is accepted; a quantity of 0 closes the panel without
    // posting.
    if (CTX2_TMVTS_PU->text().isEmpty()) CTX2_TMVTS_PU->setText(QStringLiteral("0"));
    if (CTX2_TMVTS_QTE->text().isEmpty()) CTX2_TMVTS_QTE->setText(QStringLiteral("0"));
    const std::optional<double> q = typedNumber(CTX2_TMVTS_QTE->text());
    if (!q) return refuse(TRAD(QStringLiteral("Quantité incorrecte.")), CTX2_TMVTS_QTE);
    const std::optional<double> price = typedNumber(CTX2_TMVTS_PU->text());
    if (!price) return refuse(TRAD(QStringLiteral("Prix incorrect.")), CTX2_TMVTS_PU);
    if (*q == 0) {
        article::FARTI0::Focus_Controle(CTX2_TMVTS_QTE);
        hourglass.reset();
        return closePanel();
    }
    // isHidden tells whether the combo itself was hidden, regardless of its parents, so a nature
    // is demanded unless the combo has been taken off the card.
    if (!DBC_TARTI_NatureMvt->isHidden() && DBC_TARTI_NatureMvt->currentText().isEmpty())
        return refuse(TRAD(QStringLiteral("Choix de la nature obligatoire")), nullptr);
    const bool multiSite = shell::ParamG.Par_MultiSite;
    if (multiSite && DBC_Entree_Site->currentText().isEmpty())
        return refuse(TRAD(QStringLiteral("Choix du site destinataire obligatoire")), nullptr);

    // No limit applies when the maximum is Null or 0, or when the available quantity is Null.
    // Reaching the maximum is enough to ask: with 80 available and a maximum of 100, typing 20
    // brings the question and 19 does not.
    const db::Value maximum = recordValue(card_, "TARTI_STKMAXI");
    const db::Value available = recordValue(card_, "TARTI_QTEDISP");
    if (!maximum.isNull() && !available.isNull() && maximum.toDouble() > 0 &&
        available.toDouble() + *q >= maximum.toDouble()) {
        hourglass.reset();
        if (ui::MsgBox(TRAD(QStringLiteral("Le stock maximum pour cet article est atteint ou dépassé.")),
                       ui::vbOKCancel + ui::vbExclamation) == ui::vbCancel) {
            article::FARTI0::Focus_Controle(CTX2_TMVTS_DATE);
            return closePanel();
        }
        hourglass.emplace();
    }
    const QDate date = services::boxDate(CTX2_TMVTS_DATE->text());
    if (!date.isValid()) return refuse(TRAD(QStringLiteral("Date incorrecte.")), CTX2_TMVTS_DATE);

    const QString code = recordValue(card_, "TARTI_CODART").str();
    // postExit and postEntry are not passed these values as arguments, so the block must be filled
    // before either is called. It is shared and keeps its contents between movements, which is why
    // each branch below sets site, aisle and position, even if only to empty them.
    stock::MvtParamsBlock& m = stock::MvtParams;
    stock::useSharedRecordsets(code);
    m.Mvt_Codart = code;
    m.Mvt_Qte = *q;
    m.Mvt_PU = db::Currency::fromDouble(*price).toDouble();
    // Midnight of the typed day: the movement carries no time.
    m.Mvt_Date = QDateTime(date, QTime(0, 0));
    m.Mvt_Imp1 = CTX2_TMVTS_IMP1->text();
    m.Mvt_Imp2 = CTX2_TMVTS_IMP2->text();
    m.Mvt_Nature = DBC_TARTI_NatureMvt->currentText().isEmpty() ? QString() : comboCode(*DBC_TARTI_NatureMvt);

    bool posted = false;
    if (card_.Type_Mvt == QLatin1String("S")) {
        m.Mvt_Site = multiSite ? comboCode(*DBC_Entree_Site) : QString();
        // Emptied so that the place of an earlier entry is not left in the shared block for this
        // exit.
        m.Mvt_Allee.clear();
        m.Mvt_Poste.clear();
        ui::form<stock::FCHXLOTS>().setTag(QStringLiteral("NOLURANK"));
        if (CHK2_SurReservation->isChecked()) {
            hourglass.reset();
            // Three ways out: Yes posts against the reservation, No clears the tick and goes on as
            // an ordinary exit, Cancel closes the panel without posting.
            const int answer = ui::MsgBox(QStringLiteral("Confirmer la sortie sur réservation ?"), ui::vbYesNoCancel);
            if (answer != ui::vbYes) CHK2_SurReservation->setChecked(false);
            if (answer == ui::vbCancel) return closePanel();
            hourglass.emplace();
        }
        posted = postExit(CHK2_SurReservation->isChecked());
    } else if (card_.Type_Mvt == QLatin1String("E")) {
        const QString defaultSite = DBC_TARTI_SITE->boundText();
        const QString chosenSite = comboCode(*DBC_Entree_Site);
        // An entry to the article's usual place raises no question. For another place, coalesce
        // lets a stored location without a site match an empty site code.
        if (CTX_Entree_Poste->text() != CTX_TARTI_POSTE->text() || CTX_Entree_Allee->text() != CTX_TARTI_ALLEE->text() ||
            chosenSite != defaultSite) {
            // Only the site is looked for: a new aisle or position of a known site is no new place.
            const bool known = shell::DB_Stock
                                   .scalar(QStringLiteral("SELECT COUNT(*) FROM TARTI_LOC WHERE TARTI_LOC_CODART = ? "
                                                          "AND coalesce(TARTI_LOC_Site, '') = ?"),
                                           {code, chosenSite})
                                   .toInt64() > 0;
            if (!known) {
                hourglass.reset();
                // A yes creates nothing at this point; the chosen place goes on to postEntry in
                // MvtParams. Any other answer returns with the movement still open and its fields
                // as typed.
                if (ui::MsgBox(TRAD(QStringLiteral(
                                   "L'emplacement de destination n'existe pas, souhaitez-vous le créer?")),
                               ui::vbYesNo) != ui::vbYes) {
                    ui::MsgBox(TRAD(QStringLiteral("Déplacement abandonné")), ui::vbOKOnly);
                    return;
                }
                hourglass.emplace();
            }
        }
        m.Mvt_Site = chosenSite;
        m.Mvt_Allee = CTX_Entree_Allee->text();
        m.Mvt_Poste = CTX_Entree_Poste->text();
        posted = postEntry();
    }
    // The article is read again only when something was posted; the reset and the closing below
    // happen in both cases.
    if (posted) relireArticle(card_);
    Init_Champs_Mvt();
    article::FARTI0::Focus_Controle(CTX2_TMVTS_DATE);
    hourglass.reset();
    closePanel();
}

// ---- Fields -----------------------------------------------------------------------------------

bool ManualMovementPanel::eventFilter(QObject* watched, QEvent* event) {
    // Focus events only get extra work and still go on to the field. A key press is different: the
    // result of keyPress decides whether the field receives it at all.
    switch (event->type()) {
    case QEvent::FocusIn:
        if (qobject_cast<QLineEdit*>(watched)) services::Selection_Texte();
        if (watched == CTX2_TMVTS_DATE) {
            db::Value price = CTX2_TMVTS_PU->text();
            // Reformatted only if it reads as a number, so a mistyped price stays visible for
            // correction.
            if (typedNumber(CTX2_TMVTS_PU->text())) CTX2_TMVTS_PU->setText(services::Format_Montant(price));
            if (CTX2_TMVTS_QTE->text().isEmpty()) CTX2_TMVTS_QTE->setText(QStringLiteral("0"));
        }
        break;
    case QEvent::FocusOut:
        // When leavesWindow says so, the field checks are skipped: the user has not moved on to
        // another field.
        if (leavesWindow(event)) break;
        // The date is not checked on the way to "Abandonner": what is
        // abandoned needs no check, and the box would keep the focus.
        if (watched == CTX2_TMVTS_DATE && QApplication::focusWidget() != Cmd_MvtsAnnuler) leaveDate();
        if (watched == CTX2_TMVTS_PU) leavePrice();
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        return keyPress(watched, key->key(), key->text());
    }
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

// True means the key is swallowed, false that the field handles it.
bool ManualMovementPanel::keyPress(QObject* watched, int key, const QString& text) {
    // Tab moves on from every field: it is no typed character.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return false;
    // Enter acts as Tab and moves to the next field.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        shell::Envoi_Touches(QStringLiteral("{TAB}"));
        return true;
    }
    // The check box keeps its remaining keys, Space included, as the number filters below are
    // meant for typed text.
    if (watched == CHK2_SurReservation) return false;
    // Up goes back one field, except from the date, the first in the tab order.
    if (key == Qt::Key_Up && watched != CTX2_TMVTS_DATE) {
        shell::Envoi_Touches(QStringLiteral("+{TAB}"));
        return true;
    }
    if (key == Qt::Key_F4) {
        if (watched == CTX2_TMVTS_DATE) {
            // Set before the calendar opens, because leaveDate does nothing while it is true;
            // otherwise a half-typed date could be refused as the calendar takes the focus.
            services::Calendrier_Actif = true;
            ui::form<services::F_CALENDAR>().showModal();
        }
        // F4 is swallowed in the date and the quantity, and goes through to the other fields.
        return watched == CTX2_TMVTS_DATE || watched == CTX2_TMVTS_QTE;
    }
    // Arrows and function keys carry no text and pass. Backspace does carry a control character in
    // Qt, so it goes through the number filter too.
    if (text.isEmpty()) return false;
    const short typed = static_cast<short>(text.at(0).unicode());
    // A result of 0 from the filter means the character is refused, hence the comparison: true
    // swallows it. The quantity uses the decimals parameter, price and lot a fixed 1.
    if (watched == CTX2_TMVTS_QTE) return services::Filtre_Numerique(typed, shell::ParamG.Par_NBRDEC) == 0;
    if (watched == CTX2_TMVTS_PU || watched == CTX2_TMVTS_LOT) return services::Filtre_Numerique(typed, 1) == 0;
    return false;
}

// An empty date is let through here and refused only at confirmation. A valid one is rewritten in
// the short form, an invalid one gets the focus back before the message is shown.
void ManualMovementPanel::leaveDate() {
    if (services::Calendrier_Actif || CTX2_TMVTS_DATE->text().isEmpty()) return;
    const QDate date = services::boxDate(CTX2_TMVTS_DATE->text());
    if (date.isValid()) {
        CTX2_TMVTS_DATE->setText(shortDate(date));
        return;
    }
    ui::Beep();
    CTX2_TMVTS_DATE->setFocus();
    ui::MsgBox(TRAD(QStringLiteral("Date incorrecte.")), ui::vbOKOnly);
}

// Runs when the price loses the focus: an empty box becomes 0 and a readable number is put in the
// amount format.
void ManualMovementPanel::leavePrice() {
    if (CTX2_TMVTS_PU->text().isEmpty()) CTX2_TMVTS_PU->setText(QStringLiteral("0"));
    // A price that does not read stays as typed, for the confirmation to refuse.
    if (!typedNumber(CTX2_TMVTS_PU->text())) return;
    db::Value price = CTX2_TMVTS_PU->text();
    CTX2_TMVTS_PU->setText(services::Format_Montant(price));
}

}  // namespace stockops
