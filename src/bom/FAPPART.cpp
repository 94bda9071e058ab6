/*
 * Runs the where-used window: the user types or picks an article, and the grid lists the parents
 * that use it. Cmd_OK() searches, keeps the result in rows_ with the article's texts as they were
 * at that moment, and fills the grid; Cmd_Imprimer() prints from that kept result without
 * searching again. Keyboard handling of the code box passes through an application-wide event
 * filter, which opens the pick list or looks the code up. Both the pick list and the lookup fill
 * the same three boxes.
 */
#include "bom/FAPPART.h"

#include "bom/ArticlePickList.h"
#include "bom/BomControls.h"
#include "bom/ExplosionPrint.h"
#include "bom/FLIEN.h"
#include "bom/WhereUsed.h"

#include "access/MDP.h"
#include "services/Choix_Modele.h"
#include "services/FCOMPART.h"
#include "services/F_RPT.h"
#include "services/FormulaLiterals.h"
#include "services/ListOperations.h"
#include "services/ProgramFolder.h"
#include "services/RptParams.h"
#include "services/WindowSetup.h"
#include "shell/Failures.h"
#include "shell/Globals.h"
#include "shell/M_WINDOWS.h"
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
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace bom {

using shell::TRAD;

FAPPART::FAPPART() : ui::Form(QStringLiteral("FAPPART")) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("NOLURANK: Cas d'emploi"));
    resizeTwips(11400, 8400);
    build();
    // Installed after build(), so the code box that eventFilter() compares with already exists. On
    // qApp it sees the events of all widgets, not just those of this window.
    qApp->installEventFilter(this);
}

// Taken off first, so that no event reaches the filter while the window is being destroyed.
FAPPART::~FAPPART() { qApp->removeEventFilter(this); }

void FAPPART::build() {
    ui::placedLabel(this, QStringLiteral("Code article"), QRect(120, 150, 1400, 300));
    CTX_CODART = textBox(this, "CTX_CODART", QRect(1560, 120, 2700, 345), 20);
    Cmd_Lst_Codart = ui::placed(new QPushButton(QStringLiteral("..."), this), "Cmd_Lst_Codart", QRect(4300, 120, 450, 345));
    // A click on this button does not take the focus, so the code box gets no FocusOut from it.
    Cmd_Lst_Codart->setFocusPolicy(Qt::NoFocus);
    ui::placedLabel(this, QStringLiteral("Libellé"), QRect(4900, 150, 900, 300));
    CTX_LIBART = textBox(this, "CTX_LIBART", QRect(5800, 120, 5400, 345), 0, true);
    ui::placedLabel(this, QStringLiteral("Unité"), QRect(120, 600, 1400, 300));
    CTX_UNITE = textBox(this, "CTX_UNITE", QRect(1560, 570, 1000, 345), 0, true);
    ui::placedLabel(this, QStringLiteral("Développement jusqu'au niveau"), QRect(4900, 600, 3300, 300));
    CTX_NIVMAX = textBox(this, "CTX_NIVMAX", QRect(8300, 570, 600, 345), 6);
    CTX_NIVMAX->setAlignment(Qt::AlignCenter);

    DBG_Expl = ui::placed(new ui::Grid(this), "DBG_Expl", QRect(120, 1050, 11160, 6300));
    DBG_Expl->setToolTip(QStringLiteral("Cas emploi"));
    ui::Grid* g = DBG_Expl;
    g->setMaxCols(4);
    g->setMaxRows(500);
    const char* headers[] = {"Code article", "Unité", "Deb. appl.", "Fin appl."};
    const double widths[] = {70, 7, 11, 11};
    for (int c = 1; c <= 4; ++c) {
        g->setText(c, 0, QString::fromUtf8(headers[c - 1]));
        g->setColWidth(c, widths[c - 1]);
    }
    g->setRow(-1);
    g->setCol(-1);
    g->setLock(true);
    // The row stays at -1 while the column moves to 1, so the bold font applies to the same rows
    // as the lock, in the code column.
    g->setCol(1);
    g->setFontBold(true);

    Cmd_OK_ = ui::placed(new QPushButton(QStringLiteral("E&xécuter"), this), "Cmd_OK", QRect(120, 7600, 1600, 450));
    Cmd_OK_->setToolTip(QStringLiteral("Exécuter"));
    Cmd_Imprimer_ = ui::placed(new QPushButton(QStringLiteral("&Impr"), this), "Cmd_Imprimer", QRect(1800, 7600, 1600, 450));
    Cmd_Imprimer_->setToolTip(QStringLiteral("Impression de la liste"));
    cmd_Excel = ui::placed(new QPushButton(QStringLiteral("E&xport"), this), "cmd_Excel", QRect(3480, 7600, 1600, 450));
    cmd_Excel->setToolTip(QStringLiteral("Export sous Excel"));
    Cmd_Quitter = ui::placed(new QPushButton(QStringLiteral("&Quit"), this), "Cmd_Quitter", QRect(9680, 7600, 1600, 450));
    macroButton(this, QRect(10680, 60, 600, 400));

    // The order of these columns matters: listChoice() reads code, label and unit by position, as
    // columns 1, 2 and 4.
    articles_ = makeArticlePickList(this, {QRect(1200, 900, 10000, 6200), "DBD_CHXARTI", "Cmd_Op_ListeArti"},
                                    {{"TARTI_CODART", "Code article", 16},
                                     {"TARTI_LIBART", "Libellé", 30},
                                     {"TARTI_QTEDISP", "Qte disp.", 10},
                                     {"TARTI_UNST_LIB", "Unité", 6},
                                     {"TARTI_INITOPER", "Gest.", 6}},
                                    [this] { listChoice(); }, [this] { closeList(); });

    connect(Cmd_OK_, &QPushButton::clicked, this, [this] { Cmd_OK(); });
    connect(Cmd_Imprimer_, &QPushButton::clicked, this, [this] { Cmd_Imprimer(); });
    // Export works on the grid as it is displayed, unlike the print, which uses the kept rows.
    connect(cmd_Excel, &QPushButton::clicked, this, [this] { services::Operation_liste(4, *DBG_Expl, nullptr); });
    connect(Cmd_Quitter, &QPushButton::clicked, this, [this] {
        services::Liberer_Listes(*this);
        unload();
    });
    connect(Cmd_Lst_Codart, &QPushButton::clicked, this, [this] {
        CTX_CODART->setFocus();
        openList();
    });
}

