/*
 * Collects the criteria for a restocking list, has Calcul_Suggestions() work it out, then prints
 * it or turns it into purchase requests. onLoad() sets the default options from TPARA and hides
 * what the setup does not use; choices() gathers the state of the controls into one structure.
 * Both imprimer() and transDem() run the calculation afresh and then look in RREAPLST of the local
 * database for rows before going on. Libelle_Selection is handed to the calculation and then
 * printed as the selection line of the report.
 */
#include "replenishment/FSUGREAPPRO.h"

#include "platform/ui/FormRegistry.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "replenishment/SuggestionTransfer.h"
#include "services/Achats.h"
#include "services/Choix_Modele.h"
#include "services/F_RPT.h"
#include "services/FormulaLiterals.h"
#include "services/ProgramFolder.h"
#include "services/RptParams.h"
#include "services/WindowSetup.h"
#include "shell/Failures.h"
#include "shell/Globals.h"
#include "shell/M_WINDOWS.h"
#include "shell/ParamG.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace replenishment {

namespace {

// A maxLength of 0 leaves the limit of QLineEdit itself in place, as for the manager's box.
QLineEdit* textBox(QWidget* parent, const char* name, const QRect& twips, int maxLength = 0) {
    auto* box = ui::placed(new QLineEdit(parent), name, twips);
    if (maxLength > 0) box->setMaxLength(maxLength);
    return box;
}

// Controls made as children of the panel are placed relative to it and are shown or hidden with
// it.
QFrame* panel(QWidget* parent, const char* name, const QString& heading, const QRect& twips) {
    auto* f = ui::placed(new QFrame(parent), name, twips);
    f->setFrameShape(QFrame::StyledPanel);
    ui::placedLabel(f, heading, QRect(100, 60, twips.width() - 200, 285));
    return f;
}

}  // namespace

FSUGREAPPRO::FSUGREAPPRO() : ui::Form(QStringLiteral("FSUGREAPPRO")) {
    // With CustomizeWindowHint and just the title hint, the title bar has no close button, so the
    // user is led to Quitter, which calls Liberer_Listes() before unloading.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("NOLURANK: Liste des suggestions de réapprovisionnement"));
    resizeTwips(11880, 4860);
    build();
    // Comes after build(), which creates the button.
    declareWriteCommand(Cmd_TransDEM);
}

