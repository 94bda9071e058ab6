// The archive and restore windows: a run through each from its menu item with
// its messages and the end of the program, the refusals that keep the window
// open, another workstation holding the database, the boxes and the browse
// panel, and a read-only profile.

#include "ArchiveFixture.h"

#include "access/MenuRights.h"
#include "access/MenuTree.h"
#include "access/ProfileAdmin.h"
#include "platform/ui/FolderLists.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

using namespace archivetest;

namespace {

// The first text of a run, shown before the window opens, so it is always at index 0 of the
// recorded texts.
const QString kWarning = QStringLiteral("Tous les utilisateurs de NOLURANK doivent sortir du programme");
// The last text of a run that ends the program; a refusal that keeps the window open never gets as
// far as this one.
const QString kStop = QStringLiteral("NOLURANK va maintenant s'arrêter, vous devrez redémarrer l'application.");

// Each test queues the answers to the message boxes before the click that raises them, then reads
// back what was shown. Texts pile up in the script over the whole program, the opening warning
// included, so expected positions count from that warning.
class ArchiveWindows : public ArchiveTest {
protected:
    // The movements' numbers in the order firm() inserts them; expected results are written as
    // positions in this list because the numbers are only known once the rows exist.
    Numbers m;

    void SetUp() override {
        ArchiveTest::SetUp();
        start();
        firm();
    }
    void firm() {
        db::Database& d = shell::DB_Stock;
        for (const char* a : {"A1", "A2"}) article(d, a);
        // The dates sit around a last day of 15 March: 17:00 on the 15th must be archived,
        // midnight opening the 16th must not. A bound at 00:00 on the 15th would lose m[1], and
        // one that includes the next midnight would take m[2].
        m = {movement(d, "A1", at(1)), movement(d, "A2", at(15, 17)), movement(d, "A2", at(16, 0)), movement(d, "A1", at(20))};
    }
    // Opens a window from its menu item; `drive` works in it once the
    // opening warning is answered.
    void run(const char* item, int code, const char* window, const std::function<void(ui::Form&)>& drive) {
        // Expectations inside `drive` run only if the window opens; without this flag a menu item
        // that opened nothing would let the test pass.
        bool driven = false;
        // Queued before the click because the warning comes up first; the answers `drive` adds
        // then serve the boxes that follow.
        script->answer(ui::vbOK);
        script->onModal(QString::fromLatin1(window), [&](ui::Form& f) {
            driven = true;
            drive(f);
        });
        menu->click(QString::fromLatin1(item), code);
        settle();
        EXPECT_TRUE(driven);
    }
    // Fills the boxes of either window.
    void boxes(ui::Form& f, const QString& folder, const QString& name) {
        // Tests mostly pass the folder with no final slash, so the window must join folder and
        // name itself to reach the expected path.
        ctl(f, "CTX_PathArchive")->setText(folder);
        ctl(f, "CTX_NomArchive")->setText(name);
    }
    QStringList texts() const { return script->texts(); }
};

}  // namespace

TEST_F(ArchiveWindows, an_archive_run_copies_deletes_when_asked_and_ends_the_program) {
    // Taken from the first firm but compared in the No pass, which runs on a second one; this
    // holds because firm() writes the same rows each time.
    const QStringList all = rows(shell::DB_Stock);
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        if (!yes) nextCase();  // a new program on a new firm
        run("M_ARCHIVE", 5600, "FARCHIVE", [&](ui::Form& f) {
            ctl(f, "CTX_DateFin")->setText(QStringLiteral("15/03/26"));
            boxes(f, files->path(), QStringLiteral("ARCH.MDB"));
            // In order: the deletion question, the end message, the stop message. The opening
            // warning was already answered by run(), which makes the four texts checked below.
            script->answer(yes ? ui::vbYes : ui::vbNo).answer(ui::vbOK).answer(ui::vbOK);
            f.click(QStringLiteral("Cmd_OK"));
        });
        EXPECT_TRUE(shell::programEnded());
        // An assertion rather than an expectation, since the lines below index up to 3.
        ASSERT_EQ(texts().size(), 4) << texts().join('|').toStdString();
        EXPECT_EQ(texts()[0], kWarning);
        EXPECT_EQ(script->shown()[1].text, QStringLiteral("Supprimer les mouvements archivés."));
        // The second button, No, is the default, so pressing Enter without reading deletes
        // nothing.
        EXPECT_EQ(script->shown()[1].style, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2);
        EXPECT_EQ(texts()[2], QStringLiteral("Archivage des mouvements terminé."));
        EXPECT_EQ(texts()[3], kStop);
        EXPECT_EQ(archived(archiveAt()), Numbers({m[0], m[1]}));  // the 17:00 movement of the last day in
        db::Database d = product();
        // Yes leaves only the movements of the 16th and the 20th; No leaves all four, while the
        // archive holds the same two in both passes.
        EXPECT_EQ(numbers(d), yes ? Numbers({m[2], m[3]}) : m);
        // Whole rows, not just numbers: copying without deletion must not alter any column.
        if (!yes) EXPECT_EQ(rows(d), all);
    }
}

