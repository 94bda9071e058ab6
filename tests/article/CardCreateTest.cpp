// Creating, duplicating, cancelling and deleting articles on the card.

#include "SaveFixture.h"

#include "access/MenuRights.h"
#include "access/MenuTree.h"
#include "access/ProfileAdmin.h"

#include "services/FCOMPART.h"
#include "stock/G_STOCK.h"

#include <QCheckBox>
#include <QDate>
#include <QProcess>

using namespace cardtest;

namespace {

// The tests click the card's buttons with scripted answers and then compare the boxes shown, the
// state of the card and the rows in the databases. A duplicate is first written as a row with the
// code "###", its links waiting in TMP_LIEN of the local database, until saving gives both their
// final code or cancelling removes them. linksIn() reads either link table as
// "parent>childxquantity", sorted by child, so both stages are checked in one form. Rows are added
// after start() and before openCard(), answers are queued before the click that needs them, and
// endCase() comes before another start().
QStringList linksIn(db::Database& database, const QString& table, const QString& parent) {
    QStringList out;
    for (const auto& r : database.rows(QStringLiteral("SELECT TLIEN_PERE, TLIEN_FILS, TLIEN_QTEUNI FROM %1 "
                                                      "WHERE TLIEN_PERE = ? ORDER BY TLIEN_FILS")
                                           .arg(table),
                                       {parent}))
        out << r[0].str() + QLatin1Char('>') + r[1].str() + QLatin1Char('x') + QString::number(r[2].num());
    return out;
}

// ?1 stands twice in the statement, so the one bound value is the parent of both rows. The
// different quantities, 2 and 3, let a test see that each copied link kept its own.
void addLinks(const char* parent) {
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS, "
                                           "TLIEN_QTEUNI, TLIEN_NUMORD) VALUES (?1, '00', 'C1', '00', 2, 1), "
                                           "(?1, '00', 'C2', '00', 3, 2)"),
                            {QString::fromLatin1(parent)});
}

}  // namespace

// Adds to the saving fixture what creation needs: the shared stock record sets, a family for
// numbering codes, and shortcuts to the two places where an unfinished duplicate is kept.
class CardCreate : public SaveTest {
protected:
    // The shared stock record sets, the families among them, as the program opens them.
    static void openStockTables() {
        // Record sets left open by an earlier test would still belong to its databases, so they
        // are dropped before they are opened again.
        stock::resetStockTables();
        ASSERT_TRUE(stock::Ouvre_Tables_Stock());
    }
    // The family FAM, numbered on 4 digits, with one segment.
    static void addFamily() {
        // The 4 in TFAM_MODSAI is the number of digits: it comes back as Mode_Saisie_Code and
        // makes a new prefix start at 0000.
        shell::DB_Stock.execute(
            QStringLiteral("INSERT INTO TFAM (TFAM_CODE, TFAM_LIBELLE, TFAM_MODSAI) VALUES ('FAM', 'Famille', 4)"));
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TFAM_DETAIL (TFAM_DETAIL_CODE, TFAM_DETAIL_NUMSEQ, "
                                               "TFAM_DETAIL_TITRE, TFAM_DETAIL_TYPE, TFAM_DETAIL_LONG, TFAM_DETAIL_NBRDEC) "
                                               "VALUES ('FAM', 1, 'Numéro', 'N', 4, 0)"));
    }
    // The shared record sets are closed before the base class takes its own set-up down.
    void TearDown() override {
        stock::resetStockTables();
        SaveTest::TearDown();
    }
    // Settling lets the events queued by the click run, so that the checks that follow see its
    // final effect.
    void click(const char* button) {
        card->click(QString::fromLatin1(button));
        settle();
    }
    static long long duplicates() {
        return count(QStringLiteral("SELECT COUNT(*) FROM TARTI WHERE TARTI_CODART = '###'"));
    }
    // These links are in the local database and not in TLIEN, so other workstations do not see
    // them before the duplicate is saved.
    static QStringList waitingLinks() { return linksIn(shell::DB_Local, QStringLiteral("TMP_LIEN"), QStringLiteral("###")); }
};

