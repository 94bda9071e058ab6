/*
 * Lets the user name a delivered product in one of three ways, then searches for the origin of its
 * components and prints the result. The option buttons call choose, which enables one group of
 * inputs; that enabled state is the only record of the search mode, and mode, checked and imprimer
 * read it back from there. A print button runs fixed steps: check the inputs, search into the
 * local work tables, tell the messages, name the suppliers, print. A step that fails or finds no
 * row ends the run, so the printing can count on rows being there.
 */
#include "lots/FTRACD.h"

#include "lots/TracePrint.h"
#include "lots/TraceWindow.h"

#include "services/Achats.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"
#include "stock/G_STOCK.h"

#include "platform/db/Error.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>

namespace lots {

namespace {

// Same order as the select of the record source and the header labels set in onLoad; a column
// added or moved here has to be changed in all three.
const QStringList kJobColumns = {QStringLiteral("TAFF_NUMAFF"), QStringLiteral("TAFF_CodCli"),
                                 QStringLiteral("TAFF_DatCrea"), QStringLiteral("TAFF_LibOpe")};

QString tr(const char* text) { return shell::TRAD(QString::fromUtf8(text)); }

}  // namespace

FTRACD::FTRACD() : ui::Form(QStringLiteral("FTRACD")) {
    // Fixed border, no minimise, maximise or close box: Quitter closes it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("NOLURANK: Traçabilité descendante"));
    resizeTwips(12000, 3180);
    build();
    // It writes only the local work tables: a read-only right leaves it usable.
    ui::markLocalWork(this);
}

void FTRACD::build() {
    // The rectangles use the same unit as the window size: 11760 plus a margin of 120 on both
    // sides gives the 12000 set in the constructor.
    frame = ui::placed(new QGroupBox(QStringLiteral("Identification du produit livré"), this), "Frame1",
                       QRect(120, 60, 11760, 2160));
    const char* const options[] = {"Par le BL client", "Par le n° de lot produit fini", "Par le n° d'affaire sur mesure"};
    for (int i = 0; i < 3; ++i) {
        // The index doubles as the search mode, so the order of the options has to match choose,
        // mode and checked. The buttons start at 240, 4040 and 7840; the last ends at 11440, still
        // inside the frame.
        BXO_CHOIX[i] = ui::placed(new QRadioButton(QString::fromUtf8(options[i]), frame), "BXO_CHOIX",
                                  QRect(240 + i * 3800, 330, 3600, 285), i);
        connect(BXO_CHOIX[i], &QRadioButton::clicked, this, [this, i] { choose(i); });
    }
    CTL_BL = ui::placed(ui::placedLabel(frame, QStringLiteral("BL N°"), QRect()), "CTL_BL", QRect(240, 820, 1000, 285));
    CTX_BL = ui::placed(new QLineEdit(frame), "CTX_BL", QRect(1300, 800, 2400, 315));
    CTL_CODART = ui::placed(ui::placedLabel(frame, QStringLiteral("Article"), QRect()), "CTL_CODART",
                            QRect(4040, 820, 1000, 285));
    CTX_CODART = ui::placed(new QLineEdit(frame), "CTX_CODART", QRect(5100, 800, 3000, 315));
    CTX_CODART->setMaxLength(20);
    CTL_LOTPF = ui::placed(ui::placedLabel(frame, QStringLiteral("Lot N°"), QRect()), "CTL_LOTPF", QRect(240, 1260, 1000, 285));
    CTX_LOTPF = ui::placed(new QLineEdit(frame), "CTX_LOTPF", QRect(1300, 1240, 2400, 315));
    CTL_NumAff = ui::placed(ui::placedLabel(frame, QStringLiteral("Affaire"), QRect()), "CTL_NumAff",
                            QRect(240, 1700, 1000, 285));
    DBD_AFF = ui::placed(new ui::DataControl(this), "DBD_AFF", QRect(0, 0, 0, 0));
    DBD_AFF->hide();
    DBC_NumAff = ui::placed(new ui::BoundComboBox(frame), "DBC_NumAff", QRect(1300, 1680, 6800, 315));
    // The user can type as well as pick, so the text may be one that no row has; chosenJob settles
    // that.
    DBC_NumAff->setEditable(true);
    DBC_NumAff->setListColumns(kJobColumns);
    DBC_NumAff->setListField(QStringLiteral("TAFF_NUMAFF"));

    addPrintButtons(this, QRect(240, 2400, 2400, 420), 2500, [this](int i) { imprimer(i); });
    Cmd_Quitter = ui::placed(new QPushButton(QStringLiteral("Quitter"), this), "Cmd_Quitter", QRect(10260, 2400, 1500, 420));
    connect(Cmd_Quitter, &QPushButton::clicked, this, [this] { unload(); });
    for (QLineEdit* box : {CTX_BL, CTX_CODART, CTX_LOTPF}) box->installEventFilter(this);
}

bool FTRACD::eventFilter(QObject* watched, QEvent* event) {
    if (enterSendsTab(event)) return true;
    return ui::Form::eventFilter(watched, event);
}

void FTRACD::onLoad() {
    try {
        shell::centreUnderMenu(*this);
        shell::Traduire_Feuille(*this);
        setCaption(ownCaption() + QString(20, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees);
        if (shell::Path_Com.isEmpty()) {
            // Without the sales program there are no jobs to trace.
            for (QWidget* w : std::initializer_list<QWidget*>{BXO_CHOIX[2], CTL_NumAff, DBC_NumAff}) w->hide();
        } else {
            DBD_AFF->setDatabaseName(shell::Path_Com + shell::Nom_Base_Com);
            DBD_AFF->setRecordSource(QStringLiteral(
                "select TAFF_NUMAFF, TAFF_CODCLI, TAFF_DATCREA, TAFF_LIBOPE from TAFF order by TAFF_NUMAFF DESC"));
            DBC_NumAff->setRowSource(DBD_AFF);
            // The rows are read once the combo is tied to the control. The column widths come
            // after, since they are measured on the rows present.
            DBD_AFF->refresh();
            if (auto* table = qobject_cast<QTableView*>(DBC_NumAff->view())) {
                if (auto* model = qobject_cast<QStandardItemModel*>(DBC_NumAff->model()))
                    model->setHorizontalHeaderLabels({tr("Affaire"), tr("Client"), tr("Créée le"), tr("Opération")});
                table->horizontalHeader()->show();
                table->resizeColumnsToContents();
            }
            // No job is preselected, so the job mode is refused until the user names one.
            DBC_NumAff->setCurrentIndex(-1);
        }
    } catch (const db::Error& e) {
        ui::MsgBox(ownCaption() + QStringLiteral("/Form_Load : ") + e.description(), ui::vbOKOnly);
    }
    // Placed after the try block, so a job table that can't be read still leaves the window with
    // one group enabled. setChecked does not send clicked, which is why choose is called as well.
    BXO_CHOIX[0]->setChecked(true);
    choose(0);
}

// Enables one group and disables the two others, and only then moves the focus, because Qt gives
// no focus to a disabled widget. option must be 0, 1 or 2, as it indexes the focus array.
void FTRACD::choose(int option) {
    for (QWidget* w : std::initializer_list<QWidget*>{CTX_BL, CTL_BL, CTX_CODART, CTL_CODART}) w->setEnabled(option == 0);
    for (QWidget* w : std::initializer_list<QWidget*>{CTX_LOTPF, CTL_LOTPF}) w->setEnabled(option == 1);
    for (QWidget* w : std::initializer_list<QWidget*>{DBC_NumAff, CTL_NumAff}) w->setEnabled(option == 2);
    QWidget* focus[] = {CTX_BL, CTX_LOTPF, DBC_NumAff};
    focus[option]->setFocus();
}

// Relies on choose having run: the job mode is simply what remains when neither CTX_BL nor
// CTX_LOTPF is enabled.
int FTRACD::mode() const {
    if (CTX_BL->isEnabled()) return 0;
    if (CTX_LOTPF->isEnabled()) return 1;
    return 2;
}

QString FTRACD::chosenJob() const {
    const QString typed = DBC_NumAff->currentText();
    if (typed.isEmpty()) return {};
    // The whole text must match, letter case included: with a row AF12, typing af12 or AF1 finds
    // nothing and gives an empty job, which checked refuses.
    const int row = DBC_NumAff->findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive);
    return row < 0 ? QString() : DBC_NumAff->itemText(row);
}

bool FTRACD::checked() {
    switch (mode()) {
    case 0:
        if (CTX_BL->text().isEmpty()) {
            ui::MsgBox(tr("Vous devez saisir un n° de BL"), ui::vbOKOnly);
            CTX_BL->setFocus();
            return false;
        }
        if (CTX_CODART->text().isEmpty()) {
            ui::MsgBox(tr("Vous devez saisir un code article"), ui::vbOKOnly);
            CTX_CODART->setFocus();
            return false;
        }
        return true;
    case 1:
        if (CTX_LOTPF->text().isEmpty()) {
            ui::MsgBox(tr("Vous devez saisir un n° de lot de produit fini"), ui::vbOKOnly);
            return false;
        }
        return true;
    default:
        if (chosenJob().isEmpty()) {
            ui::MsgBox(tr("Vous devez choisie une affaire"), ui::vbOKOnly);
            return false;
        }
        return true;
    }
}

void FTRACD::imprimer(int output) {
    if (!checked()) return;
    // The texts of the disabled groups are copied too, and may hold leftovers from an earlier
    // choice; the mode tells which of them count.
    DownwardInput input{.mode = mode(), .bl = CTX_BL->text(), .codart = CTX_CODART->text(), .lotpf = CTX_LOTPF->text(),
                        .job = chosenJob()};
    DownwardSources sources{shell::DB_Stock, shell::DB_Local, shell::ParamG.Par_LIBIMPINV1};
    // Only the job mode needs the stock tables opened first, and it goes on without the purchasing
    // database when that one is not available.
    if (input.mode == 2) {
        if (!stock::Ouvre_Tables_Stock()) {
            ui::MsgBox(tr("Articles et mouvements de stock inaccessibles"), ui::vbOKOnly);
            return;
        }
        if (services::Controle_Base_Achats()) sources.purchasing = &shell::DB_Achat;
    }
    const TraceOutcome out = traceDownward(input, sources);
    if (!tellOutcome(out)) return;
    // Without the purchasing database the naming is skipped and the report still printed; a naming
    // that fails stops the printing.
    if (services::Controle_Base_Achats() && !nameRows(suppliers())) return;
    const QString title = input.mode == 0
                              ? QStringLiteral("Origine des composants de l'article ") + input.codart +
                                    QStringLiteral("  sur BL n° ") + input.bl
                              : QStringLiteral("Origine des composants du lot produit fini ") + CTX_LOTPF->text();
    printTrace(QStringLiteral("TRACD"), title, output);
}

}  // namespace lots
