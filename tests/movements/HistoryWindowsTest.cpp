// The movement history and plan-number history windows opened from their
// menu items on a suite folder: the request they hand to the viewer, the
// reports printed through the shipped templates on the demo firm, the copy
// into the local work table, the date boxes, refused input and failures told
// before the viewer, and a read-only profile printing both reports.

#include "HistoryReportsFixture.h"

#include "access/MDP.h"
#include "access/MenuRights.h"
#include "access/MenuTree.h"
#include "access/ProfileAdmin.h"
#include "platform/ui/BoundControls.h"
#include "platform/os/NumberSettings.h"
#include "platform/ui/MonthCalendar.h"
#include "services/FormulaLiterals.h"
#include "services/Numbers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QLocale>

using namespace historytest;

namespace {

// The fixed day of the demo firm. It is also the end date typed in the printed reports.
const QDate kToday(2022, 3, 15);

// Demo firm options with their day set to kToday, so that the March 2022 dates in these tests
// don't depend on the day they run.
suite::SuiteOptions demoFirm() {
    suite::SuiteOptions o = suite::SuiteOptions::demoFirm();
    o.today = kToday;
    return o;
}

// Writes the text straight into the box without moving the focus, so a check that runs on leaving
// the box is not triggered by this call.
void setText(ui::Form& f, const char* box, const QString& text) {
    f.control<QLineEdit>(QString::fromLatin1(box))->setText(text);
}

// Keeps a copy of a printed report where NOLU_REPORT_COPIES says, to look at it.
void keepCopy(const QString& pdf, const char* name) {
    // Without the variable nothing is copied, so an ordinary run leaves no file behind.
    const QString folder = qEnvironmentVariable("NOLU_REPORT_COPIES");
    if (folder.isEmpty()) return;
    const QString target = QDir(folder).filePath(QString::fromLatin1(name));
    // QFile::copy does not overwrite, so a copy from an earlier run has to be removed first.
    QFile::remove(target);
    QFile::copy(pdf, target);
}

// Reads the local work table back as code@date texts. The query sorts them, so the comparisons
// don't depend on the order in which the copy inserted the rows.
QStringList localHistory() {
    QStringList out;
    for (const auto& row : shell::DB_Local.rows(QStringLiteral(
             "SELECT THISTNP_CODART, THISTNP_DATE FROM TMP_HISTNP ORDER BY THISTNP_CODART, THISTNP_DATE")))
        out << row[0].str().trimmed() + QLatin1Char('@') + row[1].toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return out;
}

}  // namespace

