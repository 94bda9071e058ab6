// The quality-indicator table opened from its menu item: adding, saving with
// F10, cancelling, deleting, the refresh finding a code again, a duplicate
// code refused, and a read-only profile.

#include "MainWindowFixture.h"
#include "ReadOnlyProfile.h"

#include "platform/ui/Grid.h"
#include "platform/ui/KeySender.h"
#include "platform/ui/MsgBox.h"
#include "settings/FINDQ.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// The indicator window is modal, so its tests run from inside it: withWindow registers a handler,
// clicks the menu item, and the handler runs the test body and then quits the window. Each test
// calls start first and inserts its starting rows before opening the window. The body types
// through type, reads the window through code and listed, and reads the table through indicators,
// so that what is shown and what is stored are checked apart.
QStringList indicators() {
    QStringList out;
    for (const auto& r : shell::DB_Stock.rows(QStringLiteral("SELECT TINDQ_CodIndq, TINDQ_Texte FROM TINDQ ORDER BY 1")))
        out << r[0].str() + QLatin1Char('=') + r[1].str();
    return out;
}

// Writes past the window with bound values; called before the window opens so that the row is in
// its first list.
void indicator(const QString& code, const QString& text) {
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TINDQ (TINDQ_CodIndq, TINDQ_Texte) VALUES (?, ?)"), {code, text});
}

}  // namespace

class IndicatorsWindow : public MainWindowTest {
protected:
    // Made in start and released in TearDown before the base class ends, so it lives only while
    // the program runs.
    std::unique_ptr<ui::Script> script;

