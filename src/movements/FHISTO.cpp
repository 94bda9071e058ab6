/*
 * Collects the criteria for a printed history of stock movements and hands them to the report
 * viewer. The constructor creates and wires the controls; onLoad then fills the lists and applies
 * the field rights, and onActivate empties the site and nature choices and hides the lists that do
 * not apply. A print button calls imprimer, which takes a snapshot through choices() and lets
 * buildHistoRequest turn it into a selection and formula texts. These go into the shared
 * services::RPT_Params, which must be complete before F_RPT opens as a modal window.
 */
#include "movements/FHISTO.h"

#include "access/MDP.h"
#include "services/Choix_Modele.h"
#include "services/DateBoxes.h"
#include "services/F_RPT.h"
#include "services/InputHelpers.h"
#include "services/ProgramFolder.h"
#include "services/RptParams.h"
#include "services/WindowSetup.h"
#include "shell/Globals.h"
#include "shell/M_WINDOWS.h"
#include "shell/ParamG.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"

#include "platform/db/Error.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace movements {

namespace {

const QString kDateMessage = QStringLiteral("Saisie d'une date attendue (JJ/MM/AA).");

// A maxLength of 0 leaves QLineEdit's own default of 32767 characters; passing 0 on to
// setMaxLength would let nothing be typed.
QLineEdit* textBox(QWidget* parent, const char* name, const QRect& twips, int maxLength = 0) {
    auto* box = ui::placed(new QLineEdit(parent), name, twips);
    if (maxLength > 0) box->setMaxLength(maxLength);
    return box;
}

// Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter, so both have to be
// tested.
bool isEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

}  // namespace

FHISTO::FHISTO() : ui::Form(QStringLiteral("FHISTO")) {
    // Fixed border, no minimise, maximise or close box: Quitter closes it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("NOLURANK: Historique des mouvements"));
    resizeTwips(9600, 6600);
    // The control pointers have no initial value, so no method that uses them may run before build
    // has set them.
    build();
    // It writes nothing: a read-only right leaves its criteria and its print
    // buttons usable (only the profile's own field rights hide or lock them).
    ui::markLocalWork(this);
}

