/*
 * Drives the window where a parent article's links are edited: its layout, its keys, the parent
 * code and variant boxes and the article lists. A parent that is typed, picked or handed over in
 * Lien_Pere is looked up among the manufactured articles, and Init_Nomenc then loads its bill.
 * Modif_Saisie marks unsaved changes; while it is set, another bill is refused and the window does
 * not close. One parent list serves two boxes, and Zone_Liste remembers which of them asked for
 * it. Ligne_Compose tells whether a composed code belongs to a grid line or to a box.
 */
#include "bom/FLIEN.h"
#include "bom/BomControls.h"

#include "access/MDP.h"
#include "services/FCOMPART.h"
#include "services/InputHelpers.h"
#include "services/ListHelpers.h"
#include "services/ListOperations.h"
#include "services/Macros.h"
#include "services/WindowSetup.h"
#include "shell/Globals.h"
#include "shell/M_WINDOWS.h"
#include "shell/ParamG.h"
#include "shell/ScreenFit.h"
#include "shell/Translation.h"
#include "stock/SoundValues.h"
#include "shell/WindowBar.h"
#include "stock/G_STOCK.h"

#include "platform/db/Error.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace bom {

namespace {

// Values of Zone_Liste, compared only with each other. They are not object names: the parent box
// is called CTX_CODART_Pere, with different capitals.
const QString kZonePere = QStringLiteral("CTX_CODART_PERE");
const QString kZoneIncorp = QStringLiteral("CTX_CODART_INCORP");

QPushButton* button(QWidget* parent, const QString& text, const char* name, const QRect& twips, const QString& hint,
                    int index = -1) {
    auto* b = ui::placed(new QPushButton(text, parent), name, twips, index);
    b->setToolTip(hint);
    return b;
}

// Qt gives the main key and the keypad key different codes.
bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// A focus lost to another control of the window, not to a box or another window.
bool leftForAControl(QEvent* event) {
    // Without this test, switching to another program or opening a popup would run the lost-focus
    // handlers, and those load a bill.
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}  // namespace

// Relies on the source being sorted by TARTI_CODART. With codes A10, B20 and B30, "B2" lands on
// B20; "C" matches nothing and goes to B30 with elseLast, to A10 without. The code travels as a
// parameter, so a quote in it needs no escaping. Callers that need the exact article must compare
// the code themselves.
void findAtOrAfter(ui::DataControl& data, ui::Grid& list, const QString& code, bool elseLast) {
    data.findFirst(QStringLiteral("TARTI_CODART >= ?"), {code});
    db::Recordset* rs = data.recordset();
    if (rs && (rs->noMatch() || !rs->hasCurrent())) {
        if (elseLast)
            data.moveLast();
        else
            data.moveFirst();
    }
    services::showCurrentRecord(list, data, 1);
}

FLIEN::FLIEN() : ui::Form(QStringLiteral("FLIEN")) {
    // Fixed border, no control box: Quitter closes it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("NOLURANK: Gestion des liens"));
    setStyleSheet(QStringLiteral("bom--FLIEN { background-color: #7DADFD; }"));
    resizeTwips(11940, 8520);
    // The order matters: buildLists() binds its grids to the data controls made in build(), and
    // connectHandlers() uses the widgets of the steps before it.
    build();
    buildGrid();
    buildLists();
    connectHandlers();
    // Tab goes from the parent code to the variant, then to the workstation and the grid.
    Cmd_Lst_ArtiPere->setFocusPolicy(Qt::NoFocus);
    setTabOrder(CTX_CODART_Pere, CTX_VARPERE);
    setTabOrder(CTX_VARPERE, DBC_Poste);
    setTabOrder(DBC_Poste, DBG_SaisieLien);
    // Commands that change data are declared here, and F10 too because it saves without going
    // through the button. eventFilter relies on the declared keys to stop them in a read-only
    // window, so a new writing command or key belongs in this list.
    declareWriteCommand(Cmd_Update_);
    declareWriteCommand(Cmd_Delete_);
    declareWriteCommand(CMD_PosteAll);
    declareWriteCommand(Cmd_Dupli_);
    declareWriteCommand(CMD_Incorp_);
    declareWriteKey(Qt::Key_F10);
}

// Removed before the widgets go, so that no event reaches the filter while they are being
// destroyed.
FLIEN::~FLIEN() { qApp->removeEventFilter(this); }

void FLIEN::build() {
    ui::placedLabel(this, QStringLiteral("Code article Père"), QRect(30, 90, 1740, 300));
    CTX_CODART_Pere = textBox(this, "CTX_CODART_Pere", QRect(1800, 60, 3255, 360), 20);
    QFont bold = CTX_CODART_Pere->font();
    bold.setBold(true);
    CTX_CODART_Pere->setFont(bold);
    Cmd_Lst_ArtiPere = button(this, QStringLiteral("..."), "Cmd_Lst_ArtiPere", QRect(5070, 60, 540, 360), QStringLiteral("Liste"));
    CTX_LIBART = textBox(this, "CTX_LIBART", QRect(5670, 60, 5595, 360), 0, true);
    ui::placedLabel(this, QStringLiteral("Variante"), QRect(300, 690, 930, 300));
    CTX_VARPERE = textBox(this, "CTX_VARPERE", QRect(1260, 660, 675, 360), 2);
    ui::placedLabel(this, QStringLiteral("Type"), QRect(2310, 690, 630, 300));
    CTX_TYPE = textBox(this, "CTX_TYPE", QRect(2970, 660, 450, 360), 0, true);
    ui::placedLabel(this, QStringLiteral("S/type"), QRect(3570, 690, 750, 300));
    CTX_SOUSTYPE = textBox(this, "CTX_SOUSTYPE", QRect(4350, 660, 900, 360), 0, true);
    ui::placedLabel(this, QStringLiteral("Unité :"), QRect(5340, 690, 660, 300));
    CTX_UNITE = textBox(this, "CTX_UNITE", QRect(6000, 660, 900, 360), 0, true);

    Frm_poste = ui::placed(new QGroupBox(QStringLiteral("Poste à servir (défaut)"), this), "Frm_poste",
                           QRect(7020, 480, 4845, 615));
    // The data controls are hidden and have no size: they only supply records to the combo box and
    // the lists.
    DBD_POSTE = ui::placed(new ui::DataControl(this), "DBD_POSTE", QRect(0, 0, 0, 0));
    DBD_POSTE->hide();
    DBC_Poste = ui::placed(new ui::BoundComboBox(Frm_poste), "DBC_Poste", QRect(120, 210, 3000, 345));
    DBC_Poste->setListColumns({QStringLiteral("TSEC_CodSec"), QStringLiteral("TSEC_LibSec")});
    DBC_Poste->setListField(QStringLiteral("TSEC_CodSec"));
    DBC_Poste->setRowSource(DBD_POSTE);
    CMD_PosteAll = button(Frm_poste, QStringLiteral("Appliquer"), "CMD_PosteAll", QRect(3240, 195, 1500, 375),
                          QStringLiteral("Appliquer à toutes les lignes"));

    Frm_Boutons_Barre = ui::placed(new QFrame(this), "Frm_Boutons_Barre", QRect(0, 7380, 11940, 795));
    // target points to the member itself, which lets the loop store each new button in its own
    // field.
    struct Def {
        QPushButton** target;
        const char* name;
        const char* text;
        const char* hint;
    };
    const Def defs[] = {{&Cmd_Delete_, "Cmd_Delete", "Supprimer", "Supprimer la fiche"},
                        {&Cmd_Dupli_, "Cmd_Dupli", "Incorporer", "Incorporer une nomenclature existante"},
                        {&Cmd_Update_, "Cmd_Update", "Enregistrer", "Enregistrer la saisie (F10)"},
                        {&Cmd_Annul_, "Cmd_Annul", "Annuler", "Annuler les modifications"},
                        {&Cmd_Imprimer_, "Cmd_Imprimer", "Imprimer", "Impression fiche de travaux"},
                        {&Cmd_Quitter, "Cmd_Quitter", "Quitter", "Quitter"}};
    // From the left, Quitter alone at the right end, inside the window.
    int left = 120;
    for (const Def& d : defs) {
        // The first five buttons start at 120, 1920, 3720, 5520 and 7320. Quitter starts at 10120
        // and ends at 11820, which leaves the margin of 120 at the right. The test goes by the
        // member's address, so Quitter must stay last in the table or the buttons after it would
        // run off the window.
        if (d.target == &Cmd_Quitter) left = 11940 - 120 - 1700;
        *d.target = button(Frm_Boutons_Barre, QString::fromUtf8(d.text), d.name, QRect(left, 150, 1700, 495),
                           QString::fromUtf8(d.hint));
        left += 1800;
    }

    Pic_Boutons_Macro = ui::placed(new QFrame(this), "Pic_Boutons_Macro", QRect(11280, 60, 600, 400));
    TLB_MACRO = ui::placed(new QToolButton(Pic_Boutons_Macro), "TLB_MACRO", QRect(0, 0, 600, 400));
    TLB_MACRO->setText(QStringLiteral("Macro"));
    Pic_Boutons_Macro->hide();

    Frm_ListArtiIncorp = ui::placed(new QFrame(this), "Frm_ListArtiIncorp", QRect(1800, 2400, 8400, 1500));
    Frm_ListArtiIncorp->setFrameShape(QFrame::Box);
    // The panel lies over other controls, which would show through it without a filled background.
    Frm_ListArtiIncorp->setAutoFillBackground(true);
    ui::placedLabel(Frm_ListArtiIncorp, QStringLiteral("Code de l'article dont vous voulez incorporer la nomenclature"),
                    QRect(120, 90, 8000, 300));
    CTX_CODART_INCORP = textBox(Frm_ListArtiIncorp, "CTX_CODART_INCORP", QRect(120, 450, 3255, 360), 20);
    Cmd_Lst_Incorp = button(Frm_ListArtiIncorp, QStringLiteral("..."), "Cmd_Lst_Incorp", QRect(3420, 450, 540, 360),
                            QStringLiteral("Liste"));
    ui::placedLabel(Frm_ListArtiIncorp, QStringLiteral("Variante"), QRect(4140, 480, 900, 300));
    CTX_VAR_INCORP = textBox(Frm_ListArtiIncorp, "CTX_VAR_INCORP", QRect(5070, 450, 675, 360), 2);
    CTX_VAR_INCORP->setText(QStringLiteral("00"));
    CMD_Incorp_ = button(Frm_ListArtiIncorp, QStringLiteral("Incorporer"), "CMD_Incorp", QRect(120, 960, 1800, 420),
                         QStringLiteral("Incorporer la nomenclature"));
    Cmd_Quit_Incorp_ = button(Frm_ListArtiIncorp, QStringLiteral("Fermer"), "Cmd_Quit_Incorp", QRect(2040, 960, 1800, 420),
                              QStringLiteral("Fermer la fenêtre"));

    DBD_CHXARTI = ui::placed(new ui::DataControl(this), "DBD_CHXARTI", QRect(0, 0, 0, 0));
    DBD_CHXARTI->hide();
    // The lists only look articles up, so neither article source is opened for writing.
    DBD_CHXARTI->setReadOnly(true);
    DBD_TARTI = ui::placed(new ui::DataControl(this), "DBD_TARTI", QRect(0, 0, 0, 0));
    DBD_TARTI->hide();
    DBD_TARTI->setReadOnly(true);
}

void FLIEN::buildLists() {
    // Builds one list panel and hands its grid, operation buttons and close button back through
    // the reference parameters. The data control must already exist, since the grid is bound to it
    // here.
    auto list = [this](const char* frameName, const QString& caption, const QRect& twips, const char* gridName,
                       std::initializer_list<std::pair<const char*, const char*>> columns, const std::vector<double>& widths,
                       ui::DataControl* data, std::array<QPushButton*, 4>& ops, const char* opsName, QPushButton*& close,
                       const char* closeName, ui::Grid*& grid) {
        auto* frame = ui::placed(new QGroupBox(caption, this), frameName, twips);
        frame->setAutoFillBackground(true);
        // Of the panel's height, 300 go to the title and 600 to the button row. The parent list is
        // 6900 high: its grid runs from 300 to 6300, and its buttons from 6360 to 6780.
        grid = ui::placed(new ui::Grid(frame), gridName, QRect(60, 300, twips.width() - 120, twips.height() - 900));
        grid->setMaxCols(int(columns.size()));
        int c = 1;
        for (const auto& [field, header] : columns) {
            grid->setText(c, 0, QString::fromUtf8(header));
            grid->setDataField(c, QString::fromLatin1(field));
            // widths needs one entry per column, in the same order; the index is not checked.
            grid->setColWidth(c, widths[c - 1]);
            ++c;
        }
        grid->setRow(-1);
        grid->setCol(-1);
        grid->setLock(true);
        // Enter is left to the keyDown handler of wireArticleList, which uses it to pick the row.
        grid->setEnterAction(ui::EnterAction::None);
        grid->setDataSource(data);
        static const char* const hints[] = {"Sélection de lignes de la liste", "Recherche dans la liste",
                                            "Classement de la liste", "Restauration de la liste initiale"};
        static const char* const texts[] = {"Sélection", "Recherche", "Tri", "Restaurer"};
        // The position is also the operation number: connectHandlers passes the same i to
        // Recherche_Rapide, so the texts cannot be reordered on their own.
        for (int i = 0; i < 4; ++i)
            ops[i] = button(frame, QString::fromUtf8(texts[i]), opsName, QRect(60 + i * 1500, twips.height() - 540, 1440, 420),
                            QString::fromUtf8(hints[i]), i);
        close = button(frame, QStringLiteral("Fermer"), closeName, QRect(twips.width() - 1560, twips.height() - 540, 1440, 420),
                       QStringLiteral("Fermer la fenêtre"));
        frame->hide();
        return frame;
    };
    // parentListPick copies columns 1 to 5 by number into the code, label, unit, type and sub-type
    // boxes, so this order is fixed.
    FRM_ListArtiPere = list("FRM_ListArtiPere", QStringLiteral("Choix article père"), QRect(1800, 480, 9255, 6900),
                            "DBG_ListArtiPere",
                            {{"TARTI_CODART", "Code article"}, {"TARTI_LIBART", "Libellé"}, {"TARTI_UNST_LIB", "Unité"},
                             {"TARTI_TYPE", "Type"}, {"TARTI_SOUS_TYPE", "S/type"}},
                            {16, 36, 8, 5, 8}, DBD_CHXARTI, Cmd_Op_ListePere, "Cmd_Op_ListePere", Cmd_FermerArtiPere,
                            "Cmd_FermerArtiPere", DBG_ListArtiPere);
    // Type comes before unit here, the reverse of the parent list, so column numbers cannot be
    // carried from one list to the other.
    FRM_ListArtiFils = list("FRM_ListArtiFils", QStringLiteral("Choix article fils"), QRect(600, 1200, 10700, 6000),
                            "DBG_ListArtiFils",
                            {{"TARTI_CODART", "Code"}, {"TARTI_LIBART", "Libellé"}, {"TARTI_TYPE", "Type"},
                             {"TARTI_UNST_LIB", "Unit."}, {"TARTI_SOUS_TYPE", "S\\type"}, {"TARTI_NUMPLAN", "N° plan"}},
                            {16, 36, 5, 7, 7, 14}, DBD_TARTI, Cmd_Op_ListeArti, "Cmd_Op_ListeArti", Cmd_FermerArtiFils,
                            "Cmd_FermerArtiFils", DBG_ListArtiFils);
}

void FLIEN::connectHandlers() {
    // The window sees every key of its controls first.
    qApp->installEventFilter(this);
    connect(Cmd_Lst_ArtiPere, &QPushButton::clicked, this, [this] {
        // The F4 keystroke goes to whatever has the focus, so the box must be focused first;
        // boxEvent then opens the list as if the user had pressed the key.
        CTX_CODART_Pere->setFocus();
        shell::Envoi_Touches(QStringLiteral("{F4}"));
    });
    connect(CMD_PosteAll, &QPushButton::clicked, this, [this] { CMD_PosteAll_Click(); });
    connect(Cmd_Delete_, &QPushButton::clicked, this, [this] { Cmd_Delete(); });
    connect(Cmd_Dupli_, &QPushButton::clicked, this, [this] { Cmd_Dupli(); });
    connect(Cmd_Update_, &QPushButton::clicked, this, [this] { Cmd_Update(); });
    connect(Cmd_Annul_, &QPushButton::clicked, this, [this] { Cmd_Annul(); });
    connect(Cmd_Imprimer_, &QPushButton::clicked, this, [this] { Cmd_Imprimer(); });
    connect(Cmd_Quitter, &QPushButton::clicked, this, [this] { Cmd_Quitter_Click(); });
    connect(TLB_MACRO, &QToolButton::clicked, this, [] { services::Lancer_Macro(); });
    for (int i = 0; i < 4; ++i) {
        connect(Cmd_Op_ListePere[i], &QPushButton::clicked, this,
                [this, i] { services::Recherche_Rapide(*DBD_CHXARTI, *DBG_ListArtiPere, qint16(i)); });
        connect(Cmd_Op_ListeArti[i], &QPushButton::clicked, this,
                [this, i] { services::Recherche_Rapide(*DBD_TARTI, *DBG_ListArtiFils, qint16(i)); });
    }
    connect(Cmd_FermerArtiPere, &QPushButton::clicked, this, [this] { hideParentList(CTX_CODART_Pere); });
    connect(Cmd_FermerArtiFils, &QPushButton::clicked, this, [this] { hideComponentList(); });
    // The grid serves two boxes, so the Esc handler reads Zone_Liste when it runs and returns to
    // the box that opened the list.
    wireArticleList(DBG_ListArtiPere, DBD_CHXARTI, [this] { parentListPick(); },
                    [this] { hideParentList(Zone_Liste == kZoneIncorp ? CTX_CODART_INCORP : CTX_CODART_Pere); });
    wireArticleList(DBG_ListArtiFils, DBD_TARTI, [this] { componentListPick(); }, [this] { hideComponentList(); });
    connect(Cmd_Lst_Incorp, &QPushButton::clicked, this, [this] {
        // The incorporation box receives the focus first here too, so that its own F4 branch opens
        // the list for the right zone.
        CTX_CODART_INCORP->setFocus();
        shell::Envoi_Touches(QStringLiteral("{F4}"));
    });
    connect(CMD_Incorp_, &QPushButton::clicked, this, [this] { CMD_Incorp(); });
    connect(Cmd_Quit_Incorp_, &QPushButton::clicked, this, [this] { Cmd_Quit_Incorp(); });
}

// ---- Life of the window ----------------------------------------------------------------------

void FLIEN::onLoad() {
    // Stays set until the end of the first onActivate, which uses it to clear the workstation
    // combo box once.
    Premiere_Activation = true;
    try {
        shell::Ajuste_Ecran(*this, -1);
        shell::Allumer_Menu(QStringLiteral("CMD_M_LIEN"));
        services::Init_Data_Base(*this, shell::Path_Stock + shell::Nom_Base_Stock);
        // Only type 'F' articles can be a parent or have their bill incorporated, while the
        // component source below takes every type. Both are sorted by code because findAtOrAfter
        // depends on it.
        DBD_CHXARTI->setRecordSource(QStringLiteral("select * from TARTI  where TARTI_TYPE = 'F' order by TARTI_CODART;"));
        DBD_CHXARTI->refresh();
        DBD_TARTI->setRecordSource(QStringLiteral("select TARTI_CODART, TARTI_LIBART,TARTI_TYPE, TARTI_UNST_LIB, "
                                                  "TARTI_SOUS_TYPE, TARTI_NUMPLAN from TARTI order by TARTI_CODART"));
        DBD_TARTI->refresh();
        // Workstations come from the production database. Without a path to it the combo box is
        // hidden, and CMD_PosteAll_Click then treats the workstation as empty.
        if (!shell::Path_Prod.isEmpty()) {
            DBD_POSTE->setDatabaseName(shell::Path_Prod + shell::Nom_Base_Prod);
            DBD_POSTE->setRecordSource(QStringLiteral("TSEC"));
            DBD_POSTE->refresh();
        } else {
            DBC_Poste->hide();
        }
        services::Code_Compose.clear();
        // The grid's frame goes on top and the panels underneath; showParentList raises its own
        // panel again when it opens.
        FRM1_SaisieLien->raise();
        for (QWidget* panel : {static_cast<QWidget*>(FRM_ListArtiPere), static_cast<QWidget*>(FRM_ListArtiFils),
                               static_cast<QWidget*>(Frm_ListArtiIncorp)}) {
            panel->hide();
            panel->lower();
        }
        // An empty Pere_Charge means that no bill is loaded, so the first code typed differs from
        // it and is loaded when the box is left. Var_Pere and the variant box start equal, because
        // they are compared later to recognise the same bill.
        Code_Pere.clear();
        Pere_Charge.clear();
        Var_Pere = QStringLiteral("00");
        CTX_VARPERE->setText(Var_Pere);
        Modif_Saisie = false;
        // Zero means that a composed code goes to one of the code boxes and not to a grid line.
        Ligne_Compose = 0;
        Zone_Liste.clear();
        services::Init_Decimales_Grilles(*this);
        DBG_SaisieLien->setRow(-1);
        DBG_SaisieLien->setCol(cQte);
        DBG_SaisieLien->setDecimals(shell::ParamG.Par_NBRDEC);
        DBG_SaisieLien->setMinValue(-stock::kValueLimit);
        DBG_SaisieLien->setMaxValue(stock::kValueLimit);
        FRM1_SaisieLien->setTitle(QString());
        accessctl::Droits_Champs(shell::DB_Stock, *this, QStringLiteral("M_LIEN"));
        // Done after the rights have been applied, so that a restricted profile can still choose a
        // parent to look at and can leave the window.
        Cmd_Quitter->setVisible(true);
        Cmd_Quitter->setEnabled(true);
        CTX_CODART_Pere->setEnabled(true);
        CTX_CODART_Pere->setVisible(true);
        CTX_CODART_Pere->setReadOnly(false);
        if (readOnly()) {
            // Nothing is typed into the bill: the grid shows it only.
            DBG_SaisieLien->setRow(-1);
            DBG_SaisieLien->setCol(-1);
            DBG_SaisieLien->setLock(true);
        }
        setCaption(ownCaption() + QString(20, QLatin1Char(' ')) + shell::Nom_Dossier_Donnees);
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("FLIEN/Form_Load : ") + e.description(), ui::vbOKOnly);
    }
    // Outside the try block, so the cursor is in the parent box even when loading failed.
    CTX_CODART_Pere->setFocus();
}