void FSUGREAPPRO::build() {
    ui::placedLabel(this, QStringLiteral("Gestionnaire"), QRect(240, 180, 1900, 285));
    CTX_InitOper = textBox(this, "CTX_InitOper", QRect(2200, 150, 800, 345));
    ui::placedLabel(this, QStringLiteral("Code fournisseur"), QRect(240, 600, 1900, 285));
    CTX_FOURN = textBox(this, "CTX_FOURN", QRect(2200, 570, 1800, 345), 12);
    ui::placedLabel(this, QStringLiteral("Sélection d'articles:"), QRect(240, 1020, 3000, 285));
    ui::placedLabel(this, QStringLiteral("Code"), QRect(240, 1440, 1900, 285));
    CTX_ArtiDeb = textBox(this, "CTX_ArtiDeb", QRect(2200, 1410, 1900, 345), 20);
    ui::placedLabel(this, QStringLiteral("à"), QRect(4150, 1440, 250, 285));
    CTX_ArtiFin = textBox(this, "CTX_ArtiFin", QRect(4400, 1410, 1900, 345), 20);
    const char* const userNames[] = {"CTX_USER1", "CTX_USER2", "CTX_USER3"};
    const char* const labelNames[] = {"CTL_User1", "CTL_USER2", "CTL_USER3"};
    for (int i = 0; i < 3; ++i) {
        const int top = 1860 + i * 420;
        // The text stays empty here: onLoad() fills in the captions from the parameters, or hides
        // the pair.
        CTL_USER[i] = ui::placed(ui::placedLabel(this, QString(), QRect()), labelNames[i], QRect(240, top + 30, 1900, 285));
        CTX_USER[i] = textBox(this, userNames[i], QRect(2200, top, 2200, 345), 15);
    }
    QFont criteria = CTX_InitOper->font();
    criteria.setBold(true);
    criteria.setPointSizeF(11.25);
    for (QLineEdit* box : {CTX_InitOper, CTX_FOURN, CTX_ArtiDeb, CTX_ArtiFin, CTX_USER[0], CTX_USER[1], CTX_USER[2]}) {
        box->setFont(criteria);
        box->setStyleSheet(QStringLiteral("QLineEdit { background-color: #e8e8e8; }"));
        // Sends the key presses of the criteria boxes through eventFilter(), which treats Enter as
        // Tab.
        box->installEventFilter(this);
    }

    IMG_Seuil = panel(this, "IMG_Seuil", QStringLiteral("Seuil de déclenchement"), QRect(6500, 120, 2900, 1900));
    // The position in this table is the value read from TPARA_Seuil and handed on as `seuil`, from
    // 0 to 3. Reordering the lines would change the meaning of stored defaults. The second text is
    // kept as the tag of the button.
    const char* const seuils[][2] = {{"Physique + apros < mini", "Seuil : Physique < mini"},
                                     {"Physique + apros < 0", "Seuil : Physique < 0"},
                                     {"Dispo + apros < mini", "Seuil : Dispo < mini"},
                                     {"Dispo + apros < 0", "Seuil : Dispo < 0"}};
    // The group is exclusive, as is the default in Qt, so at most one threshold is selected; none
    // is when the stored default is unusable.
    auto* seuilGroup = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        BXO_Seuil[i] = ui::placed(new QRadioButton(QString::fromUtf8(seuils[i][0]), IMG_Seuil), "BXO_Seuil",
                                  QRect(100, 420 + i * 360, 2700, 300), i);
        ui::setTag(BXO_Seuil[i], QString::fromUtf8(seuils[i][1]));
        seuilGroup->addButton(BXO_Seuil[i]);
    }
    IMG_Result = panel(this, "IMG_Result", QStringLiteral("Niveau à atteindre"), QRect(9500, 120, 2260, 1900));
    // The same rule holds here for TPARA_Result and `result`, from 0 to 2.
    const char* const results[][2] = {{"Stock mini", "Atteindre : Stock mini"},
                                      {"Stock de protection", "Atteindre : Stock de protection"},
                                      {"Zéro", "Atteindre : Zéro"}};
    auto* resultGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        BXO_Result[i] = ui::placed(new QRadioButton(QString::fromUtf8(results[i][0]), IMG_Result), "BXO_Result",
                                   QRect(100, 420 + i * 360, 2100, 300), i);
        ui::setTag(BXO_Result[i], QString::fromUtf8(results[i][1]));
        resultGroup->addButton(BXO_Result[i]);
    }
    IMG_CDE = panel(this, "IMG_CDE", QStringLiteral("Apros à prendre en compte"), QRect(6500, 2120, 5260, 1000));
    CHK_PEC_CDES = ui::placed(new QCheckBox(QStringLiteral("Commandes en cours"), IMG_CDE), "CHK_PEC_CDES",
                              QRect(100, 480, 2500, 300));
    CHK_PEC_DA = ui::placed(new QCheckBox(QStringLiteral("Demandes d'achat"), IMG_CDE), "CHK_PEC_DA",
                            QRect(2700, 480, 2400, 300));

    const char* const tags[] = {"Aperçu", "Impression par défaut", "Impression avec choix"};
    // The index i is both the place of the button and the mode given to imprimer(): 0 preview, 1
    // default print, 2 print with a choice.
    for (int i = 0; i < 3; ++i) {
        auto* b = ui::placed(new QPushButton(QString::fromUtf8(tags[i]), this), "Cmd_Imprimer",
                             QRect(120 + i * 2090, 3900, 2070, 420), i);
        ui::setTag(b, QString::fromUtf8(tags[i]));
        connect(b, &QPushButton::clicked, this, [this, i] { imprimer(i); });
    }
    Cmd_TransDEM = ui::placed(new QPushButton(QStringLiteral("Transformer en demandes d'achat"), this), "Cmd_TransDEM",
                              QRect(6400, 3900, 3500, 420));
    ui::setTag(Cmd_TransDEM, QStringLiteral("Transformer en demandes d'achat"));
    connect(Cmd_TransDEM, &QPushButton::clicked, this, [this] { transDem(); });
    Cmd_Quitter = ui::placed(new QPushButton(QStringLiteral("Quitter"), this), "Cmd_Quitter", QRect(10000, 3900, 1760, 420));
    connect(Cmd_Quitter, &QPushButton::clicked, this, [this] {
        services::Liberer_Listes(*this);
        unload();
    });
}

