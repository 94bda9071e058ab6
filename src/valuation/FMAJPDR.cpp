/*
 * Costs the selected manufactured articles, then either writes the results to the stock database
 * or puts them in a table of the local one for a report. The constructor builds the controls,
 * onLoad fits them to the settings and the user's rights, and executer drives a run: it lists the
 * codes, computes the costs, and only then writes them or fills the report table and calls
 * showReport. The chosen option is read once at the start of a run and decides the path. Databases
 * and settings are globals of the shell, not members.
 */
#include "valuation/FMAJPDR.h"

#include "access/MDP.h"
#include "platform/db/Error.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "services/Choix_Modele.h"
#include "services/F_RPT.h"
#include "services/FormulaLiterals.h"
#include "services/ProgramFolder.h"
#include "services/RptParams.h"
#include "shell/Globals.h"
#include "shell/M_WINDOWS.h"
#include "shell/ParamG.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"
#include "valuation/CostPriceRun.h"
#include "valuation/SelectionFrame.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <optional>

namespace valuation {

namespace {

const QString kBanner = QStringLiteral(
    "L'exécution va calculer tous les prix moyens pondérés des articles fabriqués (mise à jour dans la table articles "
    "de NOLURANK ou édition d'un état imprimé). Le PMP calculé sera le prix de revient standard (théorique).");

// Code D alone means last prices; any other value, an empty one included, makes the run and the
// CTL_TYPVALO label use the weighted average.
bool lastPrices() { return shell::ParamG.Par_TYPVALO == QLatin1String("D"); }

// At 40 ms between two refreshes, the label changes at most 25 times a second.
constexpr qint64 kProgressMs = 40;

QString progressText(const QString& code) { return QStringLiteral("Traitement article ") + code + QStringLiteral(" en cours ..."); }

}  // namespace

FMAJPDR::FMAJPDR() : ui::Form(QStringLiteral("FMAJPDR")) {
    // These flags give a title bar without a close button, so Cmd_Quitter is the visible way out,
    // and disabling it during a run takes that way out away.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("NOLURANK: Mise à jour / liste des prix de revient"));
    resizeTwips(8600, 7800);
    build();
}

void FMAJPDR::build() {
    LBL_COMMENT = ui::placed(new QLabel(this), "LBL_COMMENT", QRect(120, 120, 8200, 900));
    LBL_COMMENT->setFrameShape(QFrame::Box);
    LBL_COMMENT->setWordWrap(true);
    LBL_COMMENT->setMargin(4);

    Selection = new SelectionFrame(this, SelectionVariant::FMAJPDR, QRect(120, 1140, 8200, 2700));

    // The position of a text is the number option() returns: executer treats 0 as the update and
    // anything else as a report, so reordering the texts would change what a choice does.
    const char* const options[] = {"Mise-à-jour des articles", "Edition d'un état imprimé", "Affichage d'un aperçu"};
    for (int i = 0; i < 3; ++i) {
        BXO_Option[i] = ui::placed(new QRadioButton(QString::fromUtf8(options[i]), this), "BXO_Option",
                                   QRect(240, 4000 + i * 380, 3600, 315), i);
        BXO_Option[i]->installEventFilter(this);
        connect(BXO_Option[i], &QRadioButton::clicked, this, [this] { optionChosen(); });
    }
    BXO_Option[0]->setChecked(true);
    // Writing the article file is the window's only write.
    declareWriteCommand(BXO_Option[0]);

    Chk_Poids = ui::placed(new QCheckBox(QStringLiteral("Traiter les poids"), this), "Chk_Poids", QRect(4300, 4000, 3000, 315));
    CHK_PVU = ui::placed(new QCheckBox(QStringLiteral("avec prix de vente"), this), "CHK_PVU", QRect(4300, 4380, 3000, 315));
    CHK_PVU->setChecked(true);
    // Closed because option 0 starts checked; setChecked emits no clicked signal, so optionChosen
    // has not run to do it.
    CHK_PVU->setEnabled(false);
    for (QCheckBox* box : {Chk_Poids, CHK_PVU}) box->installEventFilter(this);

    ui::placedLabel(this, QStringLiteral("Mode de valorisation"), QRect(4300, 4800, 2200, 285));
    CTL_TYPVALO = ui::placed(new QLabel(QStringLiteral("(P)"), this), "CTL_TYPVALO", QRect(6550, 4800, 600, 285));

    CTL_Infos = ui::placed(new QLabel(this), "CTL_Infos", QRect(120, 5400, 8200, 315));
    CTL_Infos->setAlignment(Qt::AlignCenter);
    CTL_Infos->setStyleSheet(QStringLiteral("color: red;"));

    Cmd_OK = ui::placed(new QPushButton(QStringLiteral("Exécuter"), this), "Cmd_OK", QRect(4900, 6500, 1600, 420));
    ui::setTag(Cmd_OK, QStringLiteral("Exécuter"));
    Cmd_Quitter = ui::placed(new QPushButton(QStringLiteral("Quitter"), this), "Cmd_Quitter", QRect(6700, 6500, 1600, 420));
    connect(Cmd_OK, &QPushButton::clicked, this, [this] { executer(); });
    // The report modes fill a table of the local work database only: under a
    // read-only right the criteria, the report options and Exécuter stay.
    for (QObject* local : std::initializer_list<QObject*>{Selection, BXO_Option[1], BXO_Option[2], Chk_Poids, CHK_PVU, Cmd_OK})
        ui::markLocalWork(local);
    connect(Cmd_Quitter, &QPushButton::clicked, this, [this] { unload(); });
}

// Relies on Qt keeping the three sibling radio buttons exclusive: the first one checked is the
// answer. The final 0 is the result when none is checked.
int FMAJPDR::option() const {
    for (int i = 0; i < 3; ++i)
        if (BXO_Option[i]->isChecked()) return i;
    return 0;
}

void FMAJPDR::onLoad() {
    const shell::ParamGBlock& par = shell::ParamG;
    shell::centreUnderMenu(*this);
    shell::Traduire_Feuille(*this);
    try {
        if (!shell::Path_Prod.isEmpty() && !shell::DB_Prod.isOpen())
            shell::DB_Prod = db::Database::open(shell::Path_Prod + shell::Nom_Base_Prod);
    } catch (const db::Error& e) {
        // Told here; a run tries the production database again and stops on it.
        ui::MsgBox(ownCaption() + QStringLiteral("/Form_Load : ") + e.description(), ui::vbOKOnly);
    }
    Selection->captionFreeFields(par.Par_LABART1, par.Par_LABART2, par.Par_LABART3);
    // With Par_TYPVALO at D, the label shows (C) if Par_VALOCDE is set, for prices on order, and
    // (D) if not, for delivered ones. Otherwise it shows (P) and Par_VALOCDE plays no part.
    CTL_TYPVALO->setText(!lastPrices() ? QStringLiteral("(P)")
                                       : par.Par_VALOCDE ? QStringLiteral("(C)") : QStringLiteral("(D)"));
    // Has to come before the test below, which looks at whether the update option is still enabled
    // once the rights are applied. An error is told and the window stays open.
    try {
        accessctl::Droits_Champs(shell::DB_Stock, *this, QStringLiteral("M_PDR"));
    } catch (const db::Error& e) {
        ui::MsgBox(ownCaption() + QStringLiteral("/Form_Load : ") + e.description(), ui::vbOKOnly);
    }
    // Read only: the report modes alone, the preview first.
    if (readOnly() || !BXO_Option[0]->isEnabled()) {
        BXO_Option[2]->setChecked(true);
        // Called by hand because setChecked does not emit clicked; it brings CHK_PVU in line with
        // the new option.
        optionChosen();
    }
    // Comes after the rights, so that whatever they did to the controls the user can still leave
    // the window.
    Cmd_Quitter->setVisible(true);
    Cmd_Quitter->setEnabled(true);
    setCaption(ownCaption() + QString(20, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees);
}

// The label is empty when onLoad translates the window, so the banner goes through TRAD by itself,
// again at each activation.
void FMAJPDR::onActivate() { LBL_COMMENT->setText(shell::TRAD(kBanner)); }

// Makes Enter act as Tab on the options and the two check boxes, the controls build installs this
// filter on. Returning true keeps the key from the control itself.
bool FMAJPDR::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            shell::Envoi_Touches(QStringLiteral("{TAB}"));
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

// The label is repainted only when pending events are handled, since the run occupies the
// interface thread. The same call also lets clicks through, which is why executer disables its
// buttons first.
void FMAJPDR::showProgress(const QString& code) {
    CTL_Infos->setText(progressText(code));
    ui::DoEvents();
}

// Only the enabled state changes, never the tick: executer passes the tick in both report modes,
// so a box unticked under print stays unticked for a later preview.
void FMAJPDR::optionChosen() { CHK_PVU->setEnabled(BXO_Option[1]->isChecked()); }

void FMAJPDR::executer() {
    const int mode = option();
    if (mode == 0) {
        // Checked again at the moment of writing, before the question is asked; the report modes
        // skip both the check and the question.
        if (readOnly() || !BXO_Option[0]->isEnabled()) return;
        if (ui::MsgBox(shell::TRAD(QStringLiteral("Confirmer la mise-à-jour des articles")), ui::vbYesNo) != ui::vbYes) {
            Cmd_Quitter->setFocus();
            return;
        }
    }
    // Held in an optional so that it can be ended early, ahead of each message box, rather than at
    // the end of the function.
    std::optional<ui::Hourglass> busy;
    busy.emplace();
    // The run lets window events through: the buttons wait for its end.
    Cmd_OK->setEnabled(false);
    Cmd_Quitter->setEnabled(false);
    // Runs on each way out, early returns and exceptions included. It fires at the end of the
    // function, so both buttons stay disabled while the report is shown.
    auto buttonsBack = qScopeGuard([this] {
        Cmd_OK->setEnabled(true);
        Cmd_Quitter->setEnabled(true);
    });
    // Taken once, before any event is let through: the list of codes and the selection text
    // printed on the report come from the same criteria even if the frame is changed during the
    // run.
    const ArticleSelection selection = Selection->selection();
    std::vector<QString> deleted;
    QString current;
    try {
        const std::vector<QString> codes = selectedArticles(shell::DB_Stock, selection);
        if (codes.empty()) {
            busy.reset();
            ui::MsgBox(shell::TRAD(QStringLiteral("Aucun article fabriqué n'a été trouvé.")), ui::vbOKOnly);
            return;
        }
        // Does nothing if onLoad already opened it. A failure here jumps to the handler below
        // before any cost is computed or written.
        if (!shell::Path_Prod.isEmpty() && !shell::DB_Prod.isOpen())
            shell::DB_Prod = db::Database::open(shell::Path_Prod + shell::Nom_Base_Prod);
        // A null pointer tells the run that no production database is configured. The date is
        // taken once, so a run that passes midnight keeps a single date.
        CostRun run(shell::DB_Stock, shell::Path_Prod.isEmpty() ? nullptr : &shell::DB_Prod,
                    {lastPrices(), shell::ParamG.Par_VALOCDE, QDate::currentDate()});
        // The progress text and the pending events, for the first article and
        // then every few hundredths of a second: once per article would cost
        // more than the costing of a whole file.
        QElapsedTimer sinceShown;
        const auto costed = computeCostPrices(run, codes, [&](const QString& code) {
            // Set ahead of the time test, so that the error handler can name the last article
            // started even when its progress text was skipped.
            current = code;
            if (sinceShown.isValid() && sinceShown.elapsed() < kProgressMs) return;
            showProgress(code);
            // Restarted after the display, so time spent on pending events does not count. With
            // articles starting 0, 15 and 45 ms after the restart that follows the first display,
            // only the one at 45 ms is shown next.
            sinceShown.start();
        });
        // Reached only once all the costs are computed, so an error while costing leaves the
        // article file untouched. Either branch returns the codes of articles to be announced as
        // deleted.
        deleted = mode == 0 ? writeCostPrices(shell::DB_Stock, costed, Chk_Poids->isChecked())
                            : fillCostReport(shell::DB_Stock, shell::DB_Local, costed, Chk_Poids->isChecked(),
                                             CHK_PVU->isChecked());
    } catch (const db::Error& e) {
        if (!current.isEmpty()) CTL_Infos->setText(progressText(current));
        busy.reset();
        ui::MsgBox(QStringLiteral("Proc. Cmd_OK/Err_executer : Err. ") + QString::number(e.number()) +
                       QStringLiteral(": ") + e.description(),
                   ui::vbOKOnly);
        return;
    }
    CTL_Infos->setText(QStringLiteral("Traitement terminé ..."));
    ui::DoEvents();
    busy.reset();
    // Announced after the work is done and the hourglass gone, because each box waits for the
    // user; the report opens once the last one is closed.
    for (const QString& code : deleted)
        ui::MsgBox(shell::TRAD(QStringLiteral("L'article ")) + code + shell::TRAD(QStringLiteral(" vient d'être supprimé!")),
                   ui::vbOKOnly);
    if (mode != 0) showReport(mode, selection.text);
    Cmd_Quitter->setFocus();
}

// Hands the report its settings through the global RPT_Params, then opens F_RPT on it. The table
// and formula arrays are emptied first, so entries left by another report do not carry over.
void FMAJPDR::showReport(int mode, const QString& selectionText) {
    const shell::ParamGBlock& par = shell::ParamG;
    services::RptParams& p = services::RPT_Params;
    // fillCostReport has just filled its table in this local database, so the report must read
    // from there and not from the stock database.
    p.RPT_Loc[1] = shell::DB_Local.path();
    p.RPT_Table.fill(QString());
    p.RPT_Fichier = services::Choix_Modele(services::programFolder() + QLatin1Char('/'), QStringLiteral("IMPPDR"));
    p.RPT_Selection.clear();
    p.RPT_Formule_Nom.fill(QString());
    p.RPT_Formule_Val.fill(QString());
    p.RPT_Formule_Nom[1] = QStringLiteral("{@BASEVALO}");
    // P and D are each tested by name here: any other code leaves the text empty, as the fill
    // above set it.
    if (par.Par_TYPVALO == QLatin1String("P"))
        p.RPT_Formule_Val[1] = QStringLiteral("'PMP'");
    else if (lastPrices())
        p.RPT_Formule_Val[1] = par.Par_VALOCDE ? QStringLiteral("'Dernier prix (commandé)'")
                                               : QStringLiteral("'Dernier prix (livré)'");
    p.RPT_Formule_Nom[2] = QStringLiteral("{@SELECTION}");
    // The fixed texts above carry their own quotes; this one depends on the user's criteria, so
    // formulaString builds the literal.
    p.RPT_Formule_Val[2] = services::formulaString(selectionText);
    // Print, mode 1, gives 1 and preview, mode 2, gives 0; mode 0 does not get here.
    p.RPT_Mode = static_cast<short>(mode == 1 ? 1 : 0);
    ui::form<services::F_RPT>().showModal();
}

}  // namespace valuation
