// The article card: its function keys, its two tab strips and their focus
// rules, the change of current article, the stack of list queries, closing.

#include "article/FARTI0.h"

#include "services/InputHelpers.h"
#include "services/ListHelpers.h"
#include "services/Macros.h"
#include "services/WindowSetup.h"
#include "shell/Translation.h"

#include "platform/db/Error.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TabStrip.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace article {

void FARTI0::showError(const QString& procedure) {
    auto show = [&](int number, const QString& description) {
        ui::MsgBox(procedure + QStringLiteral(" (ERR. ") + QString::number(number) + QStringLiteral("): ") + description,
                   ui::vbOKOnly);
    };
    try {
        // Rethrows the exception in hand to sort it by type, so this must be called from inside a
        // catch block: with no exception active, a bare throw ends the program. An exception
        // outside both types below passes on to the caller.
        throw;
    } catch (const db::Error& e) {
        show(e.number(), e.description());
    } catch (const std::exception& e) {
        show(0, QString::fromUtf8(e.what()));
    }
}

FARTI0::~FARTI0() {
    // Done while the members still exist. Left installed, the filter could be called during
    // destruction and read fields already gone.
    qApp->removeEventFilter(this);
}

void FARTI0::connectHandlers() {
    // The window sees every key of its controls first.
    qApp->installEventFilter(this);

    connect(SST_Onglet, &ui::TabStrip::tabChanged, this, [this](int previous) { SST_Onglet_Click(previous); });
    connect(SST_Onglet, &ui::TabStrip::gotFocus, this, [this] { SST_Onglet_GotFocus(); });
    connect(SST_DETAIL, &ui::TabStrip::tabChanged, this, [this](int previous) { SST_DETAIL_Click(previous); });
    connect(DBD_TARTI, &ui::DataControl::reposition, this, [this] { DBD_TARTI_Reposition(); });
    // Both arguments go by reference, so what DBD_TARTI_Validate writes into them reaches the data
    // control.
    connect(DBD_TARTI, &ui::DataControl::validate, this,
            [this](int& action, bool& save) { DBD_TARTI_Validate(action, save); });
    connect(Cmd_Prec, &QPushButton::clicked, this, [this] { Cmd_Prec_Click(); });
    connect(Cmd_Suiv, &QPushButton::clicked, this, [this] { Cmd_Suiv_Click(); });
    connect(CMD_REFRESH, &QPushButton::clicked, this, [this] { CMD_REFRESH_Click(); });

    connect(Cmd_Quitter, &QPushButton::clicked, this, [this] { Cmd_Quitter_Click(); });
    connect(Cmd_ADD, &QPushButton::clicked, this, [this] { Cmd_ADD_Click(); });
    connect(Cmd_Annul, &QPushButton::clicked, this, [this] { Cmd_Annul_Click(); });
    connect(Cmd_Dupli, &QPushButton::clicked, this, [this] { Cmd_Dupli_Click(); });
    connect(Cmd_Delete, &QPushButton::clicked, this, [this] { Cmd_Delete_Click(); });
    connect(Cmd_Update, &QPushButton::clicked, this, [this] { Cmd_Update_Click(); });
    connect(Cmd_RefreshNom, &QPushButton::clicked, this, [this] { Cmd_RefreshNom_Click(); });
    connect(Cmd_RestaureSQL, &QPushButton::clicked, this, [this] { Cmd_RestaureSQL_Click(); });
    // The index is captured by value, giving each button its own number; a reference to the loop
    // variable would dangle after the loop.
    for (int i = 0; i < static_cast<int>(Cmd_ToolBar.size()); ++i)
        connect(Cmd_ToolBar[i], &QPushButton::clicked, this, [this, i] { Cmd_ToolBar_Click(i); });
    connect(TLB_MACRO, &QToolButton::clicked, this, [] { services::Lancer_Macro(); });
}

// ---- Card helpers ---------------------------------------------------------------------------

