// The start-up run by the load of the main window: its order, the geometry it
// gives the main window and the welcome window, the caption, and where it
// ends when a step fails.

#include "MainWindowFixture.h"

#include <QAction>
#include <QImage>
#include <QPushButton>
#include "platform/ui/Twips.h"
#include <QLabel>
#include <QTemporaryDir>

using namespace shell;

// The helpers reach the databases through suite, so a test has to make the suite before it calls
// them.
class Startup : public MainWindowTest {
protected:
    db::Database product() { return suite->open(suite::DatabaseKind::Product); }
    db::Database paths() { return suite->open(suite::DatabaseKind::Paths); }
    // A single profile is enough to make the start ask for a login; with none, Profil_Courant
    // becomes "*". The password goes in as encoded by Code_MDP, and a test that logs in types the
    // plain "ABCD".
    void addProfile(const QString& name) {
        product().execute(QStringLiteral("INSERT INTO TZPR (TZPR_PROFIL, TZPR_MDP, TZPR_NOTE, TZPR_HASH) VALUES (?, ?, ' ', '')"),
                          {name, accessctl::Code_MDP(QStringLiteral("ABCD"))}, db::Exec::FailOnError);
    }
};

TEST_F(Startup, CaptionShowsTheVersionAndTheDataFolder) {
    struct Case { int major, minor, revision; const char* folder; const char* caption; };
    // The revision is shown as its last two digits, padded with a zero: 7 gives "07", 123 gives
    // "23" and 0 gives "00". The major and minor numbers are written as they are, and an empty
    // folder leaves the blanks at the end.
    const Case cases[] = {
        {9, 5, 18, "STOCK", "NOLURANK   V9.5.18                          STOCK"},
        {9, 5, 7, "STOCK", "NOLURANK   V9.5.07                          STOCK"},
        {9, 5, 123, "X", "NOLURANK   V9.5.23                          X"},
        {10, 12, 0, "", "NOLURANK   V10.12.00                          "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MENUSTK::versionCaption(QStringLiteral("NOLURANK"), c.major, c.minor, c.revision, QString::fromLatin1(c.folder)),
                  QString::fromLatin1(c.caption));

    startProgram();
    EXPECT_EQ(menu->caption(), QStringLiteral("NOLURANK   V9.5.18") + QString(26, QLatin1Char(' ')) + QStringLiteral("DONNEES"));
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(Num_Appli, 1);
    EXPECT_EQ(Liste_Applis, (std::array<short, 5>{1, 2, 3, 5, 0}));
    EXPECT_EQ(accessctl::Profil_Courant, QStringLiteral("*"));  // no profile: every right granted
    // The work database's inventory table got its index.
    const db::TableDef invent = DB_Local.tableDef(QStringLiteral("TMP_INVENT"));
    // Checked with ASSERT because the next lines go through the pointer. The index covers one
    // field and allows duplicates.
    ASSERT_NE(invent.index(QStringLiteral("NTX_ART")), nullptr);
    EXPECT_FALSE(invent.index(QStringLiteral("NTX_ART"))->unique);
    EXPECT_EQ(invent.index(QStringLiteral("NTX_ART"))->fields.size(), 1u);
}

TEST_F(Startup, MainWindowAndWelcomeWindowFitTheScreen) {
    struct Case { int width, height; int mainWidth; bool designHeight; };
    // Except on the 12000 twips screen, the main window is 2445 twips narrower than the screen:
    // 15360 gives 12915 and 28800 gives 26355. The last row separates the two rules, since its
    // width is reduced while its height of 9000 still gives Bas_Menu 0.
    const Case cases[] = {
        {12000, 9000, 12000, true},    // the design screen: the full width, Bas_Menu 0
        {15360, 11520, 12915, false},  // 1024 x 768
        {28800, 16200, 26355, false},  // 1920 x 1080
        {15360, 9000, 12915, true},    // a wide screen 9000 twips high
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // The size is set before the start because the windows take their geometry from the screen
        // while they load.
        ui::Screen::setSize(c.width, c.height);
        startProgram();
        EXPECT_EQ(menu->widthTwips(), c.mainWidth);
        EXPECT_EQ(menu->topTwips(), 0);
        EXPECT_EQ(menu->leftTwips(), 45);
        const QRect box = ui::twipsGeometry(menu->control<QWidget>(QStringLiteral("Pic_Boutons_Macro")));
        EXPECT_EQ(box.x() + box.width() + 75, c.mainWidth);  // 75 twips from the right edge
        // Bas_Menu is the first twip under the main window, except on a screen 9000 twips high,
        // where it stays 0.
        EXPECT_EQ(Bas_Menu, c.designHeight ? 0 : menu->heightTwips() + 1);

        ASSERT_NE(welcome(), nullptr);
        EXPECT_TRUE(welcome()->isVisible());
        // The tolerance of 8 twips is just over half a pixel, the most that rounding to whole
        // pixels can shift the position.
        EXPECT_NEAR(welcome()->topTwips(), menu->heightTwips() + 1, 8);  // a pixel is 15 twips
        EXPECT_EQ(welcome()->leftTwips(), menu->leftTwips());
        EXPECT_EQ(welcome()->widthTwips(), c.mainWidth);
        // The welcome window takes the height that the main window leaves, so the two together
        // fill the screen from top to bottom.
        EXPECT_EQ(welcome()->heightTwips(), c.height - menu->heightTwips());
        if (c.height == 9000) {
            EXPECT_EQ(Haut_Zone, 9000);
        } else {
            // The welcome window's height once fitted at its load: 9000 twips scaled.
            double r = double(c.mainWidth) / 11970;
            // A screen flatter than 4:3 is scaled by its height as well. For 28800 x 16200, r is
            // 26355 / 11970 = 2.2018, times 0.75 = 1.6513, so about 14862 twips. For 15360 x 11520
            // the ratio is exactly 0.75, r stays 1.0789 and the result is about 9711.
            if (float(c.height) / float(c.width) < 0.75f) r = r * 4 * c.height / (3.0 * c.width);
            EXPECT_NEAR(Haut_Zone, 9000 * r, 15);
        }
        nextCase();
    }
}

// Each row breaks one thing in a fresh suite and expects the start to end there, with exactly the
// messages listed. The rows cover failures from the opening of the databases to the login.
TEST_F(Startup, EndsAtTheStepThatFails) {
    // The change and the messages are functions because the paths they use belong to the suite,
    // which is made anew for each row. A plain list of strings would have to be built before any
    // suite exists.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<QStringList()> messages;
    };
    const Case cases[] = {
        {"paths: this product's row missing",
         [this] { paths().execute(QStringLiteral("DELETE FROM TPATH WHERE TPATH_NUMAPPLI = 1")); },
         [] { return QStringList{QStringLiteral("Erreur interne. Description de l'application non reconnue (voir DBPATH.MDB).")}; }},
        {"paths: this product's database missing",
         [this] { QFile::remove(suite->pathOf(suite::DatabaseKind::Product)); },
         [this] { return QStringList{QStringLiteral("Base de données ") + suite->pathOf(suite::DatabaseKind::Product) + QStringLiteral(" introuvable.")}; }},
        {"a sibling database that cannot be opened",
         [this] {
             // The file stays in place but holds no database, so the start fails when it opens the
             // file and not when it looks for it; a missing file has another message. It is
             // flushed and closed when f goes out of scope, before the start.
             QFile f(suite->pathOf(suite::DatabaseKind::Sales));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(QByteArray(4096, 'x'));
         },
         [this] { return QStringList{QStringLiteral("(Ouverture Bases): La base de données ") + suite->pathOf(suite::DatabaseKind::Sales) + QStringLiteral(" n'a pu être ouverte !")}; }},
        {"translation database missing",
         [this] {
             // A language has to be chosen for the missing translation database to matter, so the
             // settings are written along with the removal.
             writeSettings(QStringLiteral("LANGUE=1\n"));
             QFile::remove(suite->pathOf(suite::DatabaseKind::Translation));
         },
         [] { return QStringList{QStringLiteral("Base de traduction non trouvée (Translation database not found)")}; }},
        {"structure upgraded",
         [this] { product().execute(QStringLiteral("ALTER TABLE TARTI DROP COLUMN TARTI_IMPUT"), {}, db::Exec::FailOnError); },
         [] { return QStringList{QStringLiteral("Une mise à jour de structure des données a été effectuée.\r\n"
                                                          "- Ajout champ TARTI_IMPUT - Table : TARTI\r\n\r\n"
                                                          "L'application doit être redémarrée...")}; }},
        {"database of another version",
         [this] { product().execute(QStringLiteral("UPDATE TPARA SET TPARA_Ver = '9.4'"), {}, db::Exec::FailOnError); },
         [] { return QStringList{QStringLiteral("Ce programme est en version 9.5 et la base de données en version 9.4")}; }},
        {"login abandoned", [this] { addProfile(QStringLiteral("DURAND")); },
         [] { return QStringList{}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeSuite();
        // The order counts: the suite is made, then damaged, then the messages are built from its
        // paths, and only then does the program start.
        c.change();
        const QStringList expected = c.messages();
        ui::Script script;
        // One OK is queued for each expected box. The abandoned login expects no box and so queues
        // none.
        for (int i = 0; i < expected.size(); ++i) script.answer(ui::vbOK);
        // Set for every row, but only the last one adds a profile and so brings up the login
        // dialog.
        script.onModal(QStringLiteral("F_MDP"), [](ui::Form& f) { f.click(QStringLiteral("Cmd_Abandon")); });
        // start() gives true when the start ended the program and false when it ran through.
        EXPECT_TRUE(start());
        EXPECT_EQ(script.texts(), expected);
        // Anything the script could not handle is listed here, so a failure shows the reason and
        // not just a wrong list of texts.
        EXPECT_TRUE(script.failures().isEmpty()) << script.failures().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(menu->isVisible());
        EXPECT_EQ(welcome(), nullptr);
        EXPECT_EQ(menu->caption(), QStringLiteral("NOLURANK"));  // the caption is completed after the login only
        nextCase();
    }
}

TEST_F(Startup, AnErrorBeforeTheLoginEndsTheProgram) {
    // The work table TMP_INVENT is missing: its index cannot be made. A
    // profile exists, yet no login dialog opens.
    makeSuite();
    // The table is dropped before the start, whose step that adds the index NTX_ART then finds no
    // table to work on.
    suite->open(suite::DatabaseKind::Product).dropTable(QStringLiteral("TMP_INVENT"));
    addProfile(QStringLiteral("DURAND"));
    ui::Script script;
    script.answer(ui::vbOK);
    EXPECT_TRUE(start());
    // ASSERT stops the test here if no box came, since the next lines read the first element.
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(script.texts()[0].startsWith(QStringLiteral("MENU (Erreur 3265): "))) << script.texts()[0].toStdString();
    EXPECT_EQ(script.shown()[0].style, ui::vbOKOnly);
    // The profile would have brought up the login dialog, so an empty list proves that the start
    // stopped before that step.
    EXPECT_TRUE(script.modalForms().isEmpty());
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(welcome(), nullptr);
}

// The counterpart of the test above: the same handler shows its box, but once the login step is
// past the program is not ended. Here the cause is a welcome picture that does not exist.
TEST_F(Startup, AnErrorAfterTheLoginLeavesTheProgramRunning) {
    makeSuite();
    const QString picture = suite->folder().root + QStringLiteral("/absente.png");
    writeSettings(QStringLiteral("MIRERANK=\"") + picture + QStringLiteral("\"\n"));
    ui::Script script;
    script.answer(ui::vbOK);
    // False means that the program was not ended, although a box was shown.
    EXPECT_FALSE(start());
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("MENU (Erreur 53): Fichier introuvable : ") + picture});
    // What came before the error stays: the caption, the free area under the bar.
    EXPECT_TRUE(menu->caption().endsWith(QStringLiteral("DONNEES")));
    EXPECT_EQ(Haut_Zone, 9000);
    menu->show();
    // The main window can still be shown and the product database is still open, so the user can
    // go on working.
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(DB_Stock.isOpen());
}