// Follows one request twice: first as the viewer receives it, with the confirmation refused, then
// printed to the PDF and compared with the movements in the database.
TEST_F(HistoryReportsTest, the_movement_history_hands_its_request_and_prints_a_month_of_exits_on_the_demo_firm) {
    start(demoFirm());
    shipTemplates();
    movements::FHISTO& f = openHisto();
    EXPECT_TRUE(f.caption().startsWith(QStringLiteral("NOLURANK: Historique des mouvements")));
    EXPECT_TRUE(ctl(f, "DBC_SITE")->isVisible());      // two sites
    EXPECT_TRUE(ctl(f, "DBC_NatureMvt")->isVisible()); // natures exist
    EXPECT_TRUE(ctl(f, "CTX_LOT")->isVisible());       // lots on
    // Subtotals can't be ticked until a movement type is chosen, which the next steps do.
    EXPECT_FALSE(ctl(f, "BXK_STOT")->isEnabled());

    setText(f, "CTX_DateDeb", QStringLiteral("01/03/2022"));
    setText(f, "CTX_DateFin", QStringLiteral("15/03/2022"));
    auto* type = ctl<QComboBox>(f, "BXC_Type");
    type->setCurrentIndex(2);
    // Qt emits activated only when a user picks an entry, not on setCurrentIndex. Without this
    // call the window would not react to the type and both check boxes would stay disabled.
    emit type->activated(2);
    EXPECT_TRUE(ctl(f, "BXK_STOT")->isEnabled());
    EXPECT_TRUE(ctl(f, "BXK_VALOR")->isEnabled());
    ctl<QCheckBox>(f, "BXK_STOT")->setChecked(true);
    ctl<QCheckBox>(f, "BXK_VALOR")->setChecked(true);

    // Names left over from an earlier request are emptied.
    services::RPT_Params.RPT_Table[1] = QStringLiteral("TMP_NOM");
    services::RPT_Params.RPT_Formule_Nom[1] = QStringLiteral("{@TITRE}");
    const services::RptParams r = requestOf(f);
    EXPECT_EQ(r.RPT_Fichier, QStringLiteral("HISTLST0.rpt"));
    // The report reads the stock database directly, so one location is enough and the second stays
    // empty.
    EXPECT_EQ(r.RPT_Loc[1], shell::Path_Stock + shell::Nom_Base_Stock);
    EXPECT_TRUE(r.RPT_Loc[2].isEmpty());
    // The end date 15/03 is written as a strict limit on the 16th, which takes in movements at any
    // hour of the 15th.
    EXPECT_EQ(r.RPT_Selection, QStringLiteral("True and {TMVTS.TMVTS_DATE} >= Date(2022,03,01) and "
                                              "{TMVTS.TMVTS_DATE} < Date(2022,03,16) and {TMVTS.TMVTS_CODMVT} = 'S'"));
    EXPECT_EQ(r.RPT_Formule_Val[1], QStringLiteral("'Du 01/03/2022   Jusqu au 15/03/2022; Sorties de stock'"));
    EXPECT_EQ(r.RPT_Formule_Val[23], QStringLiteral("Totext(Sum ({TMVTS.TMVTS_QTE}, {@CLE}),3)"));
    // The mode is the index of the button pressed, 0 here.
    EXPECT_EQ(r.RPT_Mode, 0);
    for (int k = 1; k <= 6; ++k) EXPECT_TRUE(r.RPT_Table[k].isEmpty());
    for (int k = 1; k <= 60; ++k) EXPECT_TRUE(r.RPT_Formule_Nom[k].isEmpty());
    EXPECT_EQ(script->texts(), QStringList{QStringLiteral("Confirmation")});

    // An exit late on the end day is in the report: the end day is taken whole.
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, "
                                           "TMVTS_IMP1) SELECT TARTI_CODART, 'S', ?, 1, 2, 'FIN-DE-JOURNEE' FROM TARTI LIMIT 1"),
                            {db::Value(db::makeDateTime(kToday, QTime(17, 30)))});
    const QString text = printOut(f);
    // Copied before the checks, so the report can still be looked at when one of them fails.
    keepCopy(printed(), "histo-HISTLST0.pdf");
    EXPECT_TRUE(text.contains(QStringLiteral("FIN-DE-JOURNEE"))) << text.toStdString();
    // The PDF text keeps column gaps and the three blanks inside the criteria. simplified()
    // reduces each run to one blank, hence the single blanks in the expected texts.
    const QString flat = QString(text).simplified();
    EXPECT_TRUE(flat.contains(QStringLiteral("Du 01/03/2022 Jusqu au 15/03/2022; Sorties de stock"))) << text.toStdString();
    EXPECT_TRUE(flat.contains(QStringLiteral("Sous-total"))) << text.toStdString();
    EXPECT_TRUE(flat.contains(QStringLiteral("Valeur totale"))) << text.toStdString();
    EXPECT_TRUE(flat.contains(QStringLiteral("Nombre de mouvements :"))) << text.toStdString();
    // Only the exits of the month: their count is the report's.
    const long long exits = shell::DB_Stock
                                .scalar(QStringLiteral("SELECT COUNT(*) FROM TMVTS JOIN TARTI ON TARTI_CODART = TMVTS_CODART "
                                                       "WHERE TMVTS_CODMVT = 'S' AND TMVTS_DATE >= ? AND TMVTS_DATE < ?"),
                                        {db::Value(QDate(2022, 3, 1)), db::Value(kToday.addDays(1))})
                                .toInt64();
    // With no exits, the comparison of counts would prove little.
    ASSERT_GT(exits, 0);
    EXPECT_TRUE(flat.contains(QStringLiteral("Nombre de mouvements : %1").arg(exits))) << exits << text.toStdString();
    // A February date would mean that the start date had not been applied.
    EXPECT_FALSE(flat.contains(QStringLiteral("/02/2022 "))) << text.toStdString();
}