// The two parameters are set away from an empty default so that the stock box ticked and the type
// F can be traced to them.
TEST_F(CardCreate, a_new_article_takes_its_defaults_and_is_refused_over_unsaved_edits) {
    start();
    shell::ParamG.Par_STNEG = true;
    shell::ParamG.Par_TYPDEF = QStringLiteral("F");
    addSaveable("A1");
    openCard();
    show(QStringLiteral("A1"));
    click("Cmd_ADD");
    EXPECT_TRUE(script->texts().isEmpty()) << script->texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(card->Nouvel_Article);
    EXPECT_EQ(card->data()->editMode(), db::EditMode::Adding);
    EXPECT_EQ(card->caption(), card->Titre_Fenetre + QStringLiteral("  (Création)"));
    EXPECT_TRUE(ctl<QCheckBox>("CTX_TARTI_STKNEG")->isChecked());
    EXPECT_EQ(text("CTX_TARTI_TYPE"), QStringLiteral("F"));
    EXPECT_EQ(text("CTX_TARTI_SOUS_TYPE"), QStringLiteral("   "));
    EXPECT_EQ(text("CTX_TARTI_NRU"), QStringLiteral("100"));
    // Quantity and PMP can be typed only while an article is being created. After the cancel the
    // same two boxes are checked to be read-only again.
    EXPECT_FALSE(ctl<QLineEdit>("CTX3_QTEPHYS")->isReadOnly());
    EXPECT_FALSE(ctl<QLineEdit>("CTX3_PMP")->isReadOnly());

    // Cancelled: back on an article, nothing written, the figures locked again.
    click("Cmd_Annul");
    EXPECT_FALSE(card->Nouvel_Article);
    EXPECT_EQ(currentCode(), QStringLiteral("A1"));
    EXPECT_EQ(card->caption(), card->Titre_Fenetre);
    EXPECT_TRUE(ctl<QLineEdit>("CTX3_QTEPHYS")->isReadOnly());
    // The new record was only being added in memory, so the table still holds A1 alone.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARTI")), 1);

    // An edit not saved: creation and duplication are refused.
    for (const char* button : {"Cmd_ADD", "Cmd_Dupli"}) {
        SCOPED_TRACE(button);
        show(QStringLiteral("A1"));
        type("CTX_TARTI_LIBART", QStringLiteral("Changé"));
        // A fresh script makes texts() hold just the refusal of this button and nothing from the
        // turn before.
        newScript();
        script->answer(ui::vbOK);
        click(button);
        EXPECT_EQ(script->texts(), QStringList{QStringLiteral("Enregistrez ou Annulez d'abord vos modifications.")});
        EXPECT_FALSE(card->Nouvel_Article);
        EXPECT_EQ(duplicates(), 0);
        // The edit is dropped here, otherwise the second button would start on a card that is
        // already modified.
        click("Cmd_Annul");
    }

    // A movement open: creation, duplication and deletion only beep.
    card->Mvt_En_Cours = true;
    // A snapshot of the data taken before the three clicks shows that a beep is all that happens:
    // nothing may be written before the refusal.
    const QStringList before = everything();
    for (const char* button : {"Cmd_ADD", "Cmd_Dupli", "Cmd_Delete"}) {
        newScript();
        const int beeps = script->beeps();
        click(button);
        EXPECT_EQ(script->beeps(), beeps + 1) << button;
        EXPECT_TRUE(script->texts().isEmpty()) << button;
    }
    EXPECT_EQ(everything(), before);
    card->Mvt_En_Cours = false;
}

