// The controls of the article card, as designed: the list tab, the card tab
// with its detail pages and floating panels, and the button bar.

#include "article/FARTI0.h"

#include "platform/ui/BoundControls.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace article {

namespace {

// Registers the control under its original name and hands the same pointer back with its own type,
// so creation and naming fit in one expression. Index -1 is the default for a control that stands
// alone; members of a control array pass their position, from 0 up.
template <class W>
W* named(W* w, const char* name, int index = -1) {
    ui::setControlName(w, QString::fromLatin1(name), index);
    return w;
}

// A null name leaves the label unregistered, which suits fixed captions that no other code looks
// up. The label is a child of the parent, so Qt deletes it with the page or panel that holds it.
QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& twips, int index = -1) {
    auto* l = new QLabel(text, parent);
    if (name) ui::setControlName(l, QString::fromLatin1(name), index);
    ui::setTwipsGeometry(l, twips);
    return l;
}

// Makes a plain, unbound box: what is typed in it does not reach a record by itself. It sets no
// Tag either; a caller that needs one adds it.
QLineEdit* box(QWidget* parent, const char* name, const QRect& twips) {
    auto* e = named(new QLineEdit(parent), name);
    ui::setTwipsGeometry(e, twips);
    return e;
}

// Creates a box tied to one column of a data control. No Tag and no length limit are set here:
// field() and hiddenField() add the Tag themselves, while boxes made directly with this function
// get theirs later, mostly in buildRecordFields().
ui::BoundTextBox* bound(QWidget* parent, const char* name, const char* field, ui::DataControl* data,
                        const QRect& twips, int index = -1) {
    auto* e = named(new ui::BoundTextBox(parent), name, index);
    ui::setTwipsGeometry(e, twips);
    e->setDataField(QString::fromLatin1(field));
    e->setDataSource(data);
    return e;
}

