/*
 * Collects the criteria and options for a printed article or inventory list and passes them to
 * Imprimer_Liste_Articles. The constructor builds and wires the controls, and onLoad fills the
 * lists, sets the starting options and applies the field rights. Type, sub type and last inventory
 * date are checked after the user leaves them: eventFilter notes the box in leftUnchecked_ and a
 * zero timer calls checkLeft. A print button can come before that timer, so imprimer does a
 * pending check itself before it reads choices() and printOptions().
 */
#include "movements/FINVLST0.h"

#include "access/MDP.h"
#include "movements/InventoryPrint.h"
#include "services/DateBoxes.h"
#include "services/InputHelpers.h"
#include "services/WindowSetup.h"
#include "shell/Globals.h"
#include "shell/M_WINDOWS.h"
#include "shell/ParamG.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"

#include "platform/db/Error.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace movements {

namespace {

// The inventory date box: white while it can be typed in, blue while the
// list carries no quantities.
const QColor kOpenBox(Qt::white);
const QColor kClosedBox(190, 210, 255);

QLineEdit* textBox(QWidget* parent, const char* name, const QRect& twips, int maxLength) {
    auto* box = ui::placed(new QLineEdit(parent), name, twips);
    box->setMaxLength(maxLength);
    return box;
}

// placedLabel takes no control name, so the label starts with an empty rectangle and gets its name
// and position from placed.
QLabel* namedLabel(QWidget* parent, const char* name, const QString& text, const QRect& twips) {
    return ui::placed(ui::placedLabel(parent, text, QRect()), name, twips);
}

bool isEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// The box is emptied and focused only once the message is closed, so the user lands back in it.
// Since checkType and checkSousType accept an empty box, the user can then leave it without
// meeting the message again.
void refuse(QLineEdit* box, const QString& message, bool beep) {
    if (beep) ui::Beep();
    ui::MsgBox(shell::TRAD(message), ui::vbOKOnly);
    box->clear();
    box->setFocus();
}

}  // namespace

FINVLST0::FINVLST0() : ui::Form(QStringLiteral("FINVLST0")) {
    // Fixed border, no minimise, maximise or close box: Quitter closes it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("NOLURANK: Liste des articles"));
    resizeTwips(9800, 8200);
    // The control pointers are set in build, so nothing that uses them may run earlier.
    build();
    // It writes only the local work tables: a read-only right leaves its
    // criteria and its print buttons usable (only the profile's own field
    // rights hide or lock them).
    ui::markLocalWork(this);
}

