// The side panels of the card: the movement history read again only when the
// card moved, its columns by the firm's sites and locations, the tariffs, the
// buttons of every floating panel, the attached file, the document link; and
// a read-only profile going through all of them.

#include "CardFixture.h"

#include "TempDir.h"
#include "access/MenuRights.h"
#include "access/MenuTree.h"
#include "access/ProfileAdmin.h"
#include "platform/os/OpenWith.h"
#include "platform/os/StartedProcesses.h"
#include "platform/ui/TreeView.h"
#include "services/InputHelpers.h"
#include "services/ProgramFolder.h"
#include "shell/ParamG.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QThread>

using namespace cardtest;

namespace {

// An empty form carrying only the name FLIEN. The read-only test registers it as the window opened
// under that name and closes it from its modal handler.
class FLIEN : public ui::Form {
public:
    FLIEN() : ui::Form(QStringLiteral("FLIEN")) {}
};

// Adds to the card fixture the two process-wide settings that tests here replace, the file opener
// and the program folder, and puts both back after each test.
class Panels : public CardTest {
protected:
    void TearDown() override {
        // The opener set by the attached-file test captures that test's local list by reference.
        // Left installed, it would refer to a list that no longer exists.
        os::setAssociatedProgramOpener({});
        services::setProgramFolder(QString());
        CardTest::TearDown();
    }

    // Writes the movement straight into the table, so the card is not told of it. Every row gets
    // the same date, so the newest-first order expected among them cannot come from the date
    // alone.
    static void move(const char* code, double quantity) {
        shell::DB_Stock.execute(
            QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE) VALUES (?, 'S', ?, ?)"),
            {QString::fromLatin1(code), QStringLiteral("2026-03-01"), quantity});
    }

    // The card tab on the article.
    void cardOn(const char* code) {
        card->onglets()->setTab(1);
        settle();
        // A failed ASSERT in a helper leaves only the helper: the calling test goes on with the
        // card on whatever article it had.
        ASSERT_TRUE(card->data()->findFirst(QStringLiteral("TARTI_CODART = ?"), {QString::fromLatin1(code)}));
        settle();
    }

    // The quantities of the history grid, top to bottom.
    QList<double> history() const {
        // The grid takes the column first, then the row, and rows count from 1. Column 3 holds the
        // quantity; a grid without rows gives an empty list.
        auto* g = ctl<ui::Grid>("DBG_TMVTS");
        QList<double> out;
        for (int r = 1; r <= g->maxRows(); ++r) out << g->value(3, r).toDouble();
        return out;
    }

    // Takes a table as text, one string per row with its cells joined by a bar, so that two
    // snapshots compare with a plain equality. Sorting by rowid keeps the order the same between
    // them. The table name goes into the SQL text because a name cannot be bound as a parameter.
    static QStringList tableRows(const char* table, db::Database& base) {
        QStringList out;
        for (const auto& row : base.rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)))) {
            QStringList cells;
            for (const db::Value& v : row) cells << v.str();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

}  // namespace