// A bound box with its caption label to the left; its Tag holds the caption,
// by which the field rights find it.
ui::BoundTextBox* field(QWidget* parent, const char* name, const char* dataField, ui::DataControl* data,
                        const QString& caption, int left, int top, int labelWidth, int boxWidth, int maxLength = 0) {
    // The caption starts 20 twips below the top of the box and is 285 high against 315, so that
    // its text sits level with the text in the box.
    label(parent, nullptr, caption, QRect(left, top + 20, labelWidth, 285));
    // The box starts 60 twips after the caption ends. With left 120 and labelWidth 1820 it lands
    // at 2000, in line with the boxes that buildDetailPages() places by hand at 2000.
    auto* e = bound(parent, name, dataField, data, QRect(left + labelWidth + 60, top, boxWidth, 315));
    ui::setTag(e, caption);
    // Zero, the default, means that no limit is set here, not that the box accepts nothing.
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

// A bound box kept out of sight, locked: its formatted copy is what the card shows.
ui::BoundTextBox* hiddenField(QWidget* parent, const char* name, const char* dataField, ui::DataControl* data,
                              const QString& tag) {
    auto* e = bound(parent, name, dataField, data, QRect(0, 0, 15, 15));
    ui::setTag(e, tag);
    // The lock is only the default for these boxes; buildRecordFields() lifts it again for
    // CTX_TARTI_DL.
    e->setReadOnly(true);
    e->hide();
    return e;
}

ui::BoundCheckBox* check(QWidget* parent, const char* name, const char* dataField, ui::DataControl* data,
                         const QString& caption, const QRect& twips) {
    auto* c = named(new ui::BoundCheckBox(parent), name);
    c->setText(caption);
    ui::setTwipsGeometry(c, twips);
    // The ampersand marks the shortcut letter and is not part of the caption's wording, so the Tag
    // is made without it. remove() changes the string it is called on, hence the copy of the const
    // caption.
    ui::setTag(c, QString(caption).remove(QLatin1Char('&')));
    c->setDataField(QString::fromLatin1(dataField));
    c->setDataSource(data);
    return c;
}

// An unbound box the card fills itself, right-aligned and locked.
QLineEdit* shown(QWidget* parent, const char* name, const QString& caption, int left, int top, int labelWidth,
                 int boxWidth) {
    // Without a caption no label is made, but the box is still shifted by labelWidth + 60, so such
    // a caller has to pass a labelWidth that accounts for it. Unlike field(), this helper sets no
    // Tag.
    if (!caption.isEmpty()) label(parent, nullptr, caption, QRect(left, top + 20, labelWidth, 285));
    QLineEdit* e = box(parent, name, QRect(left + labelWidth + 60, top, boxWidth, 315));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// A focus catcher: a field of no size that only passes the focus on.
QLineEdit* catcher(QWidget* parent, const char* name) {
    auto* e = named(new QLineEdit(parent), name);
    // The catcher is reduced to 15 twips, one pixel at 96 dpi, and not hidden: Qt gives no focus
    // to a hidden widget, so hiding it would stop it from doing its work.
    ui::setTwipsGeometry(e, QRect(0, 0, 15, 15));
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QRect& twips) {
    auto* b = named(new QPushButton(text, parent), name);
    ui::setTwipsGeometry(b, twips);
    return b;
}

// The last parameter decides whether the panel starts visible. An explicit hide() matters here: Qt
// shows the children of a window along with it, except those that were hidden by such a call.
QFrame* frame(QWidget* parent, const char* name, const QRect& twips, bool shown = true) {
    auto* f = named(new QFrame(parent), name);
    f->setFrameShape(QFrame::StyledPanel);
    // A child widget does not paint its own background by default. Without this, the fields under
    // a floating panel would show through it.
    f->setAutoFillBackground(true);
    ui::setTwipsGeometry(f, twips);
    if (!shown) f->hide();
    return f;
}

// Serves as a data source only, so it is hidden at once. The parent still owns it, and it lives as
// long as the window whose boxes and grids point to it.
ui::DataControl* dataControl(QWidget* parent, const char* name) {
    auto* d = named(new ui::DataControl(parent), name);
    d->hide();
    return d;
}

// One column of a grid, as grid() reads it. The field name is converted as Latin-1 and the header
// as UTF-8, so accented letters belong in the header only. The pointers are not copied: string
// literals, which last for the whole run, fit here.
struct Column {
    const char* field;
    const char* header;
    double width;
    ui::CellType type;
};

// Builds a grid from a table of columns, in the order given. Columns count from 1 and the headers
// go into row 0, so the first entry of the table is column 1. Code that addresses a column by
// number depends on this order.
ui::Grid* grid(QWidget* parent, const char* name, const QRect& twips, std::initializer_list<Column> columns,
               ui::DataControl* data) {
    auto* g = named(new ui::Grid(parent), name);
    ui::setTwipsGeometry(g, twips);
    g->setMaxCols(static_cast<int>(columns.size()));
    int c = 1;
    for (const Column& col : columns) {
        g->setText(c, 0, QString::fromUtf8(col.header));
        g->setDataField(c, QString::fromLatin1(col.field));
        g->setColWidth(c, col.width);
        // The cell type applies to the current selection; row -1 with column c selects the whole
        // column. The grid is left on row -1 and its last column, so a caller that goes on to
        // format cells must select them again first.
        g->setRow(-1);
        g->setCol(c);
        g->setCellType(col.type);
        ++c;
    }
    // The source is attached after the columns have been described. With a null source the grid
    // stays unbound, and its rows have to be filled by code.
    if (data) g->setDataSource(data);
    return g;
}

// Short names for the cell types, so that each column of the tables below fits on one line.
constexpr auto Txt = ui::CellType::Edit;
constexpr auto Num = ui::CellType::Float;
constexpr auto Dat = ui::CellType::Date;
constexpr auto Chk = ui::CellType::CheckBox;
constexpr auto Stat = ui::CellType::StaticText;

}  // namespace

// Builds the whole window in a fixed order: data controls, outer tab strip, pages, floating
// panels, button bar, and only then the connections and field rules, which need the finished
// controls. The member pointers are filled along the way, so moving a step up can make it use a
// control that does not exist yet.
FARTI0::FARTI0() : ui::Form(QStringLiteral("FARTI0")) {
    // The window object is being made: the hourglass until the first activation.
    opening_ = std::make_unique<ui::Hourglass>();
    // No close box: the window closes through Cmd_Quitter, which guards the edits.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    setCaption(QStringLiteral("NOLURANK: Fichier des articles"));
    resizeTwips(12000, 8400);

    // The data controls come before the pages because bound boxes and grids take the pointer at
    // the moment they are created. DBD_TARTI holds the article record shared by the list and the
    // card, so both tabs work on the same source.
    DBD_TARTI = dataControl(this, "DBD_TARTI");
    DBD_TARTI->setRecordSource(QStringLiteral("select * from TARTI order by TARTI_CODART"));
    // This control gets no record source in the constructor, and neither do DBD_TFOU, DBD_HISTNP,
    // DBD_Tmvts_Liste, Dbd_loc and DBD_NATURE; their grids are bound here all the same.
    DBD_TARIFS = dataControl(this, "DBD_TARIFS");
    DBD_TFOU = dataControl(this, "DBD_TFOU");
    DBD_TINDQ = dataControl(this, "DBD_TINDQ");
    DBD_TINDQ->setRecordSource(QStringLiteral("TINDQ"));
    DBD_HISTNP = dataControl(this, "DBD_HISTNP");
    DBD_Tmvts_Liste = dataControl(this, "DBD_Tmvts_Liste");
    // The movement history is there to be consulted, so its data control is read-only, in addition
    // to the lock that buildPanels() puts on the DBG_TMVTS grid.
    DBD_Tmvts_Liste->setReadOnly(true);
    DBD_SITE = dataControl(this, "DBD_SITE");
    // Only active sites are read. This control fills the drop-down list of DBC_TARTI_SITE, so an
    // inactive site is not among the choices for an article's default site.
    DBD_SITE->setRecordSource(QStringLiteral("select * from TSITE where TSITE_Inactif = false order by TSITE_CODE"));
    Dbd_loc = dataControl(this, "Dbd_loc");
    DBD_NATURE = dataControl(this, "DBD_NATURE");

    // The order of the tabs gives the page numbers used by the builders: page 0 is the list, page
    // 1 the card. The strip ends at 60 + 7300 = 7360, which leaves 60 twips before the button bar
    // at 7420.
    SST_Onglet = new ui::TabStrip(QStringLiteral("SST_Onglet"), this);
    SST_Onglet->addTab(QStringLiteral("Liste des Articles (F8)"));
    SST_Onglet->addTab(QStringLiteral("  Détail fiche article"));
    ui::setTwipsGeometry(SST_Onglet, QRect(60, 60, 11800, 7300));
    // The first focus catcher of the card stands before the tab strip.
    FND1_DEB1 = catcher(this, "FND1_DEB1");

    // The order of these builders matters. buildCard() creates SST_DETAIL, whose pages
    // buildDetailPages() fills; buildRecordFields() then sets Tags and lengths on boxes made by
    // both; buildPanels() follows so that its panels lie above the detail strip.
    buildListTab();
    buildCard();
    buildDetailPages();
    buildRecordFields();
    buildPanels();
    buildButtonBar();
    connectHandlers();
    connectGrids();
    connectSidePanels();
    buildFieldRules();
    connectFieldChanges();

    // What writes TARTI from this window's own code, refused when it is read-only.
    declareWriteCommand(Cmd_ADD);
    declareWriteCommand(Cmd_Update);
    declareWriteCommand(Cmd_Delete);
    declareWriteCommand(Cmd_Dupli);
    declareWriteKey(Qt::Key_F10);
    // F10 is declared without a control, Delete together with the plan number history grid. Delete
    // is also an ordinary editing key in text boxes, so it is tied to the grid here.
    declareWriteKey(Qt::Key_Delete, DBG_HISTNP);
    // An optional hook, tested before the call because it may be unset. It runs last and receives
    // the window with its controls already built.
    if (buildStockPanels) buildStockPanels(*this);
}

// Fills the first tab: the grid of articles, the row of tool buttons above it and a focus catcher.
// The grid is bound to DBD_TARTI, the same source as the card.
void FARTI0::buildListTab() {
    QWidget* page = SST_Onglet->page(0);
    DBG_Liste = grid(page, "DBG_Liste", QRect(60, 480, 11600, 5800),
                     {{"TARTI_CODART", "Article", 14, Txt},
                      {"TARTI_LIBART", "Libellé", 30, Txt},
                      {"TARTI_QTEDISP", "qte disp", 9, Num},
                      {"TARTI_QTERES", "qte res", 9, Num},
                      {"TARTI_PMP", "PMP", 9, Num},
                      {"", "Stock phys.", 9, Num},
                      {"", "Disponible", 9, Num},
                      {"TARTI_ALLEE", "All.", 5, Txt},
                      {"TARTI_POSTE", "Post.", 4, Txt},
                      {"TARTI_FOURN", "Fourn.", 9, Txt},
                      {"TARTI_TYPE", "Type", 4, Txt},
                      {"", "", 2, Stat},
                      {"", "Réservé", 9, Num},
                      {"TARTI_USER1", "User1", 9, Txt},
                      {"TARTI_USER2", "User2", 9, Txt},
                      {"TARTI_USER3", "User3", 9, Txt},
                      {"TARTI_USER4", "User4", 9, Txt},
                      {"TARTI_PVU1", "PVU1", 9, Num},
                      {"TARTI_PVU2", "PVU2", 9, Num},
                      {"TARTI_CODART", "Codart", 12, Txt},
                      {"TARTI_Desactive", "Désactivé", 7, Chk},
                      {"TARTI_GestLots", "Gest./lots", 7, Chk},
                      {"TARTI_DATCREA", "Créé le", 10, Dat}},
                     DBD_TARTI);
    // -1 for both row and column selects the whole grid, so the lock covers all cells. Without
    // this selection it would apply only to the last column, where grid() left off.
    DBG_Liste->setRow(-1);
    DBG_Liste->setCol(-1);
    DBG_Liste->setLock(true);
    // These are the numbers of the Num columns in the table above, counted from 1. Inserting,
    // removing or moving a column there means correcting this list and the test on c below.
    for (int c : {3, 4, 5, 6, 7, 13, 18, 19}) {
        DBG_Liste->setRow(-1);
        DBG_Liste->setCol(c);
        // Prices get two decimals and quantities three. Column 5 (PMP) and columns 18 and 19 (PVU1
        // and PVU2) take 2; columns 3, 4, 6, 7 and 13 take 3.
        DBG_Liste->setDecimals(c == 5 || c >= 18 ? 2 : 3);
    }
    DBG_Liste->setEnterAction(ui::EnterAction::None);
    // Also the name of the workbook the list is exported to.
    DBG_Liste->setToolTip(QStringLiteral("Liste des articles"));

    // The position in this array becomes the index of the button in the Cmd_ToolBar control array
    // and in the vector, so reordering the captions also changes which index each one answers to.
    static const char* const tools[] = {"Sélection", "Recherche", "Tri", "Impression", "Excel"};
    for (int i = 0; i < 5; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(tools[i]), page);
        ui::setControlName(b, QStringLiteral("Cmd_ToolBar"), i);
        // Each button is 1250 wide in a step of 1300, which leaves a gap of 50. The last one, i =
        // 4, runs from 5260 to 6510 and stays clear of Cmd_RestaureSQL at 6700.
        ui::setTwipsGeometry(b, QRect(60 + i * 1300, 60, 1250, 360));
        Cmd_ToolBar.push_back(b);
    }
    Cmd_RestaureSQL = button(page, "Cmd_RestaureSQL", QStringLiteral("Sélection précédente"), QRect(6700, 60, 2000, 360));
    CTL_Infos = label(page, "CTL_Infos", QString(), QRect(8800, 60, 2800, 360));
    FND1_FIN0 = catcher(page, "FND1_FIN0");
}