// With no article in the table the card opens straight into creation, and a cancel has no article
// to go back to. It begins another creation, with the typed "X" gone and still no row written.
TEST_F(CardCreate, cancelling_a_new_article_in_an_empty_table_starts_another) {
    start(suite::SuiteOptions::emptyProductDatabase());
    openCard();
    ASSERT_TRUE(card->Nouvel_Article);
    type("CTX_TARTI_CODART", QStringLiteral("X"));
    click("Cmd_Annul");
    EXPECT_TRUE(script->texts().isEmpty()) << script->texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(card->Nouvel_Article);
    EXPECT_EQ(card->data()->editMode(), db::EditMode::Adding);
    EXPECT_EQ(text("CTX_TARTI_CODART"), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARTI")), 0);
}

// Only the available quantity blocks a deletion, even at 0.001, while a reserved quantity of 5
// does not. The lots go with the article only under lot management: lotsLeft is 2 whenever the
// deletion is refused or the management is off.
TEST_F(CardCreate, deletion_follows_the_available_stock_the_question_and_the_lots) {
    struct Case {
        const char* name;
        double available, reserved;
        bool listPage, lotManagement;
        std::vector<int> answers;
        QStringList messages;
        bool deleted;
        long long lotsLeft;
    };
    const QString question = QStringLiteral("Supprimer cet article ? ");
    const QString stock = QStringLiteral("Un stock existe encore pour cet article.\n\rSuppression impossible.");
    const Case cases[] = {
        {"reserved only", 0, 5, false, true, {ui::vbYes}, {question}, true, 0},
        {"answered No", 0, 0, false, true, {ui::vbNo}, {question}, false, 2},
        {"available 0.001", 0.001, 0, false, true, {ui::vbOK}, {stock}, false, 2},
        {"from the list page", 0, 0, true, true, {ui::vbYes}, {question}, true, 0},
        {"lots kept without lot management", 0, 0, false, false, {ui::vbYes}, {question}, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        shell::ParamG.Par_GestLots = c.lotManagement;
        addSaveable("A1");
        // B1 stands between A1 and C1, so the card can be checked to move on to the next article,
        // C1, after the deletion.
        addSaveable("B1", {{"TARTI_QTEDISP", c.available}, {"TARTI_QTERES", c.reserved}, {"TARTI_GestLots", true}});
        addSaveable("C1");
        // The lots have quantity 0, and the one of A1 serves as a control: it must remain in all
        // cases, which shows that only the lots of B1 are removed.
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES "
                                               "('B1', 1, 0), ('B1', 2, 0), ('A1', 3, 0)"));
        openCard();
        if (c.listPage) {
            // The card shows A1, the list's active row is B1: B1 is the one deleted.
            show(QStringLiteral("A1"));
            card->onglets()->setTab(0);
            settle();
            // Rows count from 1 and indexOf() from 0, hence the + 1. A code that is not found
            // gives -1 and so row 0, which the next line stops.
            const int row = static_cast<int>(listCodes().indexOf(QStringLiteral("B1"))) + 1;
            ASSERT_GT(row, 0);
            card->list()->setActiveCell(1, row);
        } else {
            show(QStringLiteral("B1"));
        }
        for (int a : c.answers) script->answer(a);
        click("Cmd_Delete");
        EXPECT_EQ(script->texts(), c.messages);
        // The default button is the second one, No, so a bare Enter on the question does not
        // delete. The stock refusal has a style of its own and is left out of this check.
        if (!script->shown().empty() && c.messages.front() == question)
            EXPECT_EQ(script->shown().front().style, ui::vbYesNo + ui::vbDefaultButton2);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARTI WHERE TARTI_CODART = 'B1'")), c.deleted ? 0 : 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARTI")), c.deleted ? 2 : 3);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARTIS WHERE TARTIS_CODART = 'B1'")), c.lotsLeft);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARTIS WHERE TARTIS_CODART = 'A1'")), 1);
        if (c.deleted) EXPECT_EQ(currentCode(), QStringLiteral("C1"));
        endCase();
    }
}