TEST_F(Startup, WelcomeWindowShowsThePictureOfTheSettings) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("mire.png"));
    // The size of 40 x 30 is the mark by which the test later recognises this picture in the
    // welcome window.
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(file));

    struct Case { QString settings; bool visible; bool fromFile; };
    // The last row names a picture that exists and yet expects neither a visible image nor the
    // file's pixmap: MIRE=OFF wins over MIRERANK.
    const Case cases[] = {
        {QString(), true, false},
        {QStringLiteral("MIRERANK=\"") + file + QStringLiteral("\"\n"), true, true},
        {QStringLiteral("MIRE=OFF\nMIRERANK=\"") + file + QStringLiteral("\"\n"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.toStdString());
        makeSuite();
        // The first row writes nothing and so runs with the settings that the suite was made with.
        if (!c.settings.isEmpty()) writeSettings(c.settings);
        ui::Script script;
        ASSERT_FALSE(start());
        EXPECT_TRUE(script.shown().empty());
        auto* image = welcome()->control<QLabel>(QStringLiteral("Img_acceuil"));
        ASSERT_NE(image, nullptr);
        // isHidden() reads the image's own state, whereas isVisible() would also be false when a
        // parent window is not shown.
        EXPECT_EQ(!image->isHidden(), c.visible);
        EXPECT_EQ(image->pixmap().size() == QSize(40, 30), c.fromFile);
        nextCase();
    }
}

