/*
 * Takes a range of article codes and a period, copies the matching plan-number history from the
 * product database into a work table of the local one, and shows the report viewer. The three
 * print buttons share one handler: it reads the boxes, refills the work table, then sets the
 * shared report parameters, and the modal viewer comes last. A wrong date or a database error ends
 * in a message instead of the viewer. The work table is emptied before each copy, so it holds one
 * selection at a time.
 */
#include "article/FHISTNP.h"

#include "services/Choix_Modele.h"
#include "services/DateBoxes.h"
#include "services/F_RPT.h"
#include "services/FormulaLiterals.h"
#include "services/ListHelpers.h"
#include "services/ProgramFolder.h"
#include "services/RptParams.h"
#include "services/WindowSetup.h"
#include "shell/Globals.h"
#include "shell/M_WINDOWS.h"
#include "shell/ScreenFit.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace article {

namespace {

// Schema name of the product database while it is attached; the attach, the SELECT and both
// detaches must use the same one.
const QString kAlias = QStringLiteral("HISTNP_SRC");

// A print that cannot go on: told, and no viewer.
struct PrintFailure {
    // Shown after "Impression impossible : ", so it is worded as the end of that sentence.
    QString description;
};

// An empty box gives an invalid date, which copyPlanHistory takes as no bound. Text that is not a
// date throws instead, so a typing error cannot widen the selection unnoticed.
QDate dateOf(const QLineEdit* box) {
    if (box->text().isEmpty()) return {};
    const QDate d = services::boxDate(box->text());
    if (!d.isValid()) throw PrintFailure{QStringLiteral("la date « %1 » n'est pas une date.").arg(box->text())};
    return d;
}

}  // namespace

// Each bound is optional, and with none the whole history is copied. Returns the count given by
// the INSERT. Attaching the product file to the local connection lets one statement read from one
// database and write to the other.
long long copyPlanHistory(db::Database& local, const QString& productPath, const PlanHistoryRange& range) {
    const QString code = QStringLiteral("THISTNP_CODART");
    services::Condition where;
    // With codes from A1 to B2, the two conditions keep A1, B2 and B2X but not B3.
    if (!range.codeDeb.isEmpty()) where = {code + QStringLiteral(" >= ?"), {range.codeDeb}};
    if (!range.codeFin.isEmpty()) {
        // Up to the end code, and every code that begins with it.
        where = services::joinConditions(where, services::upToOrBeginning(code, range.codeFin));
    }
    if (range.dateDeb.isValid())
        where = services::joinConditions(where, {QStringLiteral("THISTNP_DATE >= ?"), {db::Value(range.dateDeb)}});
    // Both ends of the period are included.
    if (range.dateFin.isValid())
        where = services::joinConditions(where, {QStringLiteral("THISTNP_DATE <= ?"), {db::Value(range.dateFin)}});

    // Used for both the INSERT and the SELECT, so the columns stay in the same order on each side.
    const QString columns = QStringLiteral("THISTNP_CODART, THISTNP_DATE, THISTNP_ANCIEN, THISTNP_NOUVEAU");
    // The product database holds a TMP_HISTNP of its own (the template the
    // work table is made from): the work table is named in the local file.
    const QString insert = QStringLiteral("INSERT INTO main.TMP_HISTNP (%1) SELECT %1 FROM %2.THISTNP%3")
                               .arg(columns, kAlias, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.sql);
    // Read-only, since the product database is just a source here.
    local.attach(productPath, kAlias, db::AttachMode::ReadOnly);
    long long copied = 0;
    try {
        // Declared inside the try so that it is destroyed before either detach runs. The commit
        // follows both statements, so the emptying and the refill go together.
        db::Transaction tx;
        local.execute(QStringLiteral("DELETE FROM main.TMP_HISTNP"));
        copied = local.execute(insert, where.params, db::Exec::FailOnError);
        tx.commit();
    } catch (...) {
        // Frees the alias for the next print, then passes the same error on to the caller.
        local.detach(kAlias);
        throw;
    }
    local.detach(kAlias);
    return copied;
}