// The question about the bill is asked only for the made type F. Type A has links here too, so an
// empty result in that case means they were left behind on purpose, not that there were none to
// copy.
TEST_F(CardCreate, a_duplicate_is_written_under_hashes_with_its_links_and_cancelled_again) {
    struct Case {
        const char* type;
        std::vector<int> answers;
        bool links;
    };
    const Case cases[] = {{"F", {ui::vbYes}, true}, {"F", {ui::vbNo}, false}, {"A", {}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.links ? " with links" : ""));
        start();
        // The quantities, the PMP and the creation date are given values that a plain copy would
        // carry over, so that the resets to 0 and to today can be seen. The second label is there
        // to show what is copied.
        addSaveable("SRC", {{"TARTI_TYPE", QString::fromLatin1(c.type)}, {"TARTI_QTEDISP", 7}, {"TARTI_QTERES", 2},
                            {"TARTI_PMP", 12.5}, {"TARTI_DATCREA", QDate(2020, 1, 2)}, {"TARTI_LIBART2", QStringLiteral("L2")}});
        addLinks("SRC");
        // Links an earlier duplicate left behind are not taken.
        shell::DB_Local.execute(QStringLiteral("INSERT INTO TMP_LIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, "
                                               "TLIEN_VARFILS, TLIEN_QTEUNI, TLIEN_NUMORD) VALUES ('###', '00', 'OLD', '00', 1, 1)"));
        openCard();
        show(QStringLiteral("SRC"));
        for (int a : c.answers) script->answer(a);
        click("Cmd_Dupli");
        if (QLatin1String(c.type) == QLatin1String("F")) {
            ASSERT_EQ(script->shown().size(), 1u);
            EXPECT_EQ(script->shown().front(),
                      ui::ShownBox::message(QStringLiteral("Dupliquer la nomenclature de l'article ?"),
                                            ui::vbYesNo + ui::vbQuestion, QStringLiteral("Duplication d'article")));
        } else {
            EXPECT_TRUE(script->texts().isEmpty());
        }
        EXPECT_TRUE(card->Article_Duplique);
        EXPECT_EQ(currentCode(), QStringLiteral("###"));
        // The row is stored under "###" but the box is shown empty, ready for the user to type the
        // real code.
        EXPECT_EQ(text("CTX_TARTI_CODART"), QString());
        EXPECT_EQ(field(QStringLiteral("###"), "TARTI_QTEDISP").num(), 0);
        EXPECT_EQ(field(QStringLiteral("###"), "TARTI_QTERES").num(), 0);
        EXPECT_EQ(field(QStringLiteral("###"), "TARTI_PMP").num(), 0);
        EXPECT_EQ(field(QStringLiteral("###"), "TARTI_DATCREA").toDate(), QDate::currentDate());
        EXPECT_EQ(field(QStringLiteral("###"), "TARTI_LIBART2").str(), QStringLiteral("L2"));
        EXPECT_EQ(field(QStringLiteral("###"), "TARTI_TYPE").str(), QString::fromLatin1(c.type));
        EXPECT_EQ(field(QStringLiteral("SRC"), "TARTI_QTEDISP").num(), 7);
        const QStringList expected = c.links ? QStringList{QStringLiteral("###>C1x2"), QStringLiteral("###>C2x3")}
                                             : QStringList{};
        // The list is compared as a whole, so the old link to OLD must be gone even where no links
        // are copied.
        EXPECT_EQ(waitingLinks(), expected);

        // Cancelled: the row goes without a question, the waiting links too.
        newScript();
        click("Cmd_Annul");
        EXPECT_TRUE(script->texts().isEmpty()) << script->texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(duplicates(), 0);
        EXPECT_TRUE(waitingLinks().isEmpty());
        EXPECT_FALSE(card->Article_Duplique);
        // The cancel removes by the code "###" alone, and the two links of the source are still in
        // the stock database.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TLIEN WHERE TLIEN_PERE = 'SRC'")), 2);
        endCase();
    }
}

// Saving gives the row its typed code and moves the waiting links into TLIEN under the same code:
// ###>C1x2 becomes COPIE>C1x2. No "###" row may remain, as it would block the next duplication.
TEST_F(CardCreate, a_duplicate_saved_takes_its_code_and_links) {
    start();
    addSaveable("SRC", {{"TARTI_TYPE", QStringLiteral("F")}, {"TARTI_SOUS_TYPE", QStringLiteral("FIN")}});
    addLinks("SRC");
    openCard();
    show(QStringLiteral("SRC"));
    script->answer(ui::vbYes);
    click("Cmd_Dupli");
    type("CTX_TARTI_CODART", QStringLiteral("COPIE"));
    save();
    EXPECT_EQ(script->texts(), QStringList{QStringLiteral("Dupliquer la nomenclature de l'article ?")});
    EXPECT_EQ(duplicates(), 0);
    EXPECT_EQ(linksIn(shell::DB_Stock, QStringLiteral("TLIEN"), QStringLiteral("COPIE")),
              (QStringList{QStringLiteral("COPIE>C1x2"), QStringLiteral("COPIE>C2x3")}));
}

