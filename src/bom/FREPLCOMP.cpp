/*
 * Dialog that replaces one component with others, or removes it when no replacement is given. The
 * user enters the old code, a grid of new codes with their quantities, and an optional date;
 * Cmd_OK checks these and passes them to removeComponent or replaceComponent. A code can be typed,
 * picked from the article list, or handed over by the composer through the shared
 * services::Code_Compose. Liste_Depuis_Grille remembers whether the old-code box or the grid
 * asked, so it must be set before the list opens, because listChoice and listEscape send their
 * result and the focus by it.
 */
#include "bom/FREPLCOMP.h"

#include "bom/ArticlePickList.h"
#include "bom/BomControls.h"
#include "bom/ComponentReplacement.h"
#include "bom/FLIEN.h"
#include "services/ArticleCodes.h"

#include "access/MDP.h"
#include "services/DateBoxes.h"
#include "services/FCOMPART.h"
#include "services/F_CALENDAR.h"
#include "services/InputHelpers.h"
#include "services/ListHelpers.h"
#include "services/ListOperations.h"
#include "services/WindowSetup.h"
#include "shell/Globals.h"
#include "shell/M_WINDOWS.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"

#include "platform/db/Error.h"
#include "platform/ui/Beep.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace bom {

namespace {

const QString kDateMessage = QStringLiteral("Saisie d'une date attendue (JJ/MM/AA).");

// The count as the final message writes it: a blank in the place of its sign.
QString count(int n) { return (n >= 0 ? QStringLiteral(" ") : QString()) + QString::number(n); }

}  // namespace

// The event filter is installed on the whole application, so eventFilter sees the events of other
// widgets too and has to test which one is watched. build runs before declareWriteCommand because
// it creates Cmd_OK_.
FREPLCOMP::FREPLCOMP() : ui::Form(QStringLiteral("FREPLCOMP")) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("Remplacement de composants dans les nomenclatures"));
    resizeTwips(10200, 8100);
    build();
    declareWriteCommand(Cmd_OK_);
    qApp->installEventFilter(this);
}

FREPLCOMP::~FREPLCOMP() { qApp->removeEventFilter(this); }