void FLIEN::onActivate() {
    if (!services::Code_Compose.isEmpty() && !checking_) {
        if (Ligne_Compose != 0) {
            Code_Compose_Grid();
        } else {
            QLineEdit* target = Zone_Liste == kZoneIncorp ? CTX_CODART_INCORP : CTX_CODART_Pere;
            target->setFocus();
            target->setText(services::Code_Compose);
        }
        services::Code_Compose.clear();
    }
    if (!shell::Lien_Pere.isEmpty()) {
        // Copied and cleared before anything else: closing the message box below activates the
        // window again, and the same request would otherwise be handled twice. A refused request
        // is thus dropped, not kept for later.
        const QString pere = shell::Lien_Pere;
        shell::Lien_Pere.clear();
        if (Modif_Saisie) {
            // The card's article would replace changes not saved yet.
            DBG_SaisieLien->setFocus();
            ui::MsgBox(shell::TRAD(QStringLiteral("Enregistrez ou annulez d'abord votre saisie.")), ui::vbOKOnly);
        } else {
            // The card's article, variant "00", as if typed and both boxes left.
            CTX_CODART_Pere->setText(pere);
            CTX_VARPERE->setText(QStringLiteral("00"));
            // Emptied first, because positionParentList fills these boxes only on an exact match
            // and the previous article's label would remain otherwise.
            clearParentBoxes();
            positionParentList(pere);
            Init_Nomenc();
        }
    }
    // Only at the first activation; clearing it at each one would lose the workstation chosen by
    // the user whenever another window had been in front.
    if (Premiere_Activation) DBC_Poste->setCurrentIndex(-1);
    Premiere_Activation = false;
}

