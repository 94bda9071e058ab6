/*
 * Dialog that applies one lot operation to a set of articles. The left frame holds the criteria
 * and an optional filter on the present lot state, the right frame the choice between activating
 * and deactivating. Exécuter checks that an operation is ticked, asks for two confirmations, turns
 * the criteria into a selection and hands it to switchLots. The shared article record set is
 * released before that call and the stock tables are opened again after it, before the result is
 * told.
 */
#include "lots/FGestLots.h"

#include "access/MDP.h"
#include "lots/LotSwitchRun.h"
#include "platform/db/Error.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"
#include "stock/G_STOCK.h"
#include "valuation/SelectionFrame.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <optional>

namespace lots {

FGestLots::FGestLots() : ui::Form(QStringLiteral("FGestLots")) {
    // With only the title hint kept, the title bar offers no close button, which makes Quitter the
    // visible way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("NOLURANK: Postage de la gestion par lots"));
    // Wider than the criteria and the operation frame side by side need
    // with this font, so that no caption is cut.
    resizeTwips(11150, 5300);
    // Freezes the size just computed from twips, so it must follow resizeTwips.
    setFixedSize(size());
    build();
}

void FGestLots::build() {
    // Created first because the two filter boxes below are its children and are placed in its
    // coordinates.
    Selection = new valuation::SelectionFrame(this, valuation::SelectionVariant::FGestLots, QRect(120, 120, 7300, 4000));
    Chk_ArtLots = ui::placed(new QCheckBox(QStringLiteral("Articles gérés par lots"), Selection), "Chk_ArtLots",
                             QRect(150, 3150, 3400, 315));
    ChK_ArtNonLots = ui::placed(new QCheckBox(QStringLiteral("Articles non gérés par lots"), Selection), "ChK_ArtNonLots",
                                QRect(150, 3550, 3400, 315));
    // The two filters exclude each other, but both may be left unticked, which means no filter on
    // the lot state. The clicked signal comes from the user and not from setChecked, so unticking
    // the other box does not set off its handler.
    connect(Chk_ArtLots, &QCheckBox::clicked, this, [this](bool on) {
        if (on) ChK_ArtNonLots->setChecked(false);
    });
    connect(ChK_ArtNonLots, &QCheckBox::clicked, this, [this](bool on) {
        if (on) Chk_ArtLots->setChecked(false);
    });

    auto* frame = new QGroupBox(QStringLiteral("Opération à effectuer"), this);
    ui::setTwipsGeometry(frame, QRect(7550, 120, 3450, 4000));
    Chk_GestlotsOn = ui::placed(new QCheckBox(QStringLiteral("Activer la gestion par lots"), frame), "Chk_GestlotsOn",
                                QRect(120, 300, 3250, 315));
    Chk_GestLotsOff = ui::placed(new QCheckBox(QStringLiteral("Désactiver la gestion par lots"), frame), "Chk_GestLotsOff",
                                 QRect(120, 700, 3250, 315));
    Label1 = ui::placed(new QLabel(QStringLiteral("La gestion par lots sera activée ou désactivée (suivant la case cochée) "
                                                  "sur tous les articles sélectionnés par les critères de gauche"),
                                   frame),
                        "Label1", QRect(120, 1100, 3200, 1250));
    CTL_MES1 = ui::placed(new QLabel(QStringLiteral("Un premier lot sera créé avec la quantité en stock pour tous les "
                                                    "articles sélectionnés"),
                                     frame),
                          "CTL_MES1", QRect(120, 2500, 3200, 1000));
    // Occupies the same rectangle as CTL_MES1. Both start hidden, and operationTicked shows one at
    // a time.
    CTL_MES2 = ui::placed(new QLabel(QStringLiteral("Les lots des articles sélectionnés seront effacés. La quantité en "
                                                    "stock restant inchangée."),
                                     frame),
                          "CTL_MES2", QRect(120, 2500, 3200, 1000));
    for (QLabel* l : {Label1, CTL_MES1, CTL_MES2}) {
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    }
    for (QLabel* l : {CTL_MES1, CTL_MES2}) {
        l->setStyleSheet(QStringLiteral("color: red;"));
        l->hide();
    }
    // The handler receives the box that was clicked, since after a click the box states alone
    // would not tell which of two ticked boxes came last.
    connect(Chk_GestlotsOn, &QCheckBox::clicked, this, [this] { operationTicked(Chk_GestlotsOn); });
    connect(Chk_GestLotsOff, &QCheckBox::clicked, this, [this] { operationTicked(Chk_GestLotsOff); });

    Cmd_OK = ui::placed(new QPushButton(QStringLiteral("Exécuter"), this), "Cmd_OK", QRect(7300, 4450, 1600, 420));
    ui::setTag(Cmd_OK, QStringLiteral("Exécuter"));
    Cmd_Quitter = ui::placed(new QPushButton(QStringLiteral("Quitter"), this), "Cmd_Quitter", QRect(9250, 4450, 1600, 420));
    declareWriteCommand(Cmd_OK);
    connect(Cmd_OK, &QPushButton::clicked, this, [this] { executer(); });
    connect(Cmd_Quitter, &QPushButton::clicked, this, [this] { unload(); });
}

// The steps depend on their order: the form is translated and its free fields captioned, then the
// user's rights are applied, then Quitter is restored, and the data folder's name is added to the
// caption last.
void FGestLots::onLoad() {
    const shell::ParamGBlock& par = shell::ParamG;
    shell::centreUnderMenu(*this);
    shell::Traduire_Feuille(*this);
    Selection->captionFreeFields(par.Par_LABART1, par.Par_LABART2, par.Par_LABART3);
    try {
        accessctl::Droits_Champs(shell::DB_Stock, *this, QStringLiteral("M_GestLots"));
    } catch (const db::Error& e) {
        // A failure to read the rights is shown, and loading goes on.
        ui::MsgBox(ownCaption() + QStringLiteral("/Form_Load : ") + e.description(), ui::vbOKOnly);
    }
    // Done after the rights, so that whatever they did to this button, the user can still leave
    // the form.
    Cmd_Quitter->setVisible(true);
    Cmd_Quitter->setEnabled(true);
    setCaption(ownCaption() + QString(20, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees);
}

// At most one operation is ticked, and only its message shows.
void FGestLots::operationTicked(QCheckBox* ticked) {
    // Both messages are recomputed from the boxes after the other one is unticked. Unticking the
    // active box therefore leaves no operation chosen and no message shown.
    QCheckBox* other = ticked == Chk_GestlotsOn ? Chk_GestLotsOff : Chk_GestlotsOn;
    if (ticked->isChecked()) other->setChecked(false);
    CTL_MES1->setVisible(Chk_GestlotsOn->isChecked());
    CTL_MES2->setVisible(Chk_GestLotsOff->isChecked());
}

void FGestLots::executer() {
    // Stops here in a read-only form or when the button is disabled, even if the call did not come
    // from a click.
    if (readOnly() || !Cmd_OK->isEnabled()) return;
    if (!Chk_GestlotsOn->isChecked() && !Chk_GestLotsOff->isChecked()) {
        ui::Beep();
        Chk_GestlotsOn->setFocus();
        return;
    }
    // The boxes exclude each other and at least one is ticked by now, so this one alone tells the
    // direction: false means deactivate.
    const bool on = Chk_GestlotsOn->isChecked();
    ui::MsgBox(shell::TRAD(QStringLiteral("ATTENTION : Si d'autre postes en réseau utilisent actuellement NOLURANK, ")) +
                   QLatin1Char('\r') + shell::TRAD(QStringLiteral("            ils doivent le quitter immédiatement.")),
               ui::vbOKOnly);
    // A refusal here puts the focus on Quitter. Nothing has been read from the criteria or written
    // yet.
    if (ui::MsgBox(shell::TRAD(QStringLiteral("Confirmation")), ui::vbOKCancel | ui::vbExclamation) != ui::vbOK) {
        Cmd_Quitter->setFocus();
        return;
    }
    valuation::ArticleSelection selection = Selection->selection();
    // With neither filter ticked the selection stays as the criteria gave it. Otherwise the state
    // of Chk_ArtLots is enough: true keeps the articles managed by lots, false the others.
    if (Chk_ArtLots->isChecked() || ChK_ArtNonLots->isChecked()) keepManagedByLots(selection, Chk_ArtLots->isChecked());
    ui::MsgBox(shell::TRAD(QStringLiteral("Cette opération nécessite qu'aucun autre poste n'accède à la base de données.")),
               ui::vbOKOnly);
    // Last chance to give up: the shared record set is still open, so returning needs no
    // restoring.
    if (ui::MsgBox(shell::TRAD(QStringLiteral("Effectuer l'opération ? ")), ui::vbOKCancel) != ui::vbOK) return;

    // Exactly one of the two is filled when the code after the block runs: outcome when switchLots
    // returned, failure when it threw a LotSwitchFailure.
    std::optional<LotSwitchOutcome> outcome;
    std::optional<LotSwitchFailure> failure;
    // Released before the switch starts; Ouvre_Tables_Stock below is its counterpart, so a return
    // added between the two would leave the form's callers without it.
    stock::RS_TARTI.reset();
    {
        // The inner block ends the hourglass before the tables are reopened and before a message
        // box waits for the user.
        ui::Hourglass busy;
        try {
            outcome = switchLots(shell::DB_Stock, selection, on, shell::ParamG.Par_GestLots);
        } catch (const LotSwitchFailure& f) {
            // Kept for later instead of being shown here, so that the reopening also takes place
            // after a failure.
            failure = f;
        }
    }
    // Written or rolled back: the shared record sets come back before
    // anything is said.
    stock::Ouvre_Tables_Stock();
    // Failure is tested first, since outcome holds no value in that case and must not be
    // dereferenced. An empty selection gets a beep and a message; a completed switch ends without
    // a word.
    if (failure) {
        QString text = QStringLiteral("Procedure Cmd_OK   Err. ") + QString::number(failure->error.number()) +
                       QStringLiteral(": ") + failure->error.description();
        // The article line is added only when the failure names one.
        if (!failure->code.isEmpty()) text += QStringLiteral("\nArticle : ") + failure->code;
        ui::MsgBox(text, ui::vbOKOnly);
    } else if (*outcome == LotSwitchOutcome::Empty) {
        ui::Beep();
        ui::MsgBox(shell::TRAD(QStringLiteral("Sélection vide.")), ui::vbOKOnly);
    }
}

}  // namespace lots
