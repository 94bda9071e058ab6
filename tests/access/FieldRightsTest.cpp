// Field rights: a window holding every kind of control that the windows with
// rights hold, protected for a profile by its menu mark and by TZCH rows.

#include "AccessFixture.h"
#include "access/MenuRights.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

using namespace accessctl;
using accesstest::AccessTest;

namespace {

// A push button of a class of its own, neither the standard one nor a bar button.
class RoundButton : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

protected:
    // QAbstractButton leaves paintEvent pure virtual, so the class needs this override before it
    // can be instantiated.
    void paintEvent(QPaintEvent*) override { QPainter(this).drawText(rect(), text()); }
};

// The article card as far as the rights see it.
class FARTI0 : public ui::Form {
public:
    // Builds the window in a fixed order that the tests rely on: LBL_CODART comes before
    // LBL_CODART2, so "the first label of that caption" has a definite meaning. The second
    // argument of add is the Tag. Several kinds come both with and without one, because the Tag
    // decides whether a control can be hidden and, for push buttons and grids, whether it can be
    // locked.
    FARTI0() : ui::Form(QStringLiteral("FARTI0")) {
        setCaption(QStringLiteral("Fiche article"));
        auto* frame = add<QGroupBox>("FRM_IDENT", "Identification");
        // The label itself has no Tag. It is tied to its text box by its text, which equals the
        // Tag "Code article" of CTX_CODART, and it goes away when that box is hidden.
        add<QLabel>("LBL_CODART", "", frame)->setText(QStringLiteral("Code article"));
        add<QLineEdit>("CTX_CODART", "Code article", frame);
        add<QCheckBox>("CHK_ACTIF", "Actif", frame);
        // The capitals are deliberate: once LBL_CODART is already hidden, this label is the one
        // taken for CTX_CODART, which shows that captions are compared without regard to case.
        add<QLabel>("LBL_CODART2", "")->setText(QStringLiteral("CODE ARTICLE"));  // same caption, later
        add<QLabel>("LBL_LIBART", "")->setText(QStringLiteral("Libellé"));
        add<QLineEdit>("CTX_LIBART", "Libellé");
        add<QLineEdit>("CTX_LIBRE", "");  // no Tag
        add<QTextEdit>("CTX_NOTE", "Note");
        add<QComboBox>("CBO_TYPE", "Type");
        add<QComboBox>("CBO_UNITE", "");
        add<QCheckBox>("CHK_STNEG", "Stock négatif");
        add<QRadioButton>("OPT_ACHAT", "");
        add<QPushButton>("CMD_VALIDER", "Valider");
        add<QPushButton>("CMD_AIDE", "");
        add<RoundButton>("CMD_ROND", "Rond");
        add<RoundButton>("CMD_ROND2", "");
        add<QToolButton>("Cmd_Quitter", "Quitter");  // a bar button
        // Both grids get the same set-up and differ in their Tag alone, so a different outcome for
        // DBG_LIENS and DBG_LIBRE can come from nothing else.
        for (const char* name : {"DBG_LIENS", "DBG_LIBRE"}) {
            auto* grid = add<ui::Grid>(name, name == QLatin1String("DBG_LIENS") ? "Liens" : "");
            grid->setMaxRows(3);
            grid->setMaxCols(2);
            // Starts in permanent edit mode because gridLocked expects a locked grid to have lost
            // it and an unlocked one to have kept it.
            grid->setEditModePermanent(true);
        }
        auto* view = add<QTableView>("TBL_APERCU", "Aperçu");  // a table view that is not our grid
        // A view does not take ownership of its model, so the view is also passed as the model's
        // parent and deletes it with itself.
        view->setModel(new QStandardItemModel(3, 2, view));
        auto* bar = add<QToolBar>("Toolbar_Liste", "");
        for (int i = 1; i <= 5; ++i) bar->addAction(QStringLiteral("B%1").arg(i));
        auto* tabs = add<QTabWidget>("SST_ONGLETS", "Onglets");
        tabs->addTab(new QWidget, QStringLiteral("Stock"));
        // An action is not a widget and does not go through add, so it is absent from names. The
        // read-only test looks it up by its control name instead.
        auto* item = new QAction(QStringLiteral("Imprimer"), this);
        ui::setControlName(item, QStringLiteral("M_IMPRIMER"));
        ui::setTag(item, QStringLiteral("Imprimer"));
        addAction(item);
        add<QLabel>("LBL_TITRE", "Titre")->setText(QStringLiteral("Articles"));
    }