// The number settings of a locale in place of the system's while it lives.
struct LocaleNumbers {
    explicit LocaleNumbers(const QLocale& l) {
        // The decimal symbol is cut to one character, and the group separator is handed over as
        // the locale gives it.
        os::overrideNumberSettings(os::NumberSettings{l.decimalPoint().left(1), l.groupSeparator()});
    }
    // Goes back to the system's settings, not to an earlier override, so two of these objects must
    // not be alive at the same time.
    ~LocaleNumbers() { os::overrideNumberSettings(std::nullopt); }
};

// The printed quantities, of a movement and of its article's subtotal, read
// as the windows write them under each locale's settings: the locale's
// decimal symbol and a blank between thousands, never the locale's own
// thousands separator.
TEST_F(HistoryReportsTest, the_movement_history_prints_quantities_as_the_windows_show_them_under_each_locale) {
    // The two locales swap the symbols: C writes 2,785.8 and German writes 2.785,8. A report that
    // followed the locale's separator would therefore fail in both.
    const QLocale locales[] = {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)};
    start(demoFirm());
    shipTemplates();
    // Above a thousand, so that the grouping shows, and marked with a reference by which the
    // printed line is found again.
    shell::DB_Stock.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, "
                                           "TMVTS_IMP1) SELECT TARTI_CODART, 'S', ?, 2785.8, 2, 'GROS-MOUVEMENT' FROM TARTI LIMIT 1"),
                            {db::Value(db::makeDateTime(kToday, QTime(10, 0)))});
    // The subtotal expected for that article: its exits of the month, the new one included. The
    // article is looked up through the marked movement, because LIMIT 1 without an order does not
    // say which one was taken.
    const auto moved = shell::DB_Stock.rows(QStringLiteral(
        "SELECT SUM(TMVTS_QTE) FROM TMVTS JOIN TARTI ON TARTI_CODART = TMVTS_CODART WHERE TMVTS_CODMVT = 'S' AND "
        "TMVTS_DATE >= ? AND TMVTS_DATE < ? AND TMVTS_CODART = (SELECT TMVTS_CODART FROM TMVTS WHERE TMVTS_IMP1 = "
        "'GROS-MOUVEMENT')"), {db::Value(QDate(2022, 3, 1)), db::Value(kToday.addDays(1))});
    ASSERT_EQ(moved.size(), 1u);
    const double subtotal = moved[0][0].toDouble();
    // The sum must contain at least the movement just added.
    ASSERT_GE(subtotal, 2785.8);
    ASSERT_LT(subtotal, 1e6);  // one blank between thousands, as the quantity format writes

    movements::FHISTO& f = openHisto();
    setText(f, "CTX_DateDeb", QStringLiteral("01/03/2022"));
    setText(f, "CTX_DateFin", QStringLiteral("15/03/2022"));
    auto* type = ctl<QComboBox>(f, "BXC_Type");
    type->setCurrentIndex(2);
    // As a user's pick would, this enables the subtotal box before it is ticked.
    emit type->activated(2);
    ctl<QCheckBox>(f, "BXK_STOT")->setChecked(true);
    for (const QLocale& locale : locales) {
        // Declared inside the loop, so the override covers the printing below and ends before the
        // next locale begins.
        const LocaleNumbers numbers(locale);
        const int decimals = shell::ParamG.Par_NBRDEC;
        // The expected texts come from the formatter the windows use, called while the override is
        // in force.
        const QString quantity = services::Format_Qte(db::Value(2785.8), decimals).str();
        const QString total = services::Format_Qte(db::Value(subtotal), decimals).str();
        // "2,785.800", "2.785,800": the quantity grouped by the locale's own separator.
        const QString systemGrouped = QString::number(2785.8, 'f', decimals)
                                          .replace(QLatin1Char('.'), locale.decimalPoint())
                                          .insert(1, locale.groupSeparator());
        // If both forms were equal, looking for one and excluding the other could not both hold.
        ASSERT_NE(quantity, systemGrouped) << locale.name().toStdString();

        const QString text = printOut(f);
        const QStringList lines = text.split(QLatin1Char('\n'));
        QString line;
        for (const QString& l : lines)
            if (l.contains(QStringLiteral("GROS-MOUVEMENT"))) line = l.simplified();
        // The blanks on both sides make sure that the whole number matches, and not the tail of a
        // longer one such as 12 785,800.
        EXPECT_TRUE(line.contains(QLatin1Char(' ') + quantity + QLatin1Char(' ')))
            << locale.name().toStdString() << ": " << quantity.toStdString() << " in " << line.toStdString();
        EXPECT_FALSE(text.contains(systemGrouped)) << locale.name().toStdString() << text.toStdString();
        // The subtotal stands apart from the marked movement, so it is searched in the whole text.
        EXPECT_TRUE(QString(text).simplified().contains(total)) << locale.name().toStdString() << ": "
                                                                << total.toStdString() << text.toStdString();
    }
}

