// The rights of the selected profile in the administration window: the
// menu-rights tree with its cascade of a changed access to the items below,
// and the panels that protect single controls of the window opened last.

#include "access/F_INIMDP.h"

#include "access/ControlKinds.h"
#include "access/MDP.h"
#include "access/MenuRights.h"
#include "platform/db/Workspace.h"
#include "platform/ui/Beep.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"
#include "shell/FAcceuil.h"
#include "shell/Translation.h"
#include "shell/WindowOpeners.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QTimer>
#include <QToolButton>

namespace accessctl {

namespace {

// Columns of the menu-rights grid.
constexpr int kColTree = 1;
constexpr int kColAccess = 2;
constexpr int kColItem = 3;

// Columns of the field-rights grid and of the control list.
constexpr int kColLabel = 1;
constexpr int kColLevel = 2;
constexpr int kColControl = 5;

QColor buttonFace() { return QApplication::palette().color(QPalette::Button); }

bool isAccessText(const QString& t) {
    return t == QLatin1String("0") || t == QLatin1String("1") || t == QLatin1String("2");
}

ui::Grid* makeGrid(QWidget* parent, const char* name, const QList<const char*>& headers,
                   const QList<const char*>& fields) {
    auto* grid = new ui::Grid(parent);
    ui::setControlName(grid, QString::fromLatin1(name));
    grid->setMaxCols(int(headers.size()));
    grid->setMaxRows(0);
    for (int c = 1; c <= int(headers.size()); ++c) {
        grid->setText(c, 0, QString::fromUtf8(headers[c - 1]));
        grid->setDataField(c, QString::fromLatin1(fields[c - 1]));
    }
    return grid;
}

QToolButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QToolButton(parent);
    ui::setControlName(b, QString::fromLatin1(name));
    b->setText(caption);
    return b;
}

}  // namespace

// ---- Menu rights ---------------------------------------------------------------

void F_INIMDP::buildMenuRights() {
    Frm_menus = new QGroupBox(QStringLiteral("Autorisations générales sur les menus"), this);
    ui::setControlName(Frm_menus, QStringLiteral("Frm_menus"));
    Frm_menus->setAutoFillBackground(true);  // the frames share one place: the one in front hides the others
    ui::setTwipsGeometry(Frm_menus, QRect(2880, 60, 7530, 6060));
    DBD_AUT = new ui::DataControl(Frm_menus);
    ui::setControlName(DBD_AUT, QStringLiteral("DBD_AUT"));
    DBD_AUT->setVisible(false);
    DBG_AUT = makeGrid(Frm_menus, "DBG_AUT", {"Menu", "Accès", "", ""}, {"", "TZMN_ACCES", "TZMN_NOM", "TZMN_PROFIL"});
    DBG_AUT->setColHidden(3, true);
    DBG_AUT->setColHidden(4, true);
    DBG_AUT->setRow(-1);
    DBG_AUT->setCol(kColTree);
    DBG_AUT->setLock(true);
    DBG_AUT->setCol(kColAccess);
    DBG_AUT->setMaxLength(1);
    DBG_AUT->setColWidth(kColTree, 50);
    DBG_AUT->setColWidth(kColAccess, 6);
    ui::setTwipsGeometry(DBG_AUT, QRect(120, 300, 7290, 5160));
    Cmd_avance = makeButton(Frm_menus, "Cmd_avance", QStringLiteral("Avancé"));
    ui::setTwipsGeometry(Cmd_avance, QRect(120, 5520, 1500, 420));
    auto* legend = new QLabel(QStringLiteral("0 : invisible,  1 : lecture seule,  2 : lecture/écriture"), Frm_menus);
    ui::setControlName(legend, QStringLiteral("Label1"));
    ui::setTwipsGeometry(legend, QRect(1800, 5580, 5600, 300));
    DBG_AUT->setDataSource(DBD_AUT);

    connect(DBG_AUT, &ui::Grid::dataFill, this, [this](int row) { fillMenuRow(row); });
    connect(DBG_AUT, &ui::Grid::leaveCell, this, [this](int col, int row, int, int, bool& cancel) {
        guarded([&] { menuLeaveCell(col, row, cancel); });
    });
    connect(DBG_AUT, &ui::Grid::change, this, [this](int col, int row) {
        guarded([&] { menuAccessChanged(col, row); });
    });
    connect(Cmd_avance, &QToolButton::clicked, this, [this] { guarded([this] { openFieldRights(); }); });
}