// Two failures are covered. A "###" row already there belongs to someone else and must be kept as
// it is, while a row written by this duplication must be taken away again when a later step fails.
TEST_F(CardCreate, a_duplication_that_cannot_be_completed_leaves_no_hashes) {
    // A "###" row of another workstation: refused, nothing written.
    start();
    addSaveable("SRC");
    addSaveable("###", {{"TARTI_LIBART", QStringLiteral("Autre poste")}});
    openCard();
    show(QStringLiteral("SRC"));
    const QStringList before = everything();
    script->answer(ui::vbOK);
    click("Cmd_Dupli");
    EXPECT_EQ(script->texts(), QStringList{QStringLiteral("Un article en cours de duplication (code ###) existe déjà : "
                                                          "enregistrez-le ou supprimez-le d'abord.")});
    EXPECT_EQ(everything(), before);
    EXPECT_FALSE(card->Article_Duplique);
    EXPECT_EQ(field(QStringLiteral("###"), "TARTI_LIBART").str(), QStringLiteral("Autre poste"));
    // Deleting that row asks nothing.
    show(QStringLiteral("###"));
    newScript();
    click("Cmd_Delete");
    EXPECT_TRUE(script->texts().isEmpty());
    EXPECT_EQ(duplicates(), 0);
    endCase();

    // The links cannot be copied: the error is told and the "###" row goes again.
    start();
    addSaveable("SRC", {{"TARTI_TYPE", QStringLiteral("F")}});
    addLinks("SRC");
    // The trigger makes SQLite refuse the inserts into TMP_LIEN, so the failure comes at the
    // copying of the links. The source is of type F and the question is answered Yes, otherwise
    // that step would not be reached.
    shell::DB_Local.execute(QStringLiteral("CREATE TRIGGER no_links BEFORE INSERT ON TMP_LIEN "
                                           "BEGIN SELECT RAISE(ABORT, 'plus de place'); END"));
    openCard();
    show(QStringLiteral("SRC"));
    // The first answer is for the question about the bill, the second closes the error box.
    script->answer(ui::vbYes).answer(ui::vbOK);
    click("Cmd_Dupli");
    ASSERT_EQ(script->texts().size(), 2);
    EXPECT_TRUE(script->texts()[1].startsWith(QStringLiteral("Cmd_Dupli (ERR. "))) << script->texts()[1].toStdString();
    EXPECT_EQ(duplicates(), 0);
    EXPECT_FALSE(card->Article_Duplique);
    // After the failure the card is back on the source article and not left on a row that no
    // longer exists.
    EXPECT_EQ(currentCode(), QStringLiteral("SRC"));
}