void FREPLCOMP::build() {
    FRM_Change = ui::placed(new QGroupBox(QStringLiteral("Article à remplacer"), this), "FRM_Change", QRect(120, 60, 9960, 1150));
    CTX_CODART_Avant = textBox(FRM_Change, "CTX_CODART_Avant", QRect(120, 330, 2900, 345), 20);
    Cmd_Lst_Codart = ui::placed(new QPushButton(QStringLiteral("..."), FRM_Change), "Cmd_Lst_Codart", QRect(3060, 330, 450, 345));
    // Without a focus policy the button does not take the focus when clicked. Its handler puts the
    // focus in the code box and sends F4, so the click follows the same path as the key.
    Cmd_Lst_Codart->setFocusPolicy(Qt::NoFocus);
    CTX_Libart_Avant = textBox(FRM_Change, "CTX_Libart_Avant", QRect(3600, 330, 6200, 345), 0, true);
    ui::placedLabel(FRM_Change, QStringLiteral("Type "), QRect(120, 750, 600, 300));
    CTX_Type_Avant = textBox(FRM_Change, "CTX_Type_Avant", QRect(750, 730, 500, 345), 0, true);
    ui::placedLabel(FRM_Change, QStringLiteral("Unité"), QRect(1500, 750, 600, 300));
    CTX_Unite_Avant = textBox(FRM_Change, "CTX_Unite_Avant", QRect(2150, 730, 800, 345), 0, true);

    FRM_Rempl = ui::placed(new QGroupBox(QStringLiteral("Articles de remplacement"), this), "FRM_Rempl", QRect(120, 1300, 9960, 3700));
    ui::placedLabel(FRM_Rempl,
                    QStringLiteral("Aucun article de remplacement signifie la suppression de l'article à remplacer"),
                    QRect(120, 270, 9600, 285));
    auto* red = ui::placedLabel(FRM_Rempl, QStringLiteral("(cette disposition ne permet pas de conserver l'historique)"),
                                QRect(120, 540, 9600, 285));
    red->setStyleSheet(QStringLiteral("color: red;"));
    DBG_NOUVEAUX = ui::placed(new ui::Grid(FRM_Rempl), "DBG_NOUVEAUX", QRect(120, 870, 9720, 2700));
    ui::Grid* g = DBG_NOUVEAUX;
    g->setMaxCols(5);
    g->setMaxRows(1);
    const char* headers[] = {"Code article (F4 : Liste)", "Qté pour 1", "Unit", "Désignation", "Type"};
    const double widths[] = {24, 10, 7, 40.35, 4.5};
    for (int c = 1; c <= 5; ++c) {
        g->setText(c, 0, QString::fromUtf8(headers[c - 1]));
        g->setColWidth(c, widths[c - 1]);
        // Row -1 selects the column as a whole, so the cell type and lock are not tied to the
        // single row that exists at this point.
        g->setRow(-1);
        g->setCol(c);
        g->setCellType(c == 2 ? ui::CellType::Number : ui::CellType::Edit);
        // Unit, label and type are locked because they are filled from the article record by
        // lookUpGridCode or listChoice, not typed.
        if (c >= 3) g->setLock(true);
    }
    g->setRow(-1);
    g->setCol(1);
    g->setMaxLength(20);
    g->setCol(2);
    g->setDecimals(3);
    // Negative quantities can be entered; Cmd_OK turns down only a zero.
    g->setMinValue(-99999999.99);
    g->setMaxValue(99999999.99);
    g->setCol(4);
    g->setMaxLength(50);

    FRM_Date = ui::placed(new QGroupBox(this), "FRM_Date", QRect(120, 5100, 9960, 1900));
    ui::placedLabel(FRM_Date, QStringLiteral("Date de remplacement"), QRect(120, 200, 2400, 300));
    CTX_DatRempl = textBox(FRM_Date, "CTX_DatRempl", QRect(2600, 180, 1500, 345), 10);
    CTX_DatRempl->setAlignment(Qt::AlignRight);
    ui::placedLabel(FRM_Date, QStringLiteral("Sans date : on effectue une substitution pure et simple"), QRect(120, 700, 9600, 285));
    ui::placedLabel(FRM_Date, QStringLiteral("Avec date : On ajoute le nouvel article et on gère les dates d'applicabilité :"),
                    QRect(120, 1000, 9600, 285));
    ui::placedLabel(FRM_Date, QStringLiteral("Ancien article applicable jusqu'à la veille, nouveaux applicables à partir de la date"),
                    QRect(360, 1300, 9400, 285));

    Cmd_OK_ = ui::placed(new QPushButton(QStringLiteral("Exécuter"), this), "Cmd_OK", QRect(120, 7150, 1800, 450));
    ui::setTag(Cmd_OK_, QStringLiteral("Exécuter"));
    Cmd_Quitter = ui::placed(new QPushButton(QStringLiteral("Quitter"), this), "Cmd_Quitter", QRect(8280, 7150, 1800, 450));

    articles_ = makeArticlePickList(this, {QRect(600, 900, 9000, 6000), "DBD_TARTI", "Cmd_Op_ListeCli", false},
                                    {{"TARTI_CODART", "Code article", 15},
                                     {"TARTI_LIBART", "Libellé", 27.12},
                                     {"TARTI_TYPE", "Type", 4.12},
                                     {"TARTI_SOUS_TYPE", "S/type", 5.12},
                                     {"TARTI_UNST_LIB", "", 4}},
                                    [this] { listChoice(); }, [this] { listEscape(); });
    // The unit column is hidden but must stay in the list, since listChoice reads it as column 5.
    articles_.grid->setColHidden(5, true);

    services::watchDateBox(CTX_DatRempl, nullptr, kDateMessage);
    connect(Cmd_OK_, &QPushButton::clicked, this, [this] { Cmd_OK(); });
    connect(Cmd_Quitter, &QPushButton::clicked, this, [this] {
        services::Liberer_Listes(*this);
        unload();
    });
    connect(Cmd_Lst_Codart, &QPushButton::clicked, this, [this] {
        CTX_CODART_Avant->setFocus();
        shell::Envoi_Touches(QStringLiteral("{F4}"));
    });
    // Only the code column of a data row is checked, row 0 being the headers. cancel is passed by
    // reference, which lets lookUpGridCode keep the user in the cell.
    connect(g, &ui::Grid::leaveCell, this, [this](int col, int row, int, int, bool& cancel) {
        if (col == 1 && row >= 1) lookUpGridCode(row, cancel);
    });
    connect(g, &ui::Grid::change, this, [this](int col, int row) {
        const QString code = DBG_NOUVEAUX->text(1, row);
        if (col == 1 && !code.isEmpty()) openComposerOnFamily(code);
    });
    // Second place where a composed code is collected, next to onActivate. Whichever runs first
    // clears Code_Compose, and the other then finds it empty and does nothing.
    connect(g, &ui::Grid::gotFocus, this, [this] {
        if (services::Code_Compose.isEmpty()) return;
        DBG_NOUVEAUX->setText(1, DBG_NOUVEAUX->activeRow(), services::Code_Compose);
        services::Code_Compose.clear();
    });
    connect(g, &ui::Grid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        ui::Grid* grid = DBG_NOUVEAUX;
        if (key == Qt::Key_F4) {
            // Zeroing the key consumes F4, and the flag is set before the list opens so that the
            // choice comes back to the grid.
            key = 0;
            Liste_Depuis_Grille = true;
            openList();
        } else if (isEnterKey(key) && grid->activeCol() == 2 && grid->activeRow() == grid->maxRows()) {
            // Enter on the quantity of the last row adds a blank row for the next article. The key
            // is not zeroed, so it still goes on to the grid's own handling.
            grid->setMaxRows(grid->maxRows() + 1);
        }
    });
}

