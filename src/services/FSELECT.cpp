/*
 * Turns the chosen comparison and the typed value into an SQL condition on the list's active
 * column, joins it to the condition in force and rereads the list. The grid, its data control, the
 * column and the query parts come from the shared Liste_Op, which must be filled before the window
 * loads because onLoad already shows its title. runSelection writes the new condition back there,
 * so a later selection builds on it. A date or number that cannot be read leaves the window open
 * for correction; the other outcomes close it.
 */
#include "services/FSELECT.h"

#include "services/Decouper_SQL.h"
#include "services/ListHelpers.h"
#include "services/Liste_Op.h"
#include "shell/M_WINDOWS.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"

#include "platform/db/Error.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridCells.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

namespace services {

namespace {

// Shown in the messages about an unreadable date or number; it is set here and does not come from
// a db::Error.
constexpr int kConversionError = 13;

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

FSELECT::FSELECT() : ui::Form(QStringLiteral("FSELECT")) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("Sélectionner"));
    setFixedSize(360, 110);
    DBC3_SELECTION = new QComboBox(this);
    ui::setControlName(DBC3_SELECTION, QStringLiteral("DBC3_SELECTION"));
    DBC3_SELECTION->setGeometry(10, 12, 150, 26);
    // The order must stay that of Comparison, because runSelection casts the index straight to it;
    // an entry put in the middle would shift the meaning of those after it.
    DBC3_SELECTION->addItems({QStringLiteral("Commençant par "), QStringLiteral("Egal à"), QStringLiteral("Différent de"),
                              QStringLiteral("Supérieur à"), QStringLiteral("Inférieur à"), QStringLiteral("Contient")});
    DBC3_SELECTION->setCurrentIndex(-1);
    CTX3_SELECTION = new QLineEdit(this);
    ui::setControlName(CTX3_SELECTION, QStringLiteral("CTX3_SELECTION"));
    CTX3_SELECTION->setGeometry(170, 12, 180, 26);
    Cmd_GoSelection = new QPushButton(QStringLiteral("&Sélectionner"), this);
    ui::setControlName(Cmd_GoSelection, QStringLiteral("Cmd_GoSelection"));
    Cmd_GoSelection->setToolTip(QStringLiteral("Lancer la sélection"));
    Cmd_GoSelection->setGeometry(140, 64, 100, 30);
    Cmd_FinSelection = new QPushButton(QStringLiteral("&Fermer"), this);
    ui::setControlName(Cmd_FinSelection, QStringLiteral("Cmd_FinSelection"));
    Cmd_FinSelection->setToolTip(QStringLiteral("Fermer la fenêtre"));
    Cmd_FinSelection->setGeometry(250, 64, 100, 30);

    CTX3_SELECTION->installEventFilter(this);
    DBC3_SELECTION->installEventFilter(this);
    connect(Cmd_GoSelection, &QPushButton::clicked, this, [this] { runSelection(); });
    connect(Cmd_FinSelection, &QPushButton::clicked, this, [this] { unload(); });
}

void FSELECT::onLoad() {
    shell::centreUnderMenu(*this);
    shell::Traduire_Feuille(*this);
    // Set after the form has been translated, because this caption is put together from a
    // translated part and the list's own title.
    setCaption(shell::TRAD(QStringLiteral("Sélection sur [")) + Liste_Op.Liste_Titre + QStringLiteral("]"));
    // A comparison already chosen is kept, and the first entry is taken when there is none. The
    // value, in contrast, is cleared at each load.
    if (DBC3_SELECTION->currentIndex() < 0) DBC3_SELECTION->setCurrentIndex(0);
    CTX3_SELECTION->clear();
}

