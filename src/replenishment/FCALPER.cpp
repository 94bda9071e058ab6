/*
 * Asks for a reference period, a selection of articles and the fields to update, then runs the
 * period calculation on the stock database and reports how it ended. build() creates and connects
 * the controls; onLoad() later fills in the captions held in ParamG and hides the criteria that
 * have none. Cmd_OK_Click() drives the rest: it checks the period, gathers criteria and options,
 * and hands them to runPeriodCalculation(). A failed check shows a message, puts the focus on the
 * box concerned and stops before the calculation starts.
 */
#include "replenishment/FCALPER.h"

#include "access/MDP.h"
#include "platform/db/Error.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "services/DateBoxes.h"
#include "services/InputHelpers.h"
#include "services/WindowSetup.h"
#include "shell/Failures.h"
#include "shell/Globals.h"
#include "shell/M_WINDOWS.h"
#include "shell/ParamG.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace replenishment {

namespace {

const QString kDateMessage = QStringLiteral("Saisie d'une date attendue (JJ/MM/AA).");

// A maxLength of 0 leaves Qt's own limit in place. The date boxes pass 10, enough for a day, a
// month and a four-digit year with separators.
QLineEdit* textBox(QWidget* parent, const char* name, const QRect& twips, int maxLength = 0) {
    auto* box = ui::placed(new QLineEdit(parent), name, twips);
    if (maxLength > 0) box->setMaxLength(maxLength);
    return box;
}

// The options share one column and start ticked, so the user narrows a run by unticking.
QCheckBox* option(QWidget* parent, const char* name, const char* caption, int top) {
    auto* box = ui::placed(new QCheckBox(QString::fromUtf8(caption), parent), name, QRect(7900, top, 3400, 300));
    box->setChecked(true);
    return box;
}

// The empty rectangle is only a placeholder: the real place goes to placed() with the name and
// index. The index tells apart labels of the same name, such as CTL_Label 0, 3 and 8.
QLabel* label(QWidget* parent, const char* name, int index, const char* caption, const QRect& twips) {
    return ui::placed(ui::placedLabel(parent, QString::fromUtf8(caption), QRect()), name, twips, index);
}

// Qt gives the main Enter key and the one on the numeric keypad different codes.
bool isEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

}  // namespace

FCALPER::FCALPER() : ui::Form(QStringLiteral("FCALPER")) {
    // Fixed border, no control box: Quitter closes it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("NOLURANK: Calculs de fin de période"));
    resizeTwips(11500, 5400);
    build();
    // Must follow build(), which creates Cmd_OK; before that the pointer has no button to give.
    declareWriteCommand(Cmd_OK);
}