void FARTI0::Focus_Controle(QWidget* control) {
    try {
        // A control on a tab page that is not shown is not visible and is passed over, so callers
        // must switch the page before asking for the focus. Null is accepted and does nothing.
        if (control && control->isVisible() && control->isEnabled()) control->setFocus();
    } catch (...) {
        // a control that cannot take the focus does not get it
    }
}

void FARTI0::Focus_Onglet(int page) {
    try {
        // A page other than 0 or 1 moves no focus, but still takes the list out of the Tab order
        // below.
        if (page == 0)
            Focus_Controle(DBG_Liste);
        else if (page == 1)
            Focus_Controle(CTX_TARTI_CODART);
        // The list takes part in the Tab order only on its own tab.
        DBG_Liste->setFocusPolicy(page == 0 ? Qt::StrongFocus : Qt::ClickFocus);
    } catch (const std::exception&) {
        showError(QStringLiteral("Focus_Onglet"));
    }
}

void FARTI0::Masquer_Panneaux() {
    for (QWidget* panel : {static_cast<QWidget*>(FRM1_HISTO), static_cast<QWidget*>(Frm_tarifs),
                           static_cast<QWidget*>(Frm_HistNP), static_cast<QWidget*>(Frm_Decomp)})
        closePanel(panel);
}

// A panel already closed is left as it is: lowering it again would repaint
// the whole area it covers, and every panel is raised when it is shown.
void FARTI0::closePanel(QWidget* panel) {
    // isHidden rather than !isVisible: a panel that is open while its parent is hidden is not
    // visible either, yet must still be closed, or it would come back with the parent.
    if (panel->isHidden()) return;
    panel->lower();
    panel->hide();
}

// ---- Keys -----------------------------------------------------------------------------------

bool FARTI0::eventFilter(QObject* watched, QEvent* event) {
    // Every event of the program passes here: those the card does not
    // handle go on before their widget's window is looked for.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::MouseButtonPress: break;
    default: return ui::Form::eventFilter(watched, event);
    }
    // The filter sits on the whole application, so it also sees objects that are not widgets and
    // the controls of other windows. Both go on untouched.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || ui::formOf(widget) != this) return ui::Form::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Once per key: for the widget it is sent to, not again for the
        // parents it is passed on to.
        QWidget* focus = QApplication::focusWidget();
        const bool sentHere = widget == focus || (widget == this && (!focus || ui::formOf(focus) != this));
        if (!sentHere) break;
        auto* key = static_cast<QKeyEvent*>(event);
        // The read-only test comes first, so a key it refuses reaches neither windowKey nor the
        // field rules. After it, the window's own keys win over those of the box.
        if (readOnly() && isWriteKey(key->key(), widget)) return true;
        if (windowKey(key->key())) return true;
        if (fieldEvent(watched, event)) return true;
        break;
    }
    case QEvent::FocusIn:
        // The focus has already moved on to the real field by now. False lets the catcher receive
        // its event, without any field rule being run for it.
        if (focusCatcher(watched)) return false;
        // The result is ignored here and for the two event types below: only a key press can be
        // consumed by a field rule.
        fieldEvent(watched, event);
        break;
    case QEvent::FocusOut:
        if (watched == SST_DETAIL || SST_DETAIL->isAncestorOf(widget)) {
            auto* focus = static_cast<QFocusEvent*>(event);
            // The message box of SST_DETAIL_LostFocus takes the focus this way itself; without
            // this test it could set off a second box. The field's own leaving rule is skipped as
            // well, since the user has not left the field.
            if (focus->reason() == Qt::ActiveWindowFocusReason) break;  // another window (a box, a dialog) is up
            // A control of the pages, or the list a combo of theirs opens
            // (a window of its own, the combo its parent), keeps it there.
            const QWidget* next = QApplication::focusWidget();
            const QWidget* owner = next;
            while (owner && owner != SST_DETAIL) owner = owner->parentWidget();
            // `owner` is null here when the new focus lies outside the strip. With no focus widget
            // at all, nothing counts as leaving.
            if (focus->reason() != Qt::PopupFocusReason && next && !owner) SST_DETAIL_LostFocus();
        }
        fieldEvent(watched, event);
        break;
    case QEvent::MouseButtonPress:
        fieldEvent(watched, event);
        break;
    default: break;
    }
    return ui::Form::eventFilter(watched, event);
}