// The test adds movements behind the card's back and tells from the quantities whether the grid
// was filled anew or merely shown again.
TEST_F(Panels, the_history_is_read_again_only_after_the_card_moved) {
    start();
    addArticles({{"A1"}, {"B1"}});
    for (double q : {1, 2, 3}) move("A1", q);
    move("B1", 7);
    openCard();
    cardOn("A1");
    card->click(QStringLiteral("Cmd_Histo"));
    settle();
    EXPECT_TRUE(ctl("FRM1_HISTO")->isVisible());
    EXPECT_EQ(history(), QList<double>({3, 2, 1}));  // newest first

    // Opened again before the card moved: the same rows, the new movement not read.
    move("A1", 4);
    // From here the table holds four movements of A1 while the grid still has three. Closing and
    // reopening the panel must not be enough to bring in the fourth.
    card->click(QStringLiteral("Cmd_Fermer_Histo"));
    settle();
    EXPECT_FALSE(ctl("FRM1_HISTO")->isVisible());
    card->click(QStringLiteral("Cmd_Histo"));
    settle();
    EXPECT_EQ(history(), QList<double>({3, 2, 1}));

    // After a move: the other article's rows, then back to the first with its new movement.
    card->click(QStringLiteral("Cmd_Suiv"));
    settle();
    EXPECT_FALSE(ctl("FRM1_HISTO")->isVisible());
    card->click(QStringLiteral("Cmd_Histo"));
    settle();
    // B1 has a single movement, so a row left over from A1 would show at once.
    EXPECT_EQ(history(), QList<double>({7}));
    card->click(QStringLiteral("Cmd_Prec"));
    settle();
    card->click(QStringLiteral("Cmd_Histo"));
    settle();
    // Coming back to A1 reads its rows afresh: 4 now stands on top, although this article's
    // history had been shown before.
    EXPECT_EQ(history(), QList<double>({4, 3, 2, 1}));
    // No message box may have come up on the way; on failure the texts of those that did are
    // printed.
    EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(Panels, the_history_shows_sites_and_locations_only_where_the_firm_has_them) {
    struct Case {
        const char* name;
        bool sites, locations;
        QList<int> hidden;  // of columns 5 to 8
    };
    // Columns 5 and 7 depend on the sites flag alone, while 6 and 8 appear as soon as either flag
    // is set. A firm with several sites therefore sees all four, even with the locations flag off.
    const Case cases[] = {
        {"one site, no locations", false, false, {5, 6, 7, 8}},
        {"one site with locations", false, true, {5, 7}},
        {"several sites", true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        // Both flags are set before the card is opened, so they hold when it builds its panels as
        // well as when the history is filled.
        shell::ParamG.Par_MultiSite = c.sites;
        shell::ParamG.Par_MultiEmpl = c.locations;
        addArticles({{"A1"}});
        openCard();
        cardOn("A1");
        card->click(QStringLiteral("Cmd_Histo"));
        settle();
        auto* g = ctl<ui::Grid>("DBG_TMVTS");
        QList<int> hidden;
        for (int col = 5; col <= 8; ++col)
            if (g->colHidden(col)) hidden << col;
        EXPECT_EQ(hidden, c.hidden);
        // The quantity column lies outside the optional range and must stay visible in every case.
        EXPECT_FALSE(g->colHidden(3));
        // The script is released before nextCase, and the loops use it again only after the
        // following start().
        script.reset();
        nextCase();
    }
}

TEST_F(Panels, the_tariffs_show_the_article_rows_of_the_purchasing_database) {
    start();
    addArticles({{"A1"}, {"B1"}});
    // The row of B1 sits between the two of A1, so a panel that ignored the article would show
    // three rows with F1 twice.
    shell::DB_Achat.execute(QStringLiteral(
        "INSERT INTO TTRF (TTRF_CODART, TTRF_CODFOURN, TTRF_Reffourn, TTRF_PUnit) VALUES "
        "('A1', 'F1', 'R1', 1.5), ('B1', 'F1', 'R2', 9), ('A1', 'F2', 'R3', 1.25)"));
    openCard();
    cardOn("A1");
    card->click(QStringLiteral("Cmd_Tarifs"));
    settle();
    EXPECT_TRUE(ctl("Frm_tarifs")->isVisible());
    auto* g = ctl<ui::Grid>("DBG_Tarifs");
    ASSERT_EQ(g->maxRows(), 2);
    // Column 1 is the supplier; F1 and F2 are those of A1's two rows.
    EXPECT_EQ(QStringList({g->text(1, 1), g->text(1, 2)}), QStringList({"F1", "F2"}));
    card->click(QStringLiteral("Cmd_Fermer_Tarifs"));
    settle();
    EXPECT_FALSE(ctl("Frm_tarifs")->isVisible());
    EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('|')).toStdString();
    script.reset();
    nextCase();

    // Without a purchasing database the button is hidden and the panel never opens.
    start(suite::SuiteOptions::noSiblings());
    addArticles({{"A1"}});
    openCard();
    cardOn("A1");
    EXPECT_TRUE(ctl("Cmd_Tarifs")->isHidden());
    // With the button hidden no click can reach the panel, so the method is called directly: it
    // must itself refuse to open without the purchasing database.
    card->Affiche_Tarifs();
    EXPECT_FALSE(ctl("Frm_tarifs")->isVisible());
}

TEST_F(Panels, each_button_opens_or_closes_its_panel_and_the_choice_lists_stay_open) {
    start();
    addArticle("A1", {{"TARTI_TYPE", QStringLiteral("F")}, {"TARTI_SOUS_TYPE", QStringLiteral("FIN")}});
    openCard();
    cardOn("A1");
    struct Case {
        const char* open;   // the button that opens, or nullptr when the test shows the panel
        const char* close;
        const char* panel;
        // The tab of the card's details made current before the click; only the row of Cmd_NumPlan
        // needs tab 3.
        int page;
    };
    const Case cases[] = {
        {"Cmd_Histo", "Cmd_Fermer_Histo", "FRM1_HISTO", 0},
        {"Cmd_Tarifs", "Cmd_Fermer_Tarifs", "Frm_tarifs", 0},
        {"Cmd_NumPlan", "Cmd_Fermer_HistNP", "Frm_HistNP", 3},
        {"Cmd_Lst_Fourn", "Cmd_Fermer_Fourn", "FRM_FOURN", 0},
        {"Cmd_Lst_Indq", "Cmd_Fermer_Indq", "FRM_INDQ", 0},
        {"CMD_Nomenc", "Cmd_Fermer_Decomp", "Frm_Decomp", 0},
    };
    // A1 has no bill: the composition asks first.
    script->answer(ui::vbNo);
    // The answer queued just above is used up by the last row, whose button asks its question; the
    // other rows must bring up no box.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        card->details()->setTab(c.page);
        settle();
        card->click(QString::fromLatin1(c.open));
        settle();
        // Answering No leaves the composition closed, so the test shows the frame itself to give
        // the closing button something to close.
        if (QString::fromLatin1(c.panel) == QLatin1String("Frm_Decomp")) ctl(c.panel)->show();
        EXPECT_TRUE(ctl(c.panel)->isVisible());
        card->click(QString::fromLatin1(c.close));
        settle();
        EXPECT_FALSE(ctl(c.panel)->isVisible());
    }

    // Opening a panel hides the others but leaves the two choice lists open.
    card->details()->setTab(0);
    settle();
    // Shown by code rather than by their buttons, since a button that hides the other panels would
    // prevent all four from being open together.
    for (const char* panel : {"FRM_FOURN", "FRM_INDQ", "Frm_Decomp", "Frm_tarifs"}) ctl(panel)->show();
    card->click(QStringLiteral("Cmd_Histo"));
    settle();
    for (const char* panel : {"FRM_FOURN", "FRM_INDQ", "FRM1_HISTO"}) EXPECT_TRUE(ctl(panel)->isVisible()) << panel;
    for (const char* panel : {"Frm_Decomp", "Frm_tarifs"}) EXPECT_FALSE(ctl(panel)->isVisible()) << panel;
    // The one text is the composition's question from the loop above; opening the history over the
    // other panels asked nothing.
    EXPECT_EQ(script->texts().size(), 1);
}