// Builds the fixed upper part of the card, then the strip of detail pages below it. The boxes made
// with bound() get their Tags later, in buildRecordFields().
void FARTI0::buildCard() {
    QWidget* page = SST_Onglet->page(1);
    FND1_Onglet2 = named(new QFrame(page), "FND1_Onglet2");
    ui::setTwipsGeometry(FND1_Onglet2, QRect(0, 0, 11800, 6900));
    // This frame covers the whole card, so it has to stay at the bottom of the stacking order;
    // raised, it would hide the controls placed over it.
    FND1_Onglet2->lower();

    label(page, nullptr, QStringLiteral("Code article"), QRect(120, 120, 1400, 285));
    CTX_TARTI_CODART = bound(page, "CTX_TARTI_CODART", "TARTI_CODART", DBD_TARTI, QRect(1560, 100, 2400, 315));
    CTX_TARTI_CODART->setMaxLength(20);
    label(page, nullptr, QStringLiteral("Désignation"), QRect(4100, 120, 1200, 285));
    CTX_TARTI_LIBART = bound(page, "CTX_TARTI_LIBART", "TARTI_LIBART", DBD_TARTI, QRect(5300, 100, 5000, 315));
    CTX_TARTI_LIBART->setMaxLength(50);
    IMG_PLAN = label(page, "IMG_PLAN", QString(), QRect(10400, 100, 1300, 700));
    IMG_PLAN->setFrameShape(QFrame::Box);
    // The picture is stretched to the size of the label. QLabel does not keep the proportions when
    // it does this.
    IMG_PLAN->setScaledContents(true);

    label(page, nullptr, QStringLiteral("Type (A ou F)"), QRect(120, 520, 1400, 285));
    CTX_TARTI_TYPE = bound(page, "CTX_TARTI_TYPE", "TARTI_TYPE", DBD_TARTI, QRect(1560, 500, 500, 315));
    CTX_TARTI_TYPE->setMaxLength(1);
    CTX_TARTI_TYPE->setToolTip(QStringLiteral("A : Acheté, F : Fabriqué (ou forfait)"));
    label(page, nullptr, QStringLiteral("Stock physique"), QRect(120, 920, 1400, 285));
    // The four visible stock boxes are unbound and have to be filled by code. Mind the similar
    // names: CTX3_QTEDISP is the visible box, CTX3_TARTI_QTEDISP the hidden one bound to the
    // record; the same goes for CTX3_QTERES and CTX3_TARTI_QTERES.
    CTX3_QTEPHYS = box(page, "CTX3_QTEPHYS", QRect(1560, 900, 1100, 315));
    label(page, nullptr, QStringLiteral("Disponible"), QRect(2780, 920, 1000, 285));
    CTX3_QTEDISP = box(page, "CTX3_QTEDISP", QRect(3800, 900, 1100, 315));
    label(page, nullptr, QStringLiteral("Réservé"), QRect(5020, 920, 800, 285));
    CTX3_QTERES = box(page, "CTX3_QTERES", QRect(5840, 900, 1100, 315));
    label(page, nullptr, QStringLiteral("Prix moyen pondéré"), QRect(7060, 920, 1900, 285));
    CTX3_PMP = box(page, "CTX3_PMP", QRect(8980, 900, 1100, 315));
    for (QLineEdit* e : {CTX3_QTEPHYS, CTX3_QTEDISP, CTX3_QTERES, CTX3_PMP}) {
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
    }
    // Bound boxes the record side and the stock panels read; kept out of sight.
    CTX_TARTI_PMP = bound(page, "CTX_TARTI_PMP", "TARTI_PMP", DBD_TARTI, QRect(0, 0, 15, 15));
    CTX3_TARTI_QTEDISP = bound(page, "CTX3_TARTI_QTEDISP", "TARTI_QTEDISP", DBD_TARTI, QRect(0, 0, 15, 15));
    CTX3_TARTI_QTERES = bound(page, "CTX3_TARTI_QTERES", "TARTI_QTERES", DBD_TARTI, QRect(0, 0, 15, 15));
    for (QLineEdit* e : {static_cast<QLineEdit*>(CTX_TARTI_PMP), static_cast<QLineEdit*>(CTX3_TARTI_QTEDISP),
                         static_cast<QLineEdit*>(CTX3_TARTI_QTERES)}) {
        e->setReadOnly(true);
        e->hide();
    }
    CTX_TARTI_PMP->setReadOnly(true);

    SST_DETAIL = new ui::TabStrip(QStringLiteral("SST_DETAIL"), page);
    // The order of these captions fixes the page numbers 0 to 4 that buildDetailPages() and
    // buildRecordFields() ask for. A page inserted in the middle would shift the content of those
    // after it.
    for (const char* caption :
         {"Achats / Ventes", "Stockage", "Fabrication", "Descriptif complémentaire", "Entrées / Sorties"})
        SST_DETAIL->addTab(QString::fromUtf8(caption));
    // The strip starts at 2120, just below the row of free fields, which ends at 1700 + 315 =
    // 2015, and it stops at 6820, inside the 6900 of the card.
    ui::setTwipsGeometry(SST_DETAIL, QRect(60, 2120, 11650, 4700));
    FND1_FIN1 = catcher(page, "FND1_FIN1");
}