bool FARTI0::windowKey(int key) {
    const bool cardShown = SST_Onglet->tab() == 1;
    switch (key) {
    case Qt::Key_F10:
        // On the list tab F10 and F8 are not consumed, so the key goes on to the field rules and
        // the control that has the focus.
        if (!cardShown) return false;
        Cmd_Update_Click();
        return true;
    case Qt::Key_F8:
        if (!cardShown) return false;
        // The list's change mark is cleared before Saisie_Modifiee examines the form, as the tab
        // change and the closing also do, so that the list cannot pass for an unsaved entry of the
        // card.
        DBG_Liste->setChangeMade(false);
        // While an article is being added the key is swallowed with no message; the user stays on
        // the card.
        if (DBD_TARTI->editMode() == db::EditMode::Adding) return true;
        if (services::Saisie_Modifiee(*this)) {
            ui::Beep();
            ui::MsgBox(shell::TRAD(QStringLiteral("Enregistrez ou Annulez d'abord votre saisie.")), ui::vbOKOnly);
        } else {
            SST_Onglet->setTab(0);
        }
        // Serves both outcomes: after a refusal the tab is still 1 and the code box gets the
        // focus, after a change it is 0 and the list does.
        Focus_Onglet(SST_Onglet->tab());
        return true;
    case Qt::Key_F12:
        setState(state() == ui::vbMaximized ? ui::vbNormal : ui::vbMaximized);
        // The size has changed, but the key is reported as not consumed and continues to the
        // control.
        return false;
    default: return false;
    }
}

// ---- The outer tab strip --------------------------------------------------------------------

void FARTI0::SST_Onglet_Click(int previousTab) {
    // Setting the tab back to 1 below runs this handler again. Without the flag that would look
    // like an ordinary move from list to card, and the article would be loaded again over the
    // unsaved entry.
    if (Retour_Fiche) return;
    FRM1_HISTO->hide();
    if (previousTab == 1 && SST_Onglet->tab() == 0) {
        DBG_Liste->setChangeMade(false);
        if (services::Saisie_Modifiee(*this)) {
            Retour_Fiche = true;
            SST_Onglet->setTab(1);
            ui::Beep();
            ui::Beep();
            // The flag is still up at this point, so SST_Onglet_GotFocus also stays out of the way
            // until the focus has settled on the cancel button.
            Focus_Controle(Cmd_Annul);
            Retour_Fiche = false;
        } else {
            Pic_boutons_2->hide();
            Pic_Boutons_7->hide();
        }
    } else if (previousTab == 0 && SST_Onglet->tab() == 1) {
        Pic_boutons_2->show();
        Pic_Boutons_7->show();
        // Column 1 of the list holds the article code. An active row of 0 or less means no article
        // is selected, and the card then keeps what it shows.
        const int row = DBG_Liste->activeRow();
        const QString code = row > 0 ? DBG_Liste->text(1, row) : QString();
        // During the entry of a new article the search is skipped, since moving to another record
        // would leave the one being added.
        if (!code.isEmpty() && !Nouvel_Article && DBD_TARTI->recordset()) {
            if (DBD_TARTI->findFirst(QStringLiteral("TARTI_CODART = ?"), {code}) &&
                !DBD_TARTI->recordset()->noMatch())
                Init_Detail_Fiche();
        }
    }
}

void FARTI0::SST_Onglet_GotFocus() {
    if (Retour_Fiche) return;
    short tab = static_cast<short>(SST_Onglet->tab());
    services::Controle_Onglet(*this, DBD_TARTI->recordset(), tab);
    ui::DoEvents();
    // The tab is read again, because Controle_Onglet or the events run by DoEvents may have
    // changed it.
    Focus_Onglet(SST_Onglet->tab());
}