// The database is attached before the record source is set and refreshed. Clearing Code_Compose
// drops a code left over from earlier use, which onActivate would otherwise write into this
// window.
void FREPLCOMP::onLoad() {
    try {
        shell::centreUnderMenu(*this);
        services::Init_Data_Base(*this, shell::Path_Stock + shell::Nom_Base_Stock);
        articles_.data->setRecordSource(QStringLiteral("select * from TARTI  order by TARTI_CODART;"));
        articles_.data->refresh();
        services::Code_Compose.clear();
        articles_.frame->lower();
        articles_.frame->hide();
        accessctl::Droits_Champs(shell::DB_Stock, *this, QStringLiteral("M_REMPLCMP"));
        // Set after the access rights have been applied, so that the window can be left whatever
        // those rights did to its controls.
        Cmd_Quitter->setVisible(true);
        Cmd_Quitter->setEnabled(true);
        setCaption(ownCaption() + QString(20, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees);
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("FREPLCOMP/Form_Load : ") + e.description(), ui::vbOKOnly);
    }
}

void FREPLCOMP::onActivate() {
    // The composer hands its code back to the box or the grid that asked.
    if (services::Code_Compose.isEmpty()) return;
    // The flag covers a request made from the grid when the focus has since moved elsewhere; the
    // focus test covers a family code typed in a cell, where the flag was not set.
    if (Liste_Depuis_Grille || DBG_NOUVEAUX->isAncestorOf(QApplication::focusWidget())) {
        DBG_NOUVEAUX->setText(1, DBG_NOUVEAUX->activeRow(), services::Code_Compose);
    } else {
        CTX_CODART_Avant->setText(services::Code_Compose);
        CTX_CODART_Avant->setFocus();
    }
    services::Code_Compose.clear();
}

// The flag is reset as soon as the old-code box gains the focus, before codeBoxEvent can open the
// list for it. Text selection comes last and is skipped if codeBoxEvent has consumed the event.
// Enter in the date box is consumed and leads back to the first field.
bool FREPLCOMP::eventFilter(QObject* watched, QEvent* event) {
    if (watched == CTX_CODART_Avant) {
        if (event->type() == QEvent::FocusIn) Liste_Depuis_Grille = false;
        if (codeBoxEvent(CTX_CODART_Avant, event, [this] { openList(); }, [this] { lookUpOldCode(); })) return true;
        if (event->type() == QEvent::FocusIn) services::Selection_Texte();
    } else if (watched == CTX_DatRempl && event->type() == QEvent::KeyPress &&
               isEnterKey(static_cast<QKeyEvent*>(event)->key())) {
        CTX_CODART_Avant->setFocus();
        return true;
    }
    return ui::Form::eventFilter(watched, event);
}

