// The article list window opened from its menu item on a suite folder: its
// boxes as loaded, the checks made when a box is left, the couplings of the
// options, the request it hands to the viewer, the list printed through the
// shipped template on the demo firm, a read-only profile printing it, and
// failures told before the viewer.

#include "HistoryReportsFixture.h"

#include "movements/FINVLST0.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/MonthCalendar.h"
#include "platform/ui/Render.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace historytest;

namespace {

// Day that demoFirm() hands over as today. The inventory date 01/01/2022 used on the demo firm
// lies before it, so the list is built for a past date whatever the machine's clock says.
const QDate kToday(2022, 3, 15);

// A test calls start(), changes parameters or tables if it needs to, then openList(), since the
// window takes its captions, sites and rights as it loads. Answers to message boxes are queued on
// the script before the click that raises them and are used in order. newScript() comes before a
// step whose messages, beeps or modal windows are counted from zero.
class InventoryWindowTest : public HistoryReportsTest {
protected:
    void SetUp() override {
        HistoryReportsTest::SetUp();
        // The menu item reaches the window by its name, so the opener has to be registered before
        // openList() can find it. The lambda gives back the form by reference, because ui::form
        // owns it and the tests only borrow it.
        shell::registerWindowOpener(QStringLiteral("FINVLST0"),
                                    []() -> ui::Form& { return ui::form<movements::FINVLST0>(); });
    }

    void start(const suite::SuiteOptions& options = {}) {
        HistoryReportsTest::start(options);
        const QString name = QStringLiteral("ARTILST0.rpt");
        // QFile::copy refuses to overwrite an existing file and returns false, so the old template
        // goes first. The method has to stay void, because ASSERT_TRUE returns without a value.
        QFile::remove(programDir.file(name));
        ASSERT_TRUE(QFile::copy(QStringLiteral(NOLU_TEMPLATES_DIR "/") + name, programDir.file(name)));
    }

    movements::FINVLST0& openList() { return open<movements::FINVLST0>("M_INVLST", 1300); }

    // Leaves `box` with this text typed, for the next box.
    void leave(ui::Form& f, QLineEdit* box, const QString& typed, QWidget* next) {
        // Qt delivers focus events only in the active window, so activation comes first. The text
        // is set once the box has the focus, and moving the focus to the next box then sets off
        // the check. settle() lets the pending events run between the steps. Without it the box
        // could be left before it was ever entered.
        f.activateWindow();
        box->setFocus();
        settle();
        box->setText(typed);
        next->setFocus();
        settle();
    }

    // Presses a print button, answers Yes to the count and No to the
    // viewer; returns the request as the viewer received it.
    services::RptParams requestOf(ui::Form& f, int button = 0) {
        // The copy is taken when the second question is answered, which is when the viewer has the
        // request and before anything later can change the shared RPT_Params. If that question is
        // never asked, the result stays a default request. The lambda refers to this local
        // variable, so it has to run before the method returns.
        services::RptParams seen;
        script->answer(ui::vbYes).answer(ui::vbNo, [&seen] { seen = services::RPT_Params; });
        f.click(QStringLiteral("Cmd_Imprimer"), button);
        settle();
        return seen;
    }

    // Prints on the printer, answering Yes to the count and to the viewer.
    QString printList(ui::Form& f) {
        // An earlier print is removed first, so the text read back can only come from this run.
        QFile::remove(printed());
        script->answer(ui::vbYes).answer(ui::vbYes);
        f.click(QStringLiteral("Cmd_Imprimer"), 1);
        settle();
        return pdfText(printed());
    }

    // The suite's demo options with today pinned to kToday. Tests that compare dates or quantities
    // at a date should start from this one and not from the suite's own function.
    static suite::SuiteOptions demoFirm() {
        suite::SuiteOptions o = suite::SuiteOptions::demoFirm();
        o.today = kToday;
        return o;
    }

