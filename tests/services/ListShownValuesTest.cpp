// Selecting and searching on values typed the way the list shows them:
// numbers in the user's decimal form, amounts grouped by thousands, dates as
// displayed, and the stored forms, with a comma and with a point as the
// user's decimal symbol. Quantities (decimal column), amounts (a Currency
// field shown as decimal and as text) and dates (date column and as text).

#include "ListFixture.h"
#include "platform/os/NumberSettings.h"
#include "services/ListOperations.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace listtest;
using services::Operation_liste;
using services::Recherche_Rapide;

namespace {

enum How {
    Select,       // the selection dialog, op = its operator
    Search,       // the search dialog, op = its option, every match in turn
    QuickSelect,  // quick selection (mode 0)
    QuickSearch,  // quick search (mode 1): the first match only
};

// One value typed in one column, run under every entry of Settings. The quick modes take no
// operator or option, so op is 0 there and the test does not read it. For QuickSearch, codes holds
// a single row, since that mode stops at the first match.
struct ShownCase {
    const char* name;
    How how;
    int col;
    int op;
    const char* typed;               // 'D': the user's decimal symbol, 'G': their thousands separator
    std::vector<const char*> codes;  // the rows kept, or the rows found in turn
};

void PrintTo(const ShownCase& c, std::ostream* out) { *out << c.name; }

// The decimal and thousands separators as UTF-8 text; strings rather than single chars, because
// the narrow no-break space takes several bytes.
struct Settings {
    const char* name;
    const char* decimal;
    const char* thousands;
};

void PrintTo(const Settings& s, std::ostream* out) { *out << s.name; }

// Combine pairs each setting with each case, so the parameter is a tuple: the setting first, the
// case second.
class ShownValues : public ListTest, public ::testing::WithParamInterface<std::tuple<Settings, ShownCase>> {
protected:
    void SetUp() override {
        ListTest::SetUp();
        const Settings& s = std::get<0>(GetParam());
        // Set before the test body opens the list, so the list is displayed and the typed values
        // are read with the same separators.
        os::overrideNumberSettings(os::NumberSettings{QString::fromUtf8(s.decimal), QString::fromUtf8(s.thousands)});
    }
    void TearDown() override {
        // The override is global to the process. Without this reset the next tests would run with
        // this case's separators.
        os::overrideNumberSettings(std::nullopt);
        ListTest::TearDown();
    }
    // Turns a pattern into what this user would type: "1G234D50" becomes 1,234.50 under Point, and
    // 1 234,50 with a narrow no-break space under Comma. Capital D and G are therefore reserved in
    // the patterns. Neither separator contains these letters, so the second replacement cannot
    // disturb the first.
    QString typed(const char* text) const {
        const Settings& s = std::get<0>(GetParam());
        QString out = QString::fromUtf8(text);
        out.replace(QLatin1Char('D'), QString::fromUtf8(s.decimal)).replace(QLatin1Char('G'), QString::fromUtf8(s.thousands));
        return out;
    }
};

}  // namespace