// All refusals happen in one opening of the window, so the text positions run on: 0 the warning, 1
// the existing archive, 2 the product database, 3 and 4 the bad date, nothing for the empty name,
// 5 the absent folder. A step that shows one box more or less shifts all that follow.
TEST_F(ArchiveWindows, refusals_leave_the_window_open_and_nothing_written) {
    const QString path = archiveAt();
    // Ends on 1 March, so it holds m[0] alone and deletes nothing; finding exactly that at the end
    // shows that no refusal touched it.
    settings::writeArchive(shell::DB_Stock, path, {{}, QDate(2026, 3, 1), false});
    const QStringList all = rows(shell::DB_Stock);
    run("M_ARCHIVE", 5600, "FARCHIVE", [&](ui::Form& f) {
        // An existing archive, Cancel.
        boxes(f, files->path(), QStringLiteral("ARCH.MDB"));
        script->answer(ui::vbCancel);
        f.click(QStringLiteral("Cmd_OK"));
        EXPECT_EQ(texts().value(1), QStringLiteral("La base archive [") + path + QStringLiteral("] existe déjà."));
        EXPECT_EQ(script->shown().back().style, ui::vbOKCancel);
        // The product database named.
        boxes(f, shell::Path_Stock, shell::Nom_Base_Stock);
        script->answer(ui::vbOK);
        f.click(QStringLiteral("Cmd_OK"));
        // This file exists too, yet no question about replacing it comes first: the product
        // database is recognised before the check for an existing archive.
        EXPECT_EQ(texts().value(2),
                  QStringLiteral("Ce fichier est une base de données de NOLURANK : choisissez un autre nom."));
        // A date box holding no date.
        boxes(f, files->path(), QStringLiteral("NEUVE.MDB"));
        // Set without leaving the box, so the value reaches the run itself, which reports the
        // error and then the abandonment: two boxes, two answers.
        ctl(f, "CTX_DateDeb")->setText(QStringLiteral("31/02/26"));
        script->answer(ui::vbOK).answer(ui::vbOK);
        f.click(QStringLiteral("Cmd_OK"));
        EXPECT_TRUE(texts().value(3).startsWith(QStringLiteral("ERR. 13 Création requêtes: "))) << texts().value(3).toStdString();
        EXPECT_EQ(texts().value(4), QStringLiteral("Abandon de l'archivage."));
        // No name: a beep only.
        ctl(f, "CTX_DateDeb")->clear();
        ctl(f, "CTX_NomArchive")->clear();
        f.click(QStringLiteral("Cmd_OK"));
        // Still five texts, so no box was shown. The restore window differs here: it takes an
        // empty name as its default one.
        EXPECT_EQ(texts().size(), 5);
        // A folder that does not exist.
        boxes(f, files->path() + QStringLiteral("/absent"), QStringLiteral("NEUVE.MDB"));
        script->answer(ui::vbOK);
        f.click(QStringLiteral("Cmd_OK"));
        // Compared up to the error number only; the number and its description are left open.
        EXPECT_TRUE(texts().value(5).startsWith(QStringLiteral("Crea_MDBArchive (ERR. "))) << texts().value(5).toStdString();
        EXPECT_FALSE(shell::programEnded());
        EXPECT_TRUE(f.isVisible());
        // None of the refusals closed the window, so the test has to close it for the menu click
        // to come back.
        f.click(QStringLiteral("Cmd_Quitter"));
    });
    EXPECT_FALSE(shell::programEnded());
    EXPECT_EQ(archived(path), Numbers({m[0]}));
    // This name was used with the bad date, so that refusal must leave no half-made file behind.
    EXPECT_FALSE(QFile::exists(archiveAt("NEUVE.MDB")));
    // Quitting left a shared product database the program goes on with.
    ASSERT_TRUE(shell::DB_Stock.isOpen());
    EXPECT_EQ(rows(shell::DB_Stock), all);
    // A write, because a handle left read-only or exclusive work left pending could still pass the
    // reading above.
    article(shell::DB_Stock, "A3");
}