// Creates the first part of each detail page. buildRecordFields() comes back to pages 0 to 3 and
// adds the remaining boxes, so a free spot in this function may well be taken there: check both
// before placing a control.
void FARTI0::buildDetailPages() {
    // Page 0: purchases and sales.
    QWidget* p0 = SST_DETAIL->page(0);
    label(p0, nullptr, QStringLiteral("Fournisseur usuel"), QRect(120, 160, 1800, 285));
    CTX_TARTI_FOURN = bound(p0, "CTX_TARTI_FOURN", "TARTI_FOURN", DBD_TARTI, QRect(2000, 140, 1600, 315));
    Cmd_Lst_Fourn = button(p0, "Cmd_Lst_Fourn", QStringLiteral("..."), QRect(3650, 140, 400, 315));
    CTL_RSFOURN = label(p0, "CTL_RSFOURN", QString(), QRect(4150, 160, 3200, 285));
    Cmd_Tarifs = button(p0, "Cmd_Tarifs", QStringLiteral("Tarifs"), QRect(7400, 120, 1200, 360));
    CTL_TARTI_FOURN2 = label(p0, "CTL_TARTI_FOURN2", QStringLiteral("Autres fourn."), QRect(120, 560, 1800, 285));
    CTX_TARTI_FOURN2 = bound(p0, "CTX_TARTI_FOURN2", "TARTI_FOURN2", DBD_TARTI, QRect(2000, 540, 3000, 315));
    CTL_TARTI_CODINDQ =
        label(p0, "CTL_TARTI_CODINDQ", QStringLiteral("Indicateurs qualité"), QRect(120, 960, 1800, 285));
    CTX_TARTI_CODINDQ = bound(p0, "CTX_TARTI_CODINDQ", "TARTI_CODINDQ", DBD_TARTI, QRect(2000, 940, 1600, 315));
    // The frame is exactly as large as the button inside it. Hiding or disabling the frame
    // therefore acts on the button too, as Qt passes both states on to children.
    Pic_IndQ = frame(p0, "Pic_IndQ", QRect(3650, 940, 400, 315));
    Cmd_Lst_Indq = button(Pic_IndQ, "Cmd_Lst_Indq", QStringLiteral("..."), QRect(0, 0, 400, 315));
    CTX_TARTI_UNST_LIB = field(p0, "CTX_TARTI_UNST_LIB", "TARTI_UNST_LIB", DBD_TARTI,
                               QStringLiteral("Libellé unité stock."), 120, 1340, 1820, 800, 4);
    CTX_TARTI_UNACH_LIB = field(p0, "CTX_TARTI_UNACH_LIB", "TARTI_UNACH_LIB", DBD_TARTI,
                                QStringLiteral("Libellé unité achat"), 120, 1740, 1820, 800, 4);
    // This label, the coefficient box and CTL_COEFAV2 form one line to be read across. The text is
    // right-aligned so that it ends near 3900, just before the box at 3950.
    CTL_COEFAV1 = label(p0, "CTL_COEFAV1", QStringLiteral("1  ="), QRect(2900, 1760, 1000, 285));
    CTL_COEFAV1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CTX_TARTI_UNACH_COEF =
        bound(p0, "CTX_TARTI_UNACH_COEF", "TARTI_UNACH_COEF", DBD_TARTI, QRect(3950, 1740, 1000, 315));
    // bound() sets no Tag, and here the label beside the box is not a usable caption, so the Tag
    // is written out by hand.
    ui::setTag(CTX_TARTI_UNACH_COEF, QStringLiteral("Coefficient unité achat"));
    CTL_COEFAV2 = label(p0, "CTL_COEFAV2", QString(), QRect(5000, 1760, 800, 285));
    CTX_TARTI_REMPL = field(p0, "CTX_TARTI_REMPL", "TARTI_REMPL", DBD_TARTI, QStringLiteral("Remplaçable par"), 120,
                            2140, 1820, 2400, 20);
    CTL_ARTI_Site = label(p0, "CTL_ARTI_Site", QStringLiteral("Site par défaut"), QRect(120, 2560, 1800, 285));
    // The combo box works with two sources. DBD_SITE supplies the list, through TSITE_Code, and
    // DBD_TARTI holds the chosen value, in TARTI_Site. Exchanging the two would bind the choice to
    // the site table instead of the article.
    DBC_TARTI_SITE = named(new ui::BoundComboBox(p0), "DBC_TARTI_SITE");
    ui::setTwipsGeometry(DBC_TARTI_SITE, QRect(2000, 2540, 1600, 315));
    ui::setTag(DBC_TARTI_SITE, QStringLiteral("Site par défaut"));
    DBC_TARTI_SITE->setListField(QStringLiteral("TSITE_Code"));
    DBC_TARTI_SITE->setRowSource(DBD_SITE);
    DBC_TARTI_SITE->setDataField(QStringLiteral("TARTI_Site"));
    DBC_TARTI_SITE->setDataSource(DBD_TARTI);

    // Page 1: storage.
    QWidget* p1 = SST_DETAIL->page(1);
    label(p1, nullptr, QStringLiteral("Allée"), QRect(120, 160, 900, 285));
    CTX_TARTI_ALLEE = bound(p1, "CTX_TARTI_ALLEE", "TARTI_ALLEE", DBD_TARTI, QRect(1100, 140, 700, 315));
    label(p1, nullptr, QStringLiteral("Poste"), QRect(2000, 160, 900, 285));
    CTX_TARTI_POSTE = bound(p1, "CTX_TARTI_POSTE", "TARTI_POSTE", DBD_TARTI, QRect(2900, 140, 700, 315));
    // Made by hand and not with check(), so no Tag is set here; buildRecordFields() gives it one
    // without the ampersand. The same is true of Chk_TARTI_GestLots.
    CTX_TARTI_STKNEG = named(new ui::BoundCheckBox(p1), "CTX_TARTI_STKNEG");
    CTX_TARTI_STKNEG->setText(QStringLiteral("&Stock phys. < 0 accepté"));
    ui::setTwipsGeometry(CTX_TARTI_STKNEG, QRect(120, 960, 3000, 300));
    CTX_TARTI_STKNEG->setDataField(QStringLiteral("TARTI_STKNEG"));
    CTX_TARTI_STKNEG->setDataSource(DBD_TARTI);
    Chk_TARTI_GestLots = named(new ui::BoundCheckBox(p1), "Chk_TARTI_GestLots");
    Chk_TARTI_GestLots->setText(QStringLiteral("&Gestion par &lots"));
    ui::setTwipsGeometry(Chk_TARTI_GestLots, QRect(120, 1320, 3000, 300));
    Chk_TARTI_GestLots->setDataField(QStringLiteral("TARTI_GestLots"));
    Chk_TARTI_GestLots->setDataSource(DBD_TARTI);
    SST1_FIN = catcher(p1, "SST1_FIN");

    // Page 2: manufacturing.
    QWidget* p2 = SST_DETAIL->page(2);
    label(p2, nullptr, QStringLiteral("Coût fixe de lancement"), QRect(120, 160, 3200, 285));
    // The left edge of 3380 is what field() arrives at for the rows below, 120 + 3200 + 60, so the
    // boxes of this page stand in one column.
    CTX_TARTI_COUT_LANC = bound(p2, "CTX_TARTI_COUT_LANC", "TARTI_COUT_LANC", DBD_TARTI, QRect(3380, 140, 1200, 315));
    SST2_FIN = catcher(p2, "SST2_FIN");

    // Page 3: description, free fields, plan number.
    QWidget* p3 = SST_DETAIL->page(3);
    CTX_TARTI_DESCR = bound(p3, "CTX_TARTI_DESCR", "TARTI_DESCR", DBD_TARTI, QRect(120, 140, 5600, 315));
    // The first four free fields sit on the card itself, in one row above the
    // pages; the last four on this page.
    QWidget* card = SST_Onglet->page(1);
    for (int i = 0; i < 8; ++i) {
        // Gives TARTI_USER1 to TARTI_USER8 for i from 0 to 7. The byte array has to outlive the
        // call to bound(), which receives a pointer into it. Inside this loop the local names
        // field and box hide the helper functions of the same names.
        const QByteArray field = "TARTI_USER" + QByteArray::number(i + 1);
        QWidget* parent = i < 4 ? card : p3;
        // On the card the captions run across in steps of 2920: i = 0 starts at 120, i = 3 at
        // 8880. On page 3 they run down in steps of 400, and i % 4 restarts the count, so i = 4 is
        // at 560 and i = 7 at 1760.
        const QRect caption = i < 4 ? QRect(120 + i * 2920, 1720, 1200, 285) : QRect(5800, 560 + (i % 4) * 400, 1600, 285);
        // The box follows its caption: for i = 3 it goes from 10130 to 11680, still inside the
        // card. On page 3 it starts at 7500, 20 twips above the caption, as in field().
        const QRect box = i < 4 ? QRect(caption.left() + 1250, 1700, 1550, 315)
                                : QRect(caption.left() + 1700, caption.top() - 20, 2400, 315);
        // Both vectors are filled in the order of i, so that element i, control index i and column
        // TARTI_USER(i + 1) belong together. buildRecordFields() relies on this when it sets the
        // lengths.
        CTL_TARTI_USER.push_back(label(parent, "CTL_TARTI_USER", QString(), caption, i));
        CTX_TARTI_USER.push_back(bound(parent, "CTX_TARTI_USER", field.constData(), DBD_TARTI, box, i));
    }
    label(p3, nullptr, QStringLiteral("N° de plan"), QRect(120, 2200, 1600, 285));
    CTX_NUMPLAN = bound(p3, "CTX_NUMPLAN", "TARTI_NUMPLAN", DBD_TARTI, QRect(1820, 2180, 2400, 315));
    label(p3, nullptr, QStringLiteral("Fichier attaché"), QRect(120, 2600, 1600, 285));
    CTX_TARTI_FIC_IMAGE =
        bound(p3, "CTX_TARTI_FIC_IMAGE", "TARTI_FIC_IMAGE", DBD_TARTI, QRect(1820, 2580, 2400, 315));
    OLE1 = label(p3, "OLE1", QString(), QRect(120, 3420, 4100, 800));
    OLE1->setFrameShape(QFrame::Box);
    OLE1->setScaledContents(true);
    Cmd_NumPlan = button(p3, "Cmd_NumPlan", QStringLiteral("Historique"), QRect(4300, 2160, 1300, 360));
    Cmd_Images = button(p3, "Cmd_Images", QStringLiteral("Documents"), QRect(4300, 2560, 1300, 360));
    // Starts hidden. Inside it the title is at 40, the grid runs from 360 to 1540 and the button
    // strip from 1570 to 2050, the full height of the panel.
    Frm_HistNP = frame(p3, "Frm_HistNP", QRect(4400, 2180, 6000, 2050), false);
    label(Frm_HistNP, nullptr, QStringLiteral("N° de plan"), QRect(120, 40, 3000, 285));
    Frm_Boutons_HistNP = frame(Frm_HistNP, "Frm_Boutons_HistNP", QRect(0, 1570, 6000, 480));
    Cmd_Fermer_HistNP = button(Frm_Boutons_HistNP, "Cmd_Fermer_HistNP", QStringLiteral("Fermer"), QRect(4500, 60, 1300, 360));
    DBG_HISTNP = grid(Frm_HistNP, "DBG_HISTNP", QRect(60, 360, 5880, 1180),
                      {{"THISTNP_DATE", "Date", 10, Dat},
                       {"THISTNP_ANCIEN", "Ancien n°", 14, Txt},
                       {"THISTNP_NOUVEAU", "Nouveau n°", 14, Txt},
                       {"THISTNP_CODART", "", 2, Txt}},
                      DBD_HISTNP);
    SST3_FIN = catcher(p3, "SST3_FIN");

    // Page 4: entries and exits, buffer stock, transfers.
    QWidget* p4 = SST_DETAIL->page(4);
    CTL2_MVTSEnCours = label(p4, "CTL2_MVTSEnCours", QString(), QRect(120, 100, 5000, 285));
    label(p4, nullptr, QStringLiteral("Date"), QRect(120, 520, 900, 285));
    // The boxes for a movement are plain ones: a movement is not part of the article record, so
    // typing here leaves DBD_TARTI untouched.
    CTX2_TMVTS_DATE = box(p4, "CTX2_TMVTS_DATE", QRect(1100, 500, 1300, 315));
    CTL_TARTI_NatureMvt = label(p4, "CTL_TARTI_NatureMvt", QStringLiteral("Nature"), QRect(2600, 520, 900, 285));
    DBC_TARTI_NatureMvt = named(new QComboBox(p4), "DBC_TARTI_NatureMvt");
    ui::setTwipsGeometry(DBC_TARTI_NatureMvt, QRect(3500, 500, 1800, 315));
    // The captions are the firm's own (general parameters): room for about 20 characters.
    CTL2_MVTS_Imput1 = label(p4, "CTL2_MVTS_Imput1", QString(), QRect(120, 920, 1900, 285));
    CTX2_TMVTS_IMP1 = box(p4, "CTX2_TMVTS_IMP1", QRect(2100, 900, 2000, 315));
    CTL2_MVTS_Imput2 = label(p4, "CTL2_MVTS_Imput2", QString(), QRect(4300, 920, 1900, 285));
    CTX2_TMVTS_IMP2 = box(p4, "CTX2_TMVTS_IMP2", QRect(6300, 900, 2000, 315));
    Pic_Entree = frame(p4, "Pic_Entree", QRect(120, 1320, 5200, 500), false);
    // The label belongs to the CTL_ARTI control array, as does CTL_ARTI_17 in buildRecordFields().
    // Both carry the same name and only the index, 36 or 17, tells them apart.
    CTL_ARTI_36 = label(Pic_Entree, "CTL_ARTI", QStringLiteral("Site"), QRect(60, 100, 700, 285), 36);
    DBC_Entree_Site = named(new QComboBox(Pic_Entree), "DBC_Entree_Site");
    ui::setTwipsGeometry(DBC_Entree_Site, QRect(800, 80, 1600, 315));
    Cmd_Deplacement = button(p4, "Cmd_Deplacement", QStringLiteral("Transfert"), QRect(7600, 500, 1500, 360));
    Cmd_Histo = button(p4, "Cmd_Histo", QStringLiteral("Historique"), QRect(9300, 500, 1500, 360));
    label(p4, nullptr, QStringLiteral("Stock tampon"), QRect(5600, 1420, 1400, 285));
    CTX_TARTI_STKTAMP = bound(p4, "CTX_TARTI_STKTAMP", "TARTI_STKTAMP", DBD_TARTI, QRect(7100, 1400, 1200, 315));
    // The buffer stock is bound, so it follows the current article, but it cannot be typed over in
    // this box.
    CTX_TARTI_STKTAMP->setReadOnly(true);
    FRM_Tampon = frame(p4, "FRM_Tampon", QRect(120, 2000, 5000, 1600), false);
    Frm_Deplacement = frame(p4, "Frm_Deplacement", QRect(5300, 2000, 6000, 3000), false);
    ctl_SiteCible = label(Frm_Deplacement, "ctl_SiteCible", QStringLiteral("Site cible"), QRect(60, 100, 1200, 285));
    DBC_SiteCible = named(new QComboBox(Frm_Deplacement), "DBC_SiteCible");
    ui::setTwipsGeometry(DBC_SiteCible, QRect(1300, 80, 1600, 315));
    // Unbound, with static cells: the rows are put in by code, and the user cannot type in them.
    DBG_Depl_Orig = grid(Frm_Deplacement, "DBG_Depl_Orig", QRect(60, 500, 5880, 2400),
                         {{"", "Site", 6, Stat}, {"", "Allée", 4, Stat}, {"", "Poste", 4, Stat},
                          {"", "Lot", 6, Stat}, {"", "Qté physique", 9, Num}},
                         nullptr);
    SST4_FIN = catcher(p4, "SST4_FIN");
}