void FAPPART::onLoad() {
    // Each step of the load is tried on its own: one that fails is told, and
    // the load goes on with the next.
    const auto step = [this](const auto& work) {
        try {
            work();
        } catch (const std::exception& e) {
            ui::MsgBox(name() + QStringLiteral(" (Form Load): ") + shell::errorDescription(e), ui::vbOKOnly);
        }
    };
    step([this] { shell::centreUnderMenu(*this); });
    // Must come before the record source is set and refreshed, which needs the database.
    step([this] { services::Init_Data_Base(*this, shell::Path_Stock + shell::Nom_Base_Stock); });
    step([this] {
        articles_.data->setRecordSource(QStringLiteral("SELECT * FROM TARTI ORDER BY TARTI_CODART;"));
        articles_.data->refresh();
    });
    step([this] {
        // Starts the window with no code left from an earlier use, neither to take over on
        // activation nor to print in the title.
        services::Code_Compose.clear();
        Code_Imprime.clear();
    });
    step([this] { articles_.frame->hide(); });
    step([this] { setCaption(ownCaption() + QString(20, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees); });
}

// Runs at each activation, so a code composed in another window can be put into the box when the
// user comes back here.
void FAPPART::onActivate() { takeComposedCode(CTX_CODART); }

bool FAPPART::eventFilter(QObject* watched, QEvent* event) {
    if (maximizeOnF12(*this, watched, event)) return true;
    if (watched == CTX_CODART) {
        // Noted before codeBoxEvent(), which may consume the event. An emptied box leaves the last
        // code in place.
        if (event->type() == QEvent::FocusOut && !CTX_CODART->text().isEmpty()) Code_Imprime = CTX_CODART->text();
        if (codeBoxEvent(CTX_CODART, event, [this] { openList(); }, [this] { lookUpCode(); })) return true;
    }
    return ui::Form::eventFilter(watched, event);
}

void FAPPART::lookUpCode() {
    lookUpArticleCode(articles_, CTX_CODART, CTX_LIBART, CTX_UNITE, [this] { openList(); },
                      QStringLiteral("Ctx_Codart_Keypress : "));
}

// Searches first and touches the grid afterwards, so an exception from the search leaves the
// previous list and its kept result as they were.
void FAPPART::Cmd_OK() {
    ui::Grid* g = DBG_Expl;
    if (CTX_CODART->text().isEmpty()) {
        CTX_CODART->setFocus();
        return;
    }
    const QString code = CTX_CODART->text();
    WhereUsed w;
    {
        ui::Hourglass wait;
        w = whereUsed(shell::DB_Stock, code, whereUsedLimit(CTX_NIVMAX->text()));
    }
    g->setUpdatesEnabled(false);
    g->setRedraw(false);  // one repaint for the whole fill, not one per cell
    // Cleared before the outcome is tested: after a search that finds no parent, searched_ stays
    // empty and a print then just empties the buffer.
    searched_.clear();
    rows_.clear();
    // Going down to no rows drops the old contents. The new size is at least 500, with one row
    // more than the parents for the searched article: 620 parents need 621 rows.
    g->setMaxRows(0);
    g->setMaxRows(std::max(500, int(w.rows.size()) + 1));
    if (!w.used) {
        // Drawing is switched back on before the message box on this way out too; otherwise the
        // grid would stay frozen after the return.
        g->setRedraw(true);
        g->setUpdatesEnabled(true);
        ui::MsgBox(code + TRAD(QStringLiteral(" n'est le composant de personne!")), ui::vbOKOnly);
        CTX_CODART->setFocus();
        return;
    }
    // Kept apart from the boxes, so the printed rows still match the list when the user has since
    // typed another code.
    searched_ = code;
    searchedLabel_ = CTX_LIBART->text();
    searchedUnit_ = CTX_UNITE->text();
    rows_ = std::move(w.rows);
    g->setText(1, 1, code + QStringLiteral("    ") + CTX_LIBART->text());
    g->setText(2, 1, CTX_UNITE->text());
    // Row 1 holds the searched article, so the parents start at 2, in the order in which the print
    // writes them.
    int row = 2;
    for (const WhereUsedRow& r : rows_) {
        g->setText(1, row, whereUsedText(r));
        g->setText(2, row, r.unite);
        g->setText(3, row, r.debApplic);
        g->setText(4, row, r.finApplic);
        ++row;
    }
    g->setRedraw(true);
    g->setUpdatesEnabled(true);
    // A search that stopped early still shows what it found; the reason is told once the list is
    // visible. Only a stop flagged with beep also sounds.
    if (!w.stop.isEmpty()) {
        if (w.beep) ui::Beep();
        ui::MsgBox(w.stop, ui::vbOKOnly);
    }
    CTX_CODART->setFocus();
}

void FAPPART::Cmd_Imprimer() {
    try {
        ui::Hourglass wait;
        // The buffer is filled and committed before the report window opens, as the report reads
        // it from the local database. On an error the method returns with the report parameters
        // untouched.
        fillWhereUsedBuffer(shell::DB_Local, searched_, searchedLabel_, searchedUnit_, rows_, !searched_.isEmpty());
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("Cmd_Imprimer_Click : ") + e.description(), ui::vbOKOnly);
        return;
    }
    services::RptParams& p = services::RPT_Params;
    p.RPT_Fichier = services::Choix_Modele(services::programFolder() + QLatin1Char('/'), QStringLiteral("IMPAPPART"));
    // The parameters are shared with other reports, so table names and selection are emptied to
    // keep an earlier report's values out of this one.
    p.RPT_Table.fill(QString());
    p.RPT_Loc[1] = shell::DB_Local.path();
    p.RPT_Selection.clear();
    p.RPT_Mode = 0;
    p.RPT_Formule_Nom[1] = QStringLiteral("{@TITRE}");
    p.RPT_Formule_Val[1] = services::formulaString(whereUsedTitle(Code_Imprime));
    ui::form<services::F_RPT>().showModal();
}

void FAPPART::openList() { articles_.open(); }

void FAPPART::listChoice() {
    const int row = articles_.pickedRow();
    // Row 0 means that nothing is picked: the list stays open and the boxes keep their contents.
    if (row == 0) return;
    ui::Grid* l = articles_.grid;
    CTX_CODART->setText(l->text(1, row));
    CTX_LIBART->setText(l->text(2, row));
    CTX_UNITE->setText(l->text(4, row));
    closeList();
}

// Also run after a choice; the focus returns to the code box, so the user can go on by keyboard.
void FAPPART::closeList() {
    articles_.frame->hide();
    CTX_CODART->setFocus();
}

}  // namespace bom