// Counts the paintings of the card's widgets while it lives.
class CardPaints : public QObject {
public:
    // A filter on the application sees the events of every widget, so the card's children need not
    // be watched one by one. The counting lasts as long as the object, which is why the tests give
    // it a block of its own.
    explicit CardPaints(const ui::Form* form) : form_(form) { qApp->installEventFilter(this); }
    ~CardPaints() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    // The cast gives null for objects that are not widgets, and that is tested before the owning
    // form is looked up. Returning false lets every event go on to its receiver, so counting does
    // not stop the painting.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && ui::formOf(widget) == form_) ++count;
        return false;
    }

private:
    const ui::Form* form_;
};

TEST_F(Panels, closing_the_closed_panels_repaints_nothing_and_a_panel_opens_again_on_top) {
    start();
    addArticles({{"A1"}, {"A2"}});
    openCard();
    cardOn("A1");
    QWidget* histo = ctl("FRM1_HISTO");
    {
        CardPaints paints(card);
        card->Masquer_Panneaux();
        // Repaints are delivered through the event loop. Without settling inside the block the
        // count would be 0 whether or not one had been asked for.
        settle();
        EXPECT_EQ(paints.count, 0);
    }
    // An open panel closed by a move is painted away, and comes back over the card.
    card->click(QStringLiteral("Cmd_Histo"));
    settle();
    ASSERT_TRUE(histo->isVisible());
    {
        CardPaints paints(card);
        card->click(QStringLiteral("Cmd_Suiv"));
        settle();
        // Also shows that the counter does see the card's paintings, without which the 0 above
        // would prove nothing.
        EXPECT_GT(paints.count, 0);
    }
    EXPECT_EQ(currentCode(), QStringLiteral("A2"));
    EXPECT_FALSE(histo->isVisible());
    card->click(QStringLiteral("Cmd_Histo"));
    settle();
    ASSERT_TRUE(histo->isVisible());
    // Both geometry() and childAt() work in the parent's coordinates. The widget found at the
    // centre may be the panel or something inside it, hence the two conditions below.
    QWidget* top = histo->parentWidget()->childAt(histo->geometry().center());
    EXPECT_TRUE(top == histo || histo->isAncestorOf(top));
    EXPECT_TRUE(script->shown().empty());
}

