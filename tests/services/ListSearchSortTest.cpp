// The search and sort dialogs on a bound list: first match and "Suivant",
// the end of the matches, each kind of column, values matched as typed, the
// checks made on leaving the value, ascending, descending and refined sorts.

#include "ListFixture.h"
#include "services/ListOperations.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace listtest;
using services::Liste_Op;
using services::Operation_liste;

namespace {

QLineEdit* valueBox(ui::Form& f) { return f.control<QLineEdit>(QStringLiteral("CTX3_CHERCHE")); }
// The caption tells what the next click does: "Suivant" goes on after a match, "Rechercher" starts
// from the first record.
QString buttonText(ui::Form& f) { return f.control<QPushButton>(QStringLiteral("Cmd_GoCherche"))->text(); }

struct SearchCase {
    const char* name;
    int col;
    int option;  // FND3_OPTRECH: 0 whole field, 1 start, 2 anywhere
    const char* value;
    std::vector<const char*> found;  // codes of the records found, in turn
};

// Declared in the same namespace as SearchCase so that GoogleTest finds it and reports a case by
// its name instead of its raw bytes.
void PrintTo(const SearchCase& c, std::ostream* out) { *out << c.name; }

class Search : public ListTest, public ::testing::WithParamInterface<SearchCase> {};

}  // namespace

TEST_P(Search, WalksThroughTheMatchesThenSaysItIsOver) {
    const SearchCase& c = GetParam();
    w().open(kAll);
    w().onColumn(c.col);
    QStringList found, rows, captions;
    ui::Script script;
    // Runs while the dialog is open, inside the Operation_liste call below, so the handler and the
    // answer must both be set before that call.
    script.onModal(QStringLiteral("FCHERCHE"), [&](ui::Form& f) {
        f.control<QRadioButton>(QStringLiteral("FND3_OPTRECH"), c.option)->setChecked(true);
        valueBox(f)->setText(QString::fromUtf8(c.value));
        // Makes one click more than there are matches. Two codes give three clicks with the
        // captions Suivant, Suivant, Rechercher; with no match, the single click goes straight to
        // the end message.
        for (size_t i = 0; i <= c.found.size(); ++i) {
            f.click(QStringLiteral("Cmd_GoCherche"));
            captions << buttonText(f);
            if (i < c.found.size()) {
                found << w().data->recordset()->value(QStringLiteral("L_CODE")).toString();
                rows << w().grid->text(1, w().grid->activeRow());  // the grid shows the found record
            }
        }
        EXPECT_TRUE(f.isVisible());  // stays open between searches
        f.click(QStringLiteral("Cmd_FinCherche"));
    });
    script.answer(ui::vbOK);
    EXPECT_TRUE(Operation_liste(1, *w().grid, w().data));
    QStringList expected;
    for (const char* code : c.found) expected << QString::fromUtf8(code);
    EXPECT_EQ(found, expected);
    EXPECT_EQ(rows, expected);
    QStringList expectedCaptions(int(c.found.size()), QStringLiteral("Suivant"));
    expectedCaptions << QStringLiteral("Rechercher");
    EXPECT_EQ(captions, expectedCaptions);
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Elément non trouvé. Fin de la recherche.")});
    EXPECT_EQ(w().data->recordSource(), kAll);  // a search never changes the list
}