void FLIEN::onQueryUnload(bool& cancel, ui::UnloadMode mode) {
    // Only a close from the window's own menu is held back here. unload() called from code is not,
    // which is why Cmd_Quitter_Click makes its own test first.
    if (mode == ui::vbFormControlMenu && Modif_Saisie) {
        cancel = true;
        ui::MsgBox(shell::TRAD(QStringLiteral("Enregistrez ou annulez d'abord votre saisie.")), ui::vbOKOnly);
    }
}

void FLIEN::onUnload(bool&) {
    services::Liberer_Listes(*this);
    // Uses the same key as Allumer_Menu in onLoad; the two calls form a pair.
    shell::Eteindre_Menu(QStringLiteral("CMD_M_LIEN"));
}

void FLIEN::Cmd_Quitter_Click() {
    if (Modif_Saisie) {
        // The focus is set before the message, so the user is back in the unsaved lines once it is
        // closed.
        DBG_SaisieLien->setFocus();
        ui::MsgBox(shell::TRAD(QStringLiteral("Enregistrez ou annulez d'abord votre saisie.")), ui::vbOKOnly);
        return;
    }
    services::Liberer_Listes(*this);
    unload();
}

// ---- Keys ------------------------------------------------------------------------------------

bool FLIEN::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter sits on the application and sees the events of all windows; those of other forms
    // and of objects that are not widgets pass through untouched.
    if (!widget || ui::formOf(widget) != this) return ui::Form::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        // Once per key: for the widget it is sent to, not for its parents.
        QWidget* focus = QApplication::focusWidget();
        // A key that a control does not accept is offered to its parents, and the filter sees it
        // again each time. Without this test F12 could switch the state twice and end where it
        // began. The second half covers a key sent to the window itself when none of its controls
        // has the focus.
        const bool sentHere = widget == focus || (widget == this && (!focus || ui::formOf(focus) != this));
        if (sentHere) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Must come before windowKey, which would otherwise run Cmd_Update on F10 in a
            // read-only window.
            if (readOnly() && isWriteKey(key->key(), widget)) return true;
            if (windowKey(key->key())) return true;
        }
    }
    if (boxEvent(watched, event)) return true;
    return ui::Form::eventFilter(watched, event);
}

