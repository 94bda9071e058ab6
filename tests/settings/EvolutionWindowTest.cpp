// The release-notes window: the text it builds, the product it starts on,
// the chooser, and the release-notes database it reads.

#include "EvolutionFixture.h"

#include "TableWriter.h"
#include "platform/db/Workspace.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"
#include "settings/evolution/ReleaseNotesTables.h"

#include <QDate>
#include <QDir>

using evolutiontest::EvolutionTest;
using evolutiontest::header;
using evolutiontest::note;
using settings::F_EVOLUTION;
using evolutiontest::Program;

// Each test opens the release-notes window through the fixture's open, with a program and
// sometimes a command line, then compares its caption, notes text and chooser with texts built by
// header and note. The window picks its database from the settings file while it loads, so tests
// that need another database write that file first. A failed load is told in a message box, and
// those tests queue the answer in a ui::Script before opening the window. The loops unload the
// window at the end of a round, so that the next open starts from its own program, argument or
// settings.
TEST_F(EvolutionTest, text_has_one_header_per_revision_newest_first_and_each_note_trimmed) {
    F_EVOLUTION& w = open(Program::Main);
    EXPECT_EQ(w.caption(), "Evolutions NOLURANK");
    EXPECT_EQ(w.notesText(), evolutiontest::demoStockNotes());
    // notesText keeps the \r\n pairs, while the control shows plain \n, so the expected text is
    // converted before this comparison.
    EXPECT_EQ(shownText(w), QString(evolutiontest::demoStockNotes()).replace("\r\n", "\n"));

    // Made active again after another window: the rows were read to their end.
    ui::Form other(QStringLiteral("FAUTRE"));
    // The second form takes the activation and the next line gives it back to w. The text must
    // then be neither emptied nor doubled.
    other.show();
    w.show();
    EXPECT_EQ(ui::forms().active(), &w);
    EXPECT_EQ(w.notesText(), evolutiontest::demoStockNotes());
    other.unload();
}

TEST_F(EvolutionTest, product_without_notes_gives_an_empty_text_under_its_name) {
    // The caption comes from the product and the text from its notes, so product 2 can have a name
    // and still show nothing.
    F_EVOLUTION& w = open(Program::Main, QStringLiteral("/2"));
    EXPECT_EQ(w.caption(), "Evolutions NOLULAX");
    EXPECT_EQ(w.notesText(), QString());
    EXPECT_EQ(shownText(w), QString());
}