// The values are chosen against the six rows. As a wildcard, the percent sign in "0%" would also
// find C2, "Rondelle 500", and a lone underscore would match any code. "2,5" finds the quantity
// 2.5 despite the comma, "01/02/24" is read day first as 1 February 2024, and "vrai" finds the
// rows whose flag is set.
INSTANTIATE_TEST_SUITE_P(
    ListOperations, Search,
    ::testing::Values(SearchCase{"AnywhereIgnoresCaseAndAccents", 2, 2, "ÉCROU", {"a2", "C1"}},
                      SearchCase{"StartOfField", 2, 1, "rondelle 5", {"B1", "C2"}},
                      SearchCase{"WholeField", 2, 0, "rondelle 50%", {"B1"}},
                      SearchCase{"PercentIsItself", 2, 2, "0%", {"B1"}},
                      SearchCase{"UnderscoreIsItself", 1, 2, "_", {"B_2"}},
                      SearchCase{"QuoteIsItself", 2, 2, "l'a", {"a2"}},
                      SearchCase{"NumberCellIsText", 6, 1, "4", {"B_2"}},
                      SearchCase{"CommaDecimal", 3, 0, "2,5", {"a2", "C1"}},
                      SearchCase{"DateWithFullYear", 4, 0, "01/02/24", {"a2", "B_2"}},
                      SearchCase{"CheckBox", 5, 2, "vrai", {"A1", "B1"}},
                      SearchCase{"Nothing", 1, 2, "zz", {}}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST_F(ListTest, SearchStartsAgainFromTheFirstRecordWhenTheValueChanges) {
    w().open(kAll);
    w().onColumn(2);
    QStringList found;
    QString caption, initialCaption;
    int initialOption = -1;
    ui::Script script;
    script.onModal(QStringLiteral("FCHERCHE"), [&](ui::Form& f) {
        initialCaption = f.caption();
        for (int i = 0; i < 3; ++i)
            if (f.control<QRadioButton>(QStringLiteral("FND3_OPTRECH"), i)->isChecked()) initialOption = i;
        // Clicks once and notes the code of the record the list then stands on, so found keeps the
        // path of the searches.
        const auto search = [&] {
            f.click(QStringLiteral("Cmd_GoCherche"));
            found << w().data->recordset()->value(QStringLiteral("L_CODE")).toString();
        };
        valueBox(f)->setText(QStringLiteral("ron"));
        search();
        search();
        // The new text matches the same records, as case is ignored, yet the change alone restarts
        // the search: the third click gives B1 again instead of running past C2.
        valueBox(f)->setText(QStringLiteral("Ron"));  // changed: "Rechercher" again
        caption = buttonText(f);
        search();
        valueBox(f)->clear();
        f.click(QStringLiteral("Cmd_GoCherche"));  // empty: nothing searched
        f.click(QStringLiteral("Cmd_FinCherche"));
    });
    Operation_liste(1, *w().grid, w().data);
    EXPECT_EQ(initialCaption, QStringLiteral("Recherche sur [Libellé]"));
    EXPECT_EQ(initialOption, 2);  // opened from a list bar: anywhere in the field
    EXPECT_EQ(found, list({"B1", "C2", "B1"}));
    EXPECT_EQ(caption, QStringLiteral("Rechercher"));
    // No box at all: the end of the matches was not reached, and an empty value is passed over in
    // silence.
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(ListTest, LeavingTheValueChecksItForDateAndNumberColumns) {
    struct Case {
        int col;
        const char* typed;
        const char* after;
        const char* message;  // nullptr: accepted
    };
    // Leaving the box may also rewrite the text: a short date gets two-digit days and months and a
    // four-digit year, and an empty number becomes 0. Refused text stays as typed, and a text
    // column takes quotes and percent signs as they are.
    const Case cases[] = {{4, "1/2/24", "01/02/2024", nullptr},
                          {4, "demain", "demain", "Saisie d'une date attendue."},
                          {3, "", "0", nullptr},
                          {3, "1,5", "1,5", nullptr},
                          {3, "1,5x", "1,5x", "Saisie d'une valeur numérique attendue."},
                          {1, "x'%", "x'%", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        w().open(kAll);
        w().onColumn(c.col);
        QString after;
        ui::Script script;
        // An answer is queued just for the cases that expect a message.
        if (c.message) script.answer(ui::vbOK);
        script.onModal(QStringLiteral("FCHERCHE"), [&](ui::Form& f) {
            // The check depends on the focus leaving the box, so the window is made active and
            // events are run after each focus change, letting it take effect before the text is
            // read.
            f.activateWindow();
            valueBox(f)->setText(QString::fromUtf8(c.typed));
            valueBox(f)->setFocus();
            QCoreApplication::processEvents();
            f.control<QPushButton>(QStringLiteral("Cmd_FinCherche"))->setFocus();  // leaves the box
            QCoreApplication::processEvents();
            after = valueBox(f)->text();
            ui::forms().find(QStringLiteral("FCHERCHE"))->unload();
        });
        Operation_liste(1, *w().grid, w().data);
        EXPECT_EQ(after, QString::fromUtf8(c.after));
        EXPECT_EQ(script.texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    }
}

// Setting the text from code moves no focus, so the value is still unchecked when the search is
// clicked. The search runs the check itself and stops there: the single message shows that "abc"
// was not looked for and that closing did not repeat the warning.
TEST_F(ListTest, SearchOfAValueNotCheckedYetChecksItFirst) {
    w().open(kAll);
    w().onColumn(3);
    ui::Script script;
    script.answer(ui::vbOK);
    script.onModal(QStringLiteral("FCHERCHE"), [&](ui::Form& f) {
        valueBox(f)->setText(QStringLiteral("abc"));
        f.click(QStringLiteral("Cmd_GoCherche"));
        f.click(QStringLiteral("Cmd_FinCherche"));
    });
    Operation_liste(1, *w().grid, w().data);
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Saisie d'une valeur numérique attendue.")});
}

namespace {

// Builds a handler that fills in the sort dialog and confirms it. Option 1 is descending and 0
// ascending; refine adds the column after the current order instead of replacing it. Both flags
// are captured by value because the handler runs after this function has returned.
std::function<void(ui::Form&)> sorting(bool descending, bool refine) {
    return [descending, refine](ui::Form& f) {
        f.control<QRadioButton>(QStringLiteral("FND3_OPTClasser"), descending ? 1 : 0)->setChecked(true);
        f.control<QCheckBox>(QStringLiteral("CHK_TYPTRI"))->setChecked(refine);
        f.click(QStringLiteral("Cmd_GoClasser"));
    };
}

}  // namespace

TEST_F(ListTest, SortOrdersOnTheColumnAndRefinesAfterTheCurrentOrder) {
    w().open(QStringLiteral("select * from TLISTE where L_QTE > ? order by L_ID"), {1.0});
    ui::Script script;
    w().onColumn(3);
    script.onModal(QStringLiteral("FCLASSE"), sorting(true, false));
    Operation_liste(2, *w().grid, w().data);
    EXPECT_EQ(w().data->recordSource(), QStringLiteral("SELECT * FROM TLISTE WHERE L_QTE > ? ORDER BY L_QTE DESC;"));
    EXPECT_EQ(w().data->recordSourceParams(), db::Params{1.0});
    // B1 is excluded by L_QTE > 1, and the others sort as 12, 10, 7, 2.5, 2.5. The order of the
    // last two is not fixed, so three codes are compared.
    EXPECT_EQ(w().codes().mid(0, 3), list({"C2", "A1", "B_2"}));  // a2 and C1 tie

    w().onColumn(1);
    script.onModal(QStringLiteral("FCLASSE"), sorting(false, true));
    Operation_liste(2, *w().grid, w().data);
    EXPECT_EQ(w().data->recordSource(),
              QStringLiteral("SELECT * FROM TLISTE WHERE L_QTE > ? ORDER BY L_QTE DESC, L_CODE;"));
    // The added key settles the tie: a2 now comes before C1, so the whole list can be compared.
    EXPECT_EQ(w().codes(), list({"C2", "A1", "B_2", "a2", "C1"}));

    w().onColumn(1);  // refining again adds the key even when the order holds it
    script.onModal(QStringLiteral("FCLASSE"), sorting(true, true));
    Operation_liste(2, *w().grid, w().data);
    EXPECT_EQ(w().data->recordSource(),
              QStringLiteral("SELECT * FROM TLISTE WHERE L_QTE > ? ORDER BY L_QTE DESC, L_CODE, L_CODE DESC;"));
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(ui::forms().find(QStringLiteral("FCLASSE")), nullptr);
}

TEST_F(ListTest, SortOnTheSameKeyLeavesTheListUnlessTheFieldIsInLowerCase) {
    // The current order is compared in upper case, as L_CODE. A column bound to L_CODE gives the
    // same key and the query stays untouched; one bound to l_code differs by its letters, so the
    // query is rewritten and read again.
    for (const auto& [field, changed] : {std::pair{"L_CODE", false}, {"l_code", true}}) {
        SCOPED_TRACE(field);
        w().grid->setDataField(1, QString::fromUtf8(field));
        const QString start = QStringLiteral("select * from TLISTE order by l_code");
        w().open(start);
        int refreshed = 0;
        // Connected after open so that the first load is not counted.
        auto connection = QObject::connect(w().data, &ui::DataControl::refreshed, [&] { ++refreshed; });
        w().onColumn(1);
        QString caption;
        ui::Script script;
        script.onModal(QStringLiteral("FCLASSE"), [&](ui::Form& f) {
            caption = f.caption();
            sorting(false, false)(f);
        });
        Operation_liste(2, *w().grid, w().data);
        // The counter belongs to this round of the loop while the window lives on into the next,
        // so the connection must end before the counter does.
        QObject::disconnect(connection);
        EXPECT_EQ(caption, QStringLiteral("Classer sur [Code]"));
        EXPECT_EQ(refreshed, changed ? 1 : 0);
        EXPECT_EQ(w().data->recordSource(), changed ? QStringLiteral("SELECT * FROM TLISTE ORDER BY l_code;") : start);
        // Both rounds give the same rows, and a2 between A1 and B1 shows that the sort ignores
        // case.
        EXPECT_EQ(w().codes(), list({"A1", "a2", "B1", "B_2", "C1", "C2"}));
    }
}