    // Keeps a picture of the window where NOLU_WINDOW_PICTURES says, to look at it.
    static void keepPicture(ui::Form& f, const char* name) {
        // Does nothing when the variable is unset or empty, so an ordinary run writes no picture.
        // The outcome of the drawing isn't checked and can't fail a test.
        const QString folder = qEnvironmentVariable("NOLU_WINDOW_PICTURES");
        if (!folder.isEmpty()) ui::renderToPng(f, folder + QLatin1Char('/') + QString::fromLatin1(name));
    }
};

QLineEdit* box(ui::Form& f, const char* name) { return f.control<QLineEdit>(QString::fromLatin1(name)); }
QCheckBox* check(ui::Form& f, const char* name) { return f.control<QCheckBox>(QString::fromLatin1(name)); }

// Fixes the state of a freshly opened window: quantities ticked, values unticked but available,
// sorting on the first entry and no site chosen. It then follows one site from the combo box into
// the criteria and the request, and back to none.
TEST_F(InventoryWindowTest, loads_with_its_captions_options_and_sites_on_the_demo_firm) {
    start(demoFirm());
    movements::FINVLST0& f = openList();
    keepPicture(f, "finvlst-FINVLST0.png");
    EXPECT_TRUE(f.caption().startsWith(QStringLiteral("NOLURANK: Liste des articles")));
    EXPECT_FALSE(f.readOnly());
    auto* site = HistoryReportsTest::ctl<ui::BoundComboBox>(f, "DBC_SITE");
    EXPECT_TRUE(site->isVisible());  // two sites
    EXPECT_GT(site->count(), 0);
    // Index -1 with a filled list means that sites are offered but none restricts the list yet.
    EXPECT_EQ(site->currentIndex(), -1);
    EXPECT_EQ(f.control<QLabel>(QStringLiteral("CTL_User1"))->text(), QStringLiteral("Matière:"));
    EXPECT_TRUE(box(f, "CTX_USER3")->isVisible());
    auto* classement = HistoryReportsTest::ctl<QComboBox>(f, "BXC_Classement");
    QStringList entries;
    for (int i = 0; i < classement->count(); ++i) entries << classement->itemText(i);
    // The order matters, because callers choose by index: 2 is Allée/Poste. The last two entries
    // are the firm's own captions, here Matière and Norme, and the label beside the first free
    // field shows the same caption with a colon.
    EXPECT_EQ(entries, QStringList({"Code article", "Libellé article", "Allée/Poste", "Fournisseur", "Matière", "Norme"}));
    EXPECT_EQ(classement->currentIndex(), 0);
    EXPECT_TRUE(check(f, "BXK_QUANTITE")->isChecked());
    EXPECT_FALSE(check(f, "BXK_VALORISE")->isChecked());
    EXPECT_TRUE(check(f, "BXK_VALORISE")->isEnabled());
    EXPECT_TRUE(box(f, "CTX_DatInvent")->isEnabled());
    EXPECT_EQ(box(f, "CTX_ArtiDeb")->maxLength(), 20);
    EXPECT_EQ(box(f, "CTX_ALLEE")->maxLength(), 4);
    EXPECT_EQ(box(f, "CTX_FOURN")->maxLength(), 12);

    // A site chosen reaches the criteria by its code; Delete empties the box,
    // and a later activation keeps what was chosen.
    site->setCurrentIndex(0);
    const QString code = site->boundText();
    ASSERT_FALSE(code.isEmpty());
    // Activating the window again would expose a load that runs twice and resets the combo box.
    // The code chosen before has to be still there.
    f.activateWindow();
    settle();
    EXPECT_EQ(f.choices().siteCode, code);
    // The first formula carries the criteria as a quoted string for the template, so a site code
    // S1 would give 'Site: S1'. The viewer is answered No, which leaves the window open for the
    // next step.
    EXPECT_EQ(requestOf(f).RPT_Formule_Val[1], QStringLiteral("'Site: %1'").arg(code));
    f.activateWindow();
    site->setFocus();
    settle();
    ui::sendKeys(QStringLiteral("{DEL}"));
    settle();
    EXPECT_EQ(site->currentIndex(), -1);
    EXPECT_TRUE(f.choices().siteCode.isEmpty());
}

TEST_F(InventoryWindowTest, one_site_hides_the_site_and_an_empty_caption_its_free_field) {
    start(suite::SuiteOptions::purchasingOnly());
    // Set after start() and before openList(), so that the window loads with one caption filled
    // and two empty.
    shell::ParamG.Par_LABART1 = QStringLiteral("Famille");
    shell::ParamG.Par_LABART2 = QString();
    shell::ParamG.Par_LABART3 = QString();
    movements::FINVLST0& f = openList();
    EXPECT_FALSE(HistoryReportsTest::ctl(f, "DBC_SITE")->isVisible());
    EXPECT_FALSE(HistoryReportsTest::ctl(f, "CTL_Site")->isVisible());
    EXPECT_TRUE(box(f, "CTX_USER1")->isVisible());
    EXPECT_FALSE(box(f, "CTX_USER2")->isVisible());
    EXPECT_FALSE(HistoryReportsTest::ctl(f, "CTL_USER3")->isVisible());
    auto* classement = HistoryReportsTest::ctl<QComboBox>(f, "BXC_Classement");
    // An empty caption hides its field but keeps its place in the sort list, so the indexes don't
    // shift. The count is asserted first because itemText() also gives an empty string for an
    // index that doesn't exist, and the check on entry 5 would then prove nothing.
    ASSERT_EQ(classement->count(), 6);
    EXPECT_EQ(classement->itemText(4), QStringLiteral("Famille"));
    EXPECT_EQ(classement->itemText(5), QString());
    EXPECT_TRUE(f.choices().siteCode.isEmpty());
}

TEST_F(InventoryWindowTest, leaving_a_box_checks_it_and_a_refused_value_is_emptied_and_refocused) {
    start(suite::SuiteOptions::purchasingOnly());
    movements::FINVLST0& f = openList();
    QLineEdit* type = box(f, "CTX_Type");
    QLineEdit* sousType = box(f, "CTX_SOUS_TYPE");
    QLineEdit* next = box(f, "CTX_FOURN");
    // One row is one box left once. A null message means the value is accepted without a word.
    // Otherwise the message is expected, the box ends up empty and it takes the focus back.
    struct Case {
        const char* name;
        const char* box;
        const char* typeBefore;  // the type box's text first
        const char* typed;
        const char* message;     // nullptr: accepted
        bool beep;
        const char* kept;        // the box's text after an accepted value
    };
    // The rows show how the checks differ. Lower case is raised, so fin becomes FIN. Type A takes
    // KIT or nothing as sub-type. 1/3/24 is completed to 01/03/2024, while 31/02/2024 reads as a
    // date but doesn't exist and xx isn't a date at all, which gives two different messages. A
    // beep goes only with a value outside the fixed list.
    const Case cases[] = {
        {"type f", "CTX_Type", "", "f", nullptr, false, "F"},
        {"type Z", "CTX_Type", "", "z", "Valeurs A où F autorisées", true, ""},
        {"sub-type fin with type F", "CTX_SOUS_TYPE", "F", "fin", nullptr, false, "FIN"},
        {"sub-type kit with type A", "CTX_SOUS_TYPE", "A", "kit", nullptr, false, "KIT"},
        {"sub-type fin with type A", "CTX_SOUS_TYPE", "A", "fin", "Le type A n'autorise que le sous type KIT", false, ""},
        {"sub-type XYZ", "CTX_SOUS_TYPE", "F", "xyz", "Valeurs FIN, SEM, STT ou KIT autorisées", true, ""},
        {"sub-type empty with type A", "CTX_SOUS_TYPE", "A", "", nullptr, false, ""},
        {"last inventory 1/3/24", "CTX_DatDernInv", "", "1/3/24", nullptr, false, "01/03/2024"},
        {"last inventory 31/02/2024", "CTX_DatDernInv", "", "31/02/2024", "Date erronée", false, ""},
        {"inventory date 5/1/22", "CTX_DatInvent", "", "5/1/22", nullptr, false, "05/01/2022"},
        {"inventory date xx", "CTX_DatInvent", "", "xx", "Saisie d'une date attendue (JJ/MM/AA).", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newScript();
        // After a refused row the focus is still in that row's box, so the next row leaves it
        // first. That raises no extra message, because the box is then empty or holds typeBefore,
        // which are accepted values. A new row has to keep this true.
        type->setText(QString::fromLatin1(c.typeBefore));
        QLineEdit* checked = box(f, c.box);
        if (c.message) script->answer(ui::vbOK);
        leave(f, checked, QString::fromLatin1(c.typed), next);
        EXPECT_EQ(script->texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        EXPECT_EQ(script->beeps(), c.beep ? 1 : 0);
        EXPECT_EQ(checked->text(), QString::fromLatin1(c.kept));
        // next was given the focus in leave(), so finding it on the checked box proves that the
        // window took it back.
        EXPECT_EQ(f.focusWidget(), c.message ? static_cast<QWidget*>(checked) : next);
    }
    // Enter goes on to the next box.
    newScript();
    f.activateWindow();
    box(f, "CTX_ArtiDeb")->setFocus();
    settle();
    ui::sendKeys(QStringLiteral("{ENTER}"));
    settle();
    // The script records both keys: the Enter sent by the test and the Tab the window sends in its
    // place. The move to the next box therefore follows the tab order.
    EXPECT_EQ(script->keysSent(), (QStringList{QStringLiteral("{ENTER}"), QStringLiteral("{TAB}")}));
    EXPECT_EQ(f.focusWidget(), box(f, "CTX_ArtiFin"));

    // A box left for a print button is checked before the print: refused, nothing is built.
    newScript();
    f.activateWindow();
    type->setFocus();
    settle();
    type->setText(QStringLiteral("z"));
    auto* print = HistoryReportsTest::ctl<QWidget>(f, "Cmd_Imprimer", 0);
    print->setFocus();
    // Only one answer is queued, for the refusal. A print that went on would ask for the count and
    // add a second text to the list compared below.
    script->answer(ui::vbOK);
    f.click(QStringLiteral("Cmd_Imprimer"), 0);
    settle();
    EXPECT_EQ(script->texts(), QStringList{QStringLiteral("Valeurs A où F autorisées")});
    EXPECT_TRUE(type->text().isEmpty());
    EXPECT_TRUE(script->modalForms().isEmpty());

    // F4 in the inventory date opens the date picker; no check meanwhile.
    newScript();
    QLineEdit* date = box(f, "CTX_DatInvent");
    // The handler plays the user inside the modal picker. Clicking 5 March 2024 has to come back
    // as 05/03/2024 in the box.
    script->onModal(QStringLiteral("F_CALENDAR"), [](ui::Form& picker) {
        picker.control<ui::MonthCalendar>(QStringLiteral("CAL"))->clickDay(QDate(2024, 3, 5));
    });
    f.activateWindow();
    date->setFocus();
    settle();
    // xx would be refused if the box were checked when the picker takes the focus, as the table
    // above shows. An empty list of messages therefore proves that the check is held back.
    date->setText(QStringLiteral("xx"));
    ui::sendKeys(QStringLiteral("{F4}"));
    settle();
    EXPECT_EQ(script->modalForms(), QStringList{QStringLiteral("F_CALENDAR")});
    EXPECT_EQ(date->text(), QStringLiteral("05/03/2024"));
    EXPECT_TRUE(script->texts().isEmpty());

    // A lower-case a becomes A and empties the sub-type.
    newScript();
    // FIN isn't allowed with type A, so the change of type has to clear it. No message is
    // expected, since the sub-type box itself isn't being left.
    sousType->setText(QStringLiteral("FIN"));
    leave(f, type, QStringLiteral("a"), next);
    EXPECT_EQ(type->text(), QStringLiteral("A"));
    EXPECT_TRUE(sousType->text().isEmpty());
    EXPECT_TRUE(script->texts().isEmpty());
}

TEST_F(InventoryWindowTest, quantities_and_stock_filters_are_coupled) {
    start(suite::SuiteOptions::purchasingOnly());
    movements::FINVLST0& f = openList();
    QCheckBox* quantities = check(f, "BXK_QUANTITE");
    QCheckBox* values = check(f, "BXK_VALORISE");
    QLineEdit* date = box(f, "CTX_DatInvent");
    // Both are filled first, so that unticking the quantities has something to clear.
    values->setChecked(true);
    date->setText(QStringLiteral("01/01/2022"));
    f.click(QStringLiteral("BXK_QUANTITE"));
    EXPECT_FALSE(quantities->isChecked());
    EXPECT_TRUE(date->text().isEmpty());
    EXPECT_FALSE(date->isEnabled());
    EXPECT_FALSE(HistoryReportsTest::ctl(f, "CTL_DatInvent")->isEnabled());
    EXPECT_FALSE(values->isChecked());
    EXPECT_FALSE(values->isEnabled());
    EXPECT_NE(date->palette().color(QPalette::Base), QColor(Qt::white));
    f.click(QStringLiteral("BXK_QUANTITE"));
    EXPECT_TRUE(date->isEnabled());
    EXPECT_TRUE(values->isEnabled());
    // Ticking the quantities again makes the values option available but doesn't bring back its
    // earlier tick.
    EXPECT_FALSE(values->isChecked());
    EXPECT_EQ(date->palette().color(QPalette::Base), QColor(Qt::white));

    const char* filters[] = {"CHK_STK_NULL", "CHK_STK_NONNULL", "CHK_STK_NEG", "CHK_STK_POS"};
    // Lists every ticked filter, so comparing with a single name also proves that the other three
    // are off.
    auto ticked = [&] {
        QStringList out;
        for (const char* name : filters)
            if (check(f, name)->isChecked()) out << QString::fromLatin1(name);
        return out;
    };
    for (const char* name : filters) {
        f.click(QString::fromLatin1(name));
        EXPECT_EQ(ticked(), QStringList{QString::fromLatin1(name)});
    }
    // The loop ends with CHK_STK_POS ticked. The click on CHK_STK_NULL moves the tick there, the
    // next one moves it back, and the last click leaves no filter at all. At most one is ticked,
    // and none is allowed.
    f.click(QStringLiteral("CHK_STK_NULL"));
    f.click(QStringLiteral("CHK_STK_POS"));
    EXPECT_EQ(ticked(), QStringList{"CHK_STK_POS"});
    f.click(QStringLiteral("CHK_STK_POS"));  // unticking changes nothing else
    EXPECT_TRUE(ticked().isEmpty());
}

TEST_F(InventoryWindowTest, hands_its_request_and_prints_the_list_at_a_date_on_the_demo_firm) {
    start(demoFirm());
    movements::FINVLST0& f = openList();
    // The apostrophe is there on purpose: it would end the quoted formula string early if it
    // weren't doubled. Z' has to reach the request as Z'' and be printed as Z' again.
    box(f, "CTX_ArtiFin")->setText(QStringLiteral("Z'"));
    f.click(QStringLiteral("CHK_STK_POS"));
    check(f, "BXK_VALORISE")->setChecked(true);
    box(f, "CTX_DatInvent")->setText(QStringLiteral("01/01/2022"));
    auto* classement = HistoryReportsTest::ctl<QComboBox>(f, "BXC_Classement");
    classement->setCurrentIndex(2);

    // Names left over from an earlier request are emptied.
    services::RPT_Params.RPT_Table[1] = QStringLiteral("TMP_NOM");
    services::RPT_Params.RPT_Formule_Nom[40] = QStringLiteral("{@TITRE}");
    const services::RptParams r = requestOf(f, 2);
    EXPECT_EQ(r.RPT_Fichier, QStringLiteral("ARTILST0.rpt"));
    EXPECT_EQ(r.RPT_Loc[1], shell::DB_Local.path());
    EXPECT_EQ(r.RPT_Loc[2], shell::Path_Stock + shell::Nom_Base_Stock);
    for (int k = 1; k <= 6; ++k) EXPECT_TRUE(r.RPT_Table[k].isEmpty()) << k;
    EXPECT_TRUE(r.RPT_Formule_Nom[40].isEmpty());
    EXPECT_EQ(r.RPT_Mode, 2);
    // The stock filter becomes a selection on the sum of the two columns. A row with 0 and 2
    // passes because 0+2>0, while one with 2 and -2 gives 0 and is left out.
    EXPECT_EQ(r.RPT_Selection, QStringLiteral("{TMP_INVENT.TARTI_QTEDISP}+{TMP_INVENT.TARTI_QTERES}>0"));
    EXPECT_EQ(r.RPT_Formule_Val[1], QStringLiteral("'Articles jusqu''à Z'';  Stock physique > 0'"));
    EXPECT_EQ(r.RPT_Formule_Val[2], QStringLiteral("'Allée/Poste'"));
    // Index 2 of the sort list gives both the title in formula 2 and this sort key. The article
    // code comes last, so articles sharing a location are still ordered among themselves.
    EXPECT_EQ(r.RPT_Formule_Val[15],
              QStringLiteral("{TMP_INVENT.TARTI_ALLEE} + {TMP_INVENT.TARTI_POSTE}+{TMP_INVENT.TARTI_CODART}"));
    // The expected label follows the firm's own setting, so the test holds whichever valuation the
    // demo data uses.
    EXPECT_EQ(r.RPT_Formule_Val[20], shell::ParamG.Par_TYPVALO == QLatin1String("D") ? QStringLiteral("'Dern. Prix'")
                                                                                       : QStringLiteral("'PMP'"));
    EXPECT_EQ(r.RPT_Formule_Val[21], QStringLiteral("'En date du 01/01/2022'"));
    EXPECT_EQ(r.RPT_Formule_Val[33], QStringLiteral("'MÉCANIQUE DU LAC'"));
    EXPECT_TRUE(r.RPT_Formule_Val[10].isEmpty());  // values shown
    ASSERT_EQ(script->texts().size(), 2);
    // Only the end is compared, because the number of lines in front depends on the demo data.
    EXPECT_TRUE(script->texts().at(0).endsWith(QStringLiteral(" lignes vont être imprimées\rSouhaitez-vous continuer ?")));
    EXPECT_EQ(script->texts().at(1), QStringLiteral("Confirmation"));

    // Printed: one row per location row at the date, with the totals.
    const long long atDate = shell::DB_Local.scalar(QStringLiteral("SELECT COUNT(*) FROM TMP_INVENT")).toInt64();
    // Without rows the printed list would prove nothing, so the test stops here if the build left
    // the table empty.
    ASSERT_GT(atDate, 0);
    newScript();
    const QString text = QString(printList(f)).simplified();
    // simplified() turns each run of blanks into one, which is why the two spaces after the
    // semicolon in the formula are a single one here. The text streamed after the check appears
    // only when it fails.
    EXPECT_TRUE(text.contains(QStringLiteral("Articles jusqu'à Z'; Stock physique > 0"))) << text.left(2000).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("En date du 01/01/2022"))) << text.left(2000).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Valeur totale"))) << text.right(2000).toStdString();
    EXPECT_TRUE(script->modalForms().contains(QStringLiteral("F_RPT")));
}

TEST_F(InventoryWindowTest, a_read_only_profile_builds_and_prints_the_list) {
    start(demoFirm());
    // The profile and its field rights are in place before the window opens, since they decide
    // what it shows. An access of 0 hides BXK_VALORISE but has no effect on Cmd_Quitter.
    readOnlyOn({QStringLiteral("M_INVLST")});
    // The profile's own field rights: no values, and no quit button, which the window shows anyway.
    for (const char* control : {"BXK_VALORISE", "Cmd_Quitter"})
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO TZCH (TZCH_PROFIL, TZCH_FRMNOM, TZCH_CHPNOM, TZCH_Acces, "
                                               "TZCH_CHPTAG) VALUES ('LECTEUR', 'FINVLST0', ?, 0, '')"),
                                {QString::fromLatin1(control)});