// The row "###" exists once for the whole stock database, so two workstations cannot duplicate at
// the same moment. The test goes through the three states in turn: the other one still
// uncommitted, the other one saved under its own code, and ours in place.
TEST_F(CardCreate, another_workstation_writing_its_duplicate_meanwhile_refuses_ours) {
    start();
    addSaveable("SRC", {{"TARTI_QTEDISP", 4}});
    addSaveable("AUTRE", {{"TARTI_TYPE", QStringLiteral("F")}});
    openCard();
    show(QStringLiteral("SRC"));
    // The other workstation has written its "###" row and not committed yet:
    // our duplication waits for it, then finds it and writes nothing.
    QProcess peer;
    peer.start(QStringLiteral(DUPLICATE_PEER), {shell::Path_Stock + shell::Nom_Base_Stock, QStringLiteral("AUTRE")});
    // The click must not come before the peer holds its row. Its first line, "held", is the
    // signal, so no fixed delay is needed.
    ASSERT_TRUE(peer.waitForReadyRead(10000)) << peer.readAllStandardError().toStdString();
    ASSERT_TRUE(peer.readLine().startsWith("held"));
    EXPECT_EQ(duplicates(), 0);  // not seen before its commit
    script->answer(ui::vbOK);
    click("Cmd_Dupli");
    // waitForFinished() returns false for a process that has already ended, so the state is looked
    // at first. The peer may well be finished by the time the click returns.
    ASSERT_TRUE(peer.state() == QProcess::NotRunning || peer.waitForFinished(10000));
    EXPECT_EQ(peer.exitCode(), 0);
    EXPECT_TRUE(peer.readAll().contains("done"));
    EXPECT_EQ(script->texts(), QStringList{QStringLiteral("Un article en cours de duplication (code ###) existe déjà : "
                                                          "enregistrez-le ou supprimez-le d'abord.")});
    EXPECT_EQ(duplicates(), 1);
    EXPECT_EQ(field(QStringLiteral("###"), "TARTI_LIBART").str(), QStringLiteral("Autre poste"));
    EXPECT_FALSE(card->Article_Duplique);
    EXPECT_EQ(currentCode(), QStringLiteral("SRC"));

    // Once the other workstation has saved its copy under its own code, ours goes through.
    shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_CODART = 'COPIE' WHERE TARTI_CODART = '###'"));
    newScript();
    click("Cmd_Dupli");
    EXPECT_TRUE(script->texts().isEmpty()) << script->texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(card->Article_Duplique);
    EXPECT_EQ(duplicates(), 1);
    // "Article" is the label of our own source, against "Autre poste" for the peer's copy, so this
    // row is ours. Its quantity is 0 although SRC has 4.
    EXPECT_EQ(field(QStringLiteral("###"), "TARTI_LIBART").str(), QStringLiteral("Article"));
    EXPECT_EQ(field(QStringLiteral("###"), "TARTI_QTEDISP").num(), 0);

    // The other workstation cannot write a second "###" while ours is there.
    QProcess second;
    second.start(QStringLiteral(DUPLICATE_PEER), {shell::Path_Stock + shell::Nom_Base_Stock, QStringLiteral("AUTRE"), QStringLiteral("0")});
    ASSERT_TRUE(second.waitForFinished(20000));
    // The peer ends with code 4 and the count stays at 1, so its attempt added no row beside ours.
    EXPECT_EQ(second.exitCode(), 4);
    EXPECT_EQ(duplicates(), 1);
    click("Cmd_Annul");
    EXPECT_EQ(duplicates(), 0);
    // The three rows left are SRC, AUTRE and COPIE, the copy the other workstation saved.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARTI")), 3);
}

// The access of the menu entry M_ARTI is lowered before applyMenuRights() reads it, and the card
// is opened after that, so it finds the profile already limited to reading.
TEST_F(CardCreate, a_read_only_profile_only_beeps) {
    start();
    accessctl::createProfile(shell::DB_Stock, QStringLiteral("LECTEUR"), QStringLiteral("ABCD"),
                             accessctl::menuEntries(*menu));
    shell::DB_Stock.execute(QStringLiteral("UPDATE TZMN SET TZMN_ACCES = ? WHERE TZMN_NOM = 'M_ARTI'"),
                            {accessctl::kAccesLecture});
    accessctl::Profil_Courant = QStringLiteral("LECTEUR");
    accessctl::applyMenuRights(shell::DB_Stock, accessctl::Profil_Courant);
    addSaveable("A1", {{"TARTI_TYPE", QStringLiteral("F")}});
    addLinks("A1");
    openCard();
    ASSERT_TRUE(card->readOnly());
    show(QStringLiteral("A1"));
    const QStringList before = everything();
    for (const char* slot : {"add", "dupli", "delete"}) {
        const int beeps = script->beeps();
        // The handlers are called directly and not through the buttons, so that each is shown to
        // refuse by itself, whatever state the buttons are in.
        if (QLatin1String(slot) == QLatin1String("add")) card->Cmd_ADD_Click();
        if (QLatin1String(slot) == QLatin1String("dupli")) card->Cmd_Dupli_Click();
        if (QLatin1String(slot) == QLatin1String("delete")) card->Cmd_Delete_Click();
        settle();
        EXPECT_EQ(script->beeps(), beeps + 1) << slot;
    }
    EXPECT_TRUE(script->texts().isEmpty());
    EXPECT_FALSE(card->Nouvel_Article);
    EXPECT_EQ(everything(), before);
}