    // Finds a control by name and type. The EXPECT reports a miss with the name but does not stop
    // the test, and callers use the pointer at once, so the name must exist with a type that fits
    // W.
    template <class W>
    W* w(const char* name) const {
        W* found = control<W>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Uses isHidden, which tells whether the control itself was hidden. isVisible would be false
    // for every child as long as the window is not on screen.
    bool shown(const char* name) const { return !w<QWidget>(name)->isHidden(); }
    // In Qt a widget also counts as disabled while its parent is, so for a control inside
    // FRM_IDENT this answer depends on the frame too.
    bool enabled(const char* name) const { return w<QWidget>(name)->isEnabled(); }
    // Tries the single-line box first and falls back on QTextEdit through w, so a name that is
    // neither is reported as a failure.
    bool locked(const char* name) const {
        if (auto* line = control<QLineEdit>(QString::fromLatin1(name))) return line->isReadOnly();
        return w<QTextEdit>(name)->isReadOnly();
    }
    // Tells whether a table refuses typing. For our grid two opposite corners stand for the whole:
    // the arguments are column then row, so with 2 columns and 3 rows (2, 3) is the last cell. The
    // method also checks that permanent edit mode is off exactly when the grid is locked. Another
    // table view counts as locked when it has no edit trigger left.
    bool gridLocked(const char* name) const {
        if (auto* grid = control<ui::Grid>(QString::fromLatin1(name))) {
            const bool locked = grid->isLocked(1, 1) && grid->isLocked(2, 3);
            EXPECT_EQ(grid->editModePermanent(), !locked) << name;
            if (locked) {  // the user cannot type in any cell
                // Asks for edit mode by program on a cell between the two corners. A locked grid
                // must refuse that as well, not just keys and clicks.
                grid->setActiveCell(2, 2);
                grid->setEditMode(true);
                EXPECT_FALSE(grid->editMode()) << name;
            }
            return locked;
        }
        return w<QTableView>(name)->editTriggers() == QAbstractItemView::NoEditTriggers;
    }
    // The controls made here, without the pieces Qt makes inside its own widgets.
    QStringList names;

    // Buttons are numbered from 1 while the action list starts at 0, so number 4 is
    // actions().at(3), the one with the text B4.
    bool toolbarButtonEnabled(int number) const {
        return w<QToolBar>("Toolbar_Liste")->actions().at(number - 1)->isEnabled();
    }

private:
    // Creates a control under the given parent, or under the window itself, which then owns it.
    // The Tag is read as UTF-8 because texts such as "Libellé" have accents, while names are plain
    // Latin letters. The name must be set before objectName is appended to names, the list the
    // tests walk through.
    template <class W>
    W* add(const char* name, const char* tag, QWidget* parent = nullptr) {
        auto* widget = new W(parent ? parent : this);
        ui::setControlName(widget, QString::fromLatin1(name));
        ui::setTag(widget, QString::fromUtf8(tag));
        names << widget->objectName();
        return widget;
    }
};

// Every control of the test window that a read-only menu protects.
const char* const kTextBoxes[] = {"CTX_CODART", "CTX_LIBART", "CTX_LIBRE", "CTX_NOTE"};
// CBO_UNITE and OPT_ACHAT have no Tag and are still disabled: under a read-only menu a combo box
// or an option button needs none, whereas a push button does, as CMD_AIDE in the next list shows.
const char* const kDisabledByMenu[] = {"CHK_ACTIF", "CBO_TYPE", "CBO_UNITE", "CHK_STNEG",
                                       "OPT_ACHAT", "CMD_VALIDER", "CMD_ROND"};
// Stay enabled for different reasons: CMD_AIDE and CMD_ROND2 have no Tag, Cmd_Quitter is a bar
// button although it has one, and the tabs, the frame and the toolbar are containers. Disabling a
// container would disable what it holds.
const char* const kUsableUnderMenu[] = {"CMD_AIDE", "CMD_ROND2", "Cmd_Quitter", "SST_ONGLETS", "FRM_IDENT", "Toolbar_Liste"};

}  // namespace