TEST_F(Panels, the_attached_file_is_shown_opened_or_refused) {
    testsupport::TempDir folder;
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder.file(QStringLiteral("plan.png"))));
    QFile text(folder.file(QStringLiteral("notice.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("notice");
    text.close();
    QFile program(folder.file(QStringLiteral("outil")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\necho ran\n");
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    start();
    // The card joins the file name directly to this path, so the closing slash is needed.
    shell::ParamG.Par_PATH_IMAGE = folder.path() + QLatin1Char('/');
    QStringList handedOver;
    // Notes the path and reports success, so no program of the machine is started.
    os::setAssociatedProgramOpener([&](const QString& path) {
        handedOver << path;
        return true;
    });
    // What one click must lead to: the messages shown, whether a picture appears in OLE1, whether
    // the path is handed to the opener, and the number of beeps.
    struct Case {
        const char* name;
        QStringList boxes;
        bool picture, handed;
        int beeps;
    };
    const QString path = shell::ParamG.Par_PATH_IMAGE;
    // The name leading out of the folder gets the same message and beep as an absent file. The
    // executable gets another message, without a beep, and is not handed over.
    const Case cases[] = {
        {"plan.png", {}, true, false, 0},
        {"notice.txt", {}, false, true, 0},
        {"absent.png", {"Fichier " + path + "absent.png non trouvé."}, false, false, 1},
        {"../plan.png", {"Fichier " + path + "../plan.png non trouvé."}, false, false, 1},
        {"outil", {"Ce fichier ne peut pas être ouvert : " + path + "outil"}, false, false, 0},
    };
    // Articles are numbered A1 to A5 in the order of the cases; the second loop counts the same
    // way, which ties each article to its case.
    int n = 0;
    for (const Case& c : cases)
        addArticle(QStringLiteral("A%1").arg(++n).toLatin1().constData(), {{"TARTI_FIC_IMAGE", QString::fromLatin1(c.name)}});
    openCard();
    n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cardOn(QStringLiteral("A%1").arg(++n).toLatin1().constData());
        card->details()->setTab(3);
        card->activateWindow();
        settle();
        handedOver.clear();
        // One answer is queued for each expected box, and before the click, because the box comes
        // up while the click is being handled.
        for (int i = 0; i < c.boxes.size(); ++i) script->answer(ui::vbOK);
        // The script lives through the whole loop and its texts and beeps add up, so each case is
        // judged by what came after these marks.
        const int shownBefore = int(script->texts().size()), beepsBefore = script->beeps();
        // A click on the picture of the card.
        auto* plan = ctl<QLabel>("IMG_PLAN");
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), plan->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        // Only the press is sent, with no release: the card has to react to the press itself.
        QApplication::sendEvent(plan, &press);
        settle();
        EXPECT_EQ(script->texts().mid(shownBefore), c.boxes);
        EXPECT_EQ(script->beeps() - beepsBefore, c.beeps);
        // The second case follows the one with a picture, so it also checks that the former
        // article's picture is gone.
        EXPECT_EQ(!ctl<QLabel>("OLE1")->pixmap().isNull(), c.picture);
        EXPECT_EQ(handedOver, c.handed ? QStringList({path + QString::fromLatin1(c.name)}) : QStringList());
        if (!c.boxes.isEmpty()) {
            // the box the window gives the focus to (the window itself may not be active offscreen)
            EXPECT_EQ(card->focusWidget(), ctl("CTX_TARTI_FIC_IMAGE"));
        }
    }
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("ran"))));
}