bool FLIEN::windowKey(int key) {
    if (key == Qt::Key_F10) {
        Cmd_Update();
        return true;
    }
    // F12 switches the size but still returns false, so the key goes on to the focused control;
    // F10 is consumed.
    if (key == Qt::Key_F12) setState(state() == ui::vbMaximized ? ui::vbNormal : ui::vbMaximized);
    return false;
}

bool FLIEN::boxEvent(QObject* watched, QEvent* event) {
    const auto type = event->type();
    // Stays 0 for anything but a key press, so the key tests below are false for focus and other
    // events.
    const int key = type == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
    if (watched == CTX_CODART_Pere) {
        if (type == QEvent::FocusIn) {
            if (!services::Code_Compose.isEmpty()) {
                CTX_CODART_Pere->setText(services::Code_Compose);
                services::Code_Compose.clear();
            }
            services::Selection_Texte();
        } else if (key == Qt::Key_F4) {
            showParentList(kZonePere);
            return true;
        } else if (isEnter(key)) {
            CTX_CODART_Pere_Enter();
            return true;
        } else if (type == QEvent::FocusOut && leftForAControl(event)) {
            CTX_CODART_Pere_LostFocus();
        }
    } else if (watched == CTX_VARPERE) {
        if (type == QEvent::FocusIn) {
            // Both lost-focus handlers do nothing while the variant is empty, so entering the box
            // puts the default in; otherwise leaving it would load no bill.
            if (CTX_VARPERE->text().isEmpty()) {
                CTX_VARPERE->setText(QStringLiteral("00"));
                CTX_VARPERE->selectAll();
            }
        } else if (isEnter(key)) {
            // Enter acts as Tab. The focus then leaves the box, and CTX_VARPERE_LostFocus loads
            // the bill.
            shell::Envoi_Touches(QStringLiteral("{TAB}"));
            return true;
        } else if (type == QEvent::FocusOut && leftForAControl(event)) {
            CTX_VARPERE_LostFocus();
        }
    } else if (watched == CTX_CODART_INCORP) {
        if (key == Qt::Key_F4) {
            showParentList(kZoneIncorp);
            return true;
        }
        if (isEnter(key)) {
            CTX_CODART_INCORP_Enter();
            return true;
        }
    } else if (watched == DBC_Poste && isEnter(key)) {
        shell::Envoi_Touches(QStringLiteral("{TAB}"));
        return true;
    }
    // Focus events end here unconsumed, because the box must still process them itself, for its
    // cursor and selection among others.
    return false;
}