void FREPLCOMP::openList() {
    articles_.open();
    // Opened from a refused cell, the grid takes the focus back as the refusal ends: the list takes it after.
    QTimer::singleShot(0, articles_.grid, [this] {
        if (articles_.frame->isVisible()) articles_.grid->setFocus();
    });
}

// Completes the old article from its code. A family code goes to the composer, whose result
// returns through onActivate; a known code fills the label, unit and type and sends a Tab to move
// on; an unknown one beeps and opens the list. An empty code is left alone.
void FREPLCOMP::lookUpOldCode() {
    const QString code = CTX_CODART_Avant->text();
    if (code.isEmpty()) return;
    Liste_Depuis_Grille = false;
    try {
        if (openComposerOnFamily(code)) return;
        CTX_Libart_Avant->clear();
        CTX_Type_Avant->clear();
        if (db::Recordset* rs = articles_.findCode(code)) {
            CTX_Libart_Avant->setText(rs->value(QStringLiteral("TARTI_LIBART")).str());
            CTX_Unite_Avant->setText(rs->value(QStringLiteral("TARTI_UNST_LIB")).str());
            CTX_Type_Avant->setText(rs->value(QStringLiteral("TARTI_TYPE")).str());
            shell::Envoi_Touches(QStringLiteral("{TAB}"));
            return;
        }
        ui::Beep();
        openList();
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("CTX_CODART_Avant_KeyPress : ") + e.description(), ui::vbOKOnly);
    }
}

// Validates a replacement code as its cell is left. An empty code may be left freely, which keeps
// unused rows harmless; otherwise the descriptive columns are emptied first so they cannot
// describe the previous article.
void FREPLCOMP::lookUpGridCode(int row, bool& cancel) {
    ui::Grid* g = DBG_NOUVEAUX;
    const QString code = g->text(1, row);
    if (code.isEmpty()) return;
    for (int c = 3; c <= 5; ++c) g->setText(c, row, QString());
    try {
        if (db::Recordset* rs = articles_.findCode(code)) {
            g->setText(3, row, rs->value(QStringLiteral("TARTI_UNST_LIB")).str());
            g->setText(4, row, rs->value(QStringLiteral("TARTI_LIBART")).str());
            g->setText(5, row, rs->value(QStringLiteral("TARTI_TYPE")).str());
            return;
        }
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("DBG_NOUVEAUX_LeaveCell : ") + e.description(), ui::vbOKOnly);
    }
    // Reached when the code is not found and also after a database error, so in both cases the
    // user stays in the cell and the list opens.
    cancel = true;
    ui::Beep();
    Liste_Depuis_Grille = true;
    openList();
}

// Copies the picked article to whichever side asked for it. Row 0 means nothing was picked, and
// the list then stays open.
void FREPLCOMP::listChoice() {
    const int row = articles_.pickedRow();
    if (row == 0) return;
    ui::Grid* l = articles_.grid;
    if (Liste_Depuis_Grille) {
        ui::Grid* g = DBG_NOUVEAUX;
        const int r = g->activeRow();
        g->setText(1, r, l->text(1, row));
        // The two grids order their columns differently: list columns 5, 2 and 3 go to grid
        // columns 3, 4 and 5. Column 2 here is the quantity, which the choice leaves untouched.
        g->setText(3, r, l->text(5, row));
        g->setText(4, r, l->text(2, row));
        g->setText(5, r, l->text(3, row));
        g->setFocus();
    } else {
        CTX_CODART_Avant->setText(l->text(1, row));
        CTX_Libart_Avant->setText(l->text(2, row));
        CTX_Type_Avant->setText(l->text(3, row));
        CTX_Unite_Avant->setText(l->text(5, row));
        CTX_CODART_Avant->setFocus();
    }
    articles_.frame->hide();
}

void FREPLCOMP::listEscape() {
    articles_.frame->hide();
    if (Liste_Depuis_Grille)
        DBG_NOUVEAUX->setFocus();
    else
        CTX_CODART_Avant->setFocus();
}