TEST_F(Panels, the_documents_button_starts_the_link_program_again_on_the_article) {
    testsupport::TempDir programs;
    ASSERT_TRUE(QDir(programs.path()).mkpath(QStringLiteral("bin")));
    const QString output = programs.file(QStringLiteral("args.txt"));
    // A stand-in for the link program: writes its argument, then stays open.
    QFile standIn(programs.file(QStringLiteral("Korlanex.exe")));
    ASSERT_TRUE(standIn.open(QIODevice::WriteOnly));
    // Each run appends one line per argument, so the file tells both runs apart. The exec turns
    // the shell itself into the sleep: the process started is the one that stays, and ending it
    // leaves no child behind.
    standIn.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1'\nexec sleep 60\n").arg(output).toUtf8());
    standIn.close();
    standIn.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    start();
    // The program folder is the bin folder while the program lies one level above it, so the card
    // has to look in the parent folder.
    services::setProgramFolder(programs.file(QStringLiteral("bin")));
    addArticles({{"A1"}, {"B1"}});
    openCard();
    // Reads the whole file again every 10 ms until it has the wanted number of lines. After 20
    // seconds it returns what there is, and the caller's comparison then fails instead of the test
    // hanging.
    auto written = [&](int lines) {
        QElapsedTimer waited;
        waited.start();
        QStringList out;
        while (waited.elapsed() < 20000) {
            QFile f(output);
            if (f.open(QIODevice::ReadOnly))
                out = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (out.size() >= lines) break;
            QThread::msleep(10);
        }
        return out;
    };
    cardOn("A1");
    card->details()->setTab(3);
    settle();
    card->click(QStringLiteral("Cmd_Images"));
    // The program gets a single argument with three parts separated by commas: the stock path, a
    // fixed word and the article code. Split into several arguments, it would give several lines.
    EXPECT_EQ(written(1), QStringList({shell::Path_Stock + QStringLiteral(",NOLU-ARTICLES,A1")}));
    ASSERT_EQ(os::runningProcesses().size(), 1);

    cardOn("B1");
    card->details()->setTab(3);
    settle();
    card->click(QStringLiteral("Cmd_Images"));
    // value(1) gives an empty string when the second line never came, where an index would go out
    // of range.
    EXPECT_EQ(written(2).value(1), shell::Path_Stock + QStringLiteral(",NOLU-ARTICLES,B1"));
    const auto running = os::runningProcesses();
    // The first program would still be sleeping, so a count of one means it was ended before the
    // second was started.
    ASSERT_EQ(running.size(), 1);
    EXPECT_TRUE(running.front().title.endsWith(QStringLiteral("B1")));
    EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('|')).toStdString();
}