// Turns Enter, on the main keys or the keypad, into a Tab so that the user moves from box to box.
// Returning true consumes the key, which keeps it from also acting as Enter in the box or the
// dialog.
bool FSUGREAPPRO::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            shell::Envoi_Touches(QStringLiteral("{TAB}"));
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

void FSUGREAPPRO::onLoad() {
    try {
        shell::centreUnderMenu(*this);
        // Translation comes before the captions below are written, so the user's own labels and
        // the folder name are set after it and not passed through it.
        shell::Traduire_Feuille(*this);
        const auto para = shell::DB_Stock.rows(
            QStringLiteral("SELECT TPARA_Seuil, TPARA_Result, TPARA_PEC_CDES, TPARA_PEC_DA FROM TPARA LIMIT 1"));
        // Without a row in TPARA the options stay as build() left them, with no radio button
        // selected.
        if (!para.empty()) {
            // A stored default out of range selects nothing.
            bool ok = false;
            // toInt() clears ok for an empty or non-numeric text, so such a default is passed over
            // like one out of range. The range test also protects the array index.
            const int seuil = para.front()[0].str().toInt(&ok);
            if (ok && seuil >= 0 && seuil <= 3) BXO_Seuil[seuil]->setChecked(true);
            const int result = para.front()[1].str().toInt(&ok);
            if (ok && result >= 0 && result <= 2) BXO_Result[result]->setChecked(true);
            // A value other than zero ticks the box, so 1 and -1 both count as yes.
            CHK_PEC_CDES->setChecked(para.front()[2].num() != 0);
            CHK_PEC_DA->setChecked(para.front()[3].num() != 0);
        }
        const QString* captions[] = {&shell::ParamG.Par_LABART1, &shell::ParamG.Par_LABART2, &shell::ParamG.Par_LABART3};
        for (int i = 0; i < 3; ++i) {
            CTL_USER[i]->setText(*captions[i] + QLatin1Char(':'));
            // A criterion without a label in the parameters is not in use: its caption and its box
            // disappear together.
            CTL_USER[i]->setVisible(!captions[i]->isEmpty());
            CTX_USER[i]->setVisible(!captions[i]->isEmpty());
        }
        // The panel holds both check boxes, so hiding it when there is no purchasing path hides
        // them too.
        IMG_CDE->setVisible(!shell::Path_Achat.isEmpty());
        setCaption(ownCaption() + QString(20, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees);
    } catch (const std::exception& e) {
        ui::MsgBox(shell::errorDescription(e), ui::vbOKOnly);
    }
}

// Takes a snapshot of the controls. When no threshold or level is selected, the structure keeps
// the value it starts with.
SuggestionChoices FSUGREAPPRO::choices() const {
    SuggestionChoices c;
    c.initOper = CTX_InitOper->text();
    c.fourn = CTX_FOURN->text();
    c.artiDeb = CTX_ArtiDeb->text();
    c.artiFin = CTX_ArtiFin->text();
    for (int i = 0; i < 3; ++i) {
        // isVisibleTo(this) asks whether the box itself was hidden, not whether the form is on
        // screen, so the answer does not depend on the form being shown. The text of a hidden
        // criterion is left out.
        if (CTX_USER[i]->isVisibleTo(this)) c.user[i] = CTX_USER[i]->text();
        c.userCaption[i] = CTL_USER[i]->text();
    }
    for (int i = 0; i < 4; ++i)
        if (BXO_Seuil[i]->isChecked()) c.seuil = i;
    for (int i = 0; i < 3; ++i)
        if (BXO_Result[i]->isChecked()) c.result = i;
    c.pecCdes = CHK_PEC_CDES->isChecked();
    c.pecDa = CHK_PEC_DA->isChecked();
    return c;
}

// Recomputes the list from the present criteria, so the print does not rely on an earlier run. A
// false result ends the command here with no further message.
void FSUGREAPPRO::imprimer(int mode) {
    if (!Calcul_Suggestions(choices(), Libelle_Selection)) return;
    try {
        // An empty list is reported before the report parameters are touched.
        if (shell::DB_Local.scalar(QStringLiteral("SELECT COUNT(*) FROM RREAPLST")).toInt64() == 0) {
            ui::MsgBox(shell::TRAD(QStringLiteral("La liste des suggestions est vide.")), ui::vbOKOnly);
            return;
        }
        ui::Hourglass hourglass;
        services::RptParams& p = services::RPT_Params;
        // RPT_Params is shared with F_RPT and outlives this call, so formula names left by an
        // earlier print are emptied before the new values go in.
        p.RPT_Formule_Nom.fill(QString());
        // The report reads the local database, the one in which the rows were just counted.
        p.RPT_Loc[1] = shell::DB_Local.path();
        p.RPT_Fichier = services::Choix_Modele(services::programFolder() + QLatin1Char('/'), QStringLiteral("REAPLST0"));
        p.RPT_Mode = static_cast<short>(mode);
        p.RPT_Formule_Val[3] = QString::number(shell::ParamG.Par_NBRDEC);
        const QString manager = CTX_InitOper->text().trimmed();
        // Formula values are source text for the report, so an empty manager must still be a
        // literal, here two single quotes.
        p.RPT_Formule_Val[7] =
            manager.isEmpty() ? QStringLiteral("''") : services::formulaString(QStringLiteral("Gestionnaire : ") + manager);
        QString selection = QStringLiteral("Sélection:  ") + Libelle_Selection;
        // Puts the text between double quotes and doubles those inside it, so that a selection
        // such as A"B becomes "A""B" and does not end the literal early.
        p.RPT_Formule_Val[8] = QLatin1Char('"') + selection.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        ui::form<services::F_RPT>().showModal();
    } catch (const std::exception& e) {
        ui::MsgBox(shell::errorDescription(e), ui::vbOKOnly);
    }
}

// The checks go from cheap to costly: write access, the purchasing database, the user's consent,
// then the calculation. Nothing is computed or transferred if the user cancels.
void FSUGREAPPRO::transDem() {
    if (readOnly()) return;
    if (!services::Controle_Base_Achats()) {
        ui::MsgBox(shell::TRAD(QStringLiteral("Opération impossible sans NOLUSELD")), ui::vbOKOnly);
        return;
    }
    // The two sentences are translated separately and joined afterwards, so each must match its
    // own entry for TRAD().
    const QString question =
        shell::TRAD(QStringLiteral("Les demandes d'achat éventuelles sur les articles à réapprovisionner seront "
                                   "réactualisées")) +
        QStringLiteral("\r\r") + shell::TRAD(QStringLiteral("CONFIRMATION ?"));
    if (ui::MsgBox(question, ui::vbOKCancel) != ui::vbOK) return;
    if (!Calcul_Suggestions(choices(), Libelle_Selection)) return;
    // Declared outside the try block because the closing message needs it after the hourglass has
    // gone out of scope.
    TransferOutcome outcome;
    try {
        if (shell::DB_Local.scalar(QStringLiteral("SELECT COUNT(*) FROM RREAPLST")).toInt64() == 0) {
            ui::MsgBox(shell::TRAD(QStringLiteral("La liste des suggestions de réapprovisionnement est vide.")),
                       ui::vbOKOnly);
            return;
        }
        ui::Hourglass hourglass;
        outcome = transferSuggestions(QDate::currentDate(), shell::ParamG.Par_NBRDEC);
    } catch (const std::exception& e) {
        // This message tells the user that nothing was written, so transferSuggestions() must keep
        // to that whenever it throws. A change there that saves part of the work before failing
        // would make the message false.
        ui::MsgBox(shell::TRAD(QStringLiteral("Aucune demande d'achat n'a été écrite : ")) + shell::errorDescription(e),
                   ui::vbOKOnly);
        return;
    }
    // Reached after a transfer that did not throw; the wording comes from its outcome.
    ui::MsgBox(transferMessage(outcome), ui::vbOKOnly);
}

}  // namespace replenishment