// ---- The parent code and variant boxes ---------------------------------------------------------

QString FLIEN::codePere() const { return CTX_CODART_Pere->text(); }

void FLIEN::clearParentBoxes() {
    for (QLineEdit* b : {CTX_LIBART, CTX_UNITE, CTX_TYPE, CTX_SOUSTYPE}) b->clear();
}

void FLIEN::CTX_CODART_Pere_Enter() {
    Zone_Liste = kZonePere;
    const QString code = codePere();
    if (code.isEmpty()) return;
    // Reset before the composer can open, so that onActivate brings the composed code back to this
    // box and not to a grid line used earlier.
    Ligne_Compose = 0;
    try {
        if (openComposerOnFamily(code)) return;
        clearParentBoxes();
        // On a miss the list has already been moved to the nearest code, so it opens close to what
        // was typed.
        if (!positionParentList(code)) {
            ui::Beep();
            showParentList(kZonePere);
            return;
        }
        // Nothing is loaded here: the Tab takes the focus away, and CTX_CODART_Pere_LostFocus
        // loads the bill.
        shell::Envoi_Touches(QStringLiteral("{TAB}"));
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("CTX_CODART_pere_KeyPress : ") + e.description(), ui::vbOKOnly);
    }
}

// Puts the manufactured-article list on the first code at or after `code`
// (the last one when there is none); when it has exactly that code, its
// label, unit, type and sub-type fill the parent boxes.
bool FLIEN::positionParentList(const QString& code) {
    findAtOrAfter(*DBD_CHXARTI, *DBG_ListArtiPere, code, true);
    db::Recordset* rs = DBD_CHXARTI->recordset();
    // The match must be exact, including upper and lower case. If "B2" lands on B20, the result is
    // false and the parent boxes keep their contents, so callers clear them beforehand.
    if (!rs || !rs->hasCurrent() || rs->value(QStringLiteral("TARTI_CODART")).str() != code) return false;
    CTX_LIBART->setText(rs->value(QStringLiteral("TARTI_LIBART")).str());
    CTX_UNITE->setText(rs->value(QStringLiteral("TARTI_UNST_LIB")).str());
    CTX_TYPE->setText(rs->value(QStringLiteral("TARTI_TYPE")).str());
    CTX_SOUSTYPE->setText(rs->value(QStringLiteral("TARTI_SOUS_TYPE")).str());
    return true;
}

