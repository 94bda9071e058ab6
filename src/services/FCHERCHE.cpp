/*
 * Looks up a typed value in the column of the list described by the shared Liste_Op, which must be
 * filled before the window loads. Leaving the text box runs checkValue, which tests the text
 * against the column type and rewrites it in standard form. runSearch repeats that check when the
 * text has changed since, builds a condition and hands it to the list's data control, as findFirst
 * at the start and as findNext after a match. Changing the text goes back to findFirst.
 */
#include "services/FCHERCHE.h"

#include "services/ListHelpers.h"
#include "services/Liste_Op.h"
#include "services/WindowSetup.h"
#include "shell/M_WINDOWS.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"

#include "platform/db/Error.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DoEvents.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridCells.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <optional>

namespace services {

namespace {

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// The palette is copied from the button, so only its Button colour changes; the event filter uses
// this to highlight the close button while it has the focus.
void paint(QPushButton* button, const QColor& color) {
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, color);
    button->setPalette(palette);
    button->setAutoFillBackground(true);
}

// The focus went to another control of the dialog (not to another window).
bool leftByUser(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

ui::CellType columnType() { return static_cast<ui::CellType>(Liste_Op.Liste_TypeCellule); }

}  // namespace

FCHERCHE::FCHERCHE() : ui::Form(QStringLiteral("FCHERCHE")) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("Recherche sur"));
    setFixedSize(380, 170);
    FND_LabelRech = new QLabel(QStringLiteral("Chaine recherchée:"), this);
    ui::setControlName(FND_LabelRech, QStringLiteral("FND_LabelRech"));
    FND_LabelRech->setGeometry(10, 14, 130, 22);
    CTX3_CHERCHE = new QLineEdit(this);
    ui::setControlName(CTX3_CHERCHE, QStringLiteral("CTX3_CHERCHE"));
    CTX3_CHERCHE->setGeometry(140, 12, 230, 26);
    const char* const captions[] = {"Champ entier", "Début de champ", "N'importe où dans le champ"};
    for (int i = 0; i < 3; ++i) {
        FND3_OPTRECH[i] = new QRadioButton(QString::fromUtf8(captions[i]), this);
        ui::setControlName(FND3_OPTRECH[i], QStringLiteral("FND3_OPTRECH"), i);
        FND3_OPTRECH[i]->setGeometry(10, 46 + 24 * i, 230, 22);
        FND3_OPTRECH[i]->installEventFilter(this);
    }
    FND3_OPTRECH[Anywhere]->setChecked(true);
    Cmd_GoCherche = new QPushButton(QStringLiteral("&Rechercher"), this);
    ui::setControlName(Cmd_GoCherche, QStringLiteral("Cmd_GoCherche"));
    Cmd_GoCherche->setToolTip(QStringLiteral("Lancer la recherche"));
    Cmd_GoCherche->setGeometry(160, 130, 100, 30);
    Cmd_FinCherche = new QPushButton(QStringLiteral("&Fermer"), this);
    ui::setControlName(Cmd_FinCherche, QStringLiteral("Cmd_FinCherche"));
    Cmd_FinCherche->setToolTip(QStringLiteral("Fermer la fenêtre"));
    Cmd_FinCherche->setGeometry(270, 130, 100, 30);
    paint(Cmd_FinCherche, QColor(192, 192, 192));

    CTX3_CHERCHE->installEventFilter(this);
    Cmd_FinCherche->installEventFilter(this);
    // A changed text is a new search, so the next click starts from the first record. Rewriting
    // the text in checkValue also passes through here.
    connect(CTX3_CHERCHE, &QLineEdit::textChanged, this, [this] { setNextCaption(false); });
    connect(Cmd_GoCherche, &QPushButton::clicked, this, [this] { runSearch(); });
    connect(Cmd_FinCherche, &QPushButton::clicked, this, [this] {
        Liberer_Listes(*this);
        unload();
    });
}

