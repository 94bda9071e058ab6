/*
 * Edits the single row of general parameters and puts the saved values into force. The boxes are
 * bound to a hidden data control, while the two groups of radio buttons pass through hidden text
 * boxes that hold the number of the chosen option. Leaving certain boxes normalises or checks
 * their text, and the valuation type decides whether the undelivered-orders option is available. A
 * save first asks about changes of mode, then writes the consequences and the row in one
 * transaction, and last copies the stored values into the program's shared parameters. The values
 * noted at load time serve that save: the multi-location setting as the old state, and the rights
 * level as a bar to writing.
 */
#include "settings/FPARGEST.h"

#include "access/MDP.h"
#include "services/InputHelpers.h"
#include "services/WindowSetup.h"
#include "settings/ModeSwitches.h"
#include "settings/ParameterControls.h"
#include "shell/Globals.h"
#include "shell/M_WINDOWS.h"
#include "shell/ParamG.h"
#include "shell/ProgramExit.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"

#include "platform/db/Error.h"
#include "platform/db/Workspace.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"

#include <QButtonGroup>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace settings {

namespace {

ui::BoundTextBox* textBox(QWidget* parent, const char* name, const char* field, ui::DataControl* data, int maxLength,
                          const QRect& twips) {
    return boundTextBox(parent, QString::fromLatin1(name), QString::fromLatin1(field), data, maxLength, twips);
}

ui::BoundCheckBox* checkBox(QWidget* parent, const char* name, const char* field, ui::DataControl* data,
                            const QString& caption, const QRect& twips) {
    auto* b = ui::placed(new ui::BoundCheckBox(parent), name, twips);
    b->setText(caption);
    b->setDataField(QString::fromLatin1(field));
    b->setDataSource(data);
    return b;
}

// Qt gives the main Enter key and the one on the numeric keypad different codes; both must count.
bool isEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

}  // namespace

FPARGEST::FPARGEST() : ui::Form(QStringLiteral("FPARGEST")) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("NOLURANK: Paramètres de gestion"));
    resizeTwips(10800, 7800);
    build();
}