// The boxes of the article record that the pages above do not hold, each on
// the page of the card that shows it.
void FARTI0::buildRecordFields() {
    QWidget* card = SST_Onglet->page(1);
    // These boxes were made with bound(), which sets no Tag, so they receive it here. The text
    // repeats the caption, since the field rights look a box up by that wording; changing one
    // without the other would break the link.
    ui::setTag(CTX_TARTI_CODART, QStringLiteral("Code article"));
    ui::setTag(CTX_TARTI_LIBART, QStringLiteral("Désignation"));
    ui::setTag(CTX_TARTI_TYPE, QStringLiteral("Type (A ou F)"));
    // The rest of the type row fits between the boxes already there: the type box ends at 2060,
    // this caption starts at 2200 and its box runs from 3160 to 3760, and the weight caption
    // follows at 3950.
    CTX_TARTI_SOUS_TYPE =
        field(card, "CTX_TARTI_SOUS_TYPE", "TARTI_SOUS_TYPE", DBD_TARTI, QStringLiteral("Sous-type"), 2200, 500, 900, 600, 3);
    CTX_TARTI_POIDS = field(card, "CTX_TARTI_POIDS", "TARTI_POIDS", DBD_TARTI, QStringLiteral("Poids"), 3950, 500, 600, 1000, 10);
    CTL_UnitPoids = label(card, "CTL_UnitPoids", QStringLiteral("Poids par "), QRect(5700, 520, 1600, 285));
    CHK_Desactive = check(card, "CHK_Desactive", "TARTI_Desactive", DBD_TARTI, QStringLiteral("Article désactivé"),
                          QRect(7400, 500, 2600, 300));
    CTX_QTECDE = shown(card, "CTX_QTECDE", QStringLiteral("En commande"), 120, 1300, 1300, 1000);
    CTX_PDR = shown(card, "CTX_PDR", QStringLiteral("Prix de revient"), 2580, 1300, 1450, 950);
    CTX_TARTI_DATCREA =
        field(card, "CTX_TARTI_DATCREA", "TARTI_DATCREA", DBD_TARTI, QStringLiteral("Créé le "), 5140, 1300, 650, 1200);
    CTX_TARTI_DATMAJ = field(card, "CTX_TARTI_DATMAJ", "TARTI_DATMAJ", DBD_TARTI, QStringLiteral("Modifié le "), 7150,
                             1300, 920, 1200);
    // Both dates are bound for display but locked, so they cannot be changed by typing.
    for (QLineEdit* e : {static_cast<QLineEdit*>(CTX_TARTI_DATCREA), static_cast<QLineEdit*>(CTX_TARTI_DATMAJ)})
        e->setReadOnly(true);
    // The card's buttons, one above the other at its right edge, under the picture.
    CMD_Nomenc = button(card, "CMD_Nomenc", QStringLiteral("Nomenclature"), QRect(10180, 880, 1600, 360));
    Cmd_DetStk = button(card, "Cmd_DetStk", QStringLiteral("Stock détaillé"), QRect(10180, 1280, 1600, 360));

    // Page 0: purchases (left) and sales (right).
    QWidget* p0 = SST_DETAIL->page(0);
    CTX_TARTI_IMPUT = field(p0, "CTX_TARTI_IMPUT", "TARTI_IMPUT", DBD_TARTI, QStringLiteral("N° Compte Achats"), 120,
                            2940, 2700, 900, 6);
    // Despite its name, this box holds the homologation code, column TARTI_Homolog. The option to
    // close orders automatically is the check box Chk_ClotOFAuto on page 2.
    CTX_ClotOFAuto = field(p0, "CTX_ClotOFAuto", "TARTI_Homolog", DBD_TARTI, QStringLiteral("Code homologation"), 120,
                           3340, 2700, 2400, 20);
    CTX_ClotOFAuto->setToolTip(QStringLiteral("Code d'homologation fabricant"));
    CTX_TARTI_INITOPER = field(p0, "CTX_TARTI_INITOPER", "TARTI_INITOPER", DBD_TARTI, QStringLiteral("Gestionnaire"),
                               120, 3740, 2700, 500, 2);
    CTX_DL_APPRO = shown(p0, "CTX_DL_APPRO", QStringLiteral("Délai moyen d'appro. (jours)"), 6000, 3340, 3200, 900);
    // shown() locks its boxes, but this delay is meant to be typed, so the lock is lifted. The box
    // is unbound: an entry here does not change TARTI_DL on its own. That column is bound to the
    // hidden CTX_TARTI_DL below.
    CTX_DL_APPRO->setReadOnly(false);
    CTX_TARTI_DL = hiddenField(p0, "CTX_TARTI_DL", "TARTI_DL", DBD_TARTI, QStringLiteral("Délai moyen"));
    CTX_TARTI_DL->setReadOnly(false);
    CTX_TARTI_DL->setMaxLength(10);
    CTX_TARTI_DURUP = field(p0, "CTX_TARTI_DURUP", "TARTI_DURUP", DBD_TARTI,
                            QStringLiteral("Durée moyenne de rupture (jours)"), 6000, 3740, 3200, 900, 5);
    CTX_TARTI_LIBART2 = field(p0, "CTX_TARTI_LIBART2", "TARTI_LIBART2", DBD_TARTI,
                              QStringLiteral("Libellé commercial"), 6000, 540, 1900, 3500, 50);
    CTX_TARTI_CONDI = field(p0, "CTX_TARTI_CONDI", "TARTI_CONDI", DBD_TARTI, QStringLiteral("Conditionnement"), 6000,
                            940, 1900, 1100);
    CTX_COND_COMMENT = label(p0, "CTX_COND_COMMENT", QString(), QRect(9100, 960, 800, 285));
    Chk_QteEnt = check(p0, "Chk_QteEnt", "TARTI_QteEnt", DBD_TARTI, QStringLiteral("Entier"), QRect(9950, 940, 1400, 300));
    CTX_TARTI_PVU1 =
        field(p0, "CTX_TARTI_PVU1", "TARTI_PVU1", DBD_TARTI, QStringLiteral("Prix de vente 1"), 6000, 1340, 1900, 1100);
    CTX_TARTI_PVU1->setToolTip(QStringLiteral("Prix de vente atelier"));
    CTX_PVU1_COMMENT = label(p0, "CTX_PVU1_COMMENT", QStringLiteral("/ "), QRect(9100, 1360, 450, 285));
    // The price box ends at 9060, the small label takes 9100 to 9550, and this caption and its box
    // fill the rest up to 11570. Both margin boxes have the same caption and so the same Tag: a
    // lookup by Tag does not tell them apart.
    CTX_TARTI_COEFU1 =
        field(p0, "CTX_TARTI_COEFU1", "TARTI_COEFU1", DBD_TARTI, QStringLiteral("% marge / PDR"), 9560, 1340, 1400, 550);
    CTX_TARTI_COEFU1->setToolTip(QStringLiteral("Coeff. de marge / PMP"));
    CTX_TARTI_PVU2 =
        field(p0, "CTX_TARTI_PVU2", "TARTI_PVU2", DBD_TARTI, QStringLiteral("Prix de vente 2"), 6000, 1740, 1900, 1100);
    CTX_TARTI_PVU2->setToolTip(QStringLiteral("Prix de vente magasin"));
    CTX_PVU2_COMMENT = label(p0, "CTX_PVU2_COMMENT", QStringLiteral("/ "), QRect(9100, 1760, 450, 285));
    CTX_TARTI_COEFU2 =
        field(p0, "CTX_TARTI_COEFU2", "TARTI_COEFU2", DBD_TARTI, QStringLiteral("% marge / PDR"), 9560, 1740, 1400, 550);
    CTX_TARTI_COEFU2->setToolTip(QStringLiteral("Coeff. de marge / PMP"));
    CTX_TARTI_PVUMIN =
        field(p0, "CTX_TARTI_PVUMIN", "TARTI_PVUMIN", DBD_TARTI, QStringLiteral("Prix plancher"), 6000, 2140, 1900, 1100);
    CTX_TARTI_CLRem = field(p0, "CTX_TARTI_CLRem", "TARTI_CLREM", DBD_TARTI, QStringLiteral("Classe de remise"), 6000,
                            2540, 1900, 400, 1);
    // The caption is long: it takes two lines beside its box.
    const QString vatCaption = QStringLiteral("Taux TVA spécifique pour l'article");
    // field() makes a caption of one line, 285 high. This one needs 420 and word wrap, so label,
    // box, Tag and length are set separately, with one string serving as both caption and Tag.
    label(p0, nullptr, vatCaption, QRect(8500, 2510, 2300, 420))->setWordWrap(true);
    CTX_TauxTvaDef = bound(p0, "CTX_TauxTvaDef", "TARTI_TauxTvaDef", DBD_TARTI, QRect(10820, 2540, 700, 315));
    ui::setTag(CTX_TauxTvaDef, vatCaption);
    CTX_TauxTvaDef->setMaxLength(5);
    CTX_TARTI_COEFFRG = field(p0, "CTX_TARTI_COEFFRG", "TARTI_COEFFRG", DBD_TARTI,
                              QStringLiteral("Coef frais Généraux"), 6000, 2940, 1900, 900, 10);

    // Page 1: storage, and the economics of the period.
    QWidget* p1 = SST_DETAIL->page(1);
    CTX_TARTI_STKMAXI =
        field(p1, "CTX_TARTI_STKMAXI", "TARTI_STKMAXI", DBD_TARTI, QStringLiteral("Stock maxi"), 120, 1720, 2200, 1200);
    CTX_PCPERTE = field(p1, "CTX_PCPERTE", "TARTI_PCPERTE", DBD_TARTI, QStringLiteral("% perte / dépréciation"), 120,
                        2120, 2200, 900);
    CTX_TARTI_NRU =
        field(p1, "CTX_TARTI_NRU", "TARTI_NRU", DBD_TARTI, QStringLiteral("% de couverture"), 120, 2520, 2200, 900, 5);
    Chk_Tarti_DestockManu = check(p1, "Chk_Tarti_DestockManu", "TARTI_DestockManu", DBD_TARTI,
                                  QStringLiteral("Pas de déstockage automatique"), QRect(120, 2920, 3600, 300));
    // Built without frame() because that helper takes no index, and this one is element 0 of a
    // control array. It also keeps the default background, since it is a fixed part of the page
    // and not a floating panel.
    FRM_Stockage_0 = named(new QFrame(p1), "FRM_Stockage", 0);
    FRM_Stockage_0->setFrameShape(QFrame::StyledPanel);
    ui::setTwipsGeometry(FRM_Stockage_0, QRect(5200, 100, 6200, 4300));
    CTX3_TARTI_ABC = field(FRM_Stockage_0, "CTX3_TARTI_ABC", "TARTI_ABC", DBD_TARTI, QStringLiteral("Classe ABC"), 120,
                           100, 2600, 700, 3);
    CTX3_TARTI_ABC->setReadOnly(true);
    // The visible boxes of this frame stand in steps of 380 and are unbound. S, T, U, minimum
    // stock and economic quantity each have a hidden bound partner further down that carries the
    // column; CTX3_D and CTX3_CPU have none.
    CTX3_S = shown(FRM_Stockage_0, "CTX3_S", QStringLiteral("Sorties de la période (S)"), 120, 480, 2600, 1400);
    CTX3_T = shown(FRM_Stockage_0, "CTX3_T", QStringLiteral("T"), 120, 860, 2600, 1400);
    CTX3_U = shown(FRM_Stockage_0, "CTX3_U", QStringLiteral("U"), 120, 1240, 2600, 1400);
    CTX3_STKMIN = shown(FRM_Stockage_0, "CTX3_STKMIN", QStringLiteral("Stock mini"), 120, 1620, 2600, 1400);
    CTX3_QTEECO = shown(FRM_Stockage_0, "CTX3_QTEECO", QStringLiteral("Quantité économique"), 120, 2000, 2600, 1400);
    CTX3_D = shown(FRM_Stockage_0, "CTX3_D", QStringLiteral("Valeur de réappro. (D)"), 120, 2380, 2600, 1400);
    CTX3_CPU = shown(FRM_Stockage_0, "CTX3_CPU", QStringLiteral("Coût unitaire (CPU)"), 120, 2760, 2600, 1400);
    CTL_ARTI_17 = label(FRM_Stockage_0, "CTL_ARTI", QString(), QRect(120, 3200, 5900, 285), 17);
    CTL_ARTI_17->hide();
    CTX3_TARTI_S = hiddenField(FRM_Stockage_0, "CTX3_TARTI_S", "TARTI_S", DBD_TARTI, QStringLiteral("Sorties de la période (S)"));
    CTX3_TARTI_T = hiddenField(FRM_Stockage_0, "CTX3_TARTI_T", "TARTI_T", DBD_TARTI, QStringLiteral("T"));
    CTX3_TARTI_U = hiddenField(FRM_Stockage_0, "CTX3_TARTI_U", "TARTI_U", DBD_TARTI, QStringLiteral("U"));
    CTX_TARTI_STKMIN = hiddenField(FRM_Stockage_0, "CTX_TARTI_STKMIN", "TARTI_STKMIN", DBD_TARTI, QStringLiteral("Stock mini"));
    CTX_TARTI_QTEECO =
        hiddenField(FRM_Stockage_0, "CTX_TARTI_QTEECO", "TARTI_QTEECO", DBD_TARTI, QStringLiteral("Quantité économique"));

    // Page 2: manufacturing.
    QWidget* p2 = SST_DETAIL->page(2);
    // The caption continues the row above it: fixed launch cost, then the size of the series it
    // applies to.
    CTX_TARTI_QTE_LANC = field(p2, "CTX_TARTI_QTE_LANC", "TARTI_QTE_LANC", DBD_TARTI, QStringLiteral("pour une série de"),
                               120, 540, 3200, 1200);
    CTX_DL_FAB = shown(p2, "CTX_DL_FAB", QStringLiteral("Délai moyen de fabrication (jours)"), 120, 940, 3200, 900);
    // Unlocked for typing, like CTX_DL_APPRO on page 0, and likewise not bound to a column.
    CTX_DL_FAB->setReadOnly(false);
    Chk_PasdOF = check(p2, "Chk_PasdOF", "TARTI_PasdOF", DBD_TARTI, QStringLiteral("Pas d'OF généré"),
                       QRect(120, 1400, 3600, 300));
    Chk_ClotOFAuto = check(p2, "Chk_ClotOFAuto", "TARTI_ClotOFAuto", DBD_TARTI,
                           QStringLiteral("Clôture automatique des OF"), QRect(120, 1760, 3600, 300));
    // The check box has the opposite sense of its name: it is bound to TARTI_NonEditOF, so a tick
    // means that the orders are not printed.
    Chk_EditOF = check(p2, "Chk_EditOF", "TARTI_NonEditOF", DBD_TARTI, QStringLiteral("Pas d'impression des OF "),
                       QRect(120, 2120, 3600, 300));

    // Page 3: further description.
    QWidget* p3 = SST_DETAIL->page(3);
    CTX_TARTI_INFOS =
        field(p3, "CTX_TARTI_INFOS", "TARTI_Infos", DBD_TARTI, QStringLiteral("Informations"), 120, 3000, 1640, 4200);
    ui::setTag(CTX_NUMPLAN, QStringLiteral("N° de plan"));
    ui::setTag(CTX_TARTI_FIC_IMAGE, QStringLiteral("Fichier attaché"));
    ui::setTag(CTX_TARTI_ALLEE, QStringLiteral("Allée"));
    ui::setTag(CTX_TARTI_POSTE, QStringLiteral("Poste"));
    ui::setTag(CTX_TARTI_STKTAMP, QStringLiteral("Stock tampon"));
    ui::setTag(CTX_TARTI_FOURN, QStringLiteral("Fournisseur usuel"));
    ui::setTag(CTX_TARTI_FOURN2, QStringLiteral("Autres fourn."));
    ui::setTag(CTX_TARTI_CODINDQ, QStringLiteral("Indicateurs qualité"));
    ui::setTag(CTX_TARTI_COUT_LANC, QStringLiteral("Coût fixe de lancement"));
    // The captions of these two check boxes contain ampersands; the Tags are written without them,
    // the same form that check() produces.
    ui::setTag(CTX_TARTI_STKNEG, QStringLiteral("Stock phys. < 0 accepté"));
    ui::setTag(Chk_TARTI_GestLots, QStringLiteral("Gestion par lots"));
    // Lengths for the boxes that bound() left unlimited. QLineEdit also cuts text set by code to
    // this length, not only typed text, so a limit must not be smaller than the values the column
    // holds.
    CTX_TARTI_FOURN->setMaxLength(12);
    CTX_TARTI_FOURN2->setMaxLength(25);
    CTX_TARTI_CODINDQ->setMaxLength(10);
    CTX_TARTI_ALLEE->setMaxLength(3);
    CTX_TARTI_POSTE->setMaxLength(3);
    CTX_NUMPLAN->setMaxLength(20);
    CTX_TARTI_FIC_IMAGE->setMaxLength(12);
    CTX_TARTI_COUT_LANC->setMaxLength(10);
    for (int i = 0; i < 8; ++i) {
        // One limit per free field, in the order of CTX_TARTI_USER. Zero stands for no limit and
        // is skipped below, because setMaxLength(0) would make the box refuse all text; this
        // concerns the fourth and eighth fields.
        static const int limits[8] = {15, 15, 10, 0, 15, 15, 15, 0};
        if (limits[i] > 0) CTX_TARTI_USER[i]->setMaxLength(limits[i]);
    }
}