// A row of the menu-rights grid as it is read: the item's tree line, its
// depth, and the state of the group it stands in.
void F_INIMDP::fillMenuRow(int row) {
    const MenuEntry* entry = findEntry(menu_, DBG_AUT->text(kColItem, row));
    const int level = entry ? menuLevel(entry->code) : kLevelNotInMenu;
    rowLevels_[row] = level;
    DBG_AUT->setText(kColTree, row, entry ? treeLine(entry->caption, level) : QString());
    DBG_AUT->setRow(row);
    DBG_AUT->setCol(kColTree);
    DBG_AUT->setFontBold(level <= 1);
    if (level == 0) {
        DBG_AUT->setForeColor(Qt::red);
        DBG_AUT->setFontSize(10);
        Acces_Groupe = DBG_AUT->text(kColAccess, row);
        styleMenuRow(row, false);
        return;
    }
    const bool grey = Acces_Groupe == QLatin1String("0");
    // Shown in its group's state only: the row itself is not changed.
    if (grey) DBG_AUT->setText(kColAccess, row, QStringLiteral("0"));
    styleMenuRow(row, grey);
}

// Grey and locked for an item hidden with its group; black and open to
// typing otherwise.
void F_INIMDP::styleMenuRow(int row, bool grey) {
    for (int c : {kColTree, kColAccess}) {
        DBG_AUT->setRow(row);
        DBG_AUT->setCol(c);
        DBG_AUT->setBackColor(grey ? buttonFace() : QColor());
        if (!grey && rowLevels_.value(row, kLevelNotInMenu) != 0) DBG_AUT->setForeColor(Qt::black);
    }
    DBG_AUT->setRow(row);
    DBG_AUT->setCol(kColAccess);
    DBG_AUT->setLock(grey || readOnly());
}

int F_INIMDP::menuRowLevel(int row) {
    if (!rowLevels_.contains(row)) DBG_AUT->text(kColItem, row);  // reads the row when it is not read yet
    return rowLevels_.value(row, kLevelNotInMenu);
}

void F_INIMDP::menuLeaveCell(int col, int row, bool& cancel) {
    if (col != kColAccess || readOnly()) return;
    if (isAccessText(DBG_AUT->text(kColAccess, row))) return;
    ui::Beep();
    ui::MsgBox(shell::TRAD(QStringLiteral("0 : invisible,  1 : lecture seule,  2 : lecture/écriture")), ui::vbOKOnly);
    cancel = true;
}

// A changed access goes to every item below the row that stands deeper than
// it, and every row it reaches is written.
void F_INIMDP::menuAccessChanged(int col, int row) {
    if (col != kColAccess || readOnly()) return;
    const QString value = DBG_AUT->text(kColAccess, row);
    if (!isAccessText(value)) return;  // refused when the cell is left
    const int level = menuRowLevel(row);
    for (int r = row + 1; r <= DBG_AUT->maxRows(); ++r) {
        if (menuRowLevel(r) <= level) break;
        DBG_AUT->setText(kColAccess, r, value);
        styleMenuRow(r, value == QLatin1String("0"));
        DBG_AUT->markRowChanged(r);
    }
    db::Transaction tx;
    if (DBG_AUT->saveChanges()) tx.commit();  // a refusal has been shown by the data control
}

// The grids are about to be emptied: the rights typed in them and not yet
// written are written; an access that is not 0, 1 or 2 is dropped.
void F_INIMDP::savePendingRights() {
    if (readOnly()) return;
    if (DBD_AUT->recordset()) {
        DBG_AUT->setEditMode(false);  // what is being typed counts
        for (int r = 1; r <= DBG_AUT->storedRows(); ++r)
            if (DBG_AUT->cellChanged(kColAccess, r) && !isAccessText(DBG_AUT->text(kColAccess, r)))
                for (int c = 1; c <= DBG_AUT->maxCols(); ++c) DBG_AUT->setCellChanged(c, r, false);
        DBG_AUT->saveChanges();
    }
    if (DBD_CHP->recordset()) DBG_CHP->saveChanges();
}