// Places are in twips, 15 to a pixel. A label beside a box is set 20 twips lower to line up with
// its text: 860 against 840 comes to pixel 57 against 56.
void FCALPER::build() {
    label(this, "CTL_Label", 8, "Critères de sélection", QRect(120, 120, 5000, 285));
    label(this, "CTL_Label1", 2, "Période de référence", QRect(240, 480, 2500, 285));
    ui::placedLabel(this, QStringLiteral("du"), QRect(480, 860, 400, 285));
    CTX_DateDeb = textBox(this, "CTX_DateDeb", QRect(900, 840, 1400, 315), 10);
    CMD_CAL_DATDeb = ui::placed(new QPushButton(QStringLiteral("..."), this), "CMD_CAL_DATDeb", QRect(2330, 840, 400, 315));
    ui::placedLabel(this, QStringLiteral("au"), QRect(3000, 860, 400, 285));
    CTX_DateFin = textBox(this, "CTX_DateFin", QRect(3420, 840, 1400, 315), 10);
    CMD_CAL_DATFin = ui::placed(new QPushButton(QStringLiteral("..."), this), "CMD_CAL_DATFin", QRect(4850, 840, 400, 315));

    label(this, "CTL_Label", 0, "Sélection d'articles:", QRect(240, 1400, 3000, 285));
    ui::placedLabel(this, QStringLiteral("Code"), QRect(480, 1780, 2500, 285));
    CTX_ArtiDeb = textBox(this, "CTX_ArtiDeb", QRect(3000, 1760, 2400, 315), 20);
    ui::placedLabel(this, QStringLiteral("à"), QRect(5500, 1780, 300, 285));
    CTX_ArtiFin = textBox(this, "CTX_ArtiFin", QRect(5800, 1760, 1800, 315), 20);
    ui::placedLabel(this, QStringLiteral("Articles créés depuis le"), QRect(480, 2180, 2500, 285));
    CTX_DateCrea = textBox(this, "CTX_DateCrea", QRect(3000, 2160, 1400, 315), 10);
    CMD_CAL_DATCrea =
        ui::placed(new QPushButton(QStringLiteral("..."), this), "CMD_CAL_DATCrea", QRect(4430, 2160, 400, 315));
    ui::placedLabel(this, QStringLiteral("Type d'articles (A ou F)"), QRect(480, 2580, 2500, 285));
    // One character is enough for A or F; criteria() puts it in upper case, so either case may be
    // typed.
    CTX_Type = textBox(this, "CTX_Type", QRect(3000, 2560, 400, 315), 1);
    // This caption and that of CTL_USER2 stay empty until onLoad() takes them from ParamG.
    CTL_User1 = ui::placed(ui::placedLabel(this, QString(), QRect()), "CTL_User1", QRect(480, 2980, 2500, 285));
    CTX_USER1 = textBox(this, "CTX_USER1", QRect(3000, 2960, 2400, 315), 15);
    CTL_USER2 = ui::placed(ui::placedLabel(this, QString(), QRect()), "CTL_USER2", QRect(480, 3380, 2500, 285));
    CTX_USER2 = textBox(this, "CTX_USER2", QRect(3000, 3360, 2400, 315), 15);

    label(this, "CTL_Label", 3, "Champs à mettre à jour", QRect(7800, 480, 3500, 285));
    Chk_ABC = option(this, "Chk_ABC", "Classification ABC", 860);
    Chk_U = option(this, "Chk_U", "Prix d'achat moyen", 1260);
    Chk_S = option(this, "Chk_S", "Sorties annuelles", 1660);
    Chk_T = option(this, "Chk_T", "Stock de protection", 2060);
    Chk_STKMIN = option(this, "Chk_STKMIN", "Stock mini", 2460);
    Chk_QTEECO = option(this, "Chk_QTEECO", "Quantité économique de réappro.", 2860);

    Cmd_OK = ui::placed(new QPushButton(QStringLiteral("Exécuter"), this), "Cmd_OK", QRect(7000, 4300, 2000, 420));
    ui::setTag(Cmd_OK, QStringLiteral("Exécuter"));
    Cmd_Quitter = ui::placed(new QPushButton(QStringLiteral("Quitter"), this), "Cmd_Quitter", QRect(9200, 4300, 2000, 420));
    connect(Cmd_OK, &QPushButton::clicked, this, [this] { Cmd_OK_Click(); });
    connect(Cmd_Quitter, &QPushButton::clicked, this, [this] {
        // Runs before unload(), while the window it receives is still loaded.
        services::Liberer_Listes(*this);
        unload();
    });

    services::watchDateBox(CTX_DateDeb, CMD_CAL_DATDeb, kDateMessage);
    services::watchDateBox(CTX_DateFin, CMD_CAL_DATFin, kDateMessage);
    services::watchDateBox(CTX_DateCrea, CMD_CAL_DATCrea, kDateMessage);
    // Qt calls the filter installed last first, so on the date boxes this window sees an event
    // before any filter that watchDateBox() installed. Moving this loop above those calls would
    // reverse that order.
    for (QWidget* w : {CTX_DateDeb, CTX_DateFin, CTX_ArtiDeb, CTX_ArtiFin, CTX_DateCrea, CTX_USER1, CTX_USER2})
        w->installEventFilter(this);
}