// A refusal has to leave the user where the mistake is: one message, the focus in the lot box, the
// text unchanged and no viewer opened.
TEST_F(HistoryReportsTest, a_lot_that_is_no_whole_number_is_refused_before_the_viewer) {
    start(suite::SuiteOptions::lotsOn());
    shipTemplates();
    movements::FHISTO& f = openHisto();
    // The last text would turn the selection into one that is true for all movements if it were
    // pasted in unread.
    for (const char* lot : {"-", "1 2", "3' or True or '"}) {
        // A new script per text, so that the recorded messages and windows belong to this attempt
        // alone.
        newScript();
        setText(f, "CTX_LOT", QString::fromUtf8(lot));
        script->answer(ui::vbOK);
        f.click(QStringLiteral("Cmd_Imprimer"), 0);
        settle();
        EXPECT_EQ(script->texts(), QStringList{QStringLiteral("Numéro de lot incorrect.")}) << lot;
        EXPECT_EQ(f.focusWidget(), ctl(f, "CTX_LOT")) << lot;
        EXPECT_TRUE(script->modalForms().isEmpty()) << lot;
        EXPECT_EQ(ctl<QLineEdit>(f, "CTX_LOT")->text(), QString::fromUtf8(lot));
    }
    newScript();
    setText(f, "CTX_LOT", QStringLiteral("12"));
    // The same window still prints after the refusals, and the lot clause comes last because no
    // site or nature is chosen.
    EXPECT_TRUE(requestOf(f).RPT_Selection.endsWith(QStringLiteral(" and {TMVTS.TMVTS_LOT} = 12")));
}

TEST_F(HistoryReportsTest, without_lots_sites_or_natures_their_boxes_are_hidden_and_give_no_clause) {
    start(suite::SuiteOptions::emptyProductDatabase());
    // Changed after the start and before the window opens, so that the window is built with both
    // options off.
    shell::ParamG.Par_GestLots = false;
    shell::ParamG.Par_MultiSite = false;
    shipTemplates();
    movements::FHISTO& f = openHisto();
    EXPECT_FALSE(ctl(f, "CTX_LOT")->isVisible());
    EXPECT_FALSE(ctl(f, "DBC_SITE")->isVisible());
    EXPECT_FALSE(ctl(f, "DBC_NatureMvt")->isVisible());
    // A lone dash is refused in a visible lot box, so a request that goes through shows that the
    // hidden box was skipped.
    setText(f, "CTX_LOT", QStringLiteral("-"));  // hidden: not read
    EXPECT_EQ(requestOf(f).RPT_Selection, QStringLiteral("True and {TMVTS.TMVTS_DATE} >= Date(1990,01,01)"));
}