// Sets the current profile directly instead of logging in, so these tests depend on the menu marks
// and the TZCH rows they add themselves and not on the login.
class FieldRights : public AccessTest {
protected:
    void SetUp() override {
        AccessTest::SetUp();
        Profil_Courant = QStringLiteral("DUPONT");
    }
    // The mark is stored in the Tag of the main window's menu action, where Droits_Champs finds it
    // by the item's name. It has to be set before that call.
    void markReadOnly(const char* item) { ui::setTag(main->action(item), kReadOnlyMark); }
};

// With no TZCH row at all, the menu mark alone gives result 1 and protects the window. The
// full-access result in the other tests is 2.
TEST_F(FieldRights, a_read_only_menu_item_protects_every_changeable_control) {
    markReadOnly("M_ARTI");
    FARTI0 f;
    ui::Script script;
    EXPECT_EQ(Droits_Champs(shell::DB_Stock, f, QStringLiteral("M_ARTI")), 1);
    EXPECT_EQ(f.caption(), QStringLiteral("Fiche article (Lecture seule)"));
    for (const char* name : kTextBoxes) EXPECT_TRUE(f.locked(name)) << name;
    for (const char* name : kDisabledByMenu) EXPECT_FALSE(f.enabled(name)) << name;
    for (const char* name : kUsableUnderMenu) EXPECT_TRUE(f.enabled(name)) << name;
    // The grid with a Tag and the foreign table view are locked, while the grid without a Tag
    // stays open to typing.
    EXPECT_TRUE(f.gridLocked("DBG_LIENS"));
    EXPECT_TRUE(f.gridLocked("TBL_APERCU"));
    EXPECT_FALSE(f.gridLocked("DBG_LIBRE"));
    // Of the toolbar, button 4 is disabled. Its neighbours 3 and 5 are checked to catch a position
    // that is off by one.
    EXPECT_TRUE(f.toolbarButtonEnabled(3));
    EXPECT_FALSE(f.toolbarButtonEnabled(4));
    EXPECT_TRUE(f.toolbarButtonEnabled(5));
    for (const QString& name : f.names)  // read-only hides nothing
        EXPECT_TRUE(f.shown(name.toLatin1().constData())) << name.toStdString();
    EXPECT_TRUE(f.control<QAction>(QStringLiteral("M_IMPRIMER"))->isEnabled());
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(FieldRights, a_window_opened_read_only_from_its_item_gets_the_mark_once) {
    // The menu hands the item's right to the window before it loads; its
    // load then calls Droits_Champs, and later rewrites its caption.
    markReadOnly("M_ARTI");
    shell::registerWindowOpener(QStringLiteral("FARTI0"), []() -> ui::Form& { return ui::form<FARTI0>(); });
    ui::Script script;
    // Opening with the read-only right makes the form read-only before Droits_Champs is called, so
    // the suffix could be added twice, once by each.
    ui::Form* f = shell::openWindowInstance(QStringLiteral("FARTI0"), shell::kRightReadOnly);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->readOnly());
    EXPECT_EQ(Droits_Champs(shell::DB_Stock, *f, QStringLiteral("M_ARTI")), 1);
    EXPECT_EQ(f->caption(), QStringLiteral("Fiche article (Lecture seule)"));
    EXPECT_EQ(Droits_Champs(shell::DB_Stock, *f, QStringLiteral("M_ARTI")), 1);  // a second call adds nothing either
    EXPECT_EQ(f->caption(), QStringLiteral("Fiche article (Lecture seule)"));
    // A new caption replaces the whole text, suffix included. The form has to put the suffix back
    // because it is read-only, without another call of Droits_Champs.
    f->setCaption(QStringLiteral("Fiche article A1"));
    EXPECT_EQ(f->caption(), QStringLiteral("Fiche article A1 (Lecture seule)"));
    EXPECT_TRUE(script.shown().empty());
    // Openers are registered outside the window and the fixture's own members, so they are removed
    // here to keep them from later tests.
    shell::clearWindowOpeners();
}

