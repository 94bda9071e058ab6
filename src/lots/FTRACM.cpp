/*
 * Takes the identity of a received material, traces it to the customers it went to and prints the
 * result. The inputs form two groups that exclude each other: a key typed in one clears the other,
 * so imprimer can tell from CTX_IDLot alone which of them is in use. A print button then checks
 * the inputs, runs the search into the local work tables, tells its messages, names the customers
 * and prints, stopping at the first step that gives nothing to go on with.
 */
#include "lots/FTRACM.h"

#include "lots/TracePrint.h"
#include "lots/TraceWindow.h"

#include "shell/Globals.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace lots {

FTRACM::FTRACM() : ui::Form(QStringLiteral("FTRACM")) {
    // Fixed border, no minimise, maximise or close box: Quitter closes it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("NOLURANK: Traçabilité montante"));
    resizeTwips(7440, 4080);
    build();
    // It writes only the local work tables: a read-only right leaves it usable.
    ui::markLocalWork(this);
}

void FTRACM::build() {
    // The frame's 7200 plus 120 on both sides makes the window's 7440. The print buttons start at
    // 120, 2520 and 4920, the last ending at 7220.
    auto* frame = ui::placed(new QGroupBox(QStringLiteral("Saisie de l'identification de la matière"), this), "Frame1",
                             QRect(120, 60, 7200, 2760));
    ui::placedLabel(frame, QStringLiteral("Code fournisseur"), QRect(240, 380, 2000, 285));
    CTX_FOURN = ui::placed(new QLineEdit(frame), "CTX_FOURN", QRect(2400, 360, 2000, 315));
    ui::placedLabel(frame, QStringLiteral("N° de BL"), QRect(240, 780, 2000, 285));
    CTX_BL = ui::placed(new QLineEdit(frame), "CTX_BL", QRect(2400, 760, 2400, 315));
    ui::placedLabel(frame, QStringLiteral("Code article"), QRect(240, 1180, 2000, 285));
    CTX_CODART = ui::placed(new QLineEdit(frame), "CTX_CODART", QRect(2400, 1160, 3000, 315));
    CTX_CODART->setMaxLength(20);
    ui::placedLabel(frame, QStringLiteral("ou"), QRect(2400, 1580, 600, 285));
    // The caption's two parts on two lines, as its blanks laid it out.
    ui::placedLabel(frame, QStringLiteral("N° de série\nou de lot matière"), QRect(240, 1960, 2100, 540));
    CTX_IDLot = ui::placed(new QLineEdit(frame), "CTX_IDLot", QRect(2400, 2060, 2400, 315));

    addPrintButtons(this, QRect(120, 2960, 2300, 420), 2400, [this](int i) { imprimer(i); });
    Cmd_Quitter = ui::placed(new QPushButton(QStringLiteral("Quitter"), this), "Cmd_Quitter", QRect(5820, 3500, 1500, 420));
    connect(Cmd_Quitter, &QPushButton::clicked, this, [this] { unload(); });

    // A change typed by the user in one group empties the other; emptying by
    // program is no change by the user (textEdited is not sent for it).
    for (QLineEdit* box : {CTX_FOURN, CTX_BL, CTX_CODART}) {
        connect(box, &QLineEdit::textEdited, this, [this] { CTX_IDLot->clear(); });
        box->installEventFilter(this);
    }
    connect(CTX_IDLot, &QLineEdit::textEdited, this, [this] {
        CTX_FOURN->clear();
        CTX_BL->clear();
        CTX_CODART->clear();
    });
}

bool FTRACM::eventFilter(QObject* watched, QEvent* event) {
    if (enterSendsTab(event)) return true;
    return ui::Form::eventFilter(watched, event);
}

void FTRACM::onLoad() {
    shell::centreUnderMenu(*this);
    shell::Traduire_Feuille(*this);
    // Added after the translation, so that the translator meets the caption without the folder
    // name.
    setCaption(ownCaption() + QString(20, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees);
}

void FTRACM::imprimer(int output) {
    const UpwardInput input{CTX_FOURN->text(), CTX_BL->text(), CTX_CODART->text(), CTX_IDLot->text()};
    // A lot number is enough by itself. Without one, the delivery note and the article are both
    // required, while the supplier code may stay empty.
    if (input.idLot.isEmpty()) {
        if (input.bl.isEmpty()) {
            ui::MsgBox(shell::TRAD(QStringLiteral("Vous devez saisir un n° de BL ou de lot matière")), ui::vbOKOnly);
            CTX_BL->setFocus();
            return;
        }
        if (input.codart.isEmpty()) {
            ui::MsgBox(shell::TRAD(QStringLiteral("Vous devez saisir un code article")), ui::vbOKOnly);
            CTX_CODART->setFocus();
            return;
        }
    }
    // Held in an optional so that it can be ended before tellOutcome opens its message boxes;
    // should the search throw, leaving the function ends it too.
    std::optional<ui::Hourglass> hourglass(std::in_place);
    const TraceOutcome out = traceUpward(input, shell::DB_Stock, shell::DB_Local);
    hourglass.reset();
    if (!tellOutcome(out)) return;
    // Customer names are looked up only when the sales program's path is set; otherwise the rows
    // are printed as the search left them.
    if (!shell::Path_Com.isEmpty() && !nameRows(customers())) return;
    // The title ends with the key that was searched: article A1, supplier F7 and note 123 give
    // "Utilisation de la matière A1 livrée par F7  sur BL n° 123".
    const QString key = input.idLot.isEmpty() ? input.bl : input.idLot;
    printTrace(QStringLiteral("TRACM"), QStringLiteral("Utilisation de la matière ") + input.codart +
                                            QStringLiteral(" livrée par ") + input.fourn + QStringLiteral("  sur BL n° ") + key,
               output);
}

}  // namespace lots