void FINVLST0::build() {
    const int label = 240, box = 2400;
    ui::placedLabel(this, QStringLiteral("Critères de sélection"), QRect(120, 60, 4000, 285));
    ui::placedLabel(this, QStringLiteral("Code"), QRect(label, 420, 2100, 285));
    CTX_ArtiDeb = textBox(this, "CTX_ArtiDeb", QRect(box, 400, 2600, 315), 20);
    ui::placedLabel(this, QStringLiteral("à"), QRect(5100, 420, 300, 285));
    CTX_ArtiFin = textBox(this, "CTX_ArtiFin", QRect(5450, 400, 2600, 315), 20);

    // Hidden and without size, this control only feeds the site list; onLoad names its database
    // and refreshes it.
    DBD_SITE = ui::placed(new ui::DataControl(this), "DBD_SITE", QRect(0, 0, 0, 0));
    DBD_SITE->setCaption(QStringLiteral("Sites"));
    DBD_SITE->hide();
    CTL_Site = namedLabel(this, "CTL_Site", QStringLiteral("Site"), QRect(label, 820, 2100, 285));
    DBC_SITE = ui::placed(new ui::BoundComboBox(this), "DBC_SITE", QRect(box, 800, 3600, 315));
    DBC_SITE->setListColumns({QStringLiteral("TSITE_CODE"), QStringLiteral("TSITE_LIBELLE")});
    DBC_SITE->setListField(QStringLiteral("TSITE_CODE"));
    DBC_SITE->setRowSource(DBD_SITE);
    ui::setTag(DBC_SITE, QStringLiteral("Site"));

    ui::placedLabel(this, QStringLiteral("Allée"), QRect(label, 1220, 2100, 285));
    CTX_ALLEE = textBox(this, "CTX_ALLEE", QRect(box, 1200, 800, 315), 4);
    ui::placedLabel(this, QStringLiteral("Classif. ABC"), QRect(4900, 1220, 1300, 285));
    CTX_ABC = textBox(this, "CTX_ABC", QRect(6300, 1200, 500, 315), 1);

    ui::placedLabel(this, QStringLiteral("Type "), QRect(label, 1620, 2100, 285));
    CTX_Type = textBox(this, "CTX_Type", QRect(box, 1600, 500, 315), 1);
    ui::placedLabel(this, QStringLiteral("(F ou A)"), QRect(3000, 1620, 1200, 285));
    ui::placedLabel(this, QStringLiteral("Sous type"), QRect(4900, 1620, 1300, 285));
    CTX_SOUS_TYPE = textBox(this, "CTX_SOUS_TYPE", QRect(6300, 1600, 700, 315), 3);
    ui::placedLabel(this, QStringLiteral("(FIN, SEM, STT, ou KIT)"), QRect(7100, 1620, 2500, 285));

    ui::placedLabel(this, QStringLiteral("Code fournisseur"), QRect(label, 2020, 2100, 285));
    CTX_FOURN = textBox(this, "CTX_FOURN", QRect(box, 2000, 2000, 315), 12);

    // The three user fields have no caption yet. onLoad fills them from the parameters, or hides
    // both label and box where a caption is empty.
    CTL_User1 = namedLabel(this, "CTL_User1", QString(), QRect(label, 2420, 2100, 285));
    CTX_USER1 = textBox(this, "CTX_USER1", QRect(box, 2400, 2400, 315), 15);
    CTL_USER2 = namedLabel(this, "CTL_USER2", QString(), QRect(label, 2820, 2100, 285));
    CTX_USER2 = textBox(this, "CTX_USER2", QRect(box, 2800, 2400, 315), 15);
    CTL_USER3 = namedLabel(this, "CTL_USER3", QString(), QRect(label, 3220, 2100, 285));
    CTX_USER3 = textBox(this, "CTX_USER3", QRect(box, 3200, 2400, 315), 15);

    ui::placedLabel(this, QStringLiteral("Inventorié le"), QRect(label, 3620, 2100, 285));
    CTX_DatDernInv = textBox(this, "CTX_DatDernInv", QRect(box, 3600, 1500, 315), 15);

    // The four stock filters exclude one another through stockFilterClicked. Unlike radio buttons
    // they may all be off, which means no stock filter.
    CHK_STK_NULL = ui::placed(new QCheckBox(QStringLiteral("Stock physique   = 0"), this), "CHK_STK_NULL",
                              QRect(label, 4000, 2900, 315));
    CHK_STK_NONNULL = ui::placed(new QCheckBox(QStringLiteral("<> 0"), this), "CHK_STK_NONNULL", QRect(3300, 4000, 1000, 315));
    CHK_STK_NEG = ui::placed(new QCheckBox(QStringLiteral("< 0"), this), "CHK_STK_NEG", QRect(4400, 4000, 1000, 315));
    CHK_STK_POS = ui::placed(new QCheckBox(QStringLiteral("> 0"), this), "CHK_STK_POS", QRect(5500, 4000, 1000, 315));
    ui::placedLabel(this, QStringLiteral("(en date d'inventaire si elle est saisie)"), QRect(label + 300, 4340, 5000, 285));

    ui::placedLabel(this, QStringLiteral("Options d'édition"), QRect(120, 4900, 4000, 285));
    ui::placedLabel(this, QStringLiteral("Classement par"), QRect(label, 5320, 2100, 285));
    BXC_Classement = ui::placed(new QComboBox(this), "BXC_Classement", QRect(box, 5300, 2600, 315));
    BXK_SansDetail = ui::placed(new QCheckBox(QStringLiteral("Sans détail des localisations"), this), "BXK_SansDetail",
                                QRect(5300, 5300, 3600, 315));
    ui::setTag(BXK_SansDetail, QStringLiteral("Valorisation"));
    BXK_QUANTITE = ui::placed(new QCheckBox(QStringLiteral("&Edition des quantités"), this), "BXK_QUANTITE",
                              QRect(box, 5750, 2800, 315));
    ui::setTag(BXK_QUANTITE, QStringLiteral("Editer les quantités"));
    BXK_VALORISE = ui::placed(new QCheckBox(QStringLiteral("&Valorisation"), this), "BXK_VALORISE",
                              QRect(5300, 5750, 2000, 315));
    ui::setTag(BXK_VALORISE, QStringLiteral("Valorisation"));
    CTL_DatInvent = namedLabel(this, "CTL_DatInvent", QStringLiteral("Inventaire en date du"), QRect(label, 6220, 2100, 285));
    CTX_DatInvent = textBox(this, "CTX_DatInvent", QRect(box, 6200, 1500, 315), 10);

    const char* const tags[] = {"Aperçu", "Impression par défaut", "Impression avec choix"};
    // The index i serves as control index, as position and as the mode handed to imprimer, so the
    // order of the tags fixes the meaning of modes 0 to 2.
    for (int i = 0; i < 3; ++i) {
        auto* b = ui::placed(new QPushButton(QString::fromUtf8(tags[i]), this), "Cmd_Imprimer",
                             QRect(240 + i * 2300, 7000, 2200, 420), i);
        ui::setTag(b, QString::fromUtf8(tags[i]));
        connect(b, &QPushButton::clicked, this, [this, i] { imprimer(i); });
    }
    Cmd_Quitter = ui::placed(new QPushButton(QStringLiteral("Quitter"), this), "Cmd_Quitter", QRect(7900, 7000, 1600, 420));
    connect(Cmd_Quitter, &QPushButton::clicked, this, [this] {
        services::Liberer_Listes(*this);
        unload();
    });

    // The clicked signal comes from the user and not from setChecked. That is why onLoad has to
    // call quantitiesClicked itself, and why unticking the other stock filters does not call
    // stockFilterClicked again.
    connect(BXK_QUANTITE, &QCheckBox::clicked, this, [this] { quantitiesClicked(); });
    for (QCheckBox* filter : {CHK_STK_NULL, CHK_STK_NONNULL, CHK_STK_NEG, CHK_STK_POS})
        connect(filter, &QCheckBox::clicked, this, [this, filter] { stockFilterClicked(filter); });
    // A null button means this date box has no calendar beside it, unlike a box with its own "..."
    // button.
    services::watchDateBox(CTX_DatInvent, nullptr, QStringLiteral("Saisie d'une date attendue (JJ/MM/AA)."),
                           services::RefusedDate::Emptied);
    for (QWidget* w : std::initializer_list<QWidget*>{CTX_ArtiDeb, CTX_ArtiFin, CTX_ALLEE, CTX_Type, CTX_SOUS_TYPE, CTX_FOURN,
                                                      CTX_USER1, CTX_USER2, CTX_USER3, CTX_DatDernInv, CTX_DatInvent,
                                                      BXC_Classement, BXK_VALORISE, BXK_QUANTITE, DBC_SITE})
        w->installEventFilter(this);
}