TEST_F(FieldRights, rows_of_a_profile_hide_or_lock_single_controls) {
    // One TZCH row: access 0 hides the control, 1 makes it read-only, and 2 changes nothing.
    struct Row {
        const char* control;
        int access;
    };
    // One situation and its complete outcome. A control missing from hidden, locked and disabled
    // must be untouched, because the loop below checks all names against these lists.
    struct Case {
        const char* what;
        const char* readOnlyItem;  // menu item marked "*RO*", or nullptr
        std::vector<Row> rows;     // TZCH rows of DUPONT for FARTI0
        int result;
        std::vector<const char*> hidden;
        std::vector<const char*> locked;    // text boxes and grids
        std::vector<const char*> disabled;  // others
    };
    // Two rows for CTX_LIBART, first 1 and then 0, leave it locked and visible: the first row
    // wins. Under a read-only M_ARTI, a row of 2 for CTX_LIBART still leaves it locked, while a
    // row of 0 for CTX_CODART goes further than the menu and hides it with its label. Cmd_Quitter
    // can be hidden by a row of 0, but a row of 1 does not disable it.
    const Case cases[] = {
        {"one control read-only in a full-access window", nullptr, {{"ctx_libart", 1}}, 2, {}, {"CTX_LIBART"}, {}},
        {"one hidden text box and its label, the first one only", nullptr, {{"CTX_CODART", 0}}, 2,
         {"CTX_CODART", "LBL_CODART"}, {}, {}},
        {"a text box with its Tag hides the label of that caption", nullptr, {{"CTX_LIBART", 0}}, 2,
         {"CTX_LIBART", "LBL_LIBART"}, {}, {}},
        {"untagged controls are never hidden, only locked", nullptr,
         {{"CTX_LIBRE", 0}, {"CBO_UNITE", 0}, {"DBG_LIBRE", 0}, {"CMD_AIDE", 1}, {"DBG_LIBRE", 1}}, 2, {}, {}, {}},
        {"untagged text boxes and combos still become read-only", nullptr, {{"CTX_LIBRE", 1}, {"CBO_UNITE", 1}}, 2, {},
         {"CTX_LIBRE"}, {"CBO_UNITE"}},
        {"tagged controls of each kind hidden", nullptr,
         {{"CBO_TYPE", 0}, {"CHK_STNEG", 0}, {"CMD_VALIDER", 0}, {"DBG_LIENS", 0}, {"Cmd_Quitter", 0}, {"LBL_TITRE", 0}},
         2, {"CBO_TYPE", "CHK_STNEG", "CMD_VALIDER", "DBG_LIENS", "Cmd_Quitter", "LBL_TITRE"}, {}, {}},
        {"tagged buttons and grids locked one by one", nullptr,
         {{"CMD_VALIDER", 1}, {"CMD_ROND", 1}, {"DBG_LIENS", 1}, {"Cmd_Quitter", 1}}, 2, {}, {"DBG_LIENS"},
         {"CMD_VALIDER", "CMD_ROND"}},
        {"the first row of a control counts", nullptr, {{"CTX_LIBART", 1}, {"CTX_LIBART", 0}}, 2, {}, {"CTX_LIBART"}, {}},
        {"a row never raises a control above a read-only menu", "M_ARTI", {{"CTX_LIBART", 2}, {"CTX_CODART", 0}}, 1,
         {"CTX_CODART", "LBL_CODART"}, {"CTX_LIBART", "CTX_LIBRE", "CTX_NOTE", "DBG_LIENS", "TBL_APERCU"},
         {"CHK_ACTIF", "CBO_TYPE", "CBO_UNITE", "CHK_STNEG", "OPT_ACHAT", "CMD_VALIDER", "CMD_ROND"}},
        {"another window's menu mark changes nothing", "M_HISTO", {}, 2, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework sets the fixture up once for the whole test, so it is renewed by hand to
        // drop the rows and marks of the previous case. TearDown must come first, and the last
        // SetUp is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        if (c.readOnlyItem) markReadOnly(c.readOnlyItem);
        // Profile and window are stored here in another case than the code uses, as is
        // "ctx_libart" in the first case, so these rows take effect only if all three names are
        // matched without regard to case.
        for (const Row& r : c.rows)
            addFieldRight(QStringLiteral("Dupont"), QStringLiteral("farti0"), QString::fromLatin1(r.control), r.access);
        // Rows of another profile and of another window do nothing here.
        addFieldRight(QStringLiteral("MARTIN"), QStringLiteral("FARTI0"), QStringLiteral("CTX_LIBELLE"), 0);
        addFieldRight(QStringLiteral("DUPONT"), QStringLiteral("FHISTO"), QStringLiteral("CBO_UNITE"), 1);

        FARTI0 f;
        ui::Script script;
        EXPECT_EQ(Droits_Champs(shell::DB_Stock, f, QStringLiteral("M_ARTI")), c.result);
        // The suffix belongs to a read-only window as a whole. Locking single controls gives
        // result 2 and leaves the caption alone.
        EXPECT_EQ(f.caption().endsWith(QStringLiteral(" (Lecture seule)")), c.result == 1);
        auto in = [](const std::vector<const char*>& list, const QString& name) {
            return std::any_of(list.begin(), list.end(), [&](const char* n) { return name == QLatin1String(n); });
        };
        for (const QString& n : f.names) {
            auto* widget = f.w<QWidget>(n.toLatin1().constData());
            SCOPED_TRACE(n.toStdString());
            EXPECT_EQ(widget->isHidden(), in(c.hidden, n));
            // The state to compare depends on the kind of control: text boxes and tables are made
            // read-only, and the remaining kinds are disabled.
            if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QTextEdit*>(widget))
                EXPECT_EQ(f.locked(n.toLatin1().constData()), in(c.locked, n));
            else if (qobject_cast<ui::Grid*>(widget) || qobject_cast<QTableView*>(widget))
                EXPECT_EQ(f.gridLocked(n.toLatin1().constData()), in(c.locked, n));
            else
                EXPECT_EQ(widget->isEnabled(), !in(c.disabled, n));
        }
        EXPECT_TRUE(f.shown("LBL_CODART2"));
        EXPECT_TRUE(script.shown().empty());
    }
}