    movements::FINVLST0& f = openList();
    keepPicture(f, "finvlst-FINVLST0-readonly.png");
    EXPECT_TRUE(f.readOnly());
    EXPECT_TRUE(f.caption().contains(QStringLiteral(" (Lecture seule)")));
    // Read-only doesn't lock the criteria: they only choose what is printed, and the build fills
    // its working table in DB_Local.
    for (const char* name : {"CTX_ArtiDeb", "CTX_DatInvent"}) EXPECT_TRUE(box(f, name)->isEnabled()) << name;
    EXPECT_TRUE(HistoryReportsTest::ctl(f, "Cmd_Imprimer", 1)->isEnabled());
    EXPECT_TRUE(HistoryReportsTest::ctl(f, "Cmd_Quitter")->isVisible());
    EXPECT_TRUE(HistoryReportsTest::ctl(f, "Cmd_Quitter")->isEnabled());
    EXPECT_FALSE(check(f, "BXK_VALORISE")->isVisible());
    box(f, "CTX_ArtiDeb")->setText(QStringLiteral("A"));
    const long long articles = shell::DB_Stock.scalar(QStringLiteral("SELECT COUNT(*) FROM TARTI")).toInt64();
    const QString text = QString(printList(f)).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Articles à partir de A"))) << text.left(2000).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Stock phys."))) << text.left(2000).toStdString();
    // The values option is hidden and stays unticked, so the total that the previous test finds on
    // its list has to be absent here.
    EXPECT_FALSE(text.contains(QStringLiteral("Valeur totale"))) << text.right(2000).toStdString();
    EXPECT_GT(shell::DB_Local.scalar(QStringLiteral("SELECT COUNT(*) FROM TMP_INVENT")).toInt64(), 0);
    // Nothing of the product database was written.
    EXPECT_EQ(shell::DB_Stock.scalar(QStringLiteral("SELECT COUNT(*) FROM TARTI")).toInt64(), articles);
    f.click(QStringLiteral("Cmd_Quitter"));
    settle();
    // existing() looks the window up without creating it, so null means that it was unloaded. The
    // reference f must not be used after this point.
    EXPECT_EQ(ui::forms().existing<movements::FINVLST0>(), nullptr);
}

