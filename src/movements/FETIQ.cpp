/*
 * Collects the criteria for article labels, fills the local work table with them and opens the
 * report window on it. The constructor builds the controls, and onLoad then sets what depends on
 * ParamG: the free-field captions and the sort list. While the user types, eventFilter moves on at
 * Enter and starts the checks when a box is left. A print button runs imprimer, which reads the
 * boxes through choices, prepares the rows and passes the model and mode on through the shared
 * RPT_Params.
 */
#include "movements/FETIQ.h"

#include "platform/db/Error.h"
#include "platform/ui/Beep.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "services/Choix_Modele.h"
#include "services/F_RPT.h"
#include "services/InputHelpers.h"
#include "services/ProgramFolder.h"
#include "services/RptParams.h"
#include "shell/Globals.h"
#include "shell/M_WINDOWS.h"
#include "shell/ParamG.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace movements {

namespace {

// Qt reports the main Enter key and the keypad one as two different keys.
bool isEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

}  // namespace

FETIQ::FETIQ() : ui::Form(QStringLiteral("FETIQ")) {
    // With CustomizeWindowHint only the hints named here apply, so no close button is asked for;
    // the Quit button closes the window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("NOLURANK : Edition d'étiquettes"));
    resizeTwips(8400, 6900);
    auto box = [this](const char* name, const QRect& twips, int maxLength) {
        auto* b = ui::placed(new QLineEdit(this), name, twips);
        b->setMaxLength(maxLength);
        return b;
    };
    auto label = [this](const char* text, const QRect& twips) { return ui::placedLabel(this, QString::fromUtf8(text), twips); };

    label("Critères de sélection", QRect(120, 60, 4000, 285));
    label("Code", QRect(240, 420, 1900, 285));
    // The 20 characters match the width to which Prepare_Etiquettes fills the two article bounds.
    CTX_ArtiDeb = box("CTX_ArtiDeb", QRect(2200, 400, 2400, 315), 20);
    label("à", QRect(4700, 420, 300, 285));
    CTX_ArtiFin = box("CTX_ArtiFin", QRect(5050, 400, 2400, 315), 20);
    label("Allée", QRect(240, 820, 1900, 285));
    CTX_ALLEE = box("CTX_ALLEE", QRect(2200, 800, 700, 315), 4);
    label("Type ", QRect(240, 1220, 1900, 285));
    CTX_Type = box("CTX_Type", QRect(2200, 1200, 400, 315), 1);
    label("(F ou A)", QRect(2700, 1220, 1500, 285));
    label("Sous type", QRect(240, 1620, 1900, 285));
    CTX_SOUS_TYPE = box("CTX_SOUS_TYPE", QRect(2200, 1600, 700, 315), 3);
    label("(FIN, SEM, STT, ou KIT)", QRect(3000, 1620, 2600, 285));
    label("Classif. ABC", QRect(240, 2020, 1900, 285));
    CTX_ABC = box("CTX_ABC", QRect(2200, 2000, 400, 315), 1);
    label("Code fournisseur", QRect(240, 2420, 1900, 285));
    CTX_FOURN = box("CTX_FOURN", QRect(2200, 2400, 1800, 315), 12);
    // The three free-field labels are kept as members, unlike the fixed ones, because onLoad gives
    // them their text.
    CTL_User1 = ui::placed(new QLabel(this), "CTL_User1", QRect(240, 2820, 1900, 285));
    CTX_USER1 = box("CTX_USER1", QRect(2200, 2800, 2000, 315), 15);
    CTL_USER2 = ui::placed(new QLabel(this), "CTL_USER2", QRect(240, 3220, 1900, 285));
    CTX_USER2 = box("CTX_USER2", QRect(2200, 3200, 2000, 315), 15);
    CTL_USER3 = ui::placed(new QLabel(this), "CTL_USER3", QRect(240, 3620, 1900, 285));
    CTX_USER3 = box("CTX_USER3", QRect(2200, 3600, 2000, 315), 15);
    // The third free field starts hidden and appears only if onLoad finds a caption for it.
    CTL_USER3->hide();
    CTX_USER3->hide();

    label("Options d'édition", QRect(120, 4100, 4000, 285));
    label("Classement par", QRect(240, 4460, 1900, 285));
    BXC_Classement = ui::placed(new QComboBox(this), "BXC_Classement", QRect(2200, 4440, 2600, 315));
    label("Edition 1ère étiquette à partir de :", QRect(240, 4860, 3300, 285));
    label("Ligne", QRect(3600, 4860, 600, 285));
    CTX_Lig = box("CTX_Lig", QRect(4250, 4840, 400, 315), 1);
    label("; Colonne", QRect(4750, 4860, 1000, 285));
    CTX_Col = box("CTX_Col", QRect(5800, 4840, 400, 315), 1);
    CTX_Lig->setText(QStringLiteral("1"));
    CTX_Col->setText(QStringLiteral("1"));

    const char* const captions[] = {"&Aperçu", "&Impr", "I&mpr/chx"};
    const char* const hints[] = {"Aperçu", "Impression par défaut", "Impression avec choix"};
    // The index serves as the button's tag and as the mode given to imprimer, so the order of the
    // captions decides what each button does.
    for (int i = 0; i < 3; ++i) {
        auto* b = ui::placed(new QPushButton(QString::fromUtf8(captions[i]), this), "Cmd_Imprimer", QRect(240 + i * 1500, 5600, 1400, 420), i);
        b->setToolTip(QString::fromUtf8(hints[i]));
        connect(b, &QPushButton::clicked, this, [this, i] { imprimer(i); });
    }
    auto* quit = ui::placed(new QPushButton(QStringLiteral("&Quit"), this), "Cmd_Quitter", QRect(6700, 5600, 1400, 420));
    connect(quit, &QPushButton::clicked, this, [this] { unload(); });

    // A box missing from this list would get neither the Enter handling nor the checks made on
    // leaving.
    for (QWidget* w : std::initializer_list<QWidget*>{CTX_ArtiDeb, CTX_ArtiFin, CTX_ALLEE, CTX_Type, CTX_SOUS_TYPE, CTX_ABC,
                                                      CTX_FOURN, CTX_USER1, CTX_USER2, CTX_USER3, BXC_Classement, CTX_Lig,
                                                      CTX_Col})
        w->installEventFilter(this);
    // It writes only this workstation's work table.
    ui::markLocalWork(this);
}