bool FINVLST0::eventFilter(QObject* watched, QEvent* event) {
    auto* key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
    // Delete takes the site list back to no choice. Other keys go straight to the base class, so
    // Enter in this list is not turned into Tab.
    if (key && watched == DBC_SITE) {
        if (key->key() != Qt::Key_Delete) return ui::Form::eventFilter(watched, event);
        DBC_SITE->setCurrentIndex(-1);
        return true;
    }
    if (key && isEnter(key)) {
        shell::Envoi_Touches(QStringLiteral("{TAB}"));
        return true;
    }
    // The cast gives null for lists and check boxes, and null matches none of the three boxes
    // compared below, so only those text boxes start a check.
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::FocusIn) services::Selection_Texte();
    if (event->type() == QEvent::FocusOut && (box == CTX_Type || box == CTX_SOUS_TYPE || box == CTX_DatDernInv)) {
        // Another window taking over (a message, a list) is no leaving of the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // The check runs once the focus has moved, so that it can give it back.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // From here until the timer runs, the check is owed. imprimer looks at this pointer to
            // know whether it must do the check first.
            leftUnchecked_ = box;
            // A delay of 0 runs the check on the next pass of the event loop. Passing box as
            // context cancels the call if the box is destroyed before then.
            QTimer::singleShot(0, box, [this, box] {
                // If imprimer has already taken the check, the pointer is null and this call does
                // nothing, so the same refusal is not shown twice.
                if (leftUnchecked_ != box) return;
                // Cleared before the check, because a refusal opens a message box and events go on
                // being handled while it is open.
                leftUnchecked_ = nullptr;
                checkLeft(box);
            });
        }
    }
    return ui::Form::eventFilter(watched, event);
}

// True means the content is accepted, which is also the answer for a box without a check. imprimer
// stops on false; the timer ignores the result, as the check has already told the user.
bool FINVLST0::checkLeft(QLineEdit* box) {
    if (box == CTX_Type) return checkType();
    if (box == CTX_SOUS_TYPE) return checkSousType();
    if (box == CTX_DatDernInv) return checkDatDernInv();
    return true;
}