// A load while the grid holds unsaved changes: on the bill already loaded
// nothing happens; another bill is refused and the loaded one shown again.
bool FLIEN::mayReload(bool sameBill) {
    if (!Modif_Saisie) return true;
    if (sameBill) return false;
    // Both boxes are restored before the message opens. Leaving the code box afterwards finds the
    // loaded code again and stays silent, so the refusal is not repeated.
    CTX_CODART_Pere->setText(Pere_Charge);
    CTX_VARPERE->setText(Var_Pere);
    clearParentBoxes();
    positionParentList(Pere_Charge);
    ui::MsgBox(shell::TRAD(QStringLiteral("Enregistrez ou annulez d'abord votre saisie.")), ui::vbOKOnly);
    return false;
}

void FLIEN::CTX_CODART_Pere_LostFocus() {
    // While the parent list is open, the focus has only gone there to choose a code; loading waits
    // until the box is left after the choice.
    if (FRM_ListArtiPere->isVisible() || codePere().isEmpty() || CTX_VARPERE->text().isEmpty()) return;
    // The same code reloads nothing here; a changed variant is dealt with when the variant box is
    // left.
    if (codePere() == Pere_Charge) return;
    if (!mayReload(false)) return;
    Code_Pere = codePere();
    Init_Nomenc();
}