// ---- Field rights --------------------------------------------------------------

void F_INIMDP::buildFieldRights() {
    Frm_avance = new QGroupBox(QStringLiteral("Sécurités avancées (autorisations sur les champs)"), this);
    ui::setControlName(Frm_avance, QStringLiteral("Frm_avance"));
    Frm_avance->setAutoFillBackground(true);
    ui::setTwipsGeometry(Frm_avance, QRect(2880, 60, 4290, 6060));
    DBD_CHP = new ui::DataControl(Frm_avance);
    ui::setControlName(DBD_CHP, QStringLiteral("DBD_CHP"));
    DBD_CHP->setVisible(false);
    DBG_CHP = makeGrid(Frm_avance, "DBG_CHP", {"Champ", "Accès", "", "", ""},
                       {"TZCH_CHPTAG", "TZCH_Acces", "TZCH_PROFIL", "TZCH_FRMNOM", "TZCH_CHPNOM"});
    for (int c = 3; c <= 5; ++c) DBG_CHP->setColHidden(c, true);
    DBG_CHP->setRow(-1);
    DBG_CHP->setCol(kColLabel);
    DBG_CHP->setLock(true);
    // Only the levels that mean something can be typed: 0, 1, or 2 to lift the protection.
    DBG_CHP->setCol(kColLevel);
    DBG_CHP->setCellType(ui::CellType::Integer);
    DBG_CHP->setMinValue(0);
    DBG_CHP->setMaxValue(2);
    DBG_CHP->setColWidth(kColLabel, 30);
    DBG_CHP->setColWidth(kColLevel, 6);
    ui::setTwipsGeometry(DBG_CHP, QRect(120, 300, 4050, 5160));
    CMD_Voir_Avance = makeButton(Frm_avance, "CMD_Voir_Avance", QStringLiteral("Voir le résultat"));
    ui::setTwipsGeometry(CMD_Voir_Avance, QRect(120, 5520, 1800, 420));
    Cmd_close_avance = makeButton(Frm_avance, "Cmd_close_avance", QStringLiteral("Fermer"));
    ui::setTwipsGeometry(Cmd_close_avance, QRect(2370, 5520, 1800, 420));
    DBG_CHP->setDataSource(DBD_CHP);

    FRM_ChoixChp = new QGroupBox(QStringLiteral("Choix des champs à protéger"), this);
    ui::setControlName(FRM_ChoixChp, QStringLiteral("FRM_ChoixChp"));
    FRM_ChoixChp->setAutoFillBackground(true);
    ui::setTwipsGeometry(FRM_ChoixChp, QRect(7230, 60, 3180, 6060));
    DBG_ListeChp = makeGrid(FRM_ChoixChp, "DBG_ListeChp", {"Champ", "Nom"}, {"", ""});
    DBG_ListeChp->setRow(-1);
    DBG_ListeChp->setCol(-1);
    DBG_ListeChp->setLock(true);
    DBG_ListeChp->setColWidth(1, 30);
    ui::setTwipsGeometry(DBG_ListeChp, QRect(120, 300, 2940, 5640));

    Frm_avance->installEventFilter(this);
    connect(DBG_CHP, &ui::Grid::change, this, [this](int col, int row) { fieldRightChanged(col, row); });
    connect(DBG_ListeChp, &ui::Grid::dblClick, this, [this](int, int row) {
        guarded([this, row] { protectControl(row); });
    });
    connect(DBG_ListeChp, &ui::Grid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
        key = 0;
        guarded([this] { protectControl(DBG_ListeChp->activeRow()); });
    });
    connect(CMD_Voir_Avance, &QToolButton::clicked, this, [this] { showResult(); });
    connect(Cmd_close_avance, &QToolButton::clicked, this, [this] { closeFieldRights(); });
}