void FETIQ::onLoad() {
    shell::centreUnderMenu(*this);
    const shell::ParamGBlock& par = shell::ParamG;
    // The three arrays run in parallel: the same index must stand for the same free field in each.
    const QString* captions[] = {&par.Par_LABART1, &par.Par_LABART2, &par.Par_LABART3};
    QLabel* labels[] = {CTL_User1, CTL_USER2, CTL_USER3};
    QLineEdit* boxes[] = {CTX_USER1, CTX_USER2, CTX_USER3};
    for (int i = 0; i < 3; ++i) {
        labels[i]->setText(*captions[i] + QLatin1Char(':'));
        // A free field without a caption loses both its label and its box. setVisible also undoes
        // the constructor's hide for the third one when it has a caption.
        labels[i]->setVisible(!captions[i]->isEmpty());
        boxes[i]->setVisible(!captions[i]->isEmpty());
    }
    BXC_Classement->clear();
    // The position of an entry is the classement number that orderOf expects, so the two must
    // change together. The last two entries are added even when their captions are empty, which
    // keeps the positions fixed.
    BXC_Classement->addItems({QStringLiteral("Code article"), QStringLiteral("Libellé article"), QStringLiteral("Allée/Poste"),
                              QStringLiteral("Fournisseur"), par.Par_LABART1, par.Par_LABART2});
    BXC_Classement->setCurrentIndex(0);
    // Called last, once the captions and list entries are in place.
    shell::Traduire_Feuille(*this);
}

bool FETIQ::eventFilter(QObject* watched, QEvent* event) {
    // True for every filtered control but the line and column boxes, where Enter is therefore left
    // to the base class.
    const bool criterion = watched != CTX_Lig && watched != CTX_Col;
    // The sort list is left out because it is a combo box, not a text box with typed text to
    // select.
    if (event->type() == QEvent::FocusIn && criterion && watched != BXC_Classement) services::Selection_Texte();
    if (event->type() == QEvent::KeyPress && criterion && isEnter(static_cast<QKeyEvent*>(event))) {
        shell::Envoi_Touches(QStringLiteral("{TAB}"));
        // Returning true stops the key here, so the control sees only the Tab sent in its place.
        return true;
    }
    if (event->type() == QEvent::FocusOut) {
        // Checked once the focus has moved.
        if (watched == CTX_Type) QTimer::singleShot(0, this, [this] { checkType(); });
        if (watched == CTX_SOUS_TYPE) QTimer::singleShot(0, this, [this] { checkSousType(); });
        // Checked at once, unlike the two above: this check only rewrites the box's own text and
        // neither shows a message nor moves the focus. Nothing returns here, so the control still
        // gets its FocusOut.
        if (watched == CTX_Lig || watched == CTX_Col) checkLineOrColumn(static_cast<QLineEdit*>(watched));
    }
    return ui::Form::eventFilter(watched, event);
}