TEST_F(ArchiveWindows, another_workstation_holding_the_database_stops_both_runs_with_nothing_changed) {
    for (const char* window : {"FARCHIVE", "FRESTAURE"}) {
        SCOPED_TRACE(window);
        const bool archiving = QLatin1String(window) == QLatin1String("FARCHIVE");
        if (!archiving) nextCase();
        const QString path = archiveAt();
        settings::writeArchive(shell::DB_Stock, path, {{}, QDate(2026, 3, 1), false});
        // Takes m[0] out of the product database, so the restore would have something to bring
        // back if it were let through.
        if (!archiving) settings::deleteArchived(shell::DB_Stock, path);
        QProcess peer;
        peer.start(QStringLiteral(ARCHIVE_PEER), {QStringLiteral("hold"), productPath()});
        ASSERT_TRUE(peer.waitForStarted());
        // The other program says "ready" only after its query has run. Clicking before that could
        // let the window get exclusive use first, and the refusal would never come.
        ASSERT_TRUE(peer.waitForReadyRead(10000));
        ASSERT_EQ(peer.readLine().trimmed(), QByteArray("ready"));
        const QStringList before = rows(shell::DB_Stock);
        run(archiving ? "M_ARCHIVE" : "M_RESTAURE", archiving ? 5600 : 5700, window, [&](ui::Form& f) {
            boxes(f, files->path(), QStringLiteral("ARCH.MDB"));
            if (archiving) script->answer(ui::vbOK);  // the earlier archive replaced
            // One answer for the error and one for the stop message; the run fails before any
            // question about deletion.
            script->answer(ui::vbOK).answer(ui::vbOK);
            f.click(QStringLiteral("Cmd_OK"));
        });
        // The end of its input ends the other program's reading loop, so it closes the database
        // and exits by itself.
        peer.closeWriteChannel();
        ASSERT_TRUE(peer.waitForFinished(10000));
        EXPECT_TRUE(shell::programEnded());
        const QStringList t = texts();
        ASSERT_GE(t.size(), 3);
        // Counted from the end because the archive pass has one box more: the error is at index 2
        // of four texts there, and at index 1 of three when restoring.
        EXPECT_TRUE(t[t.size() - 2].startsWith(archiving ? QStringLiteral("ARCHIVAGE DES MOUVEMENTS (ERR. 3045): \n\r")
                                                         : QStringLiteral("0FRESTAURE/Cmd_Ok (3045): \n\r")))
            << t[t.size() - 2].toStdString();
        EXPECT_EQ(t.last(), kStop);
        db::Database d = product();
        EXPECT_EQ(rows(d), before);
        EXPECT_EQ(archived(path), Numbers({m[0]}));  // the earlier archive intact
        // Hidden files are listed too, so a working file left beside the archive would be seen.
        EXPECT_EQ(QDir(files->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"ARCH.MDB"});
    }
}

