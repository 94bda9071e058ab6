/*
 * Rebuilds the list's query with a new ORDER BY clause made from the active column and the two
 * options, then reads the list again. Everything it needs comes from the shared Liste_Op: the
 * column, the clauses with their parameters and the data control, so these must be set before the
 * dialog opens. runSort does the work in one pass and closes the dialog whether the query succeeds
 * or fails. On a failure it first puts the previous query back.
 */
#include "services/FCLASSE.h"

#include "services/Decouper_SQL.h"
#include "services/Liste_Op.h"
#include "shell/M_WINDOWS.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"

#include "platform/db/Error.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <optional>

namespace services {

FCLASSE::FCLASSE() : ui::Form(QStringLiteral("FCLASSE")) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("Classer"));
    setFixedSize(300, 160);
    FND_LabelClasser = new QLabel(QStringLiteral("Ordre de classement:"), this);
    ui::setControlName(FND_LabelClasser, QStringLiteral("FND_LabelClasser"));
    FND_LabelClasser->setGeometry(10, 10, 200, 22);
    const char* const captions[] = {"croissant", "décroissant"};
    for (int i = 0; i < 2; ++i) {
        // fromUtf8 is needed because the second caption holds accented letters in a plain char
        // array. The index matters as well: runSort takes button 1 as descending.
        FND3_OPTClasser[i] = new QRadioButton(QString::fromUtf8(captions[i]), this);
        ui::setControlName(FND3_OPTClasser[i], QStringLiteral("FND3_OPTClasser"), i);
        FND3_OPTClasser[i]->setGeometry(20, 36 + 24 * i, 200, 22);
        FND3_OPTClasser[i]->installEventFilter(this);
    }
    FND3_OPTClasser[0]->setChecked(true);
    CHK_TYPTRI = new QCheckBox(QStringLiteral("Affiner le classement"), this);
    ui::setControlName(CHK_TYPTRI, QStringLiteral("CHK_TYPTRI"));
    CHK_TYPTRI->setGeometry(10, 88, 200, 22);
    Cmd_GoClasser = new QPushButton(QStringLiteral("&Classer"), this);
    ui::setControlName(Cmd_GoClasser, QStringLiteral("Cmd_GoClasser"));
    Cmd_GoClasser->setGeometry(80, 120, 100, 30);
    Cmd_FinClasser = new QPushButton(QStringLiteral("&Fermer"), this);
    ui::setControlName(Cmd_FinClasser, QStringLiteral("Cmd_FinClasser"));
    Cmd_FinClasser->setToolTip(QStringLiteral("Fermer la fenêtre"));
    Cmd_FinClasser->setGeometry(190, 120, 100, 30);

    connect(Cmd_GoClasser, &QPushButton::clicked, this, [this] { runSort(); });
    connect(Cmd_FinClasser, &QPushButton::clicked, this, [this] { unload(); });
}

void FCLASSE::onLoad() {
    shell::centreUnderMenu(*this);
    shell::Traduire_Feuille(*this);
    // Set after the form's translation so that this caption is the one that stays. Only the fixed
    // words go through TRAD, and the list's title is added as it is.
    setCaption(shell::TRAD(QStringLiteral("Classer sur [")) + Liste_Op.Liste_Titre + QStringLiteral("]"));
    if (!FND3_OPTClasser[0]->isChecked() && !FND3_OPTClasser[1]->isChecked()) FND3_OPTClasser[0]->setChecked(true);
}

bool FCLASSE::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && qobject_cast<QRadioButton*>(watched)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter on a radio button moves on to the next control instead of starting the sort,
            // and returning true keeps the key from going further.
            shell::Envoi_Touches(QStringLiteral("{TAB}"));
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

void FCLASSE::runSort() {
    ListeOp& op = Liste_Op;
    // Held in an optional so that the hourglass can be ended before a message box or the closing
    // of the dialog, not only at the end of the method.
    std::optional<ui::Hourglass> busy(std::in_place);
    const QString key = op.Liste_Champ + (FND3_OPTClasser[1]->isChecked() ? QStringLiteral(" DESC") : QString());
    // Refining needs an order to refine: with none in Liste_Op the box is ignored and the column
    // sorts alone.
    const bool refine = CHK_TYPTRI->isChecked() && !op.Liste_SQL_OrderBy.isEmpty();
    // The current order stays first and the new key only separates its ties: "NOM" refined by
    // VILLE descending gives "NOM, VILLE DESC", while without refining it gives "VILLE DESC".
    const QString order = refine ? op.Liste_SQL_OrderBy + QStringLiteral(", ") + key : key;
    // The old order's parameters go along only when its text is kept, otherwise the query would
    // get values it has no place for.
    const db::Params orderParams = refine ? op.Liste_Params_OrderBy : db::Params{};
    ui::DataControl* data = op.Liste_Data;
    // Saved before the record source is touched, since the error path has nothing else to restore
    // it from.
    const QString previousSql = data ? data->recordSource() : QString();
    const db::Params previousParams = data ? data->recordSourceParams() : db::Params{};
    try {
        // An order equal to the current one costs no new read, and a list without a data control
        // is left alone. The parameters below are joined in the order of the clauses: select,
        // where, order.
        if (order != op.Liste_SQL_OrderBy && data) {
            data->setRecordSource(buildQuery(op.Liste_SQL_Select, op.Liste_SQL_Where, order, true),
                                  joinParams(op.Liste_Params_Select, op.Liste_Params_Where, orderParams));
            data->refresh();
        }
    } catch (const db::Error& e) {
        // The list stays readable: its previous query is read again.
        try {
            // The data control cannot be null here, because a db::Error can only come from the
            // block that has tested it. If this second read fails too, its error is dropped and
            // the user is told of the first one.
            data->setRecordSource(previousSql, previousParams);
            data->refresh();
        } catch (const db::Error&) {
        }
        busy.reset();
        ui::MsgBox(QStringLiteral("CLASSER (ERR. ") + QString::number(e.number()) + QStringLiteral("): ") +
                   e.description());
    }
    busy.reset();
    unload();
}

}  // namespace services