void F_INIMDP::openFieldRights() {
    if (DBG_PRF->maxRows() == 0) {
        Cmd_ADD->setFocus();
        return;
    }
    // The window loaded last, the main window, the welcome window behind the
    // work windows and this one aside: none of them is opened from a menu item.
    const QList<ui::Form*> loaded = ui::forms().loaded();
    ui::Form* target = nullptr;
    for (int i = int(loaded.size()) - 1; i >= 1 && !target; --i)
        if (loaded[i] != this && loaded[i] != mainWindow() && !dynamic_cast<shell::FAcceuil*>(loaded[i]))
            target = loaded[i];
    if (!target) {
        ui::MsgBox(shell::TRAD(
                       QStringLiteral("Vous devez préalablement activer l'élément du menu que vous désirez paramétrer.")),
                   ui::vbOKOnly);
        return;
    }
    Fenetre_Cible = target->name();
    FRM_ChoixChp->setTitle(QStringLiteral("Protection de : ") + target->caption());

    DBD_CHP->setRecordSource(QStringLiteral("SELECT * FROM TZCH WHERE TZCH_PROFIL = ? AND TZCH_FRMNOM = ?"),
                             {Profil_Selection, Fenetre_Cible});
    DBD_CHP->refresh();

    DBG_ListeChp->setMaxRows(0);
    for (const ui::ControlInfo& c : target->controls()) {
        if (c.tag.isEmpty()) continue;
        const ControlKind kind = controlKind(c.object);
        const bool button = kind == ControlKind::CommandButton || kind == ControlKind::OtherButton;
        const int row = DBG_ListeChp->maxRows() + 1;
        DBG_ListeChp->setMaxRows(row);
        DBG_ListeChp->setText(1, row, ((button ? QStringLiteral("<Btn> ") : QString()) + c.tag).left(30));
        DBG_ListeChp->setText(2, row, c.name);
    }

    Frm_menus->lower();
    Frm_avance->raise();
    FRM_ChoixChp->raise();
    Frm_avance->setVisible(true);
    FRM_ChoixChp->setVisible(true);
}

// A control of the list becomes read-only for the profile, unless a control
// of the same label is protected already.
void F_INIMDP::protectControl(int row) {
    if (readOnly() || row < 1 || row > DBG_ListeChp->maxRows() || !DBD_CHP->recordset()) return;
    const QString label = DBG_ListeChp->text(1, row);
    const QString control = DBG_ListeChp->text(2, row);
    if (control.isEmpty()) return;
    for (int r = 1; r <= DBG_CHP->maxRows(); ++r)
        if (DBG_CHP->text(kColLabel, r) == label) return;
    const int added = DBG_CHP->maxRows() + 1;
    DBG_CHP->setMaxRows(added);
    const QString values[] = {label, QStringLiteral("1"), Profil_Selection, Fenetre_Cible, control};
    for (int c = 1; c <= 5; ++c) DBG_CHP->setText(c, added, values[c - 1]);
    DBG_CHP->markRowChanged(added);
    DBG_CHP->saveChanges();
}

// A protection set back to 2 is lifted: its row goes, with its TZCH row.
// Done once the edit of the cell is over.
void F_INIMDP::fieldRightChanged(int col, int row) {
    if (col != kColLevel || readOnly() || DBG_CHP->text(kColLevel, row) != QLatin1String("2")) return;
    QTimer::singleShot(0, this, [this, row] {
        guarded([this, row] {
            if (row > DBG_CHP->maxRows() || DBG_CHP->text(kColLevel, row) != QLatin1String("2")) return;
            const int before = DBG_CHP->maxRows();
            const db::Bookmark bookmark = DBG_CHP->rowBookmark(row);
            DBG_CHP->setRow(row);
            DBG_CHP->deleteRows(row);
            if (bookmark.valid && DBG_CHP->rowBookmark(row) == bookmark) return;  // refused (reported)
            DBG_CHP->setMaxRows(before - 1);
        });
    });
}

// The target window closes through its own closing steps, as when its user
// closes it (so it can still save or keep its pending work), and opens again
// to apply the rights of the current profile. Nothing is reported.
void F_INIMDP::showResult() {
    try {
        ui::Form* target = ui::forms().find(Fenetre_Cible);
        if (target && !target->unload(ui::vbFormControlMenu)) return;  // the window stays as it was
        if (ui::Form* again = shell::openWindowInstance(Fenetre_Cible)) again->show();
    } catch (const std::exception&) {
    }
}

void F_INIMDP::closeFieldRights() {
    Frm_avance->setVisible(false);
    FRM_ChoixChp->setVisible(false);
    Frm_avance->lower();
    FRM_ChoixChp->lower();
    Frm_menus->raise();
}

}  // namespace accessctl