TEST_F(ArchiveWindows, a_restore_run_appends_the_absent_movements_and_tells_what_it_left_out) {
    struct Case {
        const char* what;
        bool deleteArchived, emptyArchive, removeArticle;
        // The boxes between the opening warning and the stop message; %1 stands for the archive's
        // folder, known only at run time.
        QStringList messages;
        Numbers after;  // indexes into m
        QStringList alterArchive = {};  // statements on the archive; "-" writes text in its place
    };
    const QString name = QStringLiteral("ARCH.MDB");
    const std::vector<Case> cases = {
        {"restored", true, false, false, {"Restauration Terminée.\n2 mouvement(s) restauré(s)."}, {0, 1, 2, 3}},
        {"an article gone", true, false, true,
         {"3 - RESTAURATION D'ARCHIVE (3201): \n\rSeuls les mouvements correspondants à des articles existants ont été "
          "restaurés (règles d'intégrité référentielle).",
          "Restauration Terminée.\n1 mouvement(s) restauré(s).\n1 mouvement(s) laissé(s) de côté : article supprimé."},
         {0, 3}},
        {"not deleted: already restored", false, false, false, {"L'archive [%1/ARCH.MDB] a déjà été restaurée."}, {0, 1, 2, 3}},
        {"empty", true, true, false, {"L'archive est vide."}, {0, 1, 2, 3}},
        {"numbers missing", true, false, false,
         {"L'archive [%1/ARCH.MDB] ne peut pas être restaurée : ligne 1, TMVTS_NUM est vide."}, {2, 3},
         {"UPDATE TMVTS SET TMVTS_NUM = NULL"}},
        {"not a database", true, false, false,
         {"L'archive [%1/ARCH.MDB] ne peut pas être restaurée : Format de base de données '%1/ARCH.MDB' non reconnu."},
         {2, 3}, {"-"}},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!first) nextCase();
        first = false;
        const QString path = archiveAt();
        // For an empty archive the period starts in 2027 and ends in March 2026, so no movement
        // fits. Otherwise it takes m[0] and m[1], the two up to 15 March.
        settings::writeArchive(shell::DB_Stock, path, {c.emptyArchive ? QDate(2027, 1, 1) : QDate(), QDate(2026, 3, 15), false});
        // Must come before the archive is altered, as the deletion works from the archive's path.
        if (c.deleteArchived) settings::deleteArchived(shell::DB_Stock, path);
        if (c.alterArchive == QStringList{"-"}) {
            QFile file(path);
            // Truncating removes every page of the database; what remains is 13 x 400 = 5200 bytes
            // of plain text.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray("pas une base ").repeated(400));
        } else {
            alter(path, c.alterArchive);
        }
        if (c.removeArticle) {
            // Movements go before the article they refer to. This removes m[2] here, while m[1] is
            // only in the archive and can no longer be restored; m[0] comes back and m[3] never
            // left, hence {0, 3}.
            shell::DB_Stock.execute(QStringLiteral("DELETE FROM TMVTS WHERE TMVTS_CODART = 'A2'"));
            shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI WHERE TARTI_CODART = 'A2'"));
        }
        run("M_RESTAURE", 5700, "FRESTAURE", [&](ui::Form& f) {
            boxes(f, files->path(), name);
            // One answer more than the messages, for the stop message: two when there is one
            // message, three when an article is gone.
            for (int i = 0; i <= c.messages.size(); ++i) script->answer(ui::vbOK);
            f.click(QStringLiteral("Cmd_OK"));
        });
        // Even a refused archive ends the program once the run has begun; only an archive that is
        // not found keeps the window open.
        EXPECT_TRUE(shell::programEnded());
        QStringList messages = c.messages;
        messages.replaceInStrings(QStringLiteral("%1"), files->path());
        // The whole list is compared, so an extra box fails as surely as an absent one.
        EXPECT_EQ(texts(), QStringList({kWarning}) + messages + QStringList({kStop}));
        db::Database d = product();
        Numbers expected;
        for (long long i : c.after) expected << m[i];
        EXPECT_EQ(numbers(d), expected);
    }
}