// The radio buttons share one parent and so exclude each other: checking one clears the one chosen
// before.
void FCHERCHE::chooseOption(Option option) { FND3_OPTRECH[option]->setChecked(true); }

void FCHERCHE::onLoad() {
    shell::centreUnderMenu(*this);
    shell::Traduire_Feuille(*this);
    setCaption(shell::TRAD(QStringLiteral("Recherche sur [")) + Liste_Op.Liste_Titre + QStringLiteral("]"));
    // An option chosen before loading is kept; the whole field is the fallback only when none is
    // checked.
    bool chosen = false;
    for (QRadioButton* option : FND3_OPTRECH) chosen = chosen || option->isChecked();
    if (!chosen) chooseOption(WholeField);
}

// From here on, the text box losing its focus no longer starts a check, so closing the window
// cannot bring up a message about its value.
void FCHERCHE::onUnload(bool& /*cancel*/) { closing_ = true; }

bool FCHERCHE::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool onOption = qobject_cast<QRadioButton*>(watched) != nullptr;
        // Enter moves on like Tab and is consumed here. From the text box, the move of the focus
        // then sets off the check below.
        if ((watched == CTX3_CHERCHE || onOption) && isEnter(key)) {
            shell::Envoi_Touches(QStringLiteral("{TAB}"));
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == CTX3_CHERCHE && isVisible() && !closing_ &&
               leftByUser(static_cast<QFocusEvent*>(event)->reason())) {
        checkValue();
    } else if (watched == Cmd_FinCherche && event->type() == QEvent::FocusIn) {
        paint(Cmd_FinCherche, QColor(192, 255, 255));
    } else if (watched == Cmd_FinCherche && event->type() == QEvent::FocusOut) {
        paint(Cmd_FinCherche, QColor(192, 192, 192));
    }
    return ui::Form::eventFilter(watched, event);
}

bool FCHERCHE::checkValue() {
    // The message box and the focus changes made during a check can bring another FocusOut; the
    // nested call returns at once instead of showing a second message.
    if (checking_) return true;
    checking_ = true;
    bool fits = true;
    const QString value = CTX3_CHERCHE->text();
    const ui::CellType type = columnType();
    // A blank text is accepted for a date column, whereas a blank text in a number column is
    // replaced by "0" below.
    if (type == ui::CellType::Date && !value.trimmed().isEmpty()) {
        QDateTime date;
        if (readDate(value, date)) {
            const QString shown = date.date().toString(QStringLiteral("dd/MM/yyyy"));
            // The text is set only when it differs, because setting it emits textChanged and would
            // end a running "Suivant" sequence.
            if (shown != value) CTX3_CHERCHE->setText(shown);
        } else {
            ui::MsgBox(shell::TRAD(QStringLiteral("Saisie d'une date attendue.")));
            fits = false;
        }
    } else if (type == ui::CellType::Float || type == ui::CellType::Integer) {
        double number = 0;
        if (value.trimmed().isEmpty()) {
            CTX3_CHERCHE->setText(QStringLiteral("0"));
        } else if (!readNumber(value, number)) {
            ui::MsgBox(shell::TRAD(QStringLiteral("Saisie d'une valeur numérique attendue.")));
            fits = false;
        }
    }
    if (fits) {
        // The text is remembered after any rewriting, so runSearch can tell that it has been
        // checked already. A refused value is not remembered, and the next click checks it again.
        checked_ = CTX3_CHERCHE->text();
        checkedOnce_ = true;
    } else {
        CTX3_CHERCHE->setFocus();
    }
    checking_ = false;
    return fits;
}

void FCHERCHE::setNextCaption(bool next) {
    // The flag and the button's caption change together, so the caption tells whether the next
    // click calls findFirst or findNext.
    nextMode_ = next;
    Cmd_GoCherche->setText(shell::TRAD(next ? QStringLiteral("Suivant") : QStringLiteral("Rechercher")));
}