// The profile "*" stands for no restrictions. Neither the mark on M_ARTI nor a row stored under
// "*" itself may have an effect, and the result is full access, 2.
TEST_F(FieldRights, without_security_nothing_changes) {
    Profil_Courant = QStringLiteral("*");
    markReadOnly("M_ARTI");
    addFieldRight(QStringLiteral("*"), QStringLiteral("FARTI0"), QStringLiteral("CTX_CODART"), 0);
    addFieldRight(QStringLiteral("DUPONT"), QStringLiteral("FARTI0"), QStringLiteral("CTX_CODART"), 0);
    FARTI0 f;
    EXPECT_EQ(Droits_Champs(shell::DB_Stock, f, QStringLiteral("M_ARTI")), 2);
    EXPECT_EQ(f.caption(), QStringLiteral("Fiche article"));
    EXPECT_TRUE(f.shown("CTX_CODART"));
    EXPECT_FALSE(f.locked("CTX_LIBART"));
}

TEST_F(FieldRights, names_are_found_whatever_their_case_and_quotes_select_their_own_profile) {
    markReadOnly("M_GESTLOTS");
    ui::Form lots(QStringLiteral("FGestLots"));
    EXPECT_EQ(Droits_Champs(shell::DB_Stock, lots, QStringLiteral("M_GestLots")), 1);
    // The form never got a caption, so the suffix stands alone, with its leading space.
    EXPECT_EQ(lots.caption(), QStringLiteral(" (Lecture seule)"));
    ui::Form gone(QStringLiteral("FPERSstk"));
    EXPECT_EQ(Droits_Champs(shell::DB_Stock, gone, QStringLiteral("M_PERSO")), 2);  // no such item any more

    // A profile name with a quote, given or current.
    addFieldRight(QStringLiteral("O'HARA"), QStringLiteral("FARTI0"), QStringLiteral("CTX_CODART"), 0);
    // Each of the three profiles hides a different control, so the hidden control tells whose rows
    // were applied. If the name O'HARA ended at its quote, the rows of O would hide CTX_LIBART.
    addFieldRight(QStringLiteral("O"), QStringLiteral("FARTI0"), QStringLiteral("CTX_LIBART"), 0);
    addFieldRight(QStringLiteral("O' OR '1'='1"), QStringLiteral("FARTI0"), QStringLiteral("CBO_TYPE"), 0);
    // A profile passed as the last argument takes the place of Profil_Courant. In the first round
    // the current profile is DUPONT, who has no rows here, so a hidden CTX_CODART can only come
    // from the given name.
    for (bool given : {true, false}) {
        SCOPED_TRACE(given ? "profile given" : "current profile");
        Profil_Courant = given ? QStringLiteral("DUPONT") : QStringLiteral("O'HARA");
        FARTI0 f;
        EXPECT_EQ(Droits_Champs(shell::DB_Stock, f, QStringLiteral("M_ARTI"),
                                given ? std::optional<QString>(QStringLiteral("o'hara")) : std::nullopt),
                  2);
        EXPECT_FALSE(f.shown("CTX_CODART"));
        EXPECT_TRUE(f.shown("CTX_LIBART"));
        EXPECT_TRUE(f.shown("CBO_TYPE"));
    }
}