// Creates the panels that open over the card, hidden at first. They are children of the card page
// made after SST_DETAIL, and Qt stacks later siblings on top, so they cover the detail pages. All
// but Frm_TVATTC start at 1380, which keeps the rows for code, type and stock, ending at 1215, in
// view.
void FARTI0::buildPanels() {
    QWidget* page = SST_Onglet->page(1);
    FRM1_HISTO = frame(page, "FRM1_HISTO", QRect(60, 1380, 11600, 4000), false);
    label(FRM1_HISTO, nullptr, QStringLiteral("Historique des mouvements"), QRect(120, 40, 4000, 285));
    Frm_boutons_Histo = frame(FRM1_HISTO, "Frm_boutons_Histo", QRect(0, 3520, 11600, 480));
    Cmd_Fermer_Histo = button(Frm_boutons_Histo, "Cmd_Fermer_Histo", QStringLiteral("Fermer"), QRect(10100, 60, 1300, 360));
    DBG_TMVTS = grid(FRM1_HISTO, "DBG_TMVTS", QRect(60, 360, 11480, 3120),
                     {{"TMVTS_DATE", "Date", 14, Dat},
                      {"TMVTS_CODMVT", "Type", 4, Txt},
                      {"TMVTS_QTE", "Quantité", 9, Num},
                      {"TMVTS_PU", "Prix Unit.", 9, Num},
                      {"TMVTS_Site1", "", 5, Txt},
                      {"TMVTS_MAG1", "Origine", 9, Txt},
                      {"TMVTS_Site2", "", 5, Txt},
                      {"TMVTS_MAG2", "Destin.", 9, Txt},
                      {"TMVTS_IMP1", "Imput. 1", 14, Txt},
                      {"TMVTS_IMP2", "Imput. 2", 12, Txt},
                      {"TMVTS_LOT", "Lot", 6, Txt},
                      {"TMVTS_Nature", "Nature", 8, Txt}},
                     DBD_Tmvts_Liste);
    FRM2_ListeLots = frame(page, "FRM2_ListeLots", QRect(6000, 1380, 5600, 3000), false);
    DBG_ListeLots = grid(FRM2_ListeLots, "DBG_ListeLots", QRect(60, 60, 5480, 2880),
                         {{"", "Lot", 8, Stat}, {"", "Date", 10, Dat}, {"", "Qté lot", 9, Num}}, nullptr);
    // This grid has the same rectangle as DBG_ListeLots and was created after it, so it would
    // cover that one if both were visible. Code that switches between them has to show one and
    // hide the other.
    DBG_MvtsLots_Invent = grid(FRM2_ListeLots, "DBG_MvtsLots_Invent", QRect(60, 60, 5480, 2880),
                               {{"", "Lot", 8, Stat}, {"", "Date", 10, Dat}, {"", "Qté lot", 9, Num},
                                {"", "Qté mvt.", 9, Num}},
                               nullptr);
    DBG_MvtsLots_Invent->hide();
    Frm_tarifs = frame(page, "Frm_tarifs", QRect(0, 1380, 11600, 3000), false);
    label(Frm_tarifs, nullptr, QStringLiteral("Tarifs d'achat"), QRect(120, 40, 4000, 285));
    Frm_Boutons_Tarifs = frame(Frm_tarifs, "Frm_Boutons_Tarifs", QRect(0, 2520, 11600, 480));
    Cmd_Fermer_Tarifs = button(Frm_Boutons_Tarifs, "Cmd_Fermer_Tarifs", QStringLiteral("Fermer"), QRect(10100, 60, 1300, 360));
    // Prices 1 and 2 each have an upper limit column beside them; price 3 has none.
    DBG_Tarifs = grid(Frm_tarifs, "DBG_Tarifs", QRect(60, 360, 11480, 2120),
                      {{"TTRF_CodFourn", "Fournisseur", 12, Txt},
                       {"TTRF_Reffourn", "Référence", 12, Txt},
                       {"TTRF_PUnit", "Prix 1", 9, Num},
                       {"TTRF_MaxTranche1", "Max Tr 1", 9, Num},
                       {"TTRF_PUnit2", "Prix 2", 9, Num},
                       {"TTRF_MaxTranche2", "Max Tr 2", 9, Num},
                       {"TTRF_Punit3", "Prix 3", 9, Num},
                       {"TTRF_DELAI", "Délai (jours)", 12, Num},
                       {"TTRF_DatMaj", "A jour au", 10, Dat}},
                      DBD_TARIFS);
    // Below sales price 2, over the boxes of the next rows.
    Frm_TVATTC = frame(page, "Frm_TVATTC", QRect(8900, 4600, 2800, 1000), false);
    Frm_TVATTC->setToolTip(QStringLiteral("F5 : TVA / TTC"));
    CTX_TARTI_PVU2_TVA = shown(Frm_TVATTC, "CTX_TARTI_PVU2_TVA", QStringLiteral("TVA"), 120, 140, 500, 1900);
    CTX_TARTI_PVU2_TTC = shown(Frm_TVATTC, "CTX_TARTI_PVU2_TTC", QStringLiteral("TTC"), 120, 560, 500, 1900);
    Frm_Decomp = frame(page, "Frm_Decomp", QRect(0, 1380, 11600, 5400), false);
    label(Frm_Decomp, nullptr,
          QStringLiteral("Composition de l'article     (Un clic sur un article composé renvoie à la gestion des liens)"),
          QRect(120, 40, 11300, 285));
    Trw_NOM = new ui::TreeView(QStringLiteral("Trw_NOM"), Frm_Decomp);
    ui::setTwipsGeometry(Trw_NOM, QRect(60, 360, 11480, 4160));
    // Codes, quantities and labels of the nodes stand in columns made of blanks.
    Trw_NOM->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Cmd_RefreshNom = button(Frm_Decomp, "Cmd_RefreshNom", QStringLiteral("Rafraîchir"), QRect(60, 4580, 1500, 360));
    // Both filters are plain check boxes, not bound to the article, so ticking them does not
    // modify the record. Qt does not make check boxes exclusive either: both can be ticked unless
    // a handler prevents it.
    Chk_MatOnly = named(new QCheckBox(QStringLiteral("Seulement les matières"), Frm_Decomp), "Chk_MatOnly");
    ui::setTwipsGeometry(Chk_MatOnly, QRect(1700, 4610, 2800, 300));
    CHK_MOOnly = named(new QCheckBox(QStringLiteral("Seulement la main d'oeuvre"), Frm_Decomp), "CHK_MOOnly");
    ui::setTwipsGeometry(CHK_MOOnly, QRect(4600, 4610, 3300, 300));
    Cmd_Fermer_Decomp = button(Frm_Decomp, "Cmd_Fermer_Decomp", QStringLiteral("Fermer"), QRect(10100, 4580, 1300, 360));
    CTX_CoutTot = shown(Frm_Decomp, "CTX_CoutTot", QStringLiteral("Coût total"), 60, 5000, 1100, 1700);
    // Groups the two partial costs so that they can be shown or hidden together, without touching
    // the total. Its top of 4970 plus 30 inside puts them at 5000, level with CTX_CoutTot; the
    // border is removed so that the three read as one row.
    Frm_DetailCout = frame(Frm_Decomp, "Frm_DetailCout", QRect(3100, 4970, 8440, 380));
    Frm_DetailCout->setFrameShape(QFrame::NoFrame);
    CTX_CoutMat = shown(Frm_DetailCout, "CTX_CoutMat", QStringLiteral("dont matières"), 0, 30, 1400, 1700);
    CTX_CoutMO = shown(Frm_DetailCout, "CTX_CoutMO", QStringLiteral("dont main d'oeuvre"), 3400, 30, 1900, 1700);
    Frm_DetailLoc = frame(page, "Frm_DetailLoc", QRect(60, 1380, 11600, 4000), false);
    DBG_DetailLOC = grid(Frm_DetailLoc, "DBG_DetailLOC", QRect(60, 60, 6000, 3880),
                         {{"TARTI_LOC_Site", "Site", 6, Stat}, {"TARTI_LOC_Allee", "Allée", 5, Stat},
                          {"TARTI_LOC_Poste", "Poste", 5, Stat}, {"TARTI_LOC_QTE", "Quantité", 9, Num}},
                         Dbd_loc);
    // Stands to the right of the grid of locations, which ends at 6060. That grid is bound to
    // Dbd_loc; this one has no source, so its lots have to be filled in by code.
    DBG_DetLots = grid(Frm_DetailLoc, "DBG_DetLots", QRect(6100, 60, 5440, 3880),
                       {{"", "Lot", 8, Stat}, {"", "Qté lot", 9, Num}}, nullptr);
    FRM_FOURN = frame(page, "FRM_FOURN", QRect(0, 1380, 9000, 3000), false);
    label(FRM_FOURN, nullptr, QStringLiteral("Choix d'un fournisseur :"), QRect(120, 40, 4000, 285));
    Frm_Boutons_Fourn = frame(FRM_FOURN, "Frm_Boutons_Fourn", QRect(0, 2520, 9000, 480));
    Cmd_Fermer_Fourn = button(Frm_Boutons_Fourn, "Cmd_Fermer_Fourn", QStringLiteral("Fermer"), QRect(7500, 60, 1300, 360));
    DBG_TFOU = grid(FRM_FOURN, "DBG_TFOU", QRect(60, 360, 8880, 2120),
                    {{"TFOU_CodFourn", "Code", 13, Stat},
                     {"TFOU_RSFourn", "Raison sociale", 22, Stat},
                     {"TFOU_CmdeVille", "Ville", 14, Stat},
                     {"TFOU_CorrTel1", "Téléphone", 12, Stat},
                     {"TFOU_USER1", "", 10, Stat}},
                    DBD_TFOU);
    DBG_TFOU->setEnterAction(ui::EnterAction::None);
    FRM_INDQ = frame(page, "FRM_INDQ", QRect(3000, 1380, 6000, 3000), false);
    label(FRM_INDQ, nullptr, QStringLiteral("Indicateurs qualité"), QRect(120, 40, 4000, 285));
    Frm_Boutons_Indq = frame(FRM_INDQ, "Frm_Boutons_Indq", QRect(0, 2520, 6000, 480));
    Cmd_Fermer_Indq = button(Frm_Boutons_Indq, "Cmd_Fermer_Indq", QStringLiteral("Fermer"), QRect(4500, 60, 1300, 360));
    DBG_INDQ = grid(FRM_INDQ, "DBG_INDQ", QRect(60, 360, 5880, 2120),
                    {{"TINDQ_CodIndq", "Code", 5, Stat}, {"TINDQ_Texte", "Texte", 50, Stat}}, DBD_TINDQ);  // the whole width
    DBG_INDQ->setEnterAction(ui::EnterAction::None);
    // Locks the grids that serve only for reading or choosing. Row and column must both be set to
    // -1 first, because grid() leaves its last column selected. DBG_HISTNP is not among them; the
    // constructor declares Delete as a write key for it.
    for (ui::Grid* g : {DBG_TMVTS, DBG_Tarifs, DBG_TFOU, DBG_INDQ}) {
        g->setRow(-1);
        g->setCol(-1);
        g->setLock(true);
    }
}