void FLIEN::CTX_VARPERE_LostFocus() {
    if (codePere().isEmpty() || CTX_VARPERE->text().isEmpty()) return;
    // The comparison matters only with unsaved changes: the loaded bill is then kept as it is.
    // Without changes mayReload returns true at once, and even the same bill is read again.
    if (!mayReload(codePere() == Pere_Charge && CTX_VARPERE->text() == Var_Pere)) return;
    Init_Nomenc();
}

void FLIEN::CTX_CODART_INCORP_Enter() {
    Zone_Liste = kZoneIncorp;
    const QString code = CTX_CODART_INCORP->text();
    if (code.isEmpty()) return;
    Ligne_Compose = 0;
    try {
        if (openComposerOnFamily(code)) return;
        findAtOrAfter(*DBD_CHXARTI, *DBG_ListArtiPere, code, true);
        db::Recordset* rs = DBD_CHXARTI->recordset();
        if (rs && rs->hasCurrent() && rs->value(QStringLiteral("TARTI_CODART")).str() == code) {
            // A known code only moves the focus on; the bill is incorporated when the button is
            // pressed. If that button is hidden or disabled, as access rights can make it, the
            // focus goes to Quitter.
            QWidget* next = CMD_Incorp_->isEnabled() && CMD_Incorp_->isVisible() ? static_cast<QWidget*>(CMD_Incorp_)
                                                                                   : Cmd_Quitter;
            next->setFocus();
            return;
        }
        ui::Beep();
        showParentList(kZoneIncorp);
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("CTX_CODART_INCORP_KeyPress : ") + e.description(), ui::vbOKOnly);
    }
}