// Every panel, the attached file and the composition with its node click,
// by a profile that may only read the article file: nothing is written, and
// the link window is still opened (it applies its own rights).
TEST_F(Panels, a_read_only_profile_reads_every_panel_and_writes_nothing) {
    testsupport::TempDir folder;
    start();
    accessctl::createProfile(shell::DB_Stock, QStringLiteral("LECTEUR"), QStringLiteral("ABCD"),
                             accessctl::menuEntries(*menu));
    // The access level has to be lowered and the rights applied before the card opens; the test
    // then asserts that the card came up read-only.
    shell::DB_Stock.execute(QStringLiteral("UPDATE TZMN SET TZMN_ACCES = 1 WHERE TZMN_NOM = 'M_ARTI'"));
    accessctl::Profil_Courant = QStringLiteral("LECTEUR");
    accessctl::applyMenuRights(shell::DB_Stock, accessctl::Profil_Courant);
    shell::registerWindowOpener(QStringLiteral("FLIEN"), []() -> ui::Form& { return ui::form<FLIEN>(); });
    shell::ParamG.Par_PATH_IMAGE = folder.path() + QLatin1Char('/');
    addArticle("P", {{"TARTI_TYPE", QStringLiteral("F")}, {"TARTI_FIC_IMAGE", QStringLiteral("absent.png")}});
    addArticle("M1", {{"TARTI_TYPE", QStringLiteral("F")}});
    addArticle("B1", {{"TARTI_TYPE", QStringLiteral("A")}, {"TARTI_PMP", 2}});
    // P contains M1, which contains two B1. The node clicked later thus has a bill of its own
    // below it.
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_FILS, TLIEN_QTEUNI, TLIEN_NUMORD) "
                                           "VALUES ('P', 'M1', 1, 1), ('M1', 'B1', 2, 1)"));
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO THISTNP (THISTNP_CODART, THISTNP_ANCIEN, THISTNP_NOUVEAU) "
                                           "VALUES ('P', 'P0', 'P1')"));
    move("P", 5);
    shell::DB_Achat.execute(QStringLiteral("INSERT INTO TTRF (TTRF_CODART, TTRF_CODFOURN) VALUES ('P', 'F1')"));
    const char* const tables[] = {"TARTI", "TLIEN", "TMVTS", "THISTNP"};
    QStringList before;
    // Taken once all the test data is in and before the card opens, so any difference at the end
    // comes from the card.
    for (const char* t : tables) before << tableRows(t, shell::DB_Stock);
    const QStringList tariffs = tableRows("TTRF", shell::DB_Achat);

    openCard();
    ASSERT_TRUE(card->readOnly());
    cardOn("P");
    QStringList modals;
    // Notes the parent the window was opened for, then unloads the form so that the modal call can
    // return.
    script->onModal(QStringLiteral("FLIEN"), [&](ui::Form& f) {
        modals << shell::Lien_Pere;
        f.unload();
    });
    // Each panel is opened and closed in turn. The composition comes last and stays open, because
    // its tree is needed next.
    for (const char* button : {"Cmd_Histo", "Cmd_Fermer_Histo", "Cmd_Tarifs", "Cmd_Fermer_Tarifs", "Cmd_Lst_Fourn",
                               "Cmd_Fermer_Fourn", "Cmd_Lst_Indq", "Cmd_Fermer_Indq", "CMD_Nomenc"}) {
        card->click(QString::fromLatin1(button));
        settle();
    }
    EXPECT_TRUE(ctl("Frm_Decomp")->isVisible());
    auto* tree = ctl<ui::TreeView>("Trw_NOM");
    // Node 0 stands above the roots: its first child is P, and the first child of P is M1.
    tree->clickNode(tree->childrenOf(tree->childrenOf(0).front()).front());  // M1
    settle();
    EXPECT_EQ(modals, QStringList({"M1"}));
    card->details()->setTab(3);
    settle();
    for (const char* button : {"Cmd_NumPlan", "Cmd_Fermer_HistNP"}) {
        card->click(QString::fromLatin1(button));
        settle();
    }
    script->answer(ui::vbOK);
    card->Affiche_Image();
    // The whole list of texts is compared, so this also proves that none of the panels opened
    // before brought up a message.
    EXPECT_EQ(script->texts(), QStringList({"Fichier " + folder.path() + "/absent.png non trouvé."}));

    QStringList after;
    for (const char* t : tables) after << tableRows(t, shell::DB_Stock);
    EXPECT_EQ(after, before);
    // The tariffs are in the purchasing database, hence a snapshot apart from the four stock
    // tables.
    EXPECT_EQ(tableRows("TTRF", shell::DB_Achat), tariffs);
    // Besides the tables, the card itself must hold no pending change that a later move could
    // write.
    EXPECT_FALSE(services::Saisie_Modifiee(*card));
}