// The bar is a child of the window and not of a tab page, so it stays in view on both the list and
// the card. Coordinates are relative to the direct parent, and some buttons sit one level deeper,
// in a frame of their own.
void FARTI0::buildButtonBar() {
    Frm_Boutons_Barre = frame(this, "Frm_Boutons_Barre", QRect(60, 7420, 11800, 560));
    // Previous and next share a frame, as do cancel and save in Pic_boutons_2, so each pair can be
    // switched with one call on its frame.
    Pic_Boutons_7 = frame(Frm_Boutons_Barre, "Pic_Boutons_7", QRect(60, 60, 1900, 440));
    Cmd_Prec = button(Pic_Boutons_7, "Cmd_Prec", QStringLiteral("<"), QRect(30, 30, 900, 380));
    Cmd_Suiv = button(Pic_Boutons_7, "Cmd_Suiv", QStringLiteral(">"), QRect(960, 30, 900, 380));
    Pic_boutons_2 = frame(Frm_Boutons_Barre, "Pic_boutons_2", QRect(2040, 60, 2800, 440));
    Cmd_Annul = button(Pic_boutons_2, "Cmd_Annul", QStringLiteral("Annuler"), QRect(30, 30, 1350, 380));
    Cmd_Update = button(Pic_boutons_2, "Cmd_Update", QStringLiteral("Enregistrer"), QRect(1410, 30, 1350, 380));
    // The buttons placed directly on the bar start at 90, the 60 of the framed groups plus the 30
    // inside them, so that the whole row lines up.
    Cmd_ADD = button(Frm_Boutons_Barre, "Cmd_ADD", QStringLiteral("Nouveau"), QRect(5000, 90, 1200, 380));
    CMD_REFRESH = button(Frm_Boutons_Barre, "CMD_REFRESH", QStringLiteral("Relire"), QRect(6250, 90, 1200, 380));
    Cmd_Delete = button(Frm_Boutons_Barre, "Cmd_Delete", QStringLiteral("Supprimer"), QRect(7500, 90, 1200, 380));
    Cmd_Dupli = button(Frm_Boutons_Barre, "Cmd_Dupli", QStringLiteral("Dupliquer"), QRect(8750, 90, 1200, 380));
    Cmd_Quitter = button(Frm_Boutons_Barre, "Cmd_Quitter", QStringLiteral("Quitter"), QRect(10450, 90, 1200, 380));
    TLB_MACRO = named(new QToolButton(Frm_Boutons_Barre), "TLB_MACRO");
    TLB_MACRO->setText(QStringLiteral("M"));
    // Fits between Cmd_Dupli, which ends at 9950, and Cmd_Quitter at 10450, with 50 twips free on
    // either side.
    ui::setTwipsGeometry(TLB_MACRO, QRect(10000, 90, 400, 380));
}

}  // namespace article