// Rectangles are in twips as x, y, width, height. Each control is made with the form as parent, so
// Qt deletes it with the form and the pointers kept here own nothing.
void FHISTO::build() {
    ui::placedLabel(this, QStringLiteral("Critères de sélection"), QRect(120, 60, 4000, 285));
    ui::placedLabel(this, QStringLiteral("Code"), QRect(240, 420, 2100, 285));
    CTX_ArtiDeb = textBox(this, "CTX_ArtiDeb", QRect(2400, 400, 2400, 315), 20);
    ui::placedLabel(this, QStringLiteral("à"), QRect(4900, 420, 300, 285));
    CTX_ArtiFin = textBox(this, "CTX_ArtiFin", QRect(5250, 400, 2400, 315), 20);

    ui::placedLabel(this, QStringLiteral("Période du"), QRect(240, 820, 2100, 285));
    CTX_DateDeb = textBox(this, "CTX_DateDeb", QRect(2400, 800, 1500, 315), 20);
    CMD_CAL_DATDeb = ui::placed(new QPushButton(QStringLiteral("..."), this), "CMD_CAL_DATDeb", QRect(3930, 800, 400, 315));
    ui::placedLabel(this, QStringLiteral("au"), QRect(4900, 820, 300, 285));
    CTX_DateFin = textBox(this, "CTX_DateFin", QRect(5250, 800, 1500, 315), 20);
    CMD_CAL_DATFin = ui::placed(new QPushButton(QStringLiteral("..."), this), "CMD_CAL_DATFin", QRect(6780, 800, 400, 315));

    // This control is only the row source of the site list, hence no size and hidden. It has no
    // database yet: onLoad names one and refreshes it.
    DBD_SITE = ui::placed(new ui::DataControl(this), "DBD_SITE", QRect(0, 0, 0, 0));
    DBD_SITE->hide();
    // placedLabel takes no control name, so the label is made with an empty rectangle and placed
    // then gives it its name and real position.
    CTL_Site = ui::placed(ui::placedLabel(this, QStringLiteral("Site"), QRect()), "CTL_Site", QRect(240, 1220, 2100, 285));
    DBC_SITE = ui::placed(new ui::BoundComboBox(this), "DBC_SITE", QRect(2400, 1200, 2400, 315));
    DBC_SITE->setListColumns({QStringLiteral("TSITE_CODE"), QStringLiteral("TSITE_LIBELLE")});
    DBC_SITE->setListField(QStringLiteral("TSITE_CODE"));
    DBC_SITE->setRowSource(DBD_SITE);

    CTL_LOT = ui::placed(ui::placedLabel(this, QStringLiteral("N° de lot"), QRect()), "CTL_LOT", QRect(4900, 1220, 1000, 285));
    CTX_LOT = textBox(this, "CTX_LOT", QRect(6000, 1200, 1500, 315));

    ui::placedLabel(this, QStringLiteral("Type de mouvement"), QRect(240, 1620, 2100, 285));
    BXC_Type = ui::placed(new QComboBox(this), "BXC_Type", QRect(2400, 1600, 2400, 315));
    ui::placedLabel(this, QStringLiteral("Code fournisseur"), QRect(240, 2020, 2100, 285));
    CTX_Fourn = textBox(this, "CTX_Fourn", QRect(2400, 2000, 2400, 315));
    // The two free references have captions set by the user's parameters; they stay empty here
    // until onLoad copies Par_LABIMP1 and Par_LABIMP2 into them.
    CTL_IMPUT1 = ui::placed(ui::placedLabel(this, QString(), QRect()), "CTL_IMPUT1", QRect(240, 2420, 2100, 285));
    CTX_IMPUT1 = textBox(this, "CTX_IMPUT1", QRect(2400, 2400, 2400, 315));
    CTL_IMPUT2 = ui::placed(ui::placedLabel(this, QString(), QRect()), "CTL_IMPUT2", QRect(4900, 2420, 1500, 285));
    CTX_IMPUT2 = textBox(this, "CTX_IMPUT2", QRect(6500, 2400, 2400, 315));

    DBD_Nat = ui::placed(new ui::DataControl(this), "DBD_Nat", QRect(0, 0, 0, 0));
    DBD_Nat->hide();
    CTL_NatureMvt = ui::placed(ui::placedLabel(this, QStringLiteral("Nature"), QRect()), "CTL_NatureMvt", QRect(240, 2820, 2100, 285));
    DBC_NatureMvt = ui::placed(new ui::BoundComboBox(this), "DBC_NatureMvt", QRect(2400, 2800, 2400, 315));
    DBC_NatureMvt->setListColumns({QStringLiteral("TNAT_CODE"), QStringLiteral("TNAT_LIBELLE")});
    DBC_NatureMvt->setListField(QStringLiteral("TNAT_CODE"));
    DBC_NatureMvt->setRowSource(DBD_Nat);

    ui::placedLabel(this, QStringLiteral("Options d'édition"), QRect(120, 3400, 4000, 285));
    ui::placedLabel(this, QStringLiteral("Classement"), QRect(240, 3820, 2100, 285));
    BXC_Classement = ui::placed(new QComboBox(this), "BXC_Classement", QRect(2400, 3800, 2400, 315));
    // Each frame begins 40 twips left of and above its check box (5160 against 5200, 3760 against
    // 3800) and ends beyond it, so it surrounds the box while that has the focus. Made before the
    // check boxes, the frames lie beneath them and do not cover them.
    SHP1_STOT = ui::placed(new QFrame(this), "SHP1_STOT", QRect(5160, 3760, 1800, 400));
    SHP1_VALOR = ui::placed(new QFrame(this), "SHP1_VALOR", QRect(7060, 3760, 1800, 400));
    for (QFrame* shape : {SHP1_STOT, SHP1_VALOR}) {
        shape->setFrameShape(QFrame::Box);
        shape->hide();
    }
    BXK_STOT = ui::placed(new QCheckBox(QStringLiteral("&Sous-Total"), this), "BXK_STOT", QRect(5200, 3800, 1700, 315));
    BXK_VALOR = ui::placed(new QCheckBox(QStringLiteral("&Valorisation"), this), "BXK_VALOR", QRect(7100, 3800, 1700, 315));
    for (QCheckBox* box : {BXK_STOT, BXK_VALOR}) {
        box->setEnabled(false);
        box->setChecked(false);
    }

    const char* const tags[] = {"Aperçu", "Impression par défaut", "Impression avec choix"};
    // The index i is at once the control index, the place (x = 240, 2540, 4840) and the print mode
    // given to imprimer. Changing the order of the tags therefore changes what each mode number
    // means.
    for (int i = 0; i < 3; ++i) {
        auto* b = ui::placed(new QPushButton(QString::fromUtf8(tags[i]), this), "Cmd_Imprimer", QRect(240 + i * 2300, 4800, 2200, 420), i);
        ui::setTag(b, QString::fromUtf8(tags[i]));
        connect(b, &QPushButton::clicked, this, [this, i] { imprimer(i); });
    }
    Cmd_Quitter = ui::placed(new QPushButton(QStringLiteral("Quitter"), this), "Cmd_Quitter", QRect(7800, 5500, 1500, 420));
    connect(Cmd_Quitter, &QPushButton::clicked, this, [this] {
        services::Liberer_Listes(*this);
        unload();
    });

    services::watchDateBox(CTX_DateDeb, CMD_CAL_DATDeb, kDateMessage);
    services::watchDateBox(CTX_DateFin, CMD_CAL_DATFin, kDateMessage);
    // Only the controls in this list pass their events through eventFilter from here; a new box
    // left out of it gets neither Enter as Tab nor any focus handling.
    for (QWidget* w : std::initializer_list<QWidget*>{CTX_ArtiDeb, CTX_ArtiFin, CTX_DateDeb, CTX_DateFin, CTX_Fourn,
                                                      CTX_IMPUT1, CTX_IMPUT2, BXC_Type, BXC_Classement, CTX_LOT,
                                                      BXK_STOT, BXK_VALOR})
        w->installEventFilter(this);
    // The activated signal comes from the user's choice and not from setCurrentIndex, so filling
    // the lists in onLoad does not run these handlers.
    connect(BXC_Type, &QComboBox::activated, this, [this] { typeChosen(true); });
    connect(BXC_Classement, &QComboBox::activated, this, [this] { classementChosen(); });
}