// Enter looks for the greatest existing code that begins with what was typed and proposes the
// number after it, in the same width. Where there is no number to go on from, the text stays as
// typed, unless a family recognised before gives the number of digits.
TEST_F(CardCreate, enter_in_the_code_box_proposes_the_next_number) {
    struct Case {
        const char* name;
        std::vector<const char*> codes;
        bool family;  // the family FAM (4-digit counter) recognised first
        const char* typed;
        const char* proposed;
    };
    // "Greatest" is by text: ABC999 comes after ABC0041, and 999 + 1 = 1000 cut to three digits
    // gives ABC000. ABCX comes after ABC0099 and has no number, so ABC stays. ABD1 has another
    // prefix and is not looked at.
    const Case cases[] = {
        {"next of the greatest", {"ABC0041", "ABC0099", "ABD1"}, false, "ABC", "ABC0100"},
        {"the width never grows", {"ABC0041", "ABC999"}, false, "ABC", "ABC000"},
        {"a tail that is not a number", {"ABC0099", "ABCX"}, false, "ABC", "ABC"},
        {"a new prefix after a family", {"ABC0099"}, true, "QQ", "QQ0000"},
        {"a new prefix without a family", {"ABC0099"}, false, "QQ", "QQ"},
        {"the apostrophe is dropped", {"ABC0041"}, false, "AB'C", "ABC0042"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        openStockTables();
        for (const char* code : c.codes) addSaveable(code);
        addFamily();
        openCard();
        click("Cmd_ADD");
        auto* box = ctl<QLineEdit>("CTX_TARTI_CODART");
        if (c.family) {
            // Esc in the composer: the family code comes back.
            script->onModal(QStringLiteral("FCOMPART"), [](ui::Form& composer) { composer.unload(); });
            typeKeys(box, QStringLiteral("FAM{ENTER}"));
            EXPECT_EQ(script->modalForms(), QStringList{QStringLiteral("FCOMPART")});
            EXPECT_EQ(box->text(), QStringLiteral("FAM"));
            // Leaving the composer without a code still keeps the 4 digits of FAM, which is what
            // turns the unknown prefix QQ into QQ0000 below.
            EXPECT_EQ(card->Mode_Saisie_Code, 4);
        }
        typeKeys(box, QString::fromLatin1(c.typed) + QStringLiteral("{ENTER}"));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.proposed));
        // The proposal is put in the box and the focus goes on to another control, so it is not
        // proposed a second time by the same Enter.
        EXPECT_FALSE(box->hasFocus());
        EXPECT_TRUE(script->texts().isEmpty()) << script->texts().join(QLatin1Char('\n')).toStdString();
        endCase();
    }
}

TEST_F(CardCreate, the_composer_fills_the_code_and_an_existing_code_is_told_once) {
    start();
    openStockTables();
    addSaveable("ABC0041");
    addFamily();
    openCard();
    click("Cmd_ADD");
    auto* box = ctl<QLineEdit>("CTX_TARTI_CODART");
    // The composer hands its result over in the shared Code_Compose, which must be set before the
    // form unloads because the card reads it once the modal call returns.
    script->onModal(QStringLiteral("FCOMPART"), [](ui::Form& composer) {
        services::Code_Compose = QStringLiteral("FAM0007");
        composer.unload();
    });
    typeKeys(box, QStringLiteral("FAM{ENTER}"));
    EXPECT_EQ(box->text(), QStringLiteral("FAM0007"));
    // The card empties the shared code after taking it, so that a composer closed later without a
    // result cannot bring this one back.
    EXPECT_TRUE(services::Code_Compose.isEmpty());

    // An existing code typed exactly stays; leaving warns once and comes back.
    script->answer(ui::vbOK);
    typeKeys(box, QStringLiteral("ABC0041{ENTER}"));
    EXPECT_EQ(box->text(), QStringLiteral("ABC0041"));
    EXPECT_EQ(script->texts(), QStringList{QStringLiteral("Cet article existe déjà")});
    EXPECT_EQ(card->focusWidget(), box);
    // Giving the focus to another box leaves the code box a second time with the same text. The
    // count of boxes stays at 1, so the user is warned but not held there.
    typeKeys(ctl("CTX_TARTI_LIBART"), QString());
    EXPECT_EQ(script->texts().size(), 1);
}