// ---- The detail tab strip -------------------------------------------------------------------

void FARTI0::SST_DETAIL_Click(int previousPage) {
    // The label's text is the sign of an open movement: while it is not empty, page 4 may not be
    // left. The nested call made by setTab comes with page 4 as the current one, fails this test
    // and so does not recurse further.
    if (!CTL2_MVTSEnCours->text().isEmpty() && previousPage == 4 && SST_DETAIL->tab() != 4) {
        SST_DETAIL->setTab(4);  // runs this handler again for page 4
        Focus_Controle(CTX2_TMVTS_DATE);
        ui::MsgBox(shell::TRAD(QStringLiteral("Terminez ou annulez d'abord votre mouvement")), ui::vbOKOnly);
        return;
    }
    // With the strip off the screen, no focus is moved and page 4 is not reset.
    if (!SST_DETAIL->isVisible()) return;
    switch (SST_DETAIL->tab()) {
    case 0: Focus_Controle(CTX_TARTI_FOURN); break;
    case 1: Focus_Controle(CTX_TARTI_ALLEE); break;
    case 2: Focus_Controle(CTX_TARTI_COUT_LANC); break;
    case 3: Focus_Controle(CTX_TARTI_DESCR); break;
    case 4: leaveMovementPage(); break;
    default: break;
    }
}

// Page 4 shown: the nature and site of the next movement are chosen anew.
void FARTI0::leaveMovementPage() {
    DBC_TARTI_NatureMvt->setCurrentIndex(-1);
    DBC_TARTI_NatureMvt->setEditText(QString());
    DBC_Entree_Site->setCurrentIndex(-1);
    Pic_Entree->hide();
}

void FARTI0::SST_DETAIL_LostFocus() {
    if (CTL2_MVTSEnCours->text().isEmpty()) return;
    ui::MsgBox(shell::TRAD(QStringLiteral("Terminez ou annulez d'abord votre mouvement")), ui::vbOKOnly);
    SST_DETAIL->setTab(4);
    Focus_Controle(CTX2_TMVTS_DATE);
}

// The focus catchers pass the focus on to the first field of their page.
bool FARTI0::focusCatcher(QObject* watched) {
    // Only FND1_DEB1 has a target that depends on the tab shown; the other catchers each belong to
    // one page and have a fixed one.
    QWidget* target = nullptr;
    if (watched == FND1_DEB1)
        target = SST_Onglet->tab() == 1 ? static_cast<QWidget*>(CTX_TARTI_CODART) : DBG_Liste;
    else if (watched == FND1_FIN0)
        target = DBG_Liste;
    else if (watched == FND1_FIN1)
        target = CTX_TARTI_CODART;
    else if (watched == SST1_FIN)
        target = CTX_TARTI_ALLEE;
    else if (watched == SST2_FIN)
        target = CTX_TARTI_COUT_LANC;
    else if (watched == SST3_FIN)
        target = CTX_TARTI_DESCR;
    else if (watched == SST4_FIN)
        target = CTX2_TMVTS_DATE;
    else
        return false;
    Focus_Controle(target);
    // True even when the target could not take the focus, so a catcher never runs field rules.
    return true;
}

// ---- Change of current article --------------------------------------------------------------

void FARTI0::DBD_TARTI_Reposition() {
    try {
        // The manufacturing page follows the article shown, whichever of its
        // type and sub-type changed from the previous one.
        pageFabrication();
        db::Recordset* rs = DBD_TARTI->recordset();
        // Without a current record, or while a new article is entered, there is no stored plan
        // number to remember and the old one is cleared.
        if (rs && rs->hasCurrent() && !Nouvel_Article) {
            Ancien_NumPlan = rs->value(QStringLiteral("TARTI_NUMPLAN")).str();
            // The composition is walked again only while its panel is open, which spares the
            // queries when the user merely moves through the articles.
            if (!CTX_TARTI_CODART->text().isEmpty() && Frm_Decomp->isVisible()) Cmd_RefreshNom_Click();
        } else {
            Ancien_NumPlan.clear();
        }
        // Called last and also when there is no current record, so the hook must cope with an
        // empty card. A database error it raises is shown here like one of the card's own.
        if (onArticleChanged) onArticleChanged();
    } catch (const db::Error&) {
        showError(QStringLiteral("Reposition"));
    }
}