FHISTNP::FHISTNP() : ui::Form(QStringLiteral("FHISTNP")) {
    // Fixed border, no minimise, maximise or close box: Quitter closes it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("Historique d'évolution des n° de plans"));
    // Twips are 1440 to the inch, so the window is 5 inches wide.
    resizeTwips(7200, 3300);

    ui::placedLabel(this, QStringLiteral("Sélection"), QRect(120, 60, 3000, 285));
    ui::placedLabel(this, QStringLiteral("Code article"), QRect(240, 420, 1300, 285));
    CTX_ArtiDeb = ui::placed(new QLineEdit(this), "CTX_ArtiDeb", QRect(1600, 400, 2300, 315));
    ui::placedLabel(this, QStringLiteral("à"), QRect(4000, 420, 300, 285));
    CTX_ArtiFin = ui::placed(new QLineEdit(this), "CTX_ArtiFin", QRect(4350, 400, 2300, 315));
    ui::placedLabel(this, QStringLiteral("Période du"), QRect(240, 820, 1300, 285));
    CTX_DateDeb = ui::placed(new QLineEdit(this), "CTX_DateDeb", QRect(1600, 800, 1500, 315));
    Cmd_Cal_DateDeb = ui::placed(new QPushButton(QStringLiteral("..."), this), "Cmd_Cal_DateDeb", QRect(3130, 800, 400, 315));
    ui::placedLabel(this, QStringLiteral("au"), QRect(4000, 820, 300, 285));
    CTX_DateFin = ui::placed(new QLineEdit(this), "CTX_DateFin", QRect(4350, 800, 1500, 315));
    Cmd_Cal_DateFin = ui::placed(new QPushButton(QStringLiteral("..."), this), "Cmd_Cal_DateFin", QRect(5880, 800, 400, 315));
    for (QLineEdit* box : {CTX_ArtiDeb, CTX_ArtiFin, CTX_DateDeb, CTX_DateFin}) {
        box->setMaxLength(20);
        // Only these four boxes are filtered; Enter on a button is left alone.
        box->installEventFilter(this);
    }

    const char* const tags[] = {"Aperçu", "Impression par défaut", "Impression avec choix"};
    for (int i = 0; i < 3; ++i) {
        // Left edges fall at 240, 2490 and 4740, with a gap of 100 between buttons. The index also
        // becomes the print mode: 0 preview, 1 default print, 2 print with choice.
        auto* b = ui::placed(new QPushButton(QString::fromUtf8(tags[i]), this), "Cmd_Imprimer", QRect(240 + i * 2250, 1500, 2150, 420), i);
        ui::setTag(b, QString::fromUtf8(tags[i]));
        connect(b, &QPushButton::clicked, this, [this, i] { imprimer(i); });
    }
    Cmd_Quitter = ui::placed(new QPushButton(QStringLiteral("Quitter"), this), "Cmd_Quitter", QRect(5400, 2300, 1500, 420));
    connect(Cmd_Quitter, &QPushButton::clicked, this, [this] { unload(); });

    services::watchDateBox(CTX_DateDeb, Cmd_Cal_DateDeb, QStringLiteral("Date incorrecte"));
    services::watchDateBox(CTX_DateFin, Cmd_Cal_DateFin, QStringLiteral("Date incorrecte"));
}

void FHISTNP::onLoad() {
    shell::centreUnderMenu(*this);
    services::Init_Data_Base(*this, shell::Path_Stock + shell::Nom_Base_Stock);  // translates the window
    services::Init_Decimales_Grilles(*this);
    // Set after the translation step, with 20 spaces before the data folder name.
    setCaption(ownCaption() + QString(20, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees);
}

// Return and the keypad Enter move on as Tab does. Returning true keeps the key from the box;
// other events take the normal path.
bool FHISTNP::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            shell::Envoi_Touches(QStringLiteral("{TAB}"));
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

void FHISTNP::imprimer(int mode) {
    try {
        // The dates are checked before the work table is touched. Braces evaluate left to right,
        // so if both are wrong the message names the start date.
        const PlanHistoryRange range{CTX_ArtiDeb->text().trimmed(), CTX_ArtiFin->text().trimmed(), dateOf(CTX_DateDeb),
                                     dateOf(CTX_DateFin)};
        // Printed criteria use the text as typed, while the filter uses trimmed codes.
        const QString criteria = QStringLiteral("Articles de : ") + CTX_ArtiDeb->text() + QStringLiteral("  à : ") +
                                 CTX_ArtiFin->text() + QStringLiteral("        du : ") + CTX_DateDeb->text() +
                                 QStringLiteral("  au : ") + CTX_DateFin->text();
        // The count is not used, so a selection without rows still opens the viewer.
        copyPlanHistory(shell::DB_Local, shell::Path_Stock + shell::Nom_Base_Stock, range);

        services::RptParams& p = services::RPT_Params;
        p.RPT_Loc[1] = shell::DB_Local.path();
        p.RPT_Loc[2] = shell::Path_Stock + shell::Nom_Base_Stock;
        p.RPT_Fichier = services::Choix_Modele(services::programFolder() + QLatin1Char('/'), QStringLiteral("HISTNP"));
        p.RPT_Mode = static_cast<short>(mode);
        p.RPT_Formule_Val[1] = services::formulaString(criteria);
        // These parameters outlive this print, so entries left by another report are blanked.
        p.RPT_Table.fill(QString());
        p.RPT_Formule_Nom.fill(QString());
    } catch (const PrintFailure& f) {
        ui::MsgBox(QStringLiteral("Impression impossible : ") + f.description, ui::vbOKOnly);
        return;
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("Impression impossible : ") + e.description(), ui::vbOKOnly);
        return;
    }
    // Reached only when the copy and the parameters succeeded, as both handlers return.
    ui::form<services::F_RPT>().showModal();
}

}  // namespace article
