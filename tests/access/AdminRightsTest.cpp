// The rights of a profile in the administration window: the menu tree with
// its cascade, the field-rights panels, and the window of an administrator
// who may only read.

#include "AdminFixture.h"
#include "platform/ui/DataControl.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using namespace accessctl;
using accesstest::AdminTest;

namespace {

// A work window with labelled controls, opened from the item M_ARTI.
class FTEST : public ui::Form {
public:
    // Counts loads over all instances, so the figure survives the closing of a window. The fixture
    // sets it back to 0 before each test.
    static inline int loads = 0;
    bool unsaved = false;

    FTEST() : ui::Form(QStringLiteral("FTEST")) {
        setCaption(QStringLiteral("Fenêtre d'essai"));
        // The tag is the label under which the field-rights list shows a control. It is read as
        // UTF-8 because the labels hold accents.
        auto add = [this](QWidget* w, const char* name, const char* tag) {
            ui::setControlName(w, QString::fromLatin1(name));
            ui::setTag(w, QString::fromUtf8(tag));
        };
        // One control for each case of the list: a plain label, a button shown with "<Btn> " in
        // front, an empty tag that is left out, and a label cut to its first 30 characters.
        add(new QLineEdit(this), "CTX_DESIG", "Désignation");
        add(new QPushButton(this), "Cmd_Valider", "Valider");
        add(new QLineEdit(this), "CTX_LIBRE", "");
        add(new QLineEdit(this), "CTX_LONG", "Une étiquette bien plus longue que trente caractères");
    }

protected:
    void onLoad() override {
        ++loads;
        // The rights are applied at load time, so a right changed later is seen only once the
        // window has been opened again.
        Droits_Champs(shell::DB_Stock, *this, QStringLiteral("M_ARTI"));
    }
    // Setting unsaved makes the window refuse to close, as a window with unfinished work does.
    void onQueryUnload(bool& cancel, ui::UnloadMode) override { cancel = unsaved; }
};

// setRow and setCol choose the cell whose colour backColor returns, and the grid is left pointing
// at it. The comparison uses the palette's button colour, so it holds under any theme.
bool isGrey(ui::Grid* g, int col, int row) {
    g->setRow(row);
    g->setCol(col);
    return g->backColor() == QApplication::palette().color(QPalette::Button);
}

}  // namespace

class AdminRights : public AdminTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it starts the program; the opener for FTEST is then
        // added to the running one.
        AdminTest::SetUp();
        FTEST::loads = 0;
        shell::registerWindowOpener(QStringLiteral("FTEST"), []() -> ui::Form& { return ui::form<FTEST>(); });
    }

    // Column 3 holds the menu item's name. Rows count from 1, so -1 can't be mistaken for a row,
    // and callers check for it with a comparison to 0.
    int rowOf(ui::Grid* g, const QString& item) {
        for (int r = 1; r <= g->maxRows(); ++r)
            if (g->text(3, r) == item) return r;
        return -1;
    }
    static int access(const QString& profile, const char* item) {
        return int(count(QStringLiteral("SELECT TZMN_ACCES FROM TZMN WHERE TZMN_PROFIL = ? AND TZMN_NOM = ?"),
                         {profile, QString::fromLatin1(item)}));
    }
};

