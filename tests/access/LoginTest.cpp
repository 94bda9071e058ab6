// The login at start-up: the gate Controle_MDP and the dialog F_MDP, driven
// as a user types into it.

#include "AccessFixture.h"
#include "access/MenuRights.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"

#include <QLabel>
#include <QLineEdit>

using namespace accessctl;
using accesstest::AccessTest;

namespace {

// The texts are compared letter for letter with what the boxes show, so a change of wording in the
// login has to be made here too.
const QString kBadWord = QStringLiteral("4 lettres majuscules pour le mot de passe !");
const QString kWrong = QStringLiteral("Identification incorrecte");
const QString kRefused = QStringLiteral("Accès refusé");

// What the dialog showed while a test typed into it.
struct Seen {
    // Filled by the handler inside login, so the checks can run after the dialog has gone.
    // attempts and message keep their last value from while it was open; the final step of a
    // successful login does not overwrite them.
    QString caption;
    QString attempts;  // Label3 when last seen open
    QString message;   // CTL_MSG when last seen open
    bool passwordOpen = false;
    bool closedItself = false;
};

}  // namespace

class Login : public AccessTest {
protected:
    // Runs the login: each text of `typing` is sent as keys to the dialog
    // (to its profile box for the first one, then wherever the focus is);
    // when the dialog is still open at the end, Abandon is clicked.
    bool login(const QStringList& typing, int boxes, Seen& seen, ui::Script& script) {
        // One OK is prepared for each expected box. An answer left over shows up later in
        // unusedAnswers.
        for (int i = 0; i < boxes; ++i) script.answer(ui::vbOK);
        // The handler is only stored here. It runs when Controle_MDP opens F_MDP, so it must be
        // registered before that call.
        script.onModal(QStringLiteral("F_MDP"), [&](ui::Form& f) {
            seen.caption = f.caption();
            f.control<QLineEdit>(QStringLiteral("CTX_MDP_PROFIL"))->setFocus();
            for (const QString& keys : typing) {
                ui::sendKeys(keys);
                settle();
                // Leaves the loop before the labels are read once the dialog has closed. After one
                // wrong and one right password, attempts therefore still holds "2ème essai".
                if (!f.isVisible()) break;
                seen.attempts = f.control<QLabel>(QStringLiteral("Label3"))->text();
                seen.message = f.control<QLabel>(QStringLiteral("CTL_MSG"))->text();
                auto* password = f.control<QLineEdit>(QStringLiteral("CTX_MDP_PSWD"));
                // Open means that the user can really type: enabled and not read-only.
                seen.passwordOpen = password->isEnabled() && !password->isReadOnly();
            }
            // Must be read before Abandon is clicked, since the click closes the dialog as well.
            seen.closedItself = !f.isVisible();
            if (f.isVisible()) f.click(QStringLiteral("Cmd_Abandon"));
        });
        return Controle_MDP(shell::DB_Stock);
    }
};

// With no profile stored there is nobody to identify: the gate sets Profil_Courant to "*", the
// unrestricted profile, and opens no dialog. The right stored for ANCIEN would hide M_ARTI if it
// counted.
TEST_F(Login, without_any_profile_everything_is_granted_without_a_dialog) {
    // Rights left behind in the other tables do not count without a profile.
    addMenuRight(QStringLiteral("ANCIEN"), QStringLiteral("M_ARTI"), 0);
    ui::Script script;
    EXPECT_TRUE(Controle_MDP(shell::DB_Stock));
    EXPECT_TRUE(Login_OK);
    EXPECT_EQ(Profil_Courant, QStringLiteral("*"));
    EXPECT_TRUE(script.modalForms().isEmpty());
    EXPECT_TRUE(script.shown().empty());
    EXPECT_TRUE(main->action("M_ARTI")->isVisible());
}

TEST_F(Login, without_a_database_the_gate_refuses) {
    ui::Script script;
    script.answer(ui::vbOK);
    // A database object that was never opened. The gate answers with one message and false instead
    // of an exception.
    db::Database closed;
    EXPECT_FALSE(Controle_MDP(closed));
    EXPECT_FALSE(Login_OK);
    EXPECT_EQ(script.shown(), ui::Shown{ui::ShownBox::message(
                                  QStringLiteral("Controle du mot de passe impossible : Base de données inaccessible"))});
}