// Checks the old code, then the rows, then the date, and asks for confirmation only once all have
// passed. Nothing is sent to the database before that, so each refusal leaves the bills unchanged.
void FREPLCOMP::Cmd_OK() {
    using shell::TRAD;
    if (readOnly()) return;
    const QString oldCode = CTX_CODART_Avant->text();
    if (oldCode.isEmpty()) {
        ui::Beep();
        CTX_CODART_Avant->setFocus();
        return;
    }
    ui::Grid* g = DBG_NOUVEAUX;
    // Editing is ended before the cells are read, since a quantity may still be under entry when
    // the command starts.
    g->setEditMode(false);
    std::vector<ReplacementRow> rows;
    for (int r = 1; r <= g->maxRows(); ++r) {
        const QString code = g->text(1, r);
        // Rows without a code are skipped even if they hold a quantity, so the blank row added by
        // Enter does no harm. If all are blank, rows stays empty and the command becomes a
        // removal.
        if (code.isEmpty()) continue;
        const QVariant v = g->value(2, r);
        // A quantity cell without a value counts as 0 and is refused below just like a typed zero.
        const double factor = v.isValid() ? v.toDouble() : 0;
        if (services::sameCode(code, oldCode)) {
            ui::MsgBox(TRAD(QStringLiteral("Remplaçant et replacé identiques!")), ui::vbOKOnly);
            return;
        }
        if (factor == 0) {
            ui::MsgBox(TRAD(QStringLiteral("L'article ")) + code + TRAD(QStringLiteral(" n'a pas de quantité")), ui::vbOKOnly);
            return;
        }
        rows.push_back({code, factor});
    }
    // A date that cannot be read changes nothing.
    std::optional<QDate> date;
    // A blank box leaves date without a value, which means plain substitution; a readable one
    // passes the day on to replaceComponent.
    if (!CTX_DatRempl->text().trimmed().isEmpty()) {
        const QDate d = services::boxDate(CTX_DatRempl->text());
        if (!d.isValid()) {
            ui::MsgBox(TRAD(kDateMessage), ui::vbOKOnly);
            CTX_DatRempl->setFocus();
            return;
        }
        date = d;
    }
    const QString question = rows.empty() ? QStringLiteral("Confirmer la suppression ?") : QStringLiteral("Confirmer le remplacement ?");
    if (ui::MsgBox(TRAD(question), ui::vbOKCancel) != ui::vbOK) {
        CTX_CODART_Avant->setFocus();
        return;
    }
    ReplacementResult result;
    try {
        if (rows.empty()) {
            // A removal takes no date and returns at once, without the closing report, which
            // describes replacements only.
            removeComponent(shell::DB_Stock, oldCode);
            return;
        }
        result = replaceComponent(shell::DB_Stock, oldCode, rows, date);
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("Cmd_Ok Err. %1 : %2").arg(e.number()).arg(e.description()), ui::vbOKOnly);
        return;
    }
    // With no link to the old article there is nothing to count, so the command ends here with its
    // own message.
    if (result.noOldLink) {
        ui::Beep();
        CTX_CODART_Avant->setFocus();
        ui::MsgBox(TRAD(QStringLiteral("L'article ")) + oldCode + TRAD(QStringLiteral(" n'est le composant de personne.")),
                   ui::vbOKOnly);
        return;
    }
    for (const QString& message : result.messages) ui::MsgBox(message, ui::vbOKOnly);
    const QString lfcr = QStringLiteral("\n\r");
    // The number of created links is reported only for a dated replacement. A count of 3 is
    // written as " 3" with a leading blank, while a negative one would carry its minus sign there.
    if (!date)
        ui::MsgBox(QStringLiteral("Traitement terminé.") + lfcr + count(result.replaced) +
                       QStringLiteral(" remplacement(s) effectué(s)"),
                   ui::vbOKOnly);
    else
        ui::MsgBox(TRAD(QStringLiteral("Traitement terminé.")) + lfcr + count(result.replaced) +
                       TRAD(QStringLiteral(" remplacement(s) effectué(s)")) + lfcr + count(result.created) +
                       TRAD(QStringLiteral(" lien(s) crée(s)")),
                   ui::vbOKOnly);
}

}  // namespace bom