// The text is put back in capitals before it is judged, so "f" becomes "F" and is accepted. An
// empty box passes as no criterion.
bool FINVLST0::checkType() {
    const QString type = CTX_Type->text().toUpper();
    CTX_Type->setText(type);
    if (type.isEmpty()) return true;
    // Choosing type A empties the sub type whatever it holds, so a FIN entered earlier under type
    // F cannot stay beside A. KIT goes too and has to be typed again.
    if (type == QLatin1String("A")) CTX_SOUS_TYPE->clear();
    if (type == QLatin1String("A") || type == QLatin1String("F")) return true;
    refuse(CTX_Type, QStringLiteral("Valeurs A où F autorisées"), true);
    return false;
}

// KIT is accepted before the type is looked at, as it suits each type. For example "sem" becomes
// "SEM": with type A it is refused, with type F or an empty type it passes.
bool FINVLST0::checkSousType() {
    const QString sousType = CTX_SOUS_TYPE->text().toUpper();
    CTX_SOUS_TYPE->setText(sousType);
    if (sousType.isEmpty() || sousType == QLatin1String("KIT")) return true;
    // The type is put in capitals again for the comparison because its own check may not have run
    // yet.
    if (CTX_Type->text().toUpper() == QLatin1String("A")) {
        refuse(CTX_SOUS_TYPE, QStringLiteral("Le type A n'autorise que le sous type KIT"), false);
        return false;
    }
    if (sousType == QLatin1String("FIN") || sousType == QLatin1String("SEM") || sousType == QLatin1String("STT"))
        return true;
    refuse(CTX_SOUS_TYPE, QStringLiteral("Valeurs FIN, SEM, STT ou KIT autorisées"), true);
    return false;
}

bool FINVLST0::checkDatDernInv() {
    // The result goes back through checkLeft, so a date refused here also stops a print that was
    // waiting on this check.
    return services::Controle_Date(*CTX_DatDernInv, QStringLiteral("Date erronée"), services::RefusedDate::Emptied);
}

void FINVLST0::quantitiesClicked() {
    // A value list always carries quantities, and an inventory date needs them.
    const bool on = BXK_QUANTITE->isChecked();
    if (!on) {
        // The date and the valuation tick are removed as well as locked, because choices() and
        // printOptions() read them without asking whether they are enabled.
        CTX_DatInvent->clear();
        BXK_VALORISE->setChecked(false);
    }
    // The palette is copied, changed in its Base colour alone and set back, so the box keeps its
    // other colours.
    QPalette colours = CTX_DatInvent->palette();
    colours.setColor(QPalette::Base, on ? kOpenBox : kClosedBox);
    CTX_DatInvent->setPalette(colours);
    CTX_DatInvent->setEnabled(on);
    CTL_DatInvent->setEnabled(on);
    BXK_VALORISE->setEnabled(on);
}

void FINVLST0::stockFilterClicked(QCheckBox* ticked) {
    // Unticking a filter needs nothing more and leaves all four off. Ticking one clears the rest:
    // with "< 0" on, a click on "> 0" leaves only "> 0".
    if (!ticked->isChecked()) return;
    for (QCheckBox* other : {CHK_STK_NULL, CHK_STK_NONNULL, CHK_STK_NEG, CHK_STK_POS})
        if (other != ticked) other->setChecked(false);
}