// Returning true swallows the event, so the control never sees it. The lot box is dealt with first
// and returns by itself for each key press, which keeps the general Enter rule below from applying
// to it.
bool FHISTO::eventFilter(QObject* watched, QEvent* event) {
    auto* key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
    if (watched == CTX_LOT && key) {
        // Digits, blanks, a leading sign and the editing keys; Enter is dropped.
        const QString typed = key->text();
        if (isEnter(key)) return true;
        // Only a key that gives exactly one character below 256 is put to Filtre_Numerique, and a
        // result of 0 refuses it. Arrow keys give no text and so pass.
        if (typed.size() == 1 && typed.at(0).unicode() < 256 &&
            services::Filtre_Numerique(static_cast<short>(typed.at(0).unicode()), 0) == 0)
            return true;
        return false;
    }
    // Enter moves to the next control as Tab does. The two option check boxes are left out, so
    // their Enter goes on to Form::eventFilter.
    if (key && isEnter(key) && watched != BXK_STOT && watched != BXK_VALOR) {
        shell::Envoi_Touches(QStringLiteral("{TAB}"));
        return true;
    }
    // By the time the key is released the list has moved to its new entry, so typeChosen reads the
    // new index; on the key press it would still read the old one.
    if (event->type() == QEvent::KeyRelease && watched == BXC_Type) typeChosen(false);
    if (event->type() == QEvent::FocusIn) {
        if (watched == CTX_ArtiDeb || watched == CTX_ArtiFin || watched == CTX_DateDeb || watched == CTX_DateFin)
            services::Selection_Texte();
        if (watched == BXK_STOT) SHP1_STOT->show();
        if (watched == BXK_VALOR) SHP1_VALOR->show();
    }
    if (event->type() == QEvent::FocusOut) {
        if (watched == BXK_STOT) SHP1_STOT->hide();
        if (watched == BXK_VALOR) SHP1_VALOR->hide();
    }
    return ui::Form::eventFilter(watched, event);
}