TEST_F(Login, sessions_at_the_dialog) {
    // One session: what is typed step by step, and the state expected afterwards. boxes also sets
    // how many answers are prepared.
    struct Case {
        const char* what;
        QStringList typing;
        QStringList boxes;     // texts shown, in order
        bool accepted;
        QString profile;       // Profil_Courant afterwards
        QString attempts;      // Label3 when last seen
        QString message;       // CTL_MSG when last seen
        bool closedItself;
    };
    // A wrong password puts the focus back on the profile, so the next step starts with {ENTER} or
    // {TAB} to return to the password box. Three wrong ones go: box and "2ème essai", box and
    // "3ème essai", then "Accès refusé" and the dialog closes itself, the label keeping "3ème
    // essai". "abc" and "ab1d" are rejected for their form and leave the label empty. {BKSP 6}
    // deletes the six letters of "durand".
    const Case cases[] = {
        {"right profile and password, typed in lower case", {"dupont{ENTER}", "abcd{ENTER}"}, {}, true, "DUPONT", "", "", true},
        {"the profile's second password", {"DUPONT{ENTER}", "wxyz{ENTER}"}, {}, true, "DUPONT", "", "", true},
        {"a password kept in the one-way form", {"martin{ENTER}", "quor{ENTER}"}, {}, true, "MARTIN", "", "", true},
        {"a profile name with a quote", {"o'hara{ENTER}", "eire{ENTER}"}, {}, true, "O'HARA", "", "", true},
        {"unknown profile", {"durand{ENTER}"}, {}, false, "", "", "Profil inconnu !!", false},
        {"unknown profile then a known one", {"durand{ENTER}", "{BKSP 6}dupont{ENTER}", "abcd{ENTER}"}, {}, true, "DUPONT", "", "", true},
        {"wrong password once", {"dupont{ENTER}", "abce{ENTER}", "{ENTER}abcd{ENTER}"}, {kWrong}, true, "DUPONT", "2ème essai", "", true},
        {"wrong password twice", {"dupont{ENTER}", "abce{ENTER}", "{TAB}abcf{ENTER}", "{ENTER}abcd{ENTER}"},
         {kWrong, kWrong}, true, "DUPONT", "3ème essai", "", true},
        {"wrong password three times", {"dupont{ENTER}", "abce{ENTER}", "{ENTER}abcf{ENTER}", "{ENTER}abcg{ENTER}"},
         {kWrong, kWrong, kRefused}, false, "", "3ème essai", "", true},
        {"a wrong one-way password", {"martin{ENTER}", "quos{ENTER}"}, {kWrong}, false, "", "2ème essai", "", false},
        {"another profile's password", {"martin{ENTER}", "abcd{ENTER}"}, {kWrong}, false, "", "2ème essai", "", false},
        {"not four letters: no attempt counted", {"dupont{ENTER}", "abc{ENTER}", "{ENTER}ab1d{ENTER}", "{ENTER}abcd{ENTER}"},
         {kBadWord, kBadWord}, true, "DUPONT", "", "", true},
        {"abandon", {"dupont{ENTER}"}, {}, false, "", "", "", false},
        {"abandon before typing anything", {}, {}, false, "", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Renews the fixture for each case, so that Login_OK, Profil_Courant and the stored
        // passwords do not carry over from the one before.
        TearDown();
        SetUp();
        // Two rows whose names differ in case belong to one profile, so DUPONT may log in with
        // ABCD or with WXYZ. MARTIN's password is kept in another form, and both forms must work
        // side by side in the same table.
        addLegacyPassword(QStringLiteral("DUPONT"), QStringLiteral("ABCD"));
        addLegacyPassword(QStringLiteral("Dupont"), QStringLiteral("WXYZ"));  // names stored as typed
        addHashedPassword(QStringLiteral("Martin"), QStringLiteral("QUOR"));
        addLegacyPassword(QStringLiteral("O'Hara"), QStringLiteral("EIRE"));

        ui::Script script;
        Seen seen;
        const bool result = login(c.typing, int(c.boxes.size()), seen, script);
        EXPECT_EQ(result, c.accepted);
        EXPECT_EQ(Login_OK, c.accepted);
        EXPECT_EQ(Profil_Courant, c.profile);
        EXPECT_EQ(script.texts(), c.boxes);
        // Together with the comparison of texts, this shows that exactly the expected boxes
        // appeared.
        EXPECT_EQ(script.unusedAnswers(), 0);
        EXPECT_TRUE(script.failures().isEmpty()) << script.failures().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(script.modalForms(), QStringList{QStringLiteral("F_MDP")});
        EXPECT_EQ(seen.caption, QStringLiteral("Module NOLURANK"));
        EXPECT_EQ(seen.attempts, c.attempts);
        EXPECT_EQ(seen.message, c.message);
        EXPECT_EQ(seen.closedItself, c.closedItself);
        EXPECT_EQ(ui::forms().find(QStringLiteral("F_MDP")), nullptr);  // the main window is alone again
    }
}

TEST_F(Login, the_password_box_stays_shut_until_a_known_profile_is_entered) {
    addLegacyPassword(QStringLiteral("DUPONT"), QStringLiteral("ABCD"));
    ui::Script script;
    script.onModal(QStringLiteral("F_MDP"), [&](ui::Form& f) {
        auto* profile = f.control<QLineEdit>(QStringLiteral("CTX_MDP_PROFIL"));
        auto* password = f.control<QLineEdit>(QStringLiteral("CTX_MDP_PSWD"));
        // The limits matter for the keys below: "DUPONTx" has 7 characters and still fits in 8, so
        // the extra letter really arrives and makes the name unknown.
        EXPECT_EQ(profile->maxLength(), 8);
        EXPECT_EQ(password->maxLength(), 4);
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(password->isEnabled());

        profile->setFocus();
        ui::sendKeys(QStringLiteral("dupont{ENTER}"));
        settle();
        EXPECT_EQ(profile->text(), QStringLiteral("DUPONT"));  // upper-cased by Enter
        EXPECT_TRUE(password->isEnabled());
        EXPECT_FALSE(password->isReadOnly());
        EXPECT_EQ(f.focusWidget(), password);

        // An unknown name shuts it again; typing in the name clears the message.
        ui::sendKeys(QStringLiteral("+{TAB}{END}x{ENTER}"));
        settle();
        EXPECT_EQ(f.control<QLabel>(QStringLiteral("CTL_MSG"))->text(), QStringLiteral("Profil inconnu !!"));
        EXPECT_FALSE(password->isEnabled());
        EXPECT_EQ(f.focusWidget(), profile);
        ui::sendKeys(QStringLiteral("{BKSP}"));
        settle();
        EXPECT_EQ(f.control<QLabel>(QStringLiteral("CTL_MSG"))->text(), QString());

        // With the name emptied, the password box sends the focus back.
        ui::sendKeys(QStringLiteral("{ENTER}"));
        settle();
        EXPECT_EQ(f.focusWidget(), password);
        profile->setFocus();
        // Emptied by program and not by keys, so no Enter checks the name again and the password
        // box is still enabled. The next line can then give it the focus and see it sent back.
        profile->clear();
        password->setFocus();
        EXPECT_EQ(f.focusWidget(), profile);
        f.click(QStringLiteral("Cmd_Abandon"));
        EXPECT_EQ(profile->text(), QString());
    });
    // The handler above, with all its checks, runs inside this call. It ends with Abandon, hence
    // the refusal.
    EXPECT_FALSE(Controle_MDP(shell::DB_Stock));
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(Login, closing_the_dialog_any_other_way_refuses_the_login) {
    addLegacyPassword(QStringLiteral("DUPONT"), QStringLiteral("ABCD"));
    ui::Script script;
    // Closes the window without any button. That must count as a refusal and leave the profile
    // empty.
    script.onModal(QStringLiteral("F_MDP"), [](ui::Form& f) { f.close(); });
    EXPECT_FALSE(Controle_MDP(shell::DB_Stock));
    EXPECT_EQ(Profil_Courant, QString());
}

TEST_F(Login, a_missing_profile_table_reaches_the_caller) {
    shell::DB_Stock.dropTable(QStringLiteral("TZPR"));
    ui::Script script;
    // A missing table is not the same as an empty one: it must not grant access as a login without
    // profiles does, so the error goes to the caller and Login_OK stays false.
    EXPECT_THROW(Controle_MDP(shell::DB_Stock), db::Error);
    EXPECT_FALSE(Login_OK);
}