void FINVLST0::onLoad() {
    const shell::ParamGBlock& par = shell::ParamG;
    try {
        shell::centreUnderMenu(*this);
        shell::Traduire_Feuille(*this);
        // The two arrays are matched by position: caption i belongs to label and box i.
        const std::pair<QLabel*, QLineEdit*> fields[] = {{CTL_User1, CTX_USER1}, {CTL_USER2, CTX_USER2}, {CTL_USER3, CTX_USER3}};
        const QString* captions[] = {&par.Par_LABART1, &par.Par_LABART2, &par.Par_LABART3};
        for (int i = 0; i < 3; ++i) {
            fields[i].first->setText(*captions[i] + QLatin1Char(':'));
            // The test is on the parameter and not on the label, whose text is never empty once
            // the colon has been added.
            fields[i].first->setVisible(!captions[i]->isEmpty());
            fields[i].second->setVisible(!captions[i]->isEmpty());
        }
        BXK_VALORISE->setChecked(false);
        BXK_QUANTITE->setChecked(true);
        // Called by hand because setChecked sends no clicked signal; it brings the date box, its
        // colour and the valuation box in line with the ticked quantities.
        quantitiesClicked();
        BXC_Classement->clear();
        // The position is passed on as classement: 0 article code, 1 label, 2 aisle, 3 supplier, 4
        // and 5 the first two user fields. A new entry placed before the end would shift the
        // numbers after it.
        BXC_Classement->addItems({shell::TRAD(QStringLiteral("Code article")), shell::TRAD(QStringLiteral("Libellé article")),
                                  shell::TRAD(QStringLiteral("Allée/Poste")), shell::TRAD(QStringLiteral("Fournisseur")),
                                  par.Par_LABART1, par.Par_LABART2});
        BXC_Classement->setCurrentIndex(0);
        // Rights are applied after the user fields have been shown or hidden, since a later
        // setVisible(true) would undo a field the profile hides.
        accessctl::Droits_Champs(shell::DB_Stock, *this, QStringLiteral("M_INVLST"));
        // With no close box on the window, the quit button has to be there whatever the rights
        // say, so it is restored after them.
        Cmd_Quitter->setVisible(true);
        Cmd_Quitter->setEnabled(true);
        // This block can only hide the site fields and never shows them, so it may follow the
        // rights without undoing them.
        if (!par.Par_MultiSite) {
            CTL_Site->setVisible(false);
            DBC_SITE->setVisible(false);
        }
        DBD_SITE->setDatabaseName(shell::Path_Stock + shell::Nom_Base_Stock);
        DBD_SITE->setRecordSource(QStringLiteral("select * from TSITE order by TSITE_CODE"));
        // If the site table cannot be read, the sort list and the rights are already in place;
        // what is missing is the sites and the folder name in the caption.
        DBD_SITE->refresh();
        setCaption(ownCaption() + QString(20, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees);
    } catch (const db::Error& e) {
        ui::MsgBox(ownCaption() + QStringLiteral("/Form_Load : ") + e.description(), ui::vbOKOnly);
    }
}

void FINVLST0::onActivate() {
    // No site is chosen at the start; later activations keep the choice.
    if (!firstActivation_) return;
    firstActivation_ = false;
    DBC_SITE->setCurrentIndex(-1);
}

void FINVLST0::onUnload(bool& /*cancel*/) { services::Liberer_Listes(*this); }

InventoryChoices FINVLST0::choices() const {
    InventoryChoices c;
    c.artiDeb = CTX_ArtiDeb->text();
    c.artiFin = CTX_ArtiFin->text();
    // The site code stays empty without multi-site or without a choice, and the list then carries
    // no site criterion.
    if (shell::ParamG.Par_MultiSite && DBC_SITE->currentIndex() >= 0) c.siteCode = DBC_SITE->boundText();
    c.allee = CTX_ALLEE->text();
    c.stkNull = CHK_STK_NULL->isChecked();
    c.stkNonNull = CHK_STK_NONNULL->isChecked();
    c.stkNeg = CHK_STK_NEG->isChecked();
    c.stkPos = CHK_STK_POS->isChecked();
    c.type = CTX_Type->text();
    c.sousType = CTX_SOUS_TYPE->text();
    c.abc = CTX_ABC->text();
    c.fourn = CTX_FOURN->text();
    c.user1 = CTX_USER1->text();
    c.user2 = CTX_USER2->text();
    c.user3 = CTX_USER3->text();
    c.datDernInv = CTX_DatDernInv->text();
    c.datInvent = CTX_DatInvent->text();
    // An empty list gives an index of -1, for example when onLoad failed before filling it; max
    // turns that into 0, the article code.
    c.classement = std::max(BXC_Classement->currentIndex(), 0);
    c.sansDetail = BXK_SansDetail->isChecked();
    return c;
}

InventoryPrintOptions FINVLST0::printOptions() const {
    // C++20 accepts these named initialisers only in the order in which InventoryPrintOptions
    // declares its members.
    return {.valorisation = BXK_VALORISE->isChecked(),
            .quantites = BXK_QUANTITE->isChecked(),
            .classementText = BXC_Classement->currentText(),
            .today = QDate::currentDate()};
}

void FINVLST0::imprimer(int mode) {
    // A box left for the button is checked before the print, as the user left it.
    if (QLineEdit* box = leftUnchecked_) {
        // Cleared first, so that the timer still waiting finds another value and does not repeat
        // the check.
        leftUnchecked_ = nullptr;
        if (!checkLeft(box)) return;
    }
    // The boxes are read only now because a check may have changed them: "a" beside FIN has become
    // "A" with an empty sub type.
    Imprimer_Liste_Articles(choices(), printOptions(), mode);
}

}  // namespace movements