void FPARGEST::build() {
    // It has no size and stays hidden because there is one row and nothing to browse. It must
    // exist before the fields, which receive its pointer as they are created.
    DBD_TPARA = ui::placed(new ui::DataControl(this), "DBD_TPARA", QRect(0, 0, 0, 0));
    DBD_TPARA->hide();
    // Labels sit 20 twips below the top given, to line up with the text of the box on the same
    // line: a box at 120 has its label at 140.
    auto label = [this](const QString& text, int top) { ui::placedLabel(this, text, QRect(240, top + 20, 5400, 285)); };

    label(QStringLiteral("Nom de la société"), 120);
    CTX_TPARA_TitreSoc = textBox(this, "CTX_TPARA_TitreSoc", "TPARA_TitreSoc", DBD_TPARA, 40, QRect(5760, 120, 4800, 315));
    label(QStringLiteral("Nbre de décimales sur les quantités"), 500);
    CTX_TPARA_NBRDEC = textBox(this, "CTX_TPARA_NBRDEC", "TPARA_NBRDEC", DBD_TPARA, 0, QRect(5760, 500, 600, 315));
    label(QStringLiteral("Type d'article (par défaut)"), 880);
    CTX_TPARA_TYPDEF = textBox(this, "CTX_TPARA_TYPDEF", "TPARA_TYPDEF", DBD_TPARA, 1, QRect(5760, 880, 600, 315));
    BXK_TPARA_STNEG = checkBox(this, "BXK_TPARA_STNEG", "TPARA_STNEG", DBD_TPARA,
                               QStringLiteral("Stock négatif autorisé (par défaut)"), QRect(240, 1260, 4600, 315));
    BXK_TPARA_GestLots = checkBox(this, "BXK_TPARA_GestLots", "TPARA_GestLots", DBD_TPARA,
                                  QStringLiteral("Gestion par lots"), QRect(240, 1620, 4600, 315));
    BXK_TPARA_MultiEmpl = checkBox(this, "BXK_TPARA_MultiEmpl", "TPARA_MultiEmpl", DBD_TPARA,
                                   QStringLiteral("Gestion multi emplacements"), QRect(5400, 1620, 5160, 315));

    QFrame* valo = headedFrame(this, QStringLiteral("Options de valorisation d'inventaire"), QRect(120, 2040, 5160, 1200));
    ui::placedLabel(valo, QStringLiteral("Type (P: PMP,   D: Dernier Prix)"), QRect(120, 440, 3300, 285));
    CTX_TPARA_TYPVALO = textBox(valo, "CTX_TPARA_TYPVALO", "TPARA_TYPVALO", DBD_TPARA, 1, QRect(3600, 420, 600, 315));
    BXK_TPARA_VALOCDE = checkBox(valo, "BXK_TPARA_VALOCDE", "TPARA_VALOCDE", DBD_TPARA,
                                 QStringLiteral("Prendre en compte les commandes non livrées"), QRect(120, 800, 4920, 315));
    QFrame* prices = headedFrame(this, QStringLiteral("Options de calcul automatique des prix de vente"), QRect(5400, 2040, 5280, 1200));
    BXK_PVauDPA = checkBox(prices, "BXK_PVauDPA", "TPARA_PVauDPA", DBD_TPARA,
                           QStringLiteral("Calcul PVU1/2 en fonction du dernier prix d'achat"), QRect(120, 440, 5040, 315));

    label(QStringLiteral("Nbre de décimales pour les prix unitaires des articles (PMP):"), 3360);
    CTX_NBRDECMON = textBox(this, "CTX_NBRDECMON", "TPARA_NBRDEC_MONTANT", DBD_TPARA, 1, QRect(5760, 3360, 600, 315));
    label(QStringLiteral("Chemin d'accés aux fichiers images"), 3740);
    CTX_TPARA_PATH_IMAGE = textBox(this, "CTX_TPARA_PATH_IMAGE", "TPARA_PATH_IMAGE", DBD_TPARA, 40, QRect(5760, 3740, 4800, 315));

    QFrame* reorder = headedFrame(this, QStringLiteral("Options de réapprovisionnement (calcul des suggestions)"),
                            QRect(120, 4200, 10560, 2640));
    ui::placedLabel(reorder, QStringLiteral("Apros à prendre en compte"), QRect(120, 440, 2900, 285));
    CHK_PEC_CDES = checkBox(reorder, "CHK_PEC_CDES", "TPARA_PEC_CDES", DBD_TPARA, QStringLiteral("Commandes en cours"),
                            QRect(240, 800, 2800, 315));
    CHK_PEC_DA = checkBox(reorder, "CHK_PEC_DA", "TPARA_PEC_DA", DBD_TPARA, QStringLiteral("Demandes d'achat"),
                          QRect(240, 1160, 2800, 315));
    ui::placedLabel(reorder, QStringLiteral("Seuil de déclenchement"), QRect(3600, 440, 3300, 285));
    // The position in this list is the number stored in TPARA_Seuil: choosing "Dispo + apros <
    // mini" stores 2. Reordering the texts, or inserting one before the end, would change the
    // meaning of rows already saved. The same holds for the results below and TPARA_Result.
    const char* seuils[] = {"Physique + apros < mini", "Physique + apros < 0", "Dispo + apros < mini", "Dispo + apros < 0"};
    auto* seuilGroup = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        BXO_Seuil[i] = ui::placed(new QRadioButton(QString::fromUtf8(seuils[i]), reorder), "BXO_Seuil",
                                  QRect(3720, 800 + i * 360, 3300, 315), i);
        seuilGroup->addButton(BXO_Seuil[i], i);
    }
    ui::placedLabel(reorder, QStringLiteral("Niveau à atteindre"), QRect(7200, 440, 3200, 285));
    const char* results[] = {"Stock mini", "Stock de protection", "Zéro"};
    auto* resultGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        BXO_Result[i] = ui::placed(new QRadioButton(QString::fromUtf8(results[i]), reorder), "BXO_Result",
                                   QRect(7320, 800 + i * 360, 3100, 315), i);
        resultGroup->addButton(BXO_Result[i], i);
    }
    // The radio buttons are not bound to the row. These two hidden boxes are, and they carry the
    // option numbers in both directions: a click writes into them, and selectOptions() reads from
    // them.
    CTX_SEUIL = textBox(reorder, "CTX_SEUIL", "TPARA_Seuil", DBD_TPARA, 0, QRect(0, 0, 0, 0));
    CTX_SEUIL->hide();
    CTX_Result = textBox(reorder, "CTX_Result", "TPARA_Result", DBD_TPARA, 0, QRect(0, 0, 0, 0));
    CTX_Result->hide();
    // idClicked follows a click by the user and not a setChecked() from code, so showing the
    // stored options in selectOptions() does not write back into the boxes.
    connect(seuilGroup, &QButtonGroup::idClicked, this, [this](int n) { CTX_SEUIL->setText(QString::number(n)); });
    connect(resultGroup, &QButtonGroup::idClicked, this, [this](int n) { CTX_Result->setText(QString::number(n)); });

    Cmd_Update = ui::placed(new QPushButton(QStringLiteral("&Enregistrer"), this), "Cmd_Update", QRect(120, 7020, 1500, 420));
    Cmd_Annul = ui::placed(new QPushButton(QStringLiteral("&Annuler"), this), "Cmd_Annul", QRect(1740, 7020, 1500, 420));
    Cmd_Quitter = ui::placed(new QPushButton(QStringLiteral("&Quitter"), this), "Cmd_Quitter", QRect(9300, 7020, 1380, 420));
    connect(Cmd_Update, &QPushButton::clicked, this, [this] { shell::runEvent([this] { save(); }); });
    connect(Cmd_Annul, &QPushButton::clicked, this, [this] { shell::runEvent([this] { cancel(); }); });
    connect(Cmd_Quitter, &QPushButton::clicked, this, [this] { shell::runEvent([this] { quit(); }); });
    declareWriteCommand(Cmd_Update);

    // Only the widgets in this list pass through eventFilter(), so a field added to the form gets
    // Enter as Tab, selection on focus or a check on leaving only if it is also listed here.
    for (QWidget* w : std::initializer_list<QWidget*>{CTX_TPARA_TitreSoc, CTX_TPARA_NBRDEC, CTX_TPARA_TYPDEF,
                                                      CTX_TPARA_TYPVALO, CTX_TPARA_PATH_IMAGE, CTX_NBRDECMON,
                                                      BXK_TPARA_GestLots, BXK_TPARA_STNEG})
        w->installEventFilter(this);
}