// Makes Enter act as Tab in the watched boxes, except CTX_DateCrea, where the key carries on as
// usual. Returning true stops the key press there, so the box does not handle it as well. The
// event type is tested first because the cast to QKeyEvent is only valid for a key event.
bool FCALPER::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event)) && watched != CTX_DateCrea) {
        shell::Envoi_Touches(QStringLiteral("{TAB}"));
        return true;
    }
    // The event is still passed on afterwards, so the box does its own focus handling.
    if (event->type() == QEvent::FocusIn) services::Selection_Texte();
    return ui::Form::eventFilter(watched, event);
}

// An exception in any step is shown in a box and skips the steps after it, but does not leave this
// method.
void FCALPER::onLoad() {
    try {
        shell::centreUnderMenu(*this);
        shell::Traduire_Feuille(*this);
        const shell::ParamGBlock& par = shell::ParamG;
        // Set after Traduire_Feuille() has gone over the window, so these two captions appear as
        // ParamG holds them.
        CTL_User1->setText(par.Par_LABART1);
        CTL_USER2->setText(par.Par_LABART2);
        // A caption made only of spaces counts as none. Label and box are hidden together, and
        // criteria() then ignores the box.
        const bool user1 = !par.Par_LABART1.trimmed().isEmpty(), user2 = !par.Par_LABART2.trimmed().isEmpty();
        CTL_User1->setVisible(user1);
        CTX_USER1->setVisible(user1);
        CTL_USER2->setVisible(user2);
        CTX_USER2->setVisible(user2);
        accessctl::Droits_Champs(shell::DB_Stock, *this, QStringLiteral("M_CALPER"));
        // Comes after Droits_Champs() so that Quitter is visible and enabled whatever that call
        // did to the controls: the window has no control box to close it with.
        Cmd_Quitter->setVisible(true);
        Cmd_Quitter->setEnabled(true);
        setCaption(ownCaption() + QString(20, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("FCALPER/Form_Load (Err. ") + QString::number(shell::errorNumber(e)) +
                       QStringLiteral("): ") + shell::errorDescription(e),
                   ui::vbOKOnly);
    }
}

// Fills both dates and returns true only for a readable period whose end is at least one day after
// its start. On false the two dates may be partly filled and must not be used.
bool FCALPER::readPeriod(QDate& first, QDate& last) {
    struct Box {
        QLineEdit* box;
        const char* empty;
        QDate* date;
    };
    // Both boxes are checked for being empty before either is read as a date, so with an
    // unreadable start and an empty end, the empty end is reported first.
    for (const Box& b : {Box{CTX_DateDeb, "Saisir le début de période.", &first},
                         Box{CTX_DateFin, "Saisir la fin de période.", &last}}) {
        if (b.box->text().trimmed().isEmpty()) {
            ui::MsgBox(shell::TRAD(QString::fromUtf8(b.empty)), ui::vbOKOnly);
            b.box->setFocus();
            return false;
        }
    }
    for (const Box& b : {Box{CTX_DateDeb, nullptr, &first}, Box{CTX_DateFin, nullptr, &last}}) {
        *b.date = services::boxDate(b.box->text());
        if (!b.date->isValid()) {
            ui::MsgBox(shell::TRAD(kDateMessage), ui::vbOKOnly);
            b.box->setFocus();
            return false;
        }
    }
    // An equal or reversed period would divide by zero or give negative minimum stocks.
    if (last <= first) {
        ui::MsgBox(shell::TRAD(QStringLiteral("La fin de période doit être postérieure à son début.")), ui::vbOKOnly);
        CTX_DateFin->setFocus();
        return false;
    }
    return true;
}

// Not const, because it rewrites the type box in upper case: the screen then shows the value the
// calculation receives.
PeriodCriteria FCALPER::criteria() {
    CTX_Type->setText(CTX_Type->text().toUpper());
    PeriodCriteria c;
    c.artiDeb = CTX_ArtiDeb->text();
    c.artiFin = CTX_ArtiFin->text();
    c.type = CTX_Type->text();
    // isVisibleTo() asks whether the box itself was hidden within the window, not whether it is on
    // screen now. A hidden box leaves its criterion at the default.
    if (CTX_USER1->isVisibleTo(this)) c.user1 = CTX_USER1->text();
    if (CTX_USER2->isVisibleTo(this)) c.user2 = CTX_USER2->text();
    // A blank box leaves dateCrea at its default. Text that cannot be read gives an invalid date,
    // which is left for Cmd_OK_Click() to report.
    if (!CTX_DateCrea->text().trimmed().isEmpty()) c.dateCrea = services::boxDate(CTX_DateCrea->text());
    return c;
}

PeriodOptions FCALPER::options() const {
    // Values are matched by position, so their order must follow the members of PeriodOptions. All
    // six are bool: a swap would compile without a warning and update the wrong fields.
    return {Chk_ABC->isChecked(), Chk_U->isChecked(),      Chk_S->isChecked(),
            Chk_T->isChecked(),   Chk_STKMIN->isChecked(), Chk_QTEECO->isChecked()};
}

void FCALPER::Cmd_OK_Click() {
    if (readOnly()) return;
    QDate first, last;
    if (!readPeriod(first, last)) return;
    const PeriodCriteria c = criteria();
    // The creation date is optional, so an invalid date alone proves nothing; the text is looked
    // at again to tell a blank box, which is accepted, from one that cannot be read.
    if (!CTX_DateCrea->text().trimmed().isEmpty() && !c.dateCrea.isValid()) {
        ui::MsgBox(shell::TRAD(kDateMessage), ui::vbOKOnly);
        CTX_DateCrea->setFocus();
        return;
    }
    PeriodOutcome outcome;
    bool failed = false;
    {
        // The inner block ends the hourglass before the closing messages below. The question and
        // the error box inside it open while it still exists.
        ui::Hourglass hourglass;
        try {
            // The last argument is a question that the calculation may put to the user while
            // running; it returns true for OK and false for any other answer.
            outcome = runPeriodCalculation(shell::DB_Stock, first, last, c, options(), shell::ParamG.Par_NBRDEC, [] {
                return ui::MsgBox(shell::TRAD(QStringLiteral("Aucun mouvement trouvé pour la période.")),
                                  ui::vbOKCancel | ui::vbExclamation) == ui::vbOK;
            });
        } catch (const std::exception& e) {
            // After an exception, outcome still holds its default values, so this flag has to be
            // tested before the status.
            failed = true;
            ui::MsgBox(QStringLiteral("Cmd_Ok (Err. ") + QString::number(shell::errorNumber(e)) + QStringLiteral("): ") +
                           shell::errorDescription(e),
                       ui::vbOKOnly);
        }
    }
    if (failed) {
        // No rollback is done here: the wording relies on runPeriodCalculation() leaving no
        // article changed when it throws.
        ui::MsgBox(shell::TRAD(QStringLiteral("Traitement interrompu : aucun article n'a été modifié.")), ui::vbOKOnly);
    } else if (outcome.status == PeriodOutcome::Status::Cancelled) {
        // Ends without a further message. Like the case with no article, it returns early and so
        // leaves the focus where it was.
        return;
    } else if (outcome.status == PeriodOutcome::Status::NoArticle) {
        ui::MsgBox(shell::TRAD(QStringLiteral("Aucun article trouvé pour la selection.")), ui::vbOKOnly);
        return;
    } else if (outcome.processed != outcome.fileCount) {
        // With 8 processed out of 10, the untranslated text reads "Traitement de 8 article(s) sur
        // 10 terminé."
        ui::MsgBox(shell::TRAD(QStringLiteral("Traitement de ")) + QString::number(outcome.processed) +
                       shell::TRAD(QStringLiteral(" article(s) sur ")) + QString::number(outcome.fileCount) +
                       shell::TRAD(QStringLiteral(" terminé.")),
                   ui::vbOKOnly);
    } else {
        ui::MsgBox(shell::TRAD(QStringLiteral("Traitement terminé.")), ui::vbOKOnly);
    }
    // Reached after a complete, partial or failed run, so that the next key press falls on Quitter
    // rather than starting the calculation again.
    Cmd_Quitter->setFocus();
}

}  // namespace replenishment