TEST_F(Startup, TheLoginComesBeforeTheWelcomeWindowAndMarksTheMenu) {
    makeSuite();
    addProfile(QStringLiteral("DURAND"));
    // The two rows give the two cases checked at the end: access 0 hides the menu entry, and
    // access 1 keeps it visible but tags it "*RO*".
    product().execute(QStringLiteral("INSERT INTO TZMN (TZMN_PROFIL, TZMN_NOM, TZMN_ACCES) VALUES ('DURAND', 'M_ARTI', 0), "
                                     "('DURAND', 'M_HISTO', 1)"), {}, db::Exec::FailOnError);
    ui::Script script;
    // Starts as true so that the test fails if the dialog never opens and the handler below never
    // runs.
    bool welcomeDuringLogin = true;
    // Runs while the dialog is open and plays the user. Keys wait in a queue, so settle() has to
    // deliver the profile and its ENTER before the password is typed; otherwise the password could
    // be sent before the focus has moved.
    script.onModal(QStringLiteral("F_MDP"), [&](ui::Form& f) {
        welcomeDuringLogin = welcome() != nullptr;
        f.control<QWidget>(QStringLiteral("CTX_MDP_PROFIL"))->setFocus();
        ui::sendKeys(QStringLiteral("DURAND{ENTER}"));
        settle();
        ui::sendKeys(QStringLiteral("ABCD{ENTER}"));
        settle();
    });
    ASSERT_FALSE(start());
    // The list has one entry, so the dialog opened once and the first password was accepted.
    EXPECT_EQ(script.modalForms(), QStringList{QStringLiteral("F_MDP")});
    EXPECT_TRUE(script.shown().empty()) << script.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(welcomeDuringLogin);
    EXPECT_EQ(accessctl::Profil_Courant, QStringLiteral("DURAND"));
    // The dialog closed itself: the main window was alone and the welcome window came.
    ASSERT_NE(welcome(), nullptr);
    EXPECT_TRUE(welcome()->isVisible());
    EXPECT_FALSE(menu->control<QAction>(QStringLiteral("M_ARTI"))->isVisible());
    EXPECT_EQ(ui::tagOf(menu->control(QStringLiteral("M_HISTO"))), QStringLiteral("*RO*"));
    EXPECT_TRUE(menu->control<QAction>(QStringLiteral("M_HISTO"))->isVisible());
}

TEST_F(Startup, TheMainWindowIsTranslatedBeforeTheLogin) {
    suite::SuiteOptions options;
    // The language goes into the suite's options because the suite is made inside startProgram.
    options.language = 1;
    startProgram(options);
    // The six leading blanks of the menu text are kept; only the words after them are replaced.
    EXPECT_EQ(menu->control<QAction>(QStringLiteral("M_Quitter_NOLURANK"))->text(), QStringLiteral("      &Quit"));
    EXPECT_EQ(menu->control<QPushButton>(QStringLiteral("CMD_M_ARTI"))->text(), QStringLiteral("Items"));
    EXPECT_EQ(menu->control<QAction>(QStringLiteral("M_ARTI"))->text(), QStringLiteral("Fichier &articles"));  // none given
}