TEST_F(InventoryWindowTest, a_failure_or_a_refusal_stops_before_the_viewer) {
    start(suite::SuiteOptions::purchasingOnly());
    movements::FINVLST0& f = openList();
    // Nothing selected.
    box(f, "CTX_ArtiDeb")->setText(QStringLiteral("ZZZZZZZZ"));
    // The refusal is the only message expected, so one answer is enough. The question about the
    // count must not come when nothing matches.
    script->answer(ui::vbOK);
    f.click(QStringLiteral("Cmd_Imprimer"), 0);
    settle();
    EXPECT_EQ(script->texts(), QStringList{QStringLiteral("Aucun élément ne correspond à la sélection")});
    EXPECT_TRUE(script->modalForms().isEmpty());

    // No template: the count, then the chooser's message; the viewer closes at once.
    newScript();
    box(f, "CTX_ArtiDeb")->clear();
    // With the lower bound cleared, this article gives the build at least one row. The run can
    // then get past the empty selection and reach the missing template.
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE) VALUES ('A1', 'Vis', 'A')"));
    QFile::remove(programDir.file(QStringLiteral("ARTILST0.rpt")));
    script->answer(ui::vbYes).answer(ui::vbOK);
    f.click(QStringLiteral("Cmd_Imprimer"), 1);
    settle();
    ASSERT_EQ(script->texts().size(), 2);
    EXPECT_EQ(script->texts().at(1), QStringLiteral("Aucun modèle d'impression trouvé"));
    EXPECT_FALSE(QFile::exists(printed()));

    // A database error of the build: its own text, no viewer.
    newScript();
    box(f, "CTX_ArtiDeb")->clear();
    // The build fails on the missing table before it can ask for the count, so a single text is
    // expected. This case stays last, because a later build in the same test would fail in the
    // same way.
    shell::DB_Local.execute(QStringLiteral("DROP TABLE TMP_INVENT2"));
    script->answer(ui::vbOK);
    f.click(QStringLiteral("Cmd_Imprimer"), 0);
    settle();
    ASSERT_EQ(script->texts().size(), 1);
    // The wording belongs to the database engine, so only the table name is looked for.
    EXPECT_TRUE(script->texts().at(0).contains(QStringLiteral("TMP_INVENT2"))) << script->texts().at(0).toStdString();
    EXPECT_TRUE(script->modalForms().isEmpty());
}

}  // namespace