void FETIQ::checkType() {
    if (CTX_Type->text().isEmpty()) return;
    CTX_Type->setText(CTX_Type->text().toUpper());
    // Changing to type A empties the sub type whatever it holds, even KIT, which checkSousType
    // would accept with A.
    if (CTX_Type->text() == QLatin1String("A")) CTX_SOUS_TYPE->clear();
    if (CTX_Type->text() == QLatin1String("A") || CTX_Type->text() == QLatin1String("F")) return;
    ui::Beep();
    ui::MsgBox(QStringLiteral("Valeurs A où F autorisées"), ui::vbOKOnly);
    // Emptied before the focus returns, so the user can leave the box again without an answer: an
    // empty type passes the first test above.
    CTX_Type->clear();
    CTX_Type->setFocus();
}

// Judges the sub type against the type as it stands now. "kit" becomes "KIT" and passes with any
// type; "FIN" passes with F or a blank type but is refused with A; "XYZ" is always refused.
void FETIQ::checkSousType() {
    const QString typed = CTX_SOUS_TYPE->text().toUpper();
    CTX_SOUS_TYPE->setText(typed);
    // KIT has to be tested before the type, since it is the one sub type that A allows.
    if (typed.isEmpty() || typed == QLatin1String("KIT")) return;
    if (CTX_Type->text() == QLatin1String("A")) {
        ui::MsgBox(QStringLiteral("Le type A n'autorise que le sous type KIT"), ui::vbOKOnly);
    } else if (typed == QLatin1String("FIN") || typed == QLatin1String("SEM") || typed == QLatin1String("STT")) {
        return;
    } else {
        ui::Beep();
        ui::MsgBox(QStringLiteral("Valeurs FIN, SEM, STT ou KIT autorisées"), ui::vbOKOnly);
    }
    // Reached only after one of the two refusals, as accepted values have returned by now.
    CTX_SOUS_TYPE->clear();
    CTX_SOUS_TYPE->setFocus();
}

// The box takes a single character, so "0" can remain in it; blankLabels then counts it like 1.
void FETIQ::checkLineOrColumn(QLineEdit* box) { box->setText(lineOrColumnText(box->text())); }

// Takes the texts as they stand, without running checkType or checkSousType; the number of the
// sort order is the position in the list.
LabelChoices FETIQ::choices() const {
    LabelChoices c;
    c.artiDeb = CTX_ArtiDeb->text();
    c.artiFin = CTX_ArtiFin->text();
    c.allee = CTX_ALLEE->text();
    c.type = CTX_Type->text();
    c.sousType = CTX_SOUS_TYPE->text();
    c.abc = CTX_ABC->text();
    c.fourn = CTX_FOURN->text();
    c.user1 = CTX_USER1->text();
    c.user2 = CTX_USER2->text();
    c.user3 = CTX_USER3->text();
    c.classement = BXC_Classement->currentIndex();
    // Normalised again here, so that toInt gets a whole number even if the box still holds raw
    // text; a blank box gives 1.
    c.ligne = lineOrColumnText(CTX_Lig->text()).toInt();
    c.colonne = lineOrColumnText(CTX_Col->text()).toInt();
    return c;
}

bool FETIQ::Prepare_Etiquettes() {
    try {
        // The namespace must be written out: inside the class the plain name would find this
        // method, not the function that fills the table. The row count is dropped, so a selection
        // without articles still goes on to the print.
        movements::Prepare_Etiquettes(choices());
        return true;
    } catch (const db::Error& e) {
        // Only database errors become a message and a false result; other exceptions pass to the
        // caller.
        ui::MsgBox(e.description(), ui::vbOKOnly);
    }
    return false;
}

void FETIQ::imprimer(int mode) {
    // The table is filled before the model is chosen, so giving up at the model leaves the new
    // rows in TMP_INVENT.
    if (!Prepare_Etiquettes()) return;
    // A reference to the shared parameters, not a copy: what is set here stays set after this
    // method ends.
    services::RptParams& p = services::RPT_Params;
    p.RPT_Loc[1] = shell::DB_Local.path();
    const QString model = services::Choix_Modele(services::programFolder() + QLatin1Char('/'), QStringLiteral("IMPArtEtiq"));
    // Without a model the method stops before the report file and mode are changed, though
    // RPT_Loc[1] has been set by then.
    if (model.isEmpty()) return;
    p.RPT_Fichier = model;
    p.RPT_Mode = static_cast<short>(mode);
    // Shown only after the file, mode and database path are in RPT_Params.
    ui::form<services::F_RPT>().showModal();
}

}  // namespace movements