void FPARGEST::onLoad() {
    try {
        shell::centreUnderMenu(*this);
        services::Init_Data_Base(*this, shell::Path_Stock + shell::Nom_Base_Stock);
        // The row is written through the program's own handle, in the save's transaction.
        DBD_TPARA->setDatabase(shell::DB_Stock);
        DBD_TPARA->setRecordSource(QStringLiteral("TPARA"));
        DBD_TPARA->refresh();
        // Noted straight after the row is read, before the user can touch the box. save() compares
        // the box with this value to tell whether the mode is being changed.
        loadedMultiEmpl_ = BXK_TPARA_MultiEmpl->isChecked();
        // The level is kept because onActivate() and save() both consult it after loading has
        // finished.
        rightsLevel_ = accessctl::Droits_Champs(shell::DB_Stock, *this, QStringLiteral("M_PARGEST"));
        // After the rights have been applied, the Quit button is shown and enabled again so that
        // the window can be closed whatever the profile.
        Cmd_Quitter->setVisible(true);
        Cmd_Quitter->setEnabled(true);
        setCaption(ownCaption() + QString(20, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees);
    } catch (const db::Error& e) {
        ui::MsgBox(ownCaption() + QStringLiteral("/Form_Load : ") + e.description(), ui::vbOKOnly);
    }
}

void FPARGEST::onActivate() {
    // A profile that may only read the parameters cannot save them.
    if (rightsLevel_ == 1) Cmd_Update->setEnabled(false);
    // The type is read from the stored row, not from the box. Without a current row the option is
    // disabled, just as for any type other than D.
    db::Recordset* rs = DBD_TPARA->recordset();
    const bool lastPrice = rs && rs->hasCurrent() && rs->value(QStringLiteral("TPARA_TYPVALO")).str() == QLatin1String("D");
    BXK_TPARA_VALOCDE->setEnabled(lastPrice);
    selectOptions();
}

// The options of the stored numbers; a number out of range selects none.
void FPARGEST::selectOptions() {
    // A stored "2" checks the third option, since numbering starts at 0. The ok flag matters
    // because a failed conversion also returns 0: without it, an empty text would wrongly check
    // the first option.
    auto select = [](QRadioButton* const* options, int count, const QString& stored) {
        bool ok = false;
        const int n = stored.trimmed().toInt(&ok);
        for (int i = 0; i < count; ++i) {
            options[i]->setAutoExclusive(false);
            options[i]->setChecked(ok && i == n);
            options[i]->setAutoExclusive(true);
        }
    };
    select(BXO_Seuil, 4, CTX_SEUIL->text());
    select(BXO_Result, 3, CTX_Result->text());
}

// The box is cleared as well as disabled, so that a save does not keep an option the user can no
// longer reach.
void FPARGEST::disableUndelivered() {
    BXK_TPARA_VALOCDE->setChecked(false);
    BXK_TPARA_VALOCDE->setEnabled(false);
}

// Capitals come first, so a typed "d" is accepted as D. D then enables the undelivered-orders
// option and moves to it, but only if a purchasing path is set; with none, the option is cleared
// and disabled as it is for P. Anything else, an empty box included, gives a beep and a message
// and brings the focus back.
void FPARGEST::typvaloLeft() {
    CTX_TPARA_TYPVALO->setText(CTX_TPARA_TYPVALO->text().toUpper());
    const QString type = CTX_TPARA_TYPVALO->text();
    if (type == QLatin1String("D")) {
        // Enabled before the focus is moved, because Qt does not give the focus to a disabled
        // widget.
        BXK_TPARA_VALOCDE->setEnabled(true);
        if (!shell::Path_Achat.isEmpty()) BXK_TPARA_VALOCDE->setFocus();
        else disableUndelivered();
    } else if (type == QLatin1String("P")) {
        disableUndelivered();
    } else {
        ui::Beep();
        ui::MsgBox(shell::TRAD(QStringLiteral("Valeurs autorisées: (P) au PMP, (D) au dernier prix")), ui::vbOKOnly);
        CTX_TPARA_TYPVALO->setFocus();
    }
}

// Our folders end with "/"; one typed with the other separator is kept as it is.
void FPARGEST::pathImageLeft() {
    const QString text = CTX_TPARA_PATH_IMAGE->text();
    const QString trimmed = text.trimmed();
    // An empty path must stay empty: adding a separator would turn "no folder" into "/", the root.
    // For a path such as "images", the line below gives "images/".
    if (trimmed.isEmpty() || trimmed.endsWith(QLatin1Char('/')) || trimmed.endsWith(QLatin1Char('\\'))) return;
    CTX_TPARA_PATH_IMAGE->setText(text + QLatin1Char('/'));
}

void FPARGEST::typdefLeft() { CTX_TPARA_TYPDEF->setText(CTX_TPARA_TYPDEF->text().toUpper()); }

bool FPARGEST::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter becomes Tab and the original key is consumed, so it does not also reach the form.
        // The box for the unit-price decimals is left out and keeps the ordinary handling of the
        // key.
        if (isEnter(key) && watched != CTX_NBRDECMON) {
            shell::Envoi_Touches(QStringLiteral("{TAB}"));
            return true;
        }
        if (watched == CTX_TPARA_NBRDEC) {
            const QString typed = key->text();
            // Only a single printable character below 256 is put to the numeric filter, and it is
            // dropped when the filter answers 0. Backspace, arrows and other keys without
            // printable text skip the test and still work for editing.
            if (typed.size() == 1 && typed.at(0).unicode() < 256 && typed.at(0).isPrint() &&
                services::Filtre_Numerique(static_cast<short>(typed.at(0).unicode()), 0) == 0)
                return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        if (watched != CTX_NBRDECMON) services::Selection_Texte();
    } else if (event->type() == QEvent::FocusOut) {
        // The checks made on leaving run as an event of the program, and the focus event then goes
        // on to the base class: the filter observes the departure without blocking it.
        shell::runEvent([&] {
            if (watched == CTX_TPARA_TYPVALO) typvaloLeft();
            else if (watched == CTX_TPARA_PATH_IMAGE) pathImageLeft();
            else if (watched == CTX_TPARA_TYPDEF) typdefLeft();
        });
    }
    return ui::Form::eventFilter(watched, event);
}