void FCHERCHE::runSearch() {
    ui::DataControl* data = Liste_Op.Liste_Data;
    ui::Grid* grid = Liste_Op.Liste_Grille;
    if (CTX3_CHERCHE->text().isEmpty()) {
        CTX3_CHERCHE->setFocus();
        return;
    }
    // A value not checked yet (the box was not left) is checked first.
    if ((!checkedOnce_ || checked_ != CTX3_CHERCHE->text()) && !checkValue()) return;
    if (!data) return;
    // Kept in an optional so that the wait cursor can be ended early, before a message box waits
    // for the user; every other way out ends it with the scope.
    std::optional<ui::Hourglass> busy(std::in_place);
    const QString field = Liste_Op.Liste_Champ;
    const QString value = CTX3_CHERCHE->text();
    Condition condition;
    // Dates, numbers and check boxes are compared for equality whatever option is chosen; the
    // three options count only in the default case.
    switch (columnType()) {
    case ui::CellType::Date: {
        QDateTime date;
        readDate(value, date);
        condition = compareWith(field, Comparison::Equal, db::Value(date));
        break;
    }
    case ui::CellType::Float:
    case ui::CellType::Integer: {
        double number = 0;
        readNumber(value, number);
        // The column's decimals go into the comparison with the number; without a grid there is no
        // column to ask, and -1 is passed.
        const int decimals = grid ? columnDecimals(*grid, Liste_Op.Liste_Cellule.Col) : -1;
        condition = compareNumber(field, Comparison::Equal, number, decimals);
        break;
    }
    case ui::CellType::CheckBox: {
        if (value != value.toUpper()) {
            // Without the blocker, upper-casing the text would emit textChanged and clear
            // nextMode_, and a click on "Suivant" would find the first record again.
            const QSignalBlocker keepCaption(CTX3_CHERCHE);  // the same value, only upper-cased
            CTX3_CHERCHE->setText(value.toUpper());
        }
        bool yes = false;
        if (!readYesNo(value, yes)) return;  // nothing to look for
        condition = isTrue(field, yes);
        break;
    }
    default: {
        // Matched as text; a number or a date typed as shown is first written
        // the way its field holds it.
        const FieldKind kind = fieldKind(*data, field);
        // The condition is rebuilt from the options at each click, and changing an option does not
        // leave the next mode: the search then goes on with findNext under the new option.
        if (FND3_OPTRECH[WholeField]->isChecked()) condition = compareShown(field, kind, Comparison::Equal, value);
        else if (FND3_OPTRECH[StartOfField]->isChecked()) condition = beginsWithShown(field, kind, value);
        else condition = containsShown(field, kind, value);
    }
    }
    try {
        const bool moved = nextMode_ ? data->findNext(condition.sql, condition.params)
                                    : data->findFirst(condition.sql, condition.params);
        // A match needs all three: the data control reports success, it has a record set, and that
        // record set does not signal noMatch.
        const bool found = moved && data->recordset() && !data->recordset()->noMatch();
        ui::DoEvents();
        if (!found) {
            busy.reset();
            ui::MsgBox(shell::TRAD(QStringLiteral("Elément non trouvé. Fin de la recherche.")));
            // After a failed search the next click starts again from the first record, and the
            // focus is offered to the close button.
            setNextCaption(false);
            Cmd_FinCherche->setFocus();
        } else {
            // The grid is brought to the record found, in the column that was active; without a
            // grid only the data control has moved.
            if (grid) showCurrentRecord(*grid, *data, grid->activeCol());
            setNextCaption(true);
        }
    } catch (const db::Error& e) {
        // Only database errors are reported here, with their number. The search mode stays as it
        // was, so the next click repeats the same kind of search.
        busy.reset();
        ui::MsgBox(QStringLiteral("Recherche (ERR. ") + QString::number(e.number()) + QStringLiteral("): ") +
                   e.description());
    }
}

}  // namespace services