// ---- The parent list -------------------------------------------------------------------------

void FLIEN::showParentList(const QString& zone) {
    // Must be set before the list is used: parentListPick and the Esc handler find their target
    // box through it.
    Zone_Liste = zone;
    FRM_ListArtiPere->setTitle(shell::TRAD(zone == kZoneIncorp ? QStringLiteral("Choix article à incorporer")
                                                               : QStringLiteral("Choix article père")));
    FRM_ListArtiPere->raise();
    FRM_ListArtiPere->show();
    // Comes after show(): taking the focus from the parent box runs its lost-focus handler, which
    // skips the load only if the list is already visible.
    DBG_ListArtiPere->setFocus();
}

// An article list: a letter or a digit goes to the first code at or after
// it, Enter or a double click picks the row, Esc closes the list.
void FLIEN::wireArticleList(ui::Grid* list, ui::DataControl* data, std::function<void()> pick, std::function<void()> close) {
    connect(list, &ui::Grid::keyDown, this, [this, list, data, pick, close](int& key, Qt::KeyboardModifiers) {
        // Qt's codes for digits and letters match the characters, and letters come out in capitals
        // with or without Shift. Each key is a search of its own: A followed by B goes to the
        // codes from "B", not "AB".
        const QString typed = key >= Qt::Key_0 && key <= Qt::Key_9   ? QString(QChar('0' + key - Qt::Key_0))
                              : key >= Qt::Key_A && key <= Qt::Key_Z ? QString(QChar('A' + key - Qt::Key_A))
                                                                     : QString();
        // Other keys, such as the arrows, are left to the grid.
        if (typed.isEmpty() && !isEnter(key) && key != Qt::Key_Escape) return;
        const int pressed = key;
        // Setting the reference to 0 keeps the grid from acting on the key as well; pressed holds
        // its value for the choice below.
        key = 0;
        try {
            if (!typed.isEmpty())
                findAtOrAfter(*data, *list, typed, true);
            else if (isEnter(pressed))
                pick();
            else
                close();
        } catch (const db::Error& e) {
            ui::MsgBox(list->objectName() + QStringLiteral("_KeyDown : ") + e.description(), ui::vbOKOnly);
        }
    });
    connect(list, &ui::Grid::dblClick, this, [pick](int, int row) {
        // Row 0 is the header, so a double click on it picks nothing.
        if (row > 0) pick();
    });
}

void FLIEN::parentListPick() {
    ui::Grid* g = DBG_ListArtiPere;
    const int row = g->activeRow();
    // Covers a list without rows and a row without a code.
    if (row < 1 || g->text(1, row).isEmpty()) return;
    if (Zone_Liste == kZonePere) {
        // The boxes are filled straight from the row, with no second lookup. The bill itself is
        // loaded only when the focus later leaves the code box, to which it returns below.
        CTX_CODART_Pere->setText(g->text(1, row));
        CTX_LIBART->setText(g->text(2, row));
        CTX_UNITE->setText(g->text(3, row));
        CTX_TYPE->setText(g->text(4, row));
        CTX_SOUSTYPE->setText(g->text(5, row));
        hideParentList(CTX_CODART_Pere);
    } else if (Zone_Liste == kZoneIncorp) {
        CTX_CODART_INCORP->setText(g->text(1, row));
        hideParentList(CTX_CODART_INCORP);
    }
}

void FLIEN::hideParentList(QWidget* focus) {
    // Hiding the panel takes the focus away from its grid, so the target box is focused
    // afterwards.
    FRM_ListArtiPere->hide();
    focus->setFocus();
}

// ---- The default workstation -------------------------------------------------------------------

void FLIEN::CMD_PosteAll_Click() {
    // The code is cut to three characters: "ABCD" would be written as "ABC". A hidden combo box or
    // no selection gives an empty text, which clears the workstation of each line.
    const QString poste = DBC_Poste->isVisibleTo(this) && DBC_Poste->currentIndex() >= 0 ? DBC_Poste->boundText().left(3)
                                                                                          : QString();
    for (int r = 1; r <= DBG_SaisieLien->maxRows(); ++r) DBG_SaisieLien->setText(cPoste, r, poste);
    // The save would write the new workstations.
    if (DBG_SaisieLien->maxRows() > 0) Modif_Saisie = true;
}

}  // namespace bom