// The order matters. The pending edit is dropped, the bound controls are refilled from the row,
// and only then are the radio buttons set, since they take their numbers from the hidden boxes
// just refilled.
void FPARGEST::cancel() {
    DBD_TPARA->cancelUpdate();
    DBD_TPARA->updateControls();
    BXK_TPARA_STNEG->setFocus();
    selectOptions();
}

// The first field in the list that holds an unsaved edit stops the closing with a message.
// CTX_SEUIL and CTX_Result stand for the two groups of radio buttons, whose clicks end up in them.
void FPARGEST::quit() {
    for (ui::BoundField* f : std::initializer_list<ui::BoundField*>{BXK_TPARA_GestLots, BXK_TPARA_STNEG, CTX_TPARA_NBRDEC,
                                                                     CTX_TPARA_TYPDEF, CTX_SEUIL, CTX_Result, CHK_PEC_CDES,
                                                                     CHK_PEC_DA}) {
        if (!f->holdsEdit()) continue;
        ui::MsgBox(shell::TRAD(QStringLiteral("Enregistrer ou annuler d'abord vos modifications.")), ui::vbOKOnly);
        // The focus goes to Save as the likely next step, but a profile without writing rights has
        // that button disabled, so Quit takes it instead.
        if (Cmd_Update->isEnabled() && Cmd_Update->isVisible()) Cmd_Update->setFocus();
        else Cmd_Quitter->setFocus();
        return;
    }
    services::Liberer_Listes(*this);
    unload();
}