// Protection works in one direction: a restriction already in place stays, even under a row of
// access 2 as for CTX_LIBART.
TEST_F(FieldRights, it_never_unlocks_enables_or_shows) {
    FARTI0 f;
    f.w<QLineEdit>("CTX_LIBART")->setReadOnly(true);
    f.w<QWidget>("CMD_VALIDER")->setEnabled(false);
    f.w<QWidget>("LBL_CODART")->setVisible(false);  // hidden: the next label of that caption goes instead
    f.w<QWidget>("FRM_IDENT")->setEnabled(false);    // a control disabled through its frame ...
    addFieldRight(QStringLiteral("DUPONT"), QStringLiteral("FARTI0"), QStringLiteral("CTX_CODART"), 0);
    addFieldRight(QStringLiteral("DUPONT"), QStringLiteral("FARTI0"), QStringLiteral("CTX_LIBART"), 2);
    EXPECT_EQ(Droits_Champs(shell::DB_Stock, f, QStringLiteral("M_ARTI")), 2);
    EXPECT_TRUE(f.locked("CTX_LIBART"));
    EXPECT_FALSE(f.enabled("CMD_VALIDER"));
    EXPECT_FALSE(f.shown("LBL_CODART"));
    EXPECT_FALSE(f.shown("LBL_CODART2"));
    EXPECT_FALSE(f.shown("CTX_CODART"));

    markReadOnly("M_ARTI");
    FARTI0 g;
    // CHK_ACTIF already reads as disabled through its frame. It must still be disabled on its own
    // account, since Qt enables the children again with the frame except those disabled
    // explicitly.
    g.w<QWidget>("FRM_IDENT")->setEnabled(false);
    Droits_Champs(shell::DB_Stock, g, QStringLiteral("M_ARTI"));
    g.w<QWidget>("FRM_IDENT")->setEnabled(true);  // ... stays protected once its frame is enabled again
    EXPECT_FALSE(g.enabled("CHK_ACTIF"));
    EXPECT_TRUE(g.locked("CTX_LIBART"));
}

TEST_F(FieldRights, a_failing_control_shows_its_error_and_the_others_are_still_protected) {
    // A Null access is no usable number, so handling this control fails. The row for CTX_LIBART
    // comes after it and shows that the work goes on.
    addFieldRight(QStringLiteral("DUPONT"), QStringLiteral("FARTI0"), QStringLiteral("CTX_CODART"), db::Null);
    addFieldRight(QStringLiteral("DUPONT"), QStringLiteral("FARTI0"), QStringLiteral("CTX_LIBART"), 1);
    FARTI0 f;
    ui::Script script;
    script.answer(ui::vbOK);
    EXPECT_EQ(Droits_Champs(shell::DB_Stock, f, QStringLiteral("M_ARTI")), 2);
    // Must be an ASSERT, because the next lines index the first box.
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].style, ui::vbOKOnly);
    EXPECT_EQ(script.shown()[0].title, QString());
    // The control whose right could not be read stays as it was.
    EXPECT_TRUE(f.shown("CTX_CODART"));
    EXPECT_TRUE(f.locked("CTX_LIBART"));
}

// Unlike an error on a single control, a failure to read the table itself is not turned into a box
// but leaves Droits_Champs as an exception.
TEST_F(FieldRights, a_missing_table_of_field_rights_reaches_the_window) {
    shell::DB_Stock.dropTable(QStringLiteral("TZCH"));
    FARTI0 f;
    EXPECT_THROW(Droits_Champs(shell::DB_Stock, f, QStringLiteral("M_ARTI")), db::Error);
}