TEST_F(EvolutionTest, start_product_and_chooser_follow_the_program_and_its_command_line) {
    struct Case {
        const char* name;
        Program program;
        const char* commandLine;
        const char* product;
        bool chooser;
        const char* caption;
    };
    // An argument wins over the program's own product and also hides the chooser. The viewer
    // starts on 99 with the chooser, but "/9/9" loses both slashes, gives the same 99, and shows
    // none. "/7" is kept as the product although nothing names it, so the caption stays without a
    // name.
    const Case cases[] = {
        {"main program", Program::Main, "", "1", false, "Evolutions NOLURANK"},
        {"main program /2", Program::Main, "/2", "2", false, "Evolutions NOLULAX"},
        {"viewer", Program::Viewer, "", "99", true, "Evolutions NOLUMURN"},
        {"viewer /2", Program::Viewer, "/2", "2", false, "Evolutions NOLULAX"},
        {"every / removed", Program::Viewer, "/9/9", "99", false, "Evolutions NOLUMURN"},
        {"product without a row", Program::Viewer, "/7", "7", false, "Evolutions"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        F_EVOLUTION& w = open(c.program, QString::fromLatin1(c.commandLine));
        EXPECT_EQ(w.product(), c.product);
        EXPECT_EQ(w.chooserShown(), c.chooser);
        EXPECT_EQ(w.FRM_Choix->isVisible(), c.chooser);
        EXPECT_EQ(w.caption(), c.caption);
        // The text starts right under the chooser frame, or at the top of the window when the
        // frame is hidden.
        EXPECT_EQ(w.CTX_EVOLUTION->y(), c.chooser ? w.FRM_Choix->height() : 0);
        EXPECT_EQ(w.CTX_EVOLUTION->x(), 0);
        const QString product = QString::fromLatin1(c.product);
        // Only products 1 and 99 have their text compared here; 2 and 7 are checked by their
        // caption.
        if (product == "1") {
            EXPECT_EQ(w.notesText(), evolutiontest::demoStockNotes());
        } else if (product == "99") {
            EXPECT_EQ(w.notesText(), evolutiontest::demoSuiteNotes());
        }
        w.unload();
    }
}

TEST_F(EvolutionTest, argument_that_is_no_number_says_so_and_leaves_an_empty_usable_window) {
    // Dropped first because a message box is expected in this test, and the local script has to
    // answer it.
    unexpected.reset();
    ui::Script script;
    // Queued before open, since the box comes up while the window loads.
    script.answer(ui::vbOK);
    F_EVOLUTION& w = open(Program::Viewer, QStringLiteral("/x"));
    ASSERT_EQ(script.texts().size(), 1);
    // "x" is what remains of "/x" and is no number. The (20) tells this failure from the (10) of a
    // database that can't be opened.
    EXPECT_TRUE(script.texts()[0].startsWith("Load: (20) ")) << script.texts()[0].toStdString();
    EXPECT_EQ(w.caption(), "Evolutions");
    EXPECT_EQ(w.notesText(), QString());
    // Without an argument the viewer would show the chooser.
    EXPECT_FALSE(w.FRM_Choix->isVisible());
    EXPECT_TRUE(w.isVisible());
    w.resizeTwips(8000, 5000);
    EXPECT_TRUE(w.unload());
}

TEST_F(EvolutionTest, choosing_a_program_rebuilds_text_and_caption) {
    F_EVOLUTION& w = open(Program::Viewer);
    ASSERT_TRUE(w.FRM_Choix->isVisible());
    // The position in the list is not the product number: index 0 is product 1 and index 2 is
    // product 3, but index 4 is the suite, product 99.
    QStringList listed;
    for (int i = 0; i < w.DBC_Choix->count(); ++i) listed << w.DBC_Choix->itemText(i);
    EXPECT_EQ(listed, QStringList({"NOLURANK", "NOLULAX", "NOLUBERG", "NOLUSELD", "NOLUMURN"}));

    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is emitted by hand.
    w.DBC_Choix->setCurrentIndex(0);
    emit w.DBC_Choix->activated(0);
    EXPECT_EQ(w.CTX_Choix->text(), "1");
    EXPECT_EQ(w.caption(), "Evolutions NOLURANK");
    EXPECT_EQ(w.notesText(), evolutiontest::demoStockNotes());

    // Product 3 has no notes, so the text of product 1 must be cleared and not left standing.
    w.DBC_Choix->setCurrentIndex(2);
    emit w.DBC_Choix->activated(2);
    EXPECT_EQ(w.CTX_Choix->text(), "3");
    EXPECT_EQ(w.caption(), "Evolutions NOLUBERG");
    EXPECT_EQ(w.notesText(), QString());

    w.DBC_Choix->setCurrentIndex(4);
    emit w.DBC_Choix->activated(4);
    EXPECT_EQ(w.notesText(), evolutiontest::demoSuiteNotes());

    // An empty combo text only empties the number.
    w.DBC_Choix->setCurrentIndex(-1);
    emit w.DBC_Choix->activated(-1);
    EXPECT_EQ(w.CTX_Choix->text(), QString());
    EXPECT_EQ(w.caption(), "Evolutions NOLUMURN");
    EXPECT_EQ(w.notesText(), evolutiontest::demoSuiteNotes());
}

TEST_F(EvolutionTest, database_is_the_setting_or_the_file_beside_the_settings_file) {
    // A second release-notes file, with one note of NOLURANK.
    const QString root = suite->folder().root;
    ASSERT_TRUE(QDir(root).mkpath("NOTES"));
    {
        // The second file needs the product names as well as the note, because the caption is
        // checked in all four cases.
        db::Database d = db::Database::create(root + "/NOTES/autres.mdb");
        for (const db::TableDef& t : settings::releaseNotesTables()) d.createTable(t);
        suite::writeReleaseNotes(d, false);
        suite::TableWriter(d, "TEVOLUTION", {"NUMAPPLI", "REVISION", "DATE", "DETAIL"})
            .add({1, 30, QDate(2026, 12, 1), QStringLiteral("Ailleurs.")});
        d.close();
    }
    // Dates are written day first: QDate(2026, 12, 1) becomes 01/12/2026.
    const QString other = header(30, "01/12/2026") + note("Ailleurs.");
    struct Case {
        const char* name;
        QStringList settings;
        QString text;
    };
    // A missing key and an empty value both fall back to the usual file. The third case also shows
    // that the key is matched in any letter case and with spaces around the equals sign.
    const Case cases[] = {
        {"no setting", {"[NOLUMURN]", "LANGUE=0"}, evolutiontest::demoStockNotes()},
        {"empty setting", {"[NOLUMURN]", "CHANGESET="}, evolutiontest::demoStockNotes()},
        {"relative to the settings folder", {"[NOLUMURN]", "changeset = NOTES/autres.mdb"}, other},
        {"absolute", {"[NOLUMURN]", "CHANGESET=" + root + "/NOTES/autres.mdb"}, other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeSettings(c.settings);
        F_EVOLUTION& w = open(Program::Main);
        EXPECT_EQ(w.notesText(), c.text);
        EXPECT_EQ(w.caption(), "Evolutions NOLURANK");
        w.unload();
    }
}

TEST_F(EvolutionTest, missing_or_broken_database_says_so_once_and_leaves_an_empty_window) {
    const QString root = suite->folder().root;
    {
        // The file exists but holds only the letter x, so opening it as a database fails for its
        // content. The block closes it before the window reads it.
        QFile junk(root + "/pasunebase.mdb");
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
    }
    struct Case {
        const char* name;
        QString setting;
        Program program;
    };
    // The viewer also has a chooser to fill from the same database, yet a failure must still give
    // one box and not two.
    const Case cases[] = {
        {"missing file", "CHANGESET=absent.mdb", Program::Main},
        {"missing file in the viewer", "CHANGESET=absent.mdb", Program::Viewer},
        {"no database", "CHANGESET=pasunebase.mdb", Program::Viewer},
        {"a folder", "CHANGESET=POSTE1", Program::Main},
    };
    unexpected.reset();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeSettings({"[NOLUMURN]", c.setting});
        // A new script in each round starts with no texts, so a count of one means one box for
        // this window.
        ui::Script script;
        script.answer(ui::vbOK);
        F_EVOLUTION& w = open(c.program);
        ASSERT_EQ(script.texts().size(), 1) << script.texts().join('|').toStdString();
        EXPECT_TRUE(script.texts()[0].startsWith("Load: (10) ")) << script.texts()[0].toStdString();
        EXPECT_EQ(w.caption(), "Evolutions");
        EXPECT_EQ(w.notesText(), QString());
        EXPECT_EQ(w.DBC_Choix->count(), 0);
        // Still usable: a click in the empty chooser, a resize, the close.
        emit w.DBC_Choix->activated(-1);
        w.resizeTwips(6000, 4000);
        EXPECT_TRUE(w.unload());
    }
    // The missing file is named in the message.
    writeSettings({"[NOLUMURN]", "CHANGESET=absent.mdb"});
    ui::Script script;
    script.answer(ui::vbOK);
    open(Program::Main);
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(script.texts()[0].contains("absent.mdb")) << script.texts()[0].toStdString();
    // Opening must fail on a missing file and not create an empty one in its place.
    EXPECT_FALSE(QFileInfo::exists(root + "/absent.mdb"));
}

TEST_F(EvolutionTest, resizing_keeps_the_text_under_the_chooser_and_never_negative) {
    F_EVOLUTION& w = open(Program::Viewer);
    w.resizeTwips(8000, 5000);
    const int frameHeight = w.FRM_Choix->height();
    // The text is 100 twips narrower than the window. The tolerance of 20 covers rounding to whole
    // pixels, as one pixel is 15 twips at 96 dpi.
    EXPECT_NEAR(ui::twipsGeometry(w.CTX_EVOLUTION).width(), w.widthTwips() - 100, 20);
    EXPECT_EQ(w.FRM_Choix->width(), w.CTX_EVOLUTION->width());
    EXPECT_EQ(w.CTX_EVOLUTION->y(), frameHeight);
    EXPECT_NEAR(w.CTX_EVOLUTION->height(), w.height() - frameHeight, 1);

    // Smaller than the chooser: left as it was.
    const QRect before = w.CTX_EVOLUTION->geometry();
    // At half the frame's height, the space left for the text would be minus half a frame, so the
    // layout step is skipped.
    w.resize(w.width(), frameHeight / 2);
    EXPECT_EQ(w.CTX_EVOLUTION->geometry(), before);
    w.setState(ui::vbMinimized);
    EXPECT_EQ(w.CTX_EVOLUTION->geometry(), before);
}