// Goes from questions to writing to publishing. Nothing is written until the user has answered,
// and the shared parameters change only after the commit, so a refusal or a database error leaves
// them as they were.
void FPARGEST::save() {
    if (readOnly() || rightsLevel_ == 1) return;
    // Every question and refusal first.
    const SwitchRequest request{shell::ParamG.Par_GestLots, BXK_TPARA_GestLots->isChecked(), loadedMultiEmpl_,
                                BXK_TPARA_MultiEmpl->isChecked()};
    const SwitchPlan plan = askSwitches(request);
    if (!plan.go) {
        // When the plan names a cancelled box, the lot box returns to the state in force, so the
        // screen no longer shows the change that was declined. With no name, the boxes stay as the
        // user left them.
        if (!plan.cancelledBox.isEmpty()) {
            BXK_TPARA_GestLots->setChecked(request.lotsInForce);
            BXK_TPARA_GestLots->setFocus();
        }
        return;
    }
    // Then the rewrites and the row, all or nothing.
    try {
        ui::Hourglass wait;
        db::Transaction tx;
        // The rewrites required by a change of mode come before the parameter row, within the same
        // transaction. If one fails, the error skips both the row update and the commit, so the
        // row cannot announce a mode the data has not been given.
        applySwitches(plan);
        // The user may have changed nothing, or the control may already be in edit; an edit is
        // opened only in the first case, and the update then works for both.
        if (DBD_TPARA->editMode() == db::EditMode::None) DBD_TPARA->edit();
        DBD_TPARA->updateRecord();
        tx.commit();
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("Cmd_Update (Err. ") + QString::number(e.number()) + QStringLiteral("): ") + e.description(),
                   ui::vbOKOnly);
        return;
    }
    // The six copies, as the row holds them now.
    shell::ParamGBlock& par = shell::ParamG;
    // The values are read back from the table rather than from the boxes. The indexes below follow
    // the order of the columns in this SELECT, so the two must change together. If no row comes
    // back, the shared copies keep their previous values.
    const auto row = shell::DB_Stock.rows(QStringLiteral(
        "SELECT TPARA_STNEG, TPARA_NBRDEC, TPARA_GestLots, TPARA_TYPVALO, TPARA_PATH_IMAGE, TPARA_NBRDEC_MONTANT FROM TPARA"));
    if (!row.empty()) {
        const auto& r = row.front();
        par.Par_STNEG = r[0].toBool();
        par.Par_NBRDEC = static_cast<short>(r[1].toInt());
        par.Par_GestLots = r[2].toBool();
        par.Par_TYPVALO = r[3].str();
        par.Par_PATH_IMAGE = r[4].str();
        // A row saved before the amount decimals existed holds none: the usual 2.
        par.Par_NBRDEC_MONTANT = r[5].isNull() || r[5].str().isEmpty() ? 2 : static_cast<short>(r[5].toInt());
    }
    // Reached only when the transaction has been committed and the shared copies refreshed, so the
    // change of mode is already stored by the time this call is made. A save without a switch goes
    // straight on to the Quit button.
    if (plan.anySwitch()) stopForNewMode();
    Cmd_Quitter->setFocus();
}

}  // namespace settings