// ---- The stack of list queries --------------------------------------------------------------

void FARTI0::Init_Pile_SQL(ui::DataControl& data) {
    // Entry 0 is the query the list started with. Pile_SQL and pileParams_ run in parallel and
    // must change together, or a query would be read with the values of another.
    Niveau_Pile = 0;
    SQL_Initial = data.recordSource();
    Pile_SQL[0] = SQL_Initial;
    pileParams_[0] = data.recordSourceParams();
    for (int i = 1; i < kPileSize; ++i) {
        Pile_SQL[i].clear();
        pileParams_[i].clear();
    }
}

void FARTI0::Empiler_SQL(ui::DataControl& data) {
    if (Niveau_Pile >= kPileSize - 1) return;  // the stack is full: the push is dropped
    // Stores the query the data control has now, so the push must come after the new selection has
    // been set, not before.
    ++Niveau_Pile;
    Pile_SQL[Niveau_Pile] = data.recordSource();
    pileParams_[Niveau_Pile] = data.recordSourceParams();
}

QString FARTI0::Depiler_SQL(ui::DataControl&, db::Params* params) {
    // Drops the current query and returns the one below it. With A at the start, then B and C
    // pushed, successive calls return B, A and A again: the bottom entry is never removed.
    if (Niveau_Pile > 0) --Niveau_Pile;
    if (params) *params = pileParams_[Niveau_Pile];
    return Niveau_Pile == 0 ? SQL_Initial : Pile_SQL[Niveau_Pile];
}

void FARTI0::Cmd_RestaureSQL_Click() {
    db::Params params;
    const QString sql = Depiler_SQL(*DBD_TARTI, &params);
    try {
        services::rereadList(*DBG_Liste, *DBD_TARTI, sql, params);
    } catch (const db::Error&) {
        showError(QStringLiteral("Cmd_RestaureSQL"));
    }
    // Outside the try block, so that drawing is switched on and the list gets the focus after a
    // failed read too.
    DBG_Liste->setRedraw(true);
    Focus_Controle(DBG_Liste);
}

// ---- Closing --------------------------------------------------------------------------------

void FARTI0::Cmd_Quitter_Click() {
    if (DBD_TARTI->editMode() == db::EditMode::Adding) {
        // With a code typed, the creation must be saved or cancelled by the user. With the code
        // box empty there is nothing to lose, so the creation is cancelled and the closing goes
        // on.
        if (!CTX_TARTI_CODART->text().isEmpty()) {
            ui::Beep();
            ui::MsgBox(shell::TRAD(QStringLiteral(
                           "Création d'un article en cours (pour l'abandonner, cliquer sur ANNULER)")),
                       ui::vbOKOnly);
            Focus_Controle(CTX_TARTI_CODART);
            return;
        }
        Cmd_Annul_Click();
    }
    // The edit mode is read again because the cancel above may have changed it.
    if (DBD_TARTI->editMode() == db::EditMode::Editing) {
        ui::MsgBox(shell::TRAD(QStringLiteral("Enregistrez ou annulez d'abord votre saisie")), ui::vbOKOnly);
        return;
    }
    DBG_Liste->setChangeMade(false);
    DBG_Depl_Orig->setChangeMade(false);
    // Catches text typed in the boxes even when the record itself is not in edit mode.
    if (services::Saisie_Modifiee(*this)) {
        ui::Beep();
        ui::Beep();
        ui::MsgBox(shell::TRAD(QStringLiteral("Enregistrez ou annulez d'abord votre saisie")), ui::vbOKOnly);
        Focus_Controle(Cmd_Annul);
        return;
    }
    // Done before unload, while the controls holding the lists still exist.
    services::Liberer_Listes(*this);
    unload();
}

}  // namespace article