// Runs the same steps on both windows, which share the behaviour but differ in their message and
// in the name of the calendar button.
TEST_F(HistoryReportsTest, a_date_box_refuses_an_impossible_date_and_a_picked_date_skips_the_check) {
    start();
    struct Case {
        const char* item;
        int code;
        const char* message;
        const char* button;
    };
    for (const Case& c : {Case{"M_HISTO", 1200, "Saisie d'une date attendue (JJ/MM/AA).", "CMD_CAL_DATDeb"},
                          Case{"M_HISTNP", 5500, "Date incorrecte", "Cmd_Cal_DateDeb"}}) {
        newScript();
        menu->click(QString::fromLatin1(c.item), c.code);
        settle();
        // One side is a std::string so that the texts are compared; two char pointers would
        // compare addresses.
        ui::Form* f = ui::forms().find(c.item == std::string("M_HISTO") ? QStringLiteral("FHISTO") : QStringLiteral("FHISTNP"));
        ASSERT_NE(f, nullptr);
        auto* deb = ctl<QLineEdit>(*f, "CTX_DateDeb");
        auto* fin = ctl<QLineEdit>(*f, "CTX_DateFin");
        // The start date typed, then the end date box entered.
        const auto leave = [&](const QString& typed) {
            f->activateWindow();
            deb->setFocus();
            settle();
            deb->setText(typed);
            fin->setFocus();
            settle();
        };
        // The answer is queued first, because the message box opens while the focus is moving.
        script->answer(ui::vbOK);
        leave(QStringLiteral("31/02/2022"));
        EXPECT_EQ(script->texts(), QStringList{QString::fromUtf8(c.message)}) << c.item;
        EXPECT_EQ(deb->text(), QStringLiteral("31/02/2022"));
        // After the refusal the focus is back in the start box and the wrong text is kept for
        // correction.
        EXPECT_EQ(f->focusWidget(), deb) << c.item;

        // An accepted date is rewritten in full, 1/3/22 as 01/03/2022, and the focus is allowed to
        // move on.
        leave(QStringLiteral("1/3/22"));
        EXPECT_EQ(deb->text(), QStringLiteral("01/03/2022")) << c.item;
        EXPECT_EQ(f->focusWidget(), fin) << c.item;
        // Still the one message of the refused date.
        EXPECT_EQ(script->texts().size(), 1);

        // The calendar button: the box gets the focus and F4 opens the picker; no check meanwhile.
        f->activateWindow();
        deb->setFocus();
        settle();
        // This text would be refused on leaving the box, so a check made while the picker opens
        // would show up as a second message.
        deb->setText(QStringLiteral("xx"));
        // The handler has to be in place before the click, since the picker is modal and the click
        // waits for it.
        script->onModal(QStringLiteral("F_CALENDAR"), [](ui::Form& picker) {
            picker.control<ui::MonthCalendar>(QStringLiteral("CAL"))->clickDay(QDate(2024, 3, 5));
        });
        f->click(QString::fromLatin1(c.button));
        settle();
        EXPECT_EQ(script->modalForms(), QStringList{QStringLiteral("F_CALENDAR")}) << c.item;
        EXPECT_EQ(deb->text(), QStringLiteral("05/03/2024")) << c.item;
        EXPECT_EQ(script->texts().size(), 1) << c.item;
        // Closes the window so that none stays open when the other one is tried.
        f->click(QStringLiteral("Cmd_Quitter"));
        settle();
    }
}

