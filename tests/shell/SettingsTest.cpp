/*
 * Runs Init_Params_Locaux over small settings files and checks the program-wide values it leaves
 * behind. Each test makes a suite, writes the file as UTF-8 text, runs the reader and compares the
 * globals. The suite has to exist before writeSettings, which asks it for the path.
 */
#include "ShellFixture.h"

using namespace shell;

class Settings : public ShellTest {};

TEST_F(Settings, KeysAsTheFileGivesThem) {
    makeSuite();
    struct Case {
        const char* file;
        bool mire;
        const char* picture;
        const char* site;
        short calendar;
    };
    const Case cases[] = {
        {"MIRE=OFF\n", false, "", "", 0},
        {"mire = off\n", false, "", "", 0},
        {"MIRE  =OFF\n", true, "", "", 0},  // two blanks before "=": not a MIRE line
        {"mire =Off\n", false, "", "", 0},
        {"MIRE=ON\n", true, "", "", 0},
        {"MIRERANK=\"/img/accueil.png\"\n", true, "/img/accueil.png", "", 0},
        {"MIRERANK=/img/accueil.png\n", true, "", "", 0},  // no quotes: passed over
        {"MIRERANK=\"\n", true, "", "", 0},
        {"SITE = Usine 2\nCALENDRIER = 2\n", true, "", "Usine2", 2},
        {"Calendrier1=3\n", true, "", "", 3},
        {"[NOLU]\nCALENDRIER=1\n\nCALENDRIER=5\n", true, "", "", 1},  // reading stops at the empty line
        {"CALENDRIER=1\nCALENDRIER=\n", true, "", "", 1},             // an empty value changes nothing
    };
    // One suite serves every row, so the rows also prove that each reading starts from the
    // defaults: row 1 leaves Mire_Active false, and row 3, whose line is not accepted, expects
    // true again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        writeSettings(QString::fromUtf8(c.file));
        ui::Script script;
        Init_Params_Locaux();
        EXPECT_EQ(Mire_Active, c.mire);
        EXPECT_EQ(Mire_Produit, QString::fromUtf8(c.picture));
        EXPECT_EQ(Site_Poste, QString::fromUtf8(c.site));
        EXPECT_EQ(Calendrier_Param, c.calendar);
    }
    // An editor's byte-order mark before the first key.
    writeSettings(QChar(0xFEFF) + QStringLiteral("MIRE=OFF\nSITE=2\n"));
    ui::Script script;
    Init_Params_Locaux();
    EXPECT_FALSE(Mire_Active);
    EXPECT_EQ(Site_Poste, QStringLiteral("2"));
}

TEST_F(Settings, ReadingErrorKeepsWhatWasRead) {
    makeSuite();
    // CALENDRIER=abc is not a number and raises the error. The lines before it have already been
    // stored, with DEVCAL trimmed from " EUR " to "EUR".
    writeSettings(QStringLiteral("SITE=A\nDEVCAL = EUR \nCALENDRIER=abc\nMIRE=OFF\n"));
    ui::Script script;
    script.answer(ui::vbOK);
    Init_Params_Locaux();
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(script.texts()[0].startsWith(QStringLiteral("Procedure Init_Params_Locaux : ")));
    EXPECT_EQ(Site_Poste, QStringLiteral("A"));
    EXPECT_EQ(Dev_Cal, QStringLiteral("EUR"));
    EXPECT_TRUE(Mire_Active);  // after the failing line: not read

    QFile::remove(suite->folder().settingsFile());
    // Site_Poste still holds "A" from the first reading, so an empty value here shows that it was
    // reset. No second answer is queued, as a missing file brings no box.
    Init_Params_Locaux();  // no file: the defaults
    EXPECT_TRUE(Site_Poste.isEmpty());
    EXPECT_EQ(Calendrier_Param, 0);
}