bool FSELECT::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == CTX3_SELECTION && isEnter(key)) {
            // Enter in the value box moves to the button without running the selection.
            Cmd_GoSelection->setFocus();
            return true;
        }
        if (watched == CTX3_SELECTION && key == Qt::Key_Escape) {
            unload();
            return true;
        }
        if (watched == DBC3_SELECTION && isEnter(key)) {
            shell::Envoi_Touches(QStringLiteral("{TAB}"));
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

void FSELECT::runSelection() {
    ListeOp& op = Liste_Op;
    ui::Grid* grid = op.Liste_Grille;
    ui::DataControl* data = op.Liste_Data;
    if (!grid || !data) {
        unload();
        return;
    }
    // Held in an optional so that the hourglass can be ended before a message box opens, and not
    // at the end of the method.
    std::optional<ui::Hourglass> busy(std::in_place);
    const auto choice = static_cast<Comparison>(DBC3_SELECTION->currentIndex());
    const QString value = CTX3_SELECTION->text();
    const QString field = op.Liste_Champ;
    const auto type = static_cast<ui::CellType>(op.Liste_TypeCellule);
    // For a comparison that the column type does not allow. Nothing has been written to Liste_Op
    // at that point, so the list keeps its condition.
    const auto refuse = [&] {
        busy.reset();
        ui::MsgBox(shell::TRAD(QStringLiteral("Ce mode de sélection est impossible sur ce type colonne...")));
        unload();
    };

    Condition condition{op.Liste_SQL_Where, op.Liste_Params_Where};
    if (value.isEmpty()) {
        // Back to the condition the list started with.
        QWidget* window = grid->window();
        // The starting condition is read from the tag of the list's window, where "***" means that
        // there was none. Text and parameters are replaced together so that they keep matching.
        const QString start = ui::tagOf(window);
        if (start == QLatin1String("***")) condition = {};
        else condition = {start, startParams(*window)};
    } else {
        Condition added;
        if (type == ui::CellType::Date) {
            if (choice == Comparison::Contains) return refuse();
            QDateTime date;
            // A word for an empty date is tested before readDate. Equal and begins with then look
            // for null fields, different for non-null ones.
            if (isEmptyDateWord(value)) {
                if (choice == Comparison::Equal || choice == Comparison::BeginsWith) added = isNull(field, true);
                else if (choice == Comparison::NotEqual) added = isNull(field, false);
                else added = compareWith(field, choice, db::Null);  // no row compares with an empty date
            } else if (readDate(value, date)) {
                added = compareWith(field, choice, db::Value(date));
            } else {
                busy.reset();
                ui::MsgBox(QStringLiteral("SELECTION ERR. ") + QString::number(kConversionError) +
                           shell::TRAD(QStringLiteral(" Saisie d'une date attendue ")));
                // Returns without closing, so the typed text can be corrected.
                return;
            }
        } else if (type == ui::CellType::CheckBox) {
            if (choice == Comparison::Contains) return refuse();
            // Changes what the box shows; readYesNo below still gets the text as it was typed.
            CTX3_SELECTION->setText(value.toUpper());
            bool yes = false;
            if (readYesNo(value, yes)) added = isTrue(field, yes);
        } else if (type == ui::CellType::Float || type == ui::CellType::Integer || type == ui::CellType::Number) {
            // Contains works on text, so it is refused for numeric cells as it is for dates and
            // check boxes.
            if (choice == Comparison::Contains) return refuse();
            double number = 0;
            if (!readNumber(value, number)) {
                busy.reset();
                ui::MsgBox(QStringLiteral("SELECTION ERR. ") + QString::number(kConversionError) +
                           shell::TRAD(QStringLiteral(" Saisie d'une valeur numérique attendue ")));
                return;
            }
            added = compareNumber(field, choice, number, columnDecimals(*grid, op.Liste_Cellule.Col));
        } else {
            // A column shown as text: a number or a date typed as shown
            // matches its field when the field holds numbers or dates.
            const FieldKind kind = fieldKind(*data, field);
            // Begins with has its own form for Edit cells; for the other types that come here it
            // goes to compareShown along with the remaining comparisons.
            if (choice == Comparison::Contains) added = containsShown(field, kind, value);
            else if (choice == Comparison::BeginsWith && type == ui::CellType::Edit)
                added = beginsWithShown(field, kind, value);
            else added = compareShown(field, kind, choice, value);
        }
        condition = joinConditions(condition, added);
    }
    // Stored before the reread, so Liste_Op carries the new condition even when no row matches it.
    op.Liste_SQL_Where = condition.sql;
    op.Liste_Params_Where = condition.params;

    try {
        // Parameters are joined in the order of the query's parts: select, condition, sort.
        // Another order would give values to the wrong placeholders.
        rereadList(*grid, *data, buildQuery(op.Liste_SQL_Select, condition.sql, op.Liste_SQL_OrderBy, true),
                    joinParams(op.Liste_Params_Select, condition.params, op.Liste_Params_OrderBy), true);
        const db::Recordset* rs = data->recordset();
        if (!rs || !rs->hasCurrent()) {
            busy.reset();
            ui::MsgBox(shell::TRAD(QStringLiteral("Sélection vide.")));
        } else {
            // The cursor goes to the first row but stays in the same column, so a further
            // selection applies to the same field. An empty result has no row to go to.
            grid->setRow(1);
            grid->setCol(op.Liste_Cellule.Col);
            grid->setActiveCell(op.Liste_Cellule.Col, 1);
        }
    } catch (const db::Error& e) {
        busy.reset();
        ui::MsgBox(QStringLiteral("SELECTION (ERREUR ") + QString::number(e.number()) + QStringLiteral("): ") +
                   e.description());
    }
    // Stands after the try so that drawing is turned on again whether the reread succeeded or
    // failed.
    grid->setRedraw(true);
    busy.reset();
    unload();
}

}  // namespace services