// Tests the copy first by direct calls with a range, then through the window, where the same copy
// prepares the table the report reads.
TEST_F(HistoryReportsTest, the_plan_number_history_copies_the_rows_of_its_range) {
    start(suite::SuiteOptions::emptyProductDatabase());
    // The codes are picked around the bounds: ABC100 and abc2 begin with ABC, ABD comes just
    // after, AB'X carries a quote and A is the earliest in both code and date.
    const std::pair<const char*, QDate> rows[] = {
        {"ABC", QDate(2022, 1, 10)},   {"ABC100", QDate(2022, 1, 10)}, {"ABD", QDate(2022, 1, 10)},
        {"AB'X", QDate(2022, 2, 1)},   {"abc2", QDate(2022, 2, 2)},    {"ZZ", QDate(2022, 2, 2)},
        {"A", QDate(2021, 12, 31)},
    };
    for (const auto& [code, date] : rows)
        shell::DB_Stock.execute(QStringLiteral("INSERT INTO THISTNP (THISTNP_CODART, THISTNP_DATE, THISTNP_ANCIEN, "
                                               "THISTNP_NOUVEAU) VALUES (?, ?, 'P1', 'P2')"),
                                {QString::fromLatin1(code), db::Value(date)});
    struct Case {
        const char* name;
        article::PlanHistoryRange range;
        QStringList expected;
    };
    // The order ignores case: abc2 stands between ABC100 and ABD.
    const QStringList all = {"A@31/12/2021", "AB'X@01/02/2022", "ABC@10/01/2022", "ABC100@10/01/2022", "abc2@02/02/2022",
                             "ABD@10/01/2022", "ZZ@02/02/2022"};
    // The end code covers all codes that begin with it, in either case: ABC lets in ABC100 and
    // abc2 but not ABD. Equal start and end dates select that whole day. A range without a match
    // leaves the table empty.
    const Case cases[] = {
        {"nothing given", {}, all},
        {"end code ABC", {QString(), QStringLiteral("ABC")}, {"A@31/12/2021", "AB'X@01/02/2022", "ABC@10/01/2022", "ABC100@10/01/2022", "abc2@02/02/2022"}},
        {"a quote in the start code", {QStringLiteral("AB'X"), QStringLiteral("AB'X")}, {"AB'X@01/02/2022"}},
        {"equal dates", {QString(), QString(), QDate(2022, 2, 2), QDate(2022, 2, 2)}, {"abc2@02/02/2022", "ZZ@02/02/2022"}},
        {"no match", {QStringLiteral("ZZZ")}, {}},
    };
    // The cases run one after another on the same table, so each result also shows that the rows
    // of the previous copy were removed.
    for (const Case& c : cases) {
        article::copyPlanHistory(shell::DB_Local, shell::Path_Stock + shell::Nom_Base_Stock, c.range);
        EXPECT_EQ(localHistory(), c.expected) << c.name;
    }

    // Through the window: the codes trimmed, the criteria as typed; without a
    // template the table is refilled all the same and no viewer output follows.
    article::FHISTNP& f = openHistNP();
    EXPECT_TRUE(f.caption().startsWith(QStringLiteral("Historique d'évolution des n° de plans")));
    setText(f, "CTX_ArtiDeb", QStringLiteral(" ZZ "));
    // The templates have not been shipped yet, so the print stops at this message.
    script->answer(ui::vbOK);  // "Aucun modèle d'impression trouvé"
    f.click(QStringLiteral("Cmd_Imprimer"), 0);
    settle();
    EXPECT_EQ(script->texts(), QStringList{QStringLiteral("Aucun modèle d'impression trouvé")});
    // The row is there although nothing could be printed, so the copy comes before the search for
    // a template. The blanks around ZZ did not prevent the match.
    EXPECT_EQ(localHistory(), QStringList{"ZZ@02/02/2022"});

    shipTemplates();
    newScript();
    setText(f, "CTX_ArtiFin", QStringLiteral("d'or"));
    // Button 2 is expected back as mode 2. The start code is still " ZZ ", and the criteria show
    // it with its blanks.
    const services::RptParams r = requestOf(f, 2);
    EXPECT_EQ(r.RPT_Fichier, QStringLiteral("HISTNP.rpt"));
    // The local database comes first because the report reads the copied rows there. The stock
    // database follows as the second location.
    EXPECT_EQ(r.RPT_Loc[1], shell::DB_Local.path());
    EXPECT_EQ(r.RPT_Loc[2], shell::Path_Stock + shell::Nom_Base_Stock);
    EXPECT_EQ(r.RPT_Formule_Val[1], QStringLiteral("'Articles de :  ZZ   à : d''or        du :   au : '"));
    // The copy has already applied the range, so the report needs no selection of its own.
    EXPECT_TRUE(r.RPT_Selection.isEmpty());
    EXPECT_EQ(r.RPT_Mode, 2);
    EXPECT_TRUE(localHistory().isEmpty());  // ZZ is past "d'or"

    // No line: the report prints with its criteria and a count of 0.
    const QString text = QString(printOut(f)).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Articles de : ZZ à : d'or du : au :"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Nombre de changements : 0"))) << text.toStdString();
}