TEST_F(AdminRights, the_menu_tree_shows_levels_indents_and_colours) {
    addProfile(QStringLiteral("DUPONT"), QStringLiteral("QUOR"));
    openAdmin();
    ui::Grid* g = grid("DBG_AUT");
    ASSERT_EQ(g->maxRows(), rowsOf("TZMN", QStringLiteral("DUPONT")));
    struct Case {
        const char* item;
        const char* line;
        bool bold;
    };
    // Four spaces stand for each level: none for a group, 4 for an item, 8 for an item below it.
    // The first two levels are bold and the third is not.
    const Case cases[] = {
        {"M_STOCK", "Tenue du stock", true},
        {"M_ARTI", "    Fichier articles", true},
        {"M_LSTMVTS", "        Liste des mouvements de stock", false},
        {"M_LSTRESERV", "    Etat des réservations", true},  // no menu code: directly under its group
        {"M_PDR", "        Calcul automatique des prix de revient", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const int r = rowOf(g, QString::fromLatin1(c.item));
        ASSERT_GT(r, 0);
        EXPECT_EQ(g->text(1, r), QString::fromUtf8(c.line));
        g->setRow(r);
        g->setCol(1);
        EXPECT_EQ(g->fontBold(), c.bold);
        // Compares two truth values, so it fails both when row 1 is not red and when another of
        // these rows is.
        EXPECT_EQ(g->foreColor() == QColor(Qt::red), r == 1);
        EXPECT_EQ(g->text(2, r), QStringLiteral("2"));
        EXPECT_FALSE(g->isLocked(2, r));
    }
    g->setRow(1);
    g->setCol(1);
    EXPECT_EQ(g->fontSize(), 10);
    // A right whose item left the menu keeps an empty line.
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TZMN (TZMN_PROFIL, TZMN_NOM, TZMN_ACCES) VALUES ('DUPONT', 'M_OLD', 1)"));
    // The right was inserted behind the window's back; clicking the profile reads the grid again.
    // The line stays in the list with its name in column 3 but no caption.
    emit grid("DBG_PRF")->click(1, 1);
    settle();
    const int old = rowOf(g, QStringLiteral("M_OLD"));
    ASSERT_EQ(old, g->maxRows());
    EXPECT_EQ(g->text(1, old), QString());
}

TEST_F(AdminRights, a_group_set_to_0_carries_down_to_the_next_group_and_back) {
    addProfile(QStringLiteral("DUPONT"), QStringLiteral("QUOR"));
    openAdmin();
    ui::Grid* g = grid("DBG_AUT");
    // M_NOMENC heads the following group, so rows 2 to next - 1 belong to M_STOCK. The assertion
    // keeps the loops below from running over nothing.
    const int next = rowOf(g, QStringLiteral("M_NOMENC"));
    ASSERT_GT(next, 2);

    typeIn(g, 2, 1, QStringLiteral("0{ENTER}"));
    // Items of both lower levels are checked in the table, since the cascade must be written and
    // not only shown.
    for (const char* item : {"M_STOCK", "M_ARTI", "M_LSTMVTS", "M_LSTRESERV", "M_ETIQ"})
        EXPECT_EQ(access(QStringLiteral("DUPONT"), item), 0) << item;
    EXPECT_EQ(access(QStringLiteral("DUPONT"), "M_NOMENC"), 2);
    EXPECT_EQ(access(QStringLiteral("DUPONT"), "M_LIEN"), 2);
    for (int r = 2; r < next; ++r) {
        EXPECT_EQ(g->text(2, r), QStringLiteral("0")) << r;
        EXPECT_TRUE(isGrey(g, 1, r) && isGrey(g, 2, r)) << r;
        // Locked as well as grey: no item can be given an access of its own while its group is
        // hidden.
        EXPECT_TRUE(g->isLocked(2, r)) << r;
    }
    EXPECT_FALSE(isGrey(g, 2, next));

    // Shown again, the rows under a hidden group take its state.
    emit grid("DBG_PRF")->click(1, 1);
    settle();
    EXPECT_TRUE(isGrey(g, 2, 2) && g->isLocked(2, 2));

    // Row 1 itself is not locked, which is what allows the way back. The 2 goes down the same
    // rows, so every right in the table is 2 again.
    typeIn(g, 2, 1, QStringLiteral("2{ENTER}"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TZMN WHERE TZMN_ACCES <> 2")), 0);
    for (int r = 2; r < next; ++r) {
        EXPECT_FALSE(isGrey(g, 2, r)) << r;
        EXPECT_FALSE(g->isLocked(2, r)) << r;
        g->setRow(r);
        g->setCol(2);
        EXPECT_EQ(g->foreColor(), QColor(Qt::black)) << r;
    }

    // An item of level 1 carries its access to the level-2 items under it only.
    const int arti = rowOf(g, QStringLiteral("M_ARTI"));
    // M_LSTMVTS sits below M_ARTI and follows it to 1. M_HISTO is outside that branch and keeps
    // its 2.
    typeIn(g, 2, arti, QStringLiteral("1{ENTER}"));
    EXPECT_EQ(access(QStringLiteral("DUPONT"), "M_ARTI"), 1);
    EXPECT_EQ(access(QStringLiteral("DUPONT"), "M_LSTMVTS"), 1);
    EXPECT_EQ(access(QStringLiteral("DUPONT"), "M_HISTO"), 2);
}

TEST_F(AdminRights, an_access_other_than_0_1_2_is_refused_in_its_cell) {
    addProfile(QStringLiteral("DUPONT"), QStringLiteral("QUOR"));
    openAdmin();
    ui::Grid* g = grid("DBG_AUT");
    ui::Script script;
    watch(script);
    // Two answers, because leaving the cell is tried twice, with Enter and with Down. If the
    // second try raised no box, its answer would stay unused and fail the test.
    script.answer(ui::vbOK).answer(ui::vbOK);
    typeIn(g, 2, 3, QStringLiteral("3{ENTER}"));
    EXPECT_EQ(script.beeps(), 1);
    EXPECT_EQ(script.texts(), QStringList{"0 : invisible,  1 : lecture seule,  2 : lecture/écriture"});
    EXPECT_EQ(g->activeCol(), 2);
    EXPECT_EQ(g->activeRow(), 3);
    g->setFocus();
    ui::sendKeys(QStringLiteral("{DOWN}"));  // still refused
    settle();
    EXPECT_EQ(g->activeRow(), 3);
    // The refused 3 never reached the table.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TZMN WHERE TZMN_ACCES <> 2")), 0);
}

TEST_F(AdminRights, field_rights_protect_a_control_of_the_window_opened_last) {
    addProfile(QStringLiteral("DUPONT"), QStringLiteral("QUOR"));
    openAdmin();
    auto* frame = admin->control<QGroupBox>(QStringLiteral("Frm_avance"));
    {
        SCOPED_TRACE("no window to configure");
        ui::Script script;
        watch(script);
        script.answer(ui::vbOK);
        admin->click(QStringLiteral("Cmd_avance"));
        EXPECT_EQ(script.texts(),
                  QStringList{"Vous devez préalablement activer l'élément du menu que vous désirez paramétrer."});
        EXPECT_FALSE(frame->isVisible());
    }
    // The work window is shown first and the administration window brought back after it, so FTEST
    // is the window opened last when Cmd_avance looks for its target.
    FTEST* target = &ui::form<FTEST>();
    target->show();
    admin->show();
    admin->click(QStringLiteral("Cmd_avance"));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(admin->targetWindow(), QStringLiteral("FTEST"));
    EXPECT_EQ(admin->control<QGroupBox>(QStringLiteral("FRM_ChoixChp"))->title(),
              QStringLiteral("Protection de : Fenêtre d'essai"));
    ui::Grid* list = grid("DBG_ListeChp");
    EXPECT_EQ(column(list, 1), QStringList({"Désignation", "<Btn> Valider", "Une étiquette bien plus longue"}));
    EXPECT_EQ(column(list, 2), QStringList({"CTX_DESIG", "Cmd_Valider", "CTX_LONG"}));

    ui::Grid* rights = grid("DBG_CHP");
    // The first double click adds the control with access 1, read only, and stores its label too.
    // The second finds it listed and adds no row.
    emit list->dblClick(1, 1);
    emit list->dblClick(1, 1);  // listed already
    EXPECT_EQ(strings(QStringLiteral("SELECT TZCH_PROFIL || '|' || TZCH_FRMNOM || '|' || TZCH_CHPNOM || '|' || "
                                     "TZCH_Acces || '|' || TZCH_CHPTAG FROM TZCH")),
              QStringList{"DUPONT|FTEST|CTX_DESIG|1|Désignation"});
    EXPECT_EQ(rights->maxRows(), 1);

    {
        SCOPED_TRACE("the result: the target opens again with the rights of the current profile");
        // Field rights are applied for the current profile, so it must be DUPONT before the window
        // loads again, or the new right would have no effect.
        Profil_Courant = QStringLiteral("DUPONT");
        admin->click(QStringLiteral("CMD_Voir_Avance"));
        settle();
        // Pending deletions are carried out first, so that the lookup below finds the reopened
        // window and not a closed one waiting to be freed. From here on the window is reached
        // through again, not target.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FTEST* again = ui::forms().existing<FTEST>();
        ASSERT_NE(again, nullptr);
        // One load for the first opening and one for the reopening.
        EXPECT_EQ(FTEST::loads, 2);
        EXPECT_TRUE(again->control<QLineEdit>(QStringLiteral("CTX_DESIG"))->isReadOnly());
        // CTX_LONG has no row in TZCH, and a control without a row stays editable.
        EXPECT_FALSE(again->control<QLineEdit>(QStringLiteral("CTX_LONG"))->isReadOnly());
        EXPECT_EQ(admin->targetWindow(), QStringLiteral("FTEST"));

        // A window holding unsaved work refuses to close and is left as it is.
        again->unsaved = true;
        admin->click(QStringLiteral("CMD_Voir_Avance"));
        settle();
        // The count stays at 2 and the pointer is the same: the refused close stops the reopening
        // as well.
        EXPECT_EQ(FTEST::loads, 2);
        EXPECT_EQ(ui::forms().existing<FTEST>(), again);
        EXPECT_TRUE(again->isLoaded());
        // Cleared so that the window can be closed when the test ends.
        again->unsaved = false;
        Profil_Courant = QStringLiteral("*");
    }

    // Only 0, 1 and 2 can be typed; back to 2 the protection is lifted.
    admin->show();
    {
        ui::Script script;
        watch(script);
        // A beep but no box: the script has no answer, so a message would fail the test. The
        // stored access stays 1.
        typeIn(rights, 2, 1, QStringLiteral("5{ENTER}"));
        rights->setEditMode(false);
        EXPECT_EQ(script.beeps(), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT TZCH_Acces FROM TZCH")), 1);
    }
    // Access 2 is the same as no protection, so the row is deleted and not kept with a 2.
    typeIn(rights, 2, 1, QStringLiteral("2{ENTER}"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TZCH")), 0);
    EXPECT_EQ(rights->maxRows(), 0);

    admin->click(QStringLiteral("Cmd_close_avance"));
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(AdminRights, a_read_only_administrator_sees_everything_and_changes_nothing) {
    addProfile(QStringLiteral("LECTEUR"), QStringLiteral("ABCD"));
    shell::DB_Stock.execute(QStringLiteral("UPDATE TZMN SET TZMN_ACCES = 1 WHERE TZMN_NOM = 'M_SECURITE'"));
    Profil_Courant = QStringLiteral("LECTEUR");
    // The program was started before the current profile was set, so the menu rights are applied
    // again for LECTEUR before its item opens the window.
    applyMenuRights(shell::DB_Stock, Profil_Courant);
    openAdmin();
    EXPECT_TRUE(admin->readOnly());
    EXPECT_EQ(admin->caption(),
              QStringLiteral("Initialisation des mots de passe (Profil actif: LECTEUR) (Lecture seule)"));
    EXPECT_EQ(column(grid("DBG_PRF"), 1), QStringList{"LECTEUR"});
    EXPECT_EQ(column(grid("DBG_MDP"), 1), QStringList{"****"});
    ui::Grid* tree = grid("DBG_AUT");
    EXPECT_EQ(tree->text(1, 2), QStringLiteral("    Fichier articles"));
    EXPECT_FALSE(admin->control<QToolButton>(QStringLiteral("Cmd_ADD"))->isEnabled());
    // Column 2 is checked in all three grids; the password column of DBG_MDP is checked on its own
    // below.
    for (const char* name : {"DBG_PRF", "DBG_MDP", "DBG_AUT"}) EXPECT_TRUE(grid(name)->isLocked(2, 1)) << name;
    EXPECT_TRUE(grid("DBG_MDP")->isLocked(1, 1));

    ui::Script script;  // no box may show

    watch(script);
    typeIn(grid("DBG_PRF"), 1, 1, QStringLiteral("{DEL}"));
    grid("DBG_MDP")->selectBlock(-1, 1, -1, 1);
    typeIn(grid("DBG_MDP"), 1, 1, QStringLiteral("{DEL}efgh{ENTER}"));
    typeIn(tree, 2, 1, QStringLiteral("0{ENTER}"));
    admin->click(QStringLiteral("Cmd_ADD"));
    // Gives Cmd_avance a window to work on. Without one it would show its message, and no box may
    // appear here.
    ui::form<FTEST>().show();
    admin->show();
    admin->click(QStringLiteral("Cmd_avance"));
    emit grid("DBG_ListeChp")->dblClick(1, 1);
    settle();
    // Neither a deletion question nor a name prompt was shown, so the actions stopped before
    // asking anything.
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(rowsOf("TZPR", QStringLiteral("LECTEUR")), 1);
    EXPECT_TRUE(holds(QStringLiteral("LECTEUR"), QStringLiteral("ABCD")));
    // Looks for 0 and not for anything other than 2, because M_SECURITE was set to 1 above. A 0
    // could only come from the attempt on row 1.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TZMN WHERE TZMN_ACCES = 0")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TZCH")), 0);
}