// Drives one of the four ways to look for a value and gathers the codes it reaches in found, so
// that a single comparison at the end serves them all. Amounts match as shown or as stored:
// 1234567,89 and 1234567.891 both find B_2.
TEST_P(ShownValues, FindTheRowsShowingTheValue) {
    const ShownCase& c = std::get<1>(GetParam());
    const QString value = typed(c.typed);
    QStringList expected;
    for (const char* code : c.codes) expected << QString::fromUtf8(code);
    w().open(kAll);
    w().onColumn(c.col);
    ui::Script script;
    QStringList found;
    switch (c.how) {
    case Select:
        // Capturing by reference is enough, because the dialog opens and closes inside the
        // Operation_liste call below.
        script.onModal(QStringLiteral("FSELECT"), [&](ui::Form& f) {
            f.control<QComboBox>(QStringLiteral("DBC3_SELECTION"))->setCurrentIndex(c.op);
            f.control<QLineEdit>(QStringLiteral("CTX3_SELECTION"))->setText(value);
            f.click(QStringLiteral("Cmd_GoSelection"));
        });
        // The "Sélection vide." box needs its answer queued beforehand. The case for the word
        // "abc" in an amount column comes this way: it matches no row and is not refused as a bad
        // number.
        if (expected.isEmpty()) script.answer(ui::vbOK);
        Operation_liste(0, *w().grid, w().data);
        EXPECT_EQ(script.texts(), expected.isEmpty() ? QStringList{QStringLiteral("Sélection vide.")} : QStringList{});
        // A selection filters the list, so the rows left in it are the result. "Greater than 1
        // 000,00" keeps A1 and B_2 but not C2, whose amount is exactly 1000.
        found = w().codes();
        break;
    case Search:
        script.onModal(QStringLiteral("FCHERCHE"), [&](ui::Form& f) {
            // For a search, op is the index of the radio button: 0 the whole value, 1 its start, 2
            // anywhere in it.
            f.control<QRadioButton>(QStringLiteral("FND3_OPTRECH"), c.op)->setChecked(true);
            f.control<QLineEdit>(QStringLiteral("CTX3_CHERCHE"))->setText(value);
            // Clicks once more than there are matches. With a2 and C1 expected, two clicks find
            // them and the third runs off the end, which proves that no further row matches.
            for (qsizetype i = 0; i <= expected.size(); ++i) {
                f.click(QStringLiteral("Cmd_GoCherche"));
                // The button reads "Suivant" while a match is current. After the last click it
                // does not, so the row where the search ended is not counted as found.
                if (f.control<QPushButton>(QStringLiteral("Cmd_GoCherche"))->text() == QStringLiteral("Suivant"))
                    found << w().grid->text(1, w().grid->activeRow());  // the grid shows the record found
            }
            f.click(QStringLiteral("Cmd_FinCherche"));
        });
        // One answer, for the message at the end of the search. It is queued before the call
        // because the message appears while the dialog is still running.
        script.answer(ui::vbOK);
        Operation_liste(1, *w().grid, w().data);
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Elément non trouvé. Fin de la recherche.")});
        break;
    case QuickSelect:
        // Quick selection asks through an input box instead of a form, so the value is handed over
        // as that box's answer.
        script.answerInput(value);
        Recherche_Rapide(*w().data, *w().grid, 0);
        found = w().codes();
        break;
    case QuickSearch:
        script.answerInput(value);
        Recherche_Rapide(*w().data, *w().grid, 1);
        // Quick search moves to a record without filtering, so the result is read from the current
        // record of the recordset and not from the rows of the list.
        found << w().data->recordset()->value(QStringLiteral("L_CODE")).toString();
        break;
    }
    // The typed text is added to the failure message because its separators change with the
    // setting and the pattern alone would not show them.
    EXPECT_EQ(found, expected) << value.toStdString();
}