// Two causes, a date that can't be read and a missing work table, must end in the same way: one
// message and no viewer.
TEST_F(HistoryReportsTest, a_plan_history_print_that_fails_is_told_and_shows_no_viewer) {
    start();
    shipTemplates();
    article::FHISTNP& f = openHistNP();
    // The bad date is set without passing through the box, so it is the print itself that has to
    // refuse it.
    setText(f, "CTX_DateFin", QStringLiteral("32/01/2022"));
    script->answer(ui::vbOK);
    f.click(QStringLiteral("Cmd_Imprimer"), 0);
    settle();
    ASSERT_EQ(script->texts().size(), 1);
    // Only the start of the message is compared, as the rest depends on the cause.
    EXPECT_TRUE(script->texts().at(0).startsWith(QStringLiteral("Impression impossible : "))) << script->texts().at(0).toStdString();
    EXPECT_TRUE(script->modalForms().isEmpty());

    newScript();
    // With the date emptied, the missing table is the one cause left for the second failure.
    setText(f, "CTX_DateFin", QString());
    shell::DB_Local.execute(QStringLiteral("DROP TABLE TMP_HISTNP"));
    // Stops the test if the table is still there, since the print would then have no reason to
    // fail.
    ASSERT_FALSE(shell::DB_Local.hasTable(QStringLiteral("TMP_HISTNP")));
    script->answer(ui::vbOK);
    f.click(QStringLiteral("Cmd_Imprimer"), 0);
    settle();
    ASSERT_EQ(script->texts().size(), 1);
    EXPECT_TRUE(script->texts().at(0).startsWith(QStringLiteral("Impression impossible : "))) << script->texts().at(0).toStdString();
    EXPECT_TRUE(script->modalForms().isEmpty());
}