// An index of 0 or less counts as all types, which also covers -1, a list without a choice. A key
// release updates the valuation box alone; a real choice updates the subtotal box too. With type 3
// and sort order 0 both boxes open, while with type 3 and sort order 1 only the valuation does.
void FHISTO::typeChosen(bool byClick) {
    const bool all = BXC_Type->currentIndex() <= 0;
    // The tick is removed as well as the box locked, because choices() reads isChecked without
    // asking whether the box is enabled.
    if (all) BXK_VALOR->setChecked(false);
    BXK_VALOR->setEnabled(!all);
    if (!byClick) return;
    if (all || BXC_Classement->currentIndex() != 0) BXK_STOT->setChecked(false);
    BXK_STOT->setEnabled(!all && BXC_Classement->currentIndex() == 0);
}

void FHISTO::classementChosen() {
    if (BXC_Classement->currentIndex() == 0) {
        BXK_STOT->setEnabled(true);
    } else {
        // Subtotals are dropped for a sort order other than the first. The tick has to go too, or
        // a locked box would still send sousTotal as true.
        BXK_STOT->setChecked(false);
        BXK_STOT->setEnabled(false);
    }
}

void FHISTO::onLoad() {
    const shell::ParamGBlock& par = shell::ParamG;
    try {
        shell::centreUnderMenu(*this);
        shell::Traduire_Feuille(*this);
        // The two parts are joined with nothing between them, so the path must already end with
        // its separator.
        const QString product = shell::Path_Stock + shell::Nom_Base_Stock;
        DBD_Nat->setDatabaseName(product);
        DBD_Nat->setRecordSource(QStringLiteral("TNAT"));
        DBD_Nat->refresh();
        DBD_SITE->setDatabaseName(product);
        DBD_SITE->setRecordSource(QStringLiteral("select * from TSITE order by TSITE_CODE"));
        DBD_SITE->refresh();
        BXC_Classement->clear();
        // The position in this list is what choices() passes on as classement: 0 article code, 1
        // movement date, 2 and 3 the free references. The subtotal rules test for 0, so the
        // article code must stay first.
        BXC_Classement->addItems({shell::TRAD(QStringLiteral("Code article")), shell::TRAD(QStringLiteral("Date mouvement")),
                                  par.Par_LABIMP1, par.Par_LABIMP2});
        BXC_Classement->setCurrentIndex(0);
        BXC_Type->clear();
        // The type is also passed on by position, so the order of kTypeEntries matters, and its
        // first entry has to be the one for all types, as typeChosen treats index 0 that way.
        for (const char* entry : kTypeEntries) BXC_Type->addItem(QString::fromUtf8(entry));
        BXC_Type->setCurrentIndex(0);
        CTL_IMPUT1->setText(par.Par_LABIMP1);
        CTL_IMPUT2->setText(par.Par_LABIMP2);
        CTX_LOT->setVisible(par.Par_GestLots);
        CTL_LOT->setVisible(par.Par_GestLots);
        // Rights come after the lot fields have been shown or hidden, since a later
        // setVisible(true) would bring back a field the profile hides.
        accessctl::Droits_Champs(shell::DB_Stock, *this, QStringLiteral("M_HISTO"));
        // The window has no close box, so the quit button is forced back on after the rights; a
        // profile that hid or locked it would leave the user no button to close with.
        Cmd_Quitter->setVisible(true);
        Cmd_Quitter->setEnabled(true);
        setCaption(ownCaption() + QString(20, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees);
    } catch (const db::Error& e) {
        // The error ends here and is not thrown further. Steps after the failing one are skipped:
        // if TNAT cannot be read, the sort and type lists are still empty.
        ui::MsgBox(ownCaption() + QStringLiteral("/Form_Load : ") + e.description(), ui::vbOKOnly);
    }
}

void FHISTO::onActivate() {
    // An index of -1 means no choice, and choices() then leaves the site code and label empty.
    DBC_SITE->setCurrentIndex(-1);
    CTL_Site->setVisible(shell::ParamG.Par_MultiSite);
    DBC_SITE->setVisible(shell::ParamG.Par_MultiSite);
    bool natures = false;
    try {
        // The recordset is tested first because it may be null when onLoad failed. No recordset,
        // an empty table or a read error all hide the nature label and list.
        natures = DBD_Nat->recordset() && DBD_Nat->countRecords() > 0;
    } catch (const db::Error&) {
        natures = false;
    }
    CTL_NatureMvt->setVisible(natures);
    DBC_NatureMvt->setVisible(natures);
    DBC_NatureMvt->setCurrentIndex(-1);
}

void FHISTO::onUnload(bool& /*cancel*/) { services::Liberer_Listes(*this); }

// Texts are copied as typed, without checks; buildHistoRequest judges them later. Lot and site are
// read only when their parameter is on, so a hidden box adds no criterion.
HistoChoices FHISTO::choices() const {
    HistoChoices c;
    c.artiDeb = CTX_ArtiDeb->text();
    c.artiFin = CTX_ArtiFin->text();
    c.dateDeb = CTX_DateDeb->text();
    c.dateFin = CTX_DateFin->text();
    if (shell::ParamG.Par_GestLots) c.lot = CTX_LOT->text();
    if (shell::ParamG.Par_MultiSite && DBC_SITE->currentIndex() >= 0) {
        c.siteCode = DBC_SITE->boundText();
        c.siteLabel = DBC_SITE->columnText(QStringLiteral("TSITE_LIBELLE"));
    }
    c.type = BXC_Type->currentIndex();
    c.fourn = CTX_Fourn->text();
    c.imput1 = CTX_IMPUT1->text();
    c.imput2 = CTX_IMPUT2->text();
    // isVisibleTo asks whether the list itself was hidden, not whether the window is on screen, so
    // the answer is right even before the form is shown.
    if (DBC_NatureMvt->isVisibleTo(this) && DBC_NatureMvt->currentIndex() >= 0) {
        c.natureCode = DBC_NatureMvt->boundText();
        c.natureLabel = DBC_NatureMvt->columnText(QStringLiteral("TNAT_LIBELLE"));
    }
    c.classement = BXC_Classement->currentIndex();
    c.classementText = BXC_Classement->currentText();
    c.sousTotal = BXK_STOT->isChecked();
    c.valorisation = BXK_VALOR->isChecked();
    return c;
}

void FHISTO::imprimer(int mode) {
    const shell::ParamGBlock& par = shell::ParamG;
    HistoRequest request;
    try {
        // This throws HistoInputError on input it cannot use. RPT_Params has not been touched at
        // that point, so a refused print leaves the earlier request whole.
        request = buildHistoRequest(choices(), {par.Par_LABIMP1, par.Par_LABIMP2, par.Par_NBRDEC, par.Par_TitreSoc,
                                                QDate::currentDate()});
    } catch (const HistoInputError& e) {
        if (e.box == HistoInputError::Box::Lot) {
            // A lot reaches the selection only as a whole number.
            ui::MsgBox(shell::TRAD(QStringLiteral("Numéro de lot incorrect.")), ui::vbOKOnly);
            CTX_LOT->setFocus();
        } else {
            // The error object is made only for its number and text and is never thrown.
            const db::Error error = db::Error::make(db::err::TypeMismatch);
            ui::MsgBox(QStringLiteral("FHISTO/Cmd_Imprimer : Err. (%1) : %2").arg(error.number()).arg(error.description()),
                       ui::vbOKOnly);
        }
        return;
    }
    // This is a reference to the program-wide request, not a copy: the lines below overwrite what
    // the last report left there.
    services::RptParams& p = services::RPT_Params;
    p.RPT_Loc[1] = shell::Path_Stock + shell::Nom_Base_Stock;
    p.RPT_Fichier = services::Choix_Modele(services::programFolder() + QLatin1Char('/'), QStringLiteral("HISTLST0"));
    p.RPT_Selection = request.selection;
    // Formulas are numbered from 1 to 28; element 0 is not copied.
    for (int k = 1; k <= 28; ++k) p.RPT_Formule_Val[k] = request.formulas[k];
    p.RPT_Mode = static_cast<short>(mode);
    // Table and formula names are emptied because this report sets none, and those of an earlier
    // report would otherwise remain in the shared request.
    p.RPT_Table.fill(QString());
    p.RPT_Formule_Nom.fill(QString());
    ui::form<services::F_RPT>().showModal();
}

}  // namespace movements