TEST_F(ArchiveWindows, a_missing_archive_keeps_the_restore_window_open) {
    run("M_RESTAURE", 5700, "FRESTAURE", [&](ui::Form& f) {
        // The name box emptied: the default name.
        boxes(f, files->path() + QLatin1Char('/'), QString());
        script->answer(ui::vbOK);
        f.click(QStringLiteral("Cmd_OK"));
        // The folder was given with its final slash, which must not be doubled when the default
        // name is joined to it.
        EXPECT_EQ(texts().value(1),
                  QStringLiteral("La base archive <") + archiveAt("ARCHIVE.MDB") + QStringLiteral("> non trouvée."));
        EXPECT_FALSE(shell::programEnded());
        f.click(QStringLiteral("Cmd_Quitter"));
    });
    EXPECT_FALSE(shell::programEnded());
    EXPECT_TRUE(shell::DB_Stock.isOpen());
}

TEST_F(ArchiveWindows, the_boxes_complete_their_text_and_the_browse_panel_fills_the_folder) {
    // Made before the window opens, so that the folder list can show it later.
    QDir(files->path()).mkdir(QStringLiteral("sous"));
    run("M_ARCHIVE", 5600, "FARCHIVE", [&](ui::Form& f) {
        // The default name carries no extension; it is completed only when the box is left, as the
        // next steps show.
        EXPECT_EQ(ctl(f, "CTX_NomArchive")->text(), QStringLiteral("ARCHIVE_RANK"));
        EXPECT_EQ(ctl(f, "CTX_PathArchive")->text(), QDir::homePath() + QLatin1Char('/'));
        EXPECT_TRUE(f.caption().startsWith(QStringLiteral("NOLURANK: Archivage des mouvements")));
        // Enter moves on; leaving completes the name and the folder.
        QLineEdit* name = ctl(f, "CTX_NomArchive");
        name->setText(QStringLiteral("ARCHIVE"));
        name->setFocus();
        settle();
        ui::sendKeys(QStringLiteral("{ENTER}"));
        settle();
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(ctl(f, "CTX_PathArchive")));
        EXPECT_EQ(name->text(), QStringLiteral("ARCHIVE.MDB"));
        // The focus is already in this box after Enter, so the Tab that follows leaves it and
        // triggers the completion.
        ctl(f, "CTX_PathArchive")->setText(files->path());
        ui::sendKeys(QStringLiteral("{TAB}"));
        settle();
        EXPECT_EQ(ctl(f, "CTX_PathArchive")->text(), files->path() + QLatin1Char('/'));

        // A date box left with no date: its own message, the focus back in it.
        struct DateCase {
            const char* box;
            const char* message;
        };
        // Each box has its own wording, differing in the case of the pattern, so the two texts are
        // checked separately.
        for (const DateCase& c : {DateCase{"CTX_DateDeb", "Saisie d'une date attendue (JJ/MM/AA)."},
                                  DateCase{"CTX_DateFin", "Saisie d'une date attendue (jj/mm/aa)."}}) {
            QLineEdit* box = ctl(f, c.box);
            f.activateWindow();
            // Focus changes reach the boxes only in an active window; this is repeated below
            // because the message box may have taken the activation.
            QApplication::setActiveWindow(&f);
            box->setFocus();
            settle();
            // Day first, this is the 3rd of month 13 and no date; it must not be turned round into
            // 13 March.
            box->setText(QStringLiteral("3/13/26"));
            script->answer(ui::vbOK);
            ui::sendKeys(QStringLiteral("{TAB}"));
            settle();
            EXPECT_EQ(texts().last(), QString::fromUtf8(c.message));
            // Asks the window for its own focus box, which is known even while the window is not
            // the active one.
            EXPECT_EQ(f.focusWidget(), static_cast<QWidget*>(box));
            QApplication::setActiveWindow(&f);
            box->setFocus();
            settle();
            box->setText(QStringLiteral("3/3/26"));
            ui::sendKeys(QStringLiteral("{TAB}"));
            settle();
            // A valid entry is rewritten with two-digit day and month and a full year: 3/3/26
            // becomes 03/03/2026.
            EXPECT_EQ(box->text(), QStringLiteral("03/03/2026"));
        }

        // The panel: hidden, shown, a folder chosen, an unreadable volume refused.
        auto* panel = ctl<QFrame>(f, "Frm_Explore");
        EXPECT_FALSE(panel->isVisible());
        f.click(QStringLiteral("Cmd_Explore"));
        EXPECT_TRUE(panel->isVisible());
        auto* dir = ctl<ui::FolderList>(f, "Dir1");
        auto* drive = ctl<ui::DriveList>(f, "Drive1");
        ASSERT_TRUE(dir->setPath(files->path()));
        const auto found = dir->findItems(QStringLiteral("sous"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        // The signal is sent directly in place of a double click; the folder box must follow, with
        // a final slash the list's own path does not have.
        emit dir->itemActivated(found.front());
        EXPECT_EQ(ctl(f, "CTX_PathArchive")->text(), files->path() + QStringLiteral("/sous/"));
        const QString driveBefore = drive->drive();
        script->answer(ui::vbOK);
        // The answer is queued first because the box comes up while the signal is being handled.
        // Afterwards the folder list, the drive list and the folder box must all stand where they
        // were.
        emit drive->driveChanged(QStringLiteral("/pas/de/volume"));
        EXPECT_TRUE(texts().last().contains(QStringLiteral("/pas/de/volume")));
        EXPECT_EQ(dir->path(), files->path() + QStringLiteral("/sous"));
        EXPECT_EQ(drive->drive(), driveBefore);
        EXPECT_EQ(ctl(f, "CTX_PathArchive")->text(), files->path() + QStringLiteral("/sous/"));
        f.click(QStringLiteral("Cmd_Fermer"));
        EXPECT_FALSE(panel->isVisible());
        f.click(QStringLiteral("Cmd_Quitter"));
    });
}

TEST_F(ArchiveWindows, a_read_only_profile_runs_neither_window) {
    const QString path = archiveAt();
    // With no dates given, all four movements are archived, then deleted below. Either window
    // would leave a trace if it ran: a restore would refill the product database, an archiving
    // would replace this archive with an empty one.
    settings::writeArchive(shell::DB_Stock, path, {});
    settings::deleteArchived(shell::DB_Stock, path);
    accessctl::createProfile(shell::DB_Stock, QStringLiteral("LECTEUR"), QStringLiteral("ABCD"), accessctl::menuEntries(*menu));
    shell::DB_Stock.execute(QStringLiteral("UPDATE TZMN SET TZMN_ACCES = ? WHERE TZMN_NOM IN ('M_ARCHIVE', 'M_RESTAURE')"),
                            {int(accessctl::kAccesLecture)});
    accessctl::Profil_Courant = QStringLiteral("LECTEUR");
    // Applied after the table is changed, so that the menu takes up the reduced access.
    accessctl::applyMenuRights(shell::DB_Stock, accessctl::Profil_Courant);
    for (auto [item, code, window] : {std::tuple{"M_ARCHIVE", 5600, "FARCHIVE"}, std::tuple{"M_RESTAURE", 5700, "FRESTAURE"}}) {
        SCOPED_TRACE(window);
        run(item, code, window, [&](ui::Form& f) {
            EXPECT_TRUE(f.readOnly());
            EXPECT_FALSE(ctl<QPushButton>(f, "Cmd_OK")->isEnabled());
            EXPECT_TRUE(ctl<QPushButton>(f, "Cmd_Quitter")->isEnabled());
            boxes(f, files->path(), QStringLiteral("ARCH.MDB"));
            // The button is disabled, and a click sent to it all the same must do nothing; no
            // answer is queued for a box.
            f.click(QStringLiteral("Cmd_OK"));
            f.click(QStringLiteral("Cmd_Quitter"));
        });
    }
    EXPECT_FALSE(shell::programEnded());
    // One warning for each window and nothing else; both open in the same program, since neither
    // ends it.
    EXPECT_EQ(texts(), QStringList({kWarning, kWarning}));
    EXPECT_TRUE(numbers(shell::DB_Stock).isEmpty());
    EXPECT_EQ(archived(path), m);
}