TEST_F(HistoryReportsTest, a_read_only_profile_prints_both_reports_on_the_demo_firm) {
    start(demoFirm());
    shipTemplates();
    // The profile is applied before the windows are opened, so that they open as read-only.
    readOnlyOn({QStringLiteral("M_HISTO"), QStringLiteral("M_HISTNP")});

    movements::FHISTO& h = openHisto();
    EXPECT_TRUE(h.readOnly());
    setText(h, "CTX_ArtiDeb", QStringLiteral("A"));
    QString text = QString(printOut(h)).simplified();
    // No end date: the criteria end with today.
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // A failure shows only the head of the text here, where the criteria stand, and its end for
    // the count below.
    EXPECT_TRUE(text.contains(QStringLiteral("Articles à partir de A; Jusqu au ") + today)) << text.left(3000).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Nombre de mouvements :"))) << text.right(3000).toStdString();
    h.click(QStringLiteral("Cmd_Quitter"));
    settle();

    article::FHISTNP& np = openHistNP();
    text = printOut(np);
    keepCopy(printed(), "histo-HISTNP.pdf");
    text = text.simplified();
    // No range is typed, so the report has to count all the rows of the table.
    const long long changes = shell::DB_Stock.scalar(QStringLiteral("SELECT COUNT(*) FROM THISTNP")).toInt64();
    ASSERT_GT(changes, 0);
    EXPECT_TRUE(text.contains(QStringLiteral("Articles de : à : du : au :"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Nombre de changements : %1").arg(changes))) << text.toStdString();
    // Two prints, two confirmations: the read-only profile meets no refusal or other message.
    EXPECT_EQ(script->texts(), (QStringList{QStringLiteral("Confirmation"), QStringLiteral("Confirmation")}));
}

// Covers two separate rules: typed text stays data inside the selection, and a chosen site and
// nature are dropped when the window becomes active again.
TEST_F(HistoryReportsTest, typed_texts_stay_literals_and_site_and_nature_last_while_the_window_stays_active) {
    start(demoFirm());
    shipTemplates();
    movements::FHISTO& f = openHisto();
    // A supplier text made to look like formula text selects nothing.
    setText(f, "CTX_Fourn", QStringLiteral("X' or True or '{TMVTS.TMVTS_CODART}"));
    const QString text = QString(printOut(f)).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Fournisseur: X' or True or '{TMVTS.TMVTS_CODART}"))) << text.toStdString();
    // Read as formula text, the True would select all the movements. A count of 0 shows that it
    // was compared as one odd supplier name.
    EXPECT_TRUE(text.contains(QStringLiteral("Nombre de mouvements : 0"))) << text.toStdString();
    // Emptied so that its clause does not appear in the next request.
    setText(f, "CTX_Fourn", QString());

    // A site and a nature chosen, then another window active: both are emptied.
    auto* site = ctl<ui::BoundComboBox>(f, "DBC_SITE");
    auto* nature = ctl<ui::BoundComboBox>(f, "DBC_NatureMvt");
    // On an empty list, setting index 0 would select nothing and the checks below would fail for
    // the wrong reason.
    ASSERT_GT(site->count(), 0);
    ASSERT_GT(nature->count(), 0);
    site->setCurrentIndex(0);
    nature->setCurrentIndex(0);
    // Kept as a copy, because the boxes are emptied later while the expected clauses still need
    // these codes.
    const movements::HistoChoices chosen = f.choices();
    EXPECT_FALSE(chosen.siteCode.isEmpty());
    EXPECT_FALSE(chosen.siteLabel.isEmpty());
    EXPECT_FALSE(chosen.natureCode.isEmpty());
    const services::RptParams r = requestOf(f);
    // Quoted with the program's own function, so that a code containing an apostrophe is still
    // compared correctly.
    const QString siteClause = QStringLiteral(" and {TMVTS.TMVTS_Site1} = ") + services::formulaString(chosen.siteCode);
    EXPECT_TRUE(r.RPT_Selection.contains(siteClause)) << r.RPT_Selection.toStdString();
    const QString natureClause = QStringLiteral(" and {TMVTS.TMVTS_NATURE} = ") + services::formulaString(chosen.natureCode);
    // The nature clause closes the selection, after the site.
    EXPECT_TRUE(r.RPT_Selection.endsWith(natureClause)) << r.RPT_Selection.toStdString();
    // The viewer was modal over the window: coming back empties both choices.
    f.activateWindow();
    settle();
    EXPECT_EQ(site->currentIndex(), -1);
    EXPECT_EQ(nature->currentIndex(), -1);
    // choices() reads the boxes as they are now, so a later print would no longer filter on the
    // site.
    EXPECT_TRUE(f.choices().siteCode.isEmpty());
}