    void SetUp() override {
        MainWindowTest::SetUp();
        shell::registerWindowOpener(QStringLiteral("FINDQ"), []() -> ui::Form& { return ui::form<settings::FINDQ>(); });
    }
    void TearDown() override {
        script.reset();
        MainWindowTest::TearDown();
    }
    void start() {
        startProgram();
        script = std::make_unique<ui::Script>();
        script->onFailure([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    }
    // The menu click returns only once the modal window has closed, so the body can't follow the
    // click and is run by the handler instead.
    void withWindow(const std::function<void(ui::Form&)>& body) {
        // Without this flag, a window that never came up would let the test pass with none of the
        // body's checks made.
        bool opened = false;
        script->onModal(QStringLiteral("FINDQ"), [&](ui::Form& f) {
            opened = true;
            body(f);
            // Quitting here is what ends the modal window and lets the menu click return.
            f.click(QStringLiteral("Cmd_Quitter"));
        });
        menu->click(QStringLiteral("M_TINDQ"));
        settle();
        EXPECT_TRUE(opened);
    }
    // Fills the code first and the text second. Both are selected in full before typing, so the
    // old content is replaced, and the focus ends in the text box.
    static void type(ui::Form& f, const QString& code, const QString& text) {
        auto* box = f.control<QLineEdit>(QStringLiteral("CTX_CodIndQ"));
        box->setFocus();
        box->selectAll();
        ui::sendKeys(code);
        settle();
        auto* memo = f.control<QPlainTextEdit>(QStringLiteral("CTX_Texte"));
        memo->setFocus();
        memo->selectAll();
        ui::sendKeys(text);
        settle();
    }
    static QString code(ui::Form& f) { return f.control<QLineEdit>(QStringLiteral("CTX_CodIndQ"))->text(); }
    // Counts the rows of the grid, which include a new row not yet saved.
    static int listed(ui::Form& f) { return f.control<ui::Grid>(QStringLiteral("DBG_Liste"))->maxRows(); }
};

TEST_F(IndicatorsWindow, indicators_are_added_saved_cancelled_and_deleted) {
    start();
    indicator(QStringLiteral("A"), QStringLiteral("Conforme"));
    withWindow([&](ui::Form& f) {
        EXPECT_TRUE(f.caption().startsWith(QStringLiteral("Table des indicateurs qualité")));
        EXPECT_EQ(listed(f), 1);
        f.click(QStringLiteral("Cmd_ADD"));
        f.click(QStringLiteral("Cmd_ADD"));  // still one new row
        EXPECT_EQ(listed(f), 2);
        // The caption carries this mark from the adding of a row until it is saved.
        EXPECT_TRUE(f.caption().contains(QStringLiteral(" (Création)")));
        type(f, QStringLiteral("B"), QStringLiteral("A surveiller"));
        // Sent while the focus is still in the text box, so F10 must work from there too.
        ui::sendKeys(QStringLiteral("{F10}"));
        settle();
        EXPECT_FALSE(f.caption().contains(QStringLiteral(" (Création)")));
        EXPECT_EQ(indicators(), QStringList({QStringLiteral("A=Conforme"), QStringLiteral("B=A surveiller")}));
        EXPECT_EQ(listed(f), 2);
        EXPECT_EQ(code(f), QStringLiteral("B"));

        f.click(QStringLiteral("Cmd_ADD"));
        type(f, QStringLiteral("C"), QStringLiteral("Rebut"));
        // Cancelling takes the unsaved row out of the list, and the table keeps its two rows.
        f.click(QStringLiteral("Cmd_Annul"));
        EXPECT_EQ(indicators().size(), 2);
        EXPECT_EQ(listed(f), 2);

        // A code already used: the database refuses it, the row stays to be corrected.
        f.click(QStringLiteral("Cmd_ADD"));
        type(f, QStringLiteral("A"), QStringLiteral("Double"));
        script->answer(ui::vbOK);
        f.click(QStringLiteral("Cmd_Update"));
        // The duplicate is reported as error 3022. Only the start of the message is compared.
        EXPECT_TRUE(script->texts().last().startsWith(QStringLiteral("Cmd_Update Err. 3022 : "))) << script->texts().last().toStdString();
        // The refused row is given up, so the next steps start again from A and B.
        f.click(QStringLiteral("Cmd_Annul"));

        // The last row deleted: the previous one becomes current.
        auto* list = f.control<ui::Grid>(QStringLiteral("DBG_Liste"));
        // The arguments are column 1 and row 2. The list is A, B, so this makes B current.
        emit list->click(1, 2);
        EXPECT_EQ(code(f), QStringLiteral("B"));
        script->answer(ui::vbNo);
        // No keeps both rows; the same click answered with Yes removes B, and A becomes current.
        f.click(QStringLiteral("Cmd_Delete"));
        EXPECT_EQ(indicators().size(), 2);
        script->answer(ui::vbYes);
        f.click(QStringLiteral("Cmd_Delete"));
        EXPECT_EQ(indicators(), QStringList({QStringLiteral("A=Conforme")}));
        EXPECT_EQ(code(f), QStringLiteral("A"));
        EXPECT_EQ(listed(f), 1);
        script->answer(ui::vbYes);
        f.click(QStringLiteral("Cmd_Delete"));
        EXPECT_TRUE(indicators().isEmpty());
        // An answer is queued for the empty table as well, because the question is asked even when
        // there is nothing to delete.
        script->answer(ui::vbYes);
        f.click(QStringLiteral("Cmd_Delete"));  // an empty table: nothing deleted
        EXPECT_EQ(listed(f), 0);

        // A code holding a quote is found again by the refresh.
        f.click(QStringLiteral("Cmd_ADD"));
        // A lone quote as the code would break a search text built without doubling it, which is
        // why the refresh is tried with it.
        type(f, QStringLiteral("'"), QStringLiteral("Apostrophe"));
        f.click(QStringLiteral("Cmd_Update"));
        EXPECT_EQ(code(f), QStringLiteral("'"));
        f.click(QStringLiteral("CMD_REFRESH"));
        EXPECT_EQ(code(f), QStringLiteral("'"));
    });
    // Every queued answer was taken, so each delete did ask its question, including the one on the
    // empty table.
    EXPECT_EQ(script->unusedAnswers(), 0);
}

TEST_F(IndicatorsWindow, a_read_only_profile_writes_nothing) {
    start();
    indicator(QStringLiteral("A"), QStringLiteral("Conforme"));
    // Logged in after the row is inserted and before the window opens, with the menu item still
    // allowed.
    testsupport::logInReadOnly(*menu, {QStringLiteral("M_TINDQ")});
    withWindow([&](ui::Form& f) {
        EXPECT_TRUE(f.caption().contains(ui::kReadOnlyCaption));
        for (const char* b : {"Cmd_ADD", "Cmd_Delete", "Cmd_Update"}) {
            EXPECT_FALSE(f.control<QWidget>(QString::fromLatin1(b))->isEnabled()) << b;
            f.click(QString::fromLatin1(b));
        }
        // The row is edited by keyboard and saved with F10, a way round the disabled buttons that
        // must write nothing either.
        type(f, QStringLiteral("Z"), QStringLiteral("Autre"));
        ui::sendKeys(QStringLiteral("{F10}"));
        settle();
        f.click(QStringLiteral("Cmd_Annul"));
    });
    EXPECT_EQ(indicators(), QStringList({QStringLiteral("A=Conforme")}));
    // Nothing is asked or reported: the barred actions stay silent.
    EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('|')).toStdString();
}