// Rows: A1 quantity 10, 15/01/2024, amount 1 234,50; a2 2,5, 01/02/2024, 2,50;
// B1 0,5, no date, 0,50; B_2 7, 01/02/2024, 1 234 567,891; C1 2,5,
// 31/12/2023, -3; C2 12, 01/03/2024, 1 000.
INSTANTIATE_TEST_SUITE_P(
    ListOperations, ShownValues,
    ::testing::Combine(
        ::testing::Values(Settings{"Comma", ",", "\u202F"}, Settings{"Point", ".", ","}),
        ::testing::Values(
            ShownCase{"SelectQuantityUsersDecimal", Select, 3, 1, "2D5", {"a2", "C1"}},
            ShownCase{"SelectQuantityStoredForm", Select, 3, 1, "2.5", {"a2", "C1"}},
            ShownCase{"SelectQuantityNotEqual", Select, 3, 2, "2D50", {"A1", "B1", "B_2", "C2"}},
            ShownCase{"SelectAmountAsShown", Select, 9, 1, "1G234D50", {"A1"}},
            ShownCase{"SelectAmountShownRounded", Select, 9, 1, "1G234G567D89", {"B_2"}},
            ShownCase{"SelectAmountStoredDecimals", Select, 9, 1, "1234567.891", {"B_2"}},
            ShownCase{"SelectAmountGreater", Select, 9, 3, "1G000D00", {"A1", "B_2"}},
            ShownCase{"SelectAmountSignThenBlank", Select, 9, 1, "- 3D00", {"C1"}},
            ShownCase{"SelectAmountTextBlankGroups", Select, 8, 1, "1 234D50", {"A1"}},
            ShownCase{"SelectAmountTextStoredForm", Select, 8, 1, "1234.5", {"A1"}},
            ShownCase{"SelectAmountTextLess", Select, 8, 4, "0D5", {"C1"}},
            ShownCase{"SelectAmountTextBeginsWithIsEqual", Select, 8, 0, "1\u00A0000D00", {"C2"}},
            ShownCase{"SelectAmountTextContains", Select, 8, 5, "234D5", {"A1"}},
            ShownCase{"SelectAmountTextContainsGrouped", Select, 8, 5, "1 234 567", {"B_2"}},
            ShownCase{"SelectAmountTextWord", Select, 8, 1, "abc", {}},
            ShownCase{"SelectDateShortYear", Select, 4, 1, "15/01/24", {"A1"}},
            ShownCase{"SelectDateTextEqual", Select, 10, 1, "01/02/2024", {"a2", "B_2"}},
            ShownCase{"SelectDateTextGreater", Select, 10, 3, "01/02/24", {"C2"}},
            ShownCase{"SelectDateTextContains", Select, 10, 5, "15/01/2024", {"A1"}},
            ShownCase{"SelectDateTextStoredForm", Select, 10, 5, "2024-02", {"a2", "B_2"}},
            ShownCase{"SearchQuantity", Search, 3, 0, "2D5", {"a2", "C1"}},
            ShownCase{"SearchAmountShownRounded", Search, 9, 0, "1G234G567D89", {"B_2"}},
            ShownCase{"SearchAmountTextWhole", Search, 8, 0, "1G234D50", {"A1"}},
            ShownCase{"SearchAmountTextStart", Search, 8, 1, "1 234D5", {"A1"}},
            ShownCase{"SearchAmountTextAnywhere", Search, 8, 2, "234", {"A1", "B_2"}},
            ShownCase{"SearchAmountTextStoredForm", Search, 8, 0, "1000", {"C2"}},
            ShownCase{"SearchNumberCellAsShown", Search, 6, 0, "3D0", {"B1"}},
            ShownCase{"SearchDate", Search, 4, 0, "15/01/24", {"A1"}},
            ShownCase{"SearchDateTextWhole", Search, 10, 0, "01/02/2024", {"a2", "B_2"}},
            ShownCase{"SearchDateTextStart", Search, 10, 1, "31/12/23", {"C1"}},
            ShownCase{"SearchDateTextStoredForm", Search, 10, 2, "2024-03", {"C2"}},
            ShownCase{"QuickSelectQuantity", QuickSelect, 3, 0, "2D5", {"a2", "C1"}},
            ShownCase{"QuickSelectAmountText", QuickSelect, 8, 0, "1G234D50", {"A1"}},
            ShownCase{"QuickSelectDate", QuickSelect, 4, 0, "01/02/24", {"a2", "B_2"}},
            ShownCase{"QuickSelectDateStoredForm", QuickSelect, 4, 0, "2023", {"C1"}},
            ShownCase{"QuickSearchAmount", QuickSearch, 9, 0, "567D891", {"B_2"}},
            ShownCase{"QuickSearchDate", QuickSearch, 10, 0, "31/12/2023", {"C1"}})),
    [](const auto& info) {
        // Joins both names, as in "CommaSearchDate", since a case name alone would occur once per
        // setting and googletest requires unique names made of letters, digits and underscores.
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });
