// The selection dialog on a bound list: each kind of column and operator,
// values that must be matched as typed, chained selections, the return to
// the starting condition, refused values and an empty result.

#include "ListFixture.h"
#include "services/ListOperations.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

using namespace listtest;
using services::Liste_Op;
using services::Operation_liste;

namespace {

// Builds the handler that plays the user in FSELECT: pick the operator by its index in the combo,
// type the value, press Cmd_GoSelection. Both arguments are captured by value because the handler
// runs later, when the dialog opens, and by then the caller's temporaries are gone.
std::function<void(ui::Form&)> selecting(int op, const QString& value) {
    return [op, value](ui::Form& f) {
        f.control<QComboBox>(QStringLiteral("DBC3_SELECTION"))->setCurrentIndex(op);
        f.control<QLineEdit>(QStringLiteral("CTX3_SELECTION"))->setText(value);
        f.click(QStringLiteral("Cmd_GoSelection"));
    };
}

struct SelectionCase {
    const char* name;
    int col;
    int op;  // 0 begins with, 1 equal, 2 not equal, 3 greater, 4 less, 5 contains
    const char* value;
    std::vector<const char*> codes;  // empty: "Sélection vide."
};

// Found by googletest through argument-dependent lookup, so a failing case is reported by its name
// instead of a dump of the bytes of the struct.
void PrintTo(const SelectionCase& c, std::ostream* out) { *out << c.name; }

class Selection : public ListTest, public ::testing::WithParamInterface<SelectionCase> {};

}  // namespace

// Runs one selection from the full list. Everything the user would do is queued in the script
// first, because Operation_liste runs the dialog to its end before it returns.
TEST_P(Selection, KeepsTheRowsThatMatch) {
    const SelectionCase& c = GetParam();
    w().open(kAll);
    w().onColumn(c.col);
    ui::Script script;
    script.onModal(QStringLiteral("FSELECT"), selecting(c.op, QString::fromUtf8(c.value)));
    // An empty result brings up a message box, so its answer must be queued before the call. A
    // case that keeps rows queues none and expects no message at all.
    if (c.codes.empty()) script.answer(ui::vbOK);
    // True is expected for an empty result too, so the return value does not tell whether rows
    // were found.
    EXPECT_TRUE(Operation_liste(0, *w().grid, w().data));

    QStringList expected;
    for (const char* code : c.codes) expected << QString::fromUtf8(code);
    // The comparison covers order as well as content: the rows kept must come in the order of the
    // expected codes.
    EXPECT_EQ(w().codes(), expected);
    if (c.codes.empty()) {
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Sélection vide.")});
        // Redrawing must be on again after the empty result, otherwise the grid would stay frozen
        // on screen.
        EXPECT_TRUE(w().grid->redraw());
    } else {
        EXPECT_TRUE(script.shown().empty());
        // After a successful selection the cursor goes to the first row but stays in the column
        // the selection was made on.
        EXPECT_EQ(w().grid->activeRow(), 1);
        EXPECT_EQ(w().grid->activeCol(), c.col);
    }
    EXPECT_EQ(ui::forms().find(QStringLiteral("FSELECT")), nullptr);  // closed after one run
    EXPECT_TRUE(w().data->recordSource().endsWith(QLatin1Char(';')));
}

// Text compares without regard to case: above "B1" come B_2, C1 and C2 but not a2, which plain
// character codes would put after B1. A row without a date matches no date comparison: before
// 01/01/2024 gives C1 and leaves out B1. On a check column the word decides and the operator is
// ignored, so "True" with "not equal" still keeps the ticked rows A1 and B1. "Begins with" acts as
// "equal" on numbers and dates.
INSTANTIATE_TEST_SUITE_P(
    ListOperations, Selection,
    ::testing::Values(
        SelectionCase{"BeginsWithIgnoresCase", 1, 0, "a", {"A1", "a2"}},
        SelectionCase{"EqualText", 1, 1, "b1", {"B1"}},
        SelectionCase{"NotEqualText", 1, 2, "A1", {"a2", "B1", "B_2", "C1", "C2"}},
        SelectionCase{"GreaterText", 1, 3, "B1", {"B_2", "C1", "C2"}},
        SelectionCase{"UnderscoreIsItself", 1, 5, "_", {"B_2"}},
        SelectionCase{"UnderscoreAtStartIsItself", 1, 0, "B_", {"B_2"}},
        SelectionCase{"PercentIsItself", 2, 5, "50%", {"B1"}},
        SelectionCase{"QuoteIsItself", 2, 5, "l'acier", {"a2"}},
        SelectionCase{"QuoteInEqual", 2, 1, "ÉCROU L'ACIER", {"a2"}},
        SelectionCase{"AccentedCapitals", 2, 0, "ÉCROU", {"a2", "C1"}},
        SelectionCase{"SqlTypedIsText", 2, 1, "x' OR 1=1 --", {}},
        SelectionCase{"CommaDecimal", 3, 1, "2,5", {"a2", "C1"}},
        SelectionCase{"PointDecimal", 3, 3, "7.5", {"A1", "C2"}},
        SelectionCase{"BeginsWithOnNumberIsEqual", 6, 0, "3", {"B1"}},
        SelectionCase{"NumberLess", 6, 4, "3", {"A1", "a2"}},
        SelectionCase{"DateTwoDigitYear", 4, 1, "01/02/24", {"a2", "B_2"}},
        SelectionCase{"DateFourDigitYear", 4, 4, "01/01/2024", {"C1"}},
        SelectionCase{"DateBeginsWithIsEqual", 4, 0, "15/01/2024", {"A1"}},
        SelectionCase{"EmptyDate", 4, 1, "vide", {"B1"}},
        SelectionCase{"EmptyDateBeginsWith", 4, 0, "NULL", {"B1"}},
        SelectionCase{"FilledDate", 4, 2, "Vide", {"A1", "a2", "B_2", "C1", "C2"}},
        SelectionCase{"GreaterThanEmptyDate", 4, 3, "null", {}},
        SelectionCase{"CheckYes", 5, 1, "oui", {"A1", "B1"}},
        SelectionCase{"CheckTrueWhateverOperator", 5, 2, "True", {"A1", "B1"}},
        SelectionCase{"CheckNo", 5, 1, "faux", {"a2", "B_2", "C1", "C2"}},
        SelectionCase{"NoMatch", 1, 1, "ZZZ", {}}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

// Operator 5 has no meaning on these column types. The refusal closes the dialog and leaves the
// record source untouched, unlike a refused value, which lets the user try again.
TEST_F(ListTest, ContainsIsRefusedOnDateNumberAndCheckColumns) {
    for (int col : {3, 4, 5, 6}) {
        SCOPED_TRACE(col);
        // The list is opened afresh for each column, so the checks below do not depend on the
        // previous turn.
        w().open(kAll);
        w().onColumn(col);
        ui::Script script;
        // "1" reads as a number, so on the numeric columns the refusal comes from the operator and
        // not from the value.
        script.onModal(QStringLiteral("FSELECT"), selecting(5, QStringLiteral("1")));
        script.answer(ui::vbOK);
        EXPECT_TRUE(Operation_liste(0, *w().grid, w().data));
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Ce mode de sélection est impossible sur ce type colonne...")});
        EXPECT_EQ(w().data->recordSource(), kAll);  // list unchanged
        EXPECT_EQ(w().codes().size(), 6);
        EXPECT_EQ(ui::forms().find(QStringLiteral("FSELECT")), nullptr);
    }
}

// A word that means neither yes nor no adds no condition, yet the statement is still rebuilt:
// keywords in capitals, a closing semicolon, and the list's own condition kept.
TEST_F(ListTest, CheckColumnOtherWordRereadsTheListAndShowsItUpperCased) {
    w().open(QStringLiteral("select * from TLISTE where L_QTE > 1 order by L_ID"));
    w().onColumn(5);
    QString shownValue;
    ui::Script script;
    script.onModal(QStringLiteral("FSELECT"), [&](ui::Form& f) {
        selecting(1, QStringLiteral("peut-être"))(f);
        // Read inside the handler, after the click, because the form can no longer be found once
        // the operation has returned.
        shownValue = f.control<QLineEdit>(QStringLiteral("CTX3_SELECTION"))->text();
    });
    Operation_liste(0, *w().grid, w().data);
    EXPECT_EQ(shownValue, QStringLiteral("PEUT-ÊTRE"));
    EXPECT_EQ(w().data->recordSource(), QStringLiteral("SELECT * FROM TLISTE WHERE L_QTE > 1 ORDER BY L_ID;"));
    // B1 is missing because of the list's own condition: its quantity is 0,5, which is not above
    // 1.
    EXPECT_EQ(w().codes(), list({"A1", "a2", "B_2", "C1", "C2"}));
}

// Two refused tries are followed by a good one in the same dialog. The final rows and statement
// show that the failed tries left nothing behind in the condition.
TEST_F(ListTest, RefusedValueKeepsTheDialogOpenAndTheConditionAsItWas) {
    for (const auto& [col, bad, message] :
         {std::tuple{4, "32/13/2024", " Saisie d'une date attendue "}, {3, "douze", " Saisie d'une valeur numérique attendue "}}) {
        SCOPED_TRACE(col);
        w().open(QStringLiteral("select * from TLISTE where L_CODE <> 'A1' order by L_ID"));
        w().onColumn(col);
        bool openAfterRefusal = false;
        ui::Script script;
        // Structured bindings cannot be captured directly before C++20, so col and bad are copied
        // through init captures. The rest is captured by reference, which works because the
        // handler runs while this scope is alive.
        script.onModal(QStringLiteral("FSELECT"), [&, col = col, bad = bad](ui::Form& f) {
            selecting(1, QString::fromUtf8(bad))(f);
            openAfterRefusal = f.isVisible();
            selecting(1, QString::fromUtf8(bad))(f);  // a second try starts from the same condition
            // The third try is valid: equal to 01/02/2024 on the date column, greater than 5 on
            // the quantity column. The second gives B_2 (7) and C2 (12); A1 has 10 but the
            // starting condition excludes it.
            selecting(col == 4 ? 1 : 3, QString::fromUtf8(col == 4 ? "01/02/2024" : "5"))(f);
        });
        // One answer for each of the two refusals; the good try shows no message.
        script.answer(ui::vbOK).answer(ui::vbOK);
        Operation_liste(0, *w().grid, w().data);
        EXPECT_TRUE(openAfterRefusal);
        const QString refusal = QStringLiteral("SELECTION ERR. 13") + QString::fromUtf8(message);
        EXPECT_EQ(script.texts(), (QStringList{refusal, refusal}));
        EXPECT_EQ(w().codes(), col == 4 ? list({"a2", "B_2"}) : list({"B_2", "C2"}));
        // Exactly one occurrence: a retry that built on the previous attempt's statement would
        // repeat the starting condition.
        EXPECT_EQ(w().data->recordSource().count(QStringLiteral("L_CODE <> 'A1'")), 1);
    }
}

// Follows one list through two selections, a change of sort order and a reset. The form's tag
// remembers the starting condition between the calls, so the steps depend on their order.
TEST_F(ListTest, SelectionsAddUpAndAnEmptyValueGoesBackToTheStart) {
    w().open(kAll);
    ui::Script script;
    w().onColumn(2);
    script.onModal(QStringLiteral("FSELECT"), selecting(5, QStringLiteral("ron")));
    Operation_liste(0, *w().grid, w().data);
    // The tag is written at the first selection. "***" marks a list that started without a
    // condition, which differs from a tag not yet filled in.
    EXPECT_EQ(ui::tagOf(&w()), QStringLiteral("***"));  // the list had no condition
    EXPECT_EQ(w().codes(), list({"B1", "C2"}));

    w().onColumn(3);
    script.onModal(QStringLiteral("FSELECT"), selecting(3, QStringLiteral("1")));
    Operation_liste(0, *w().grid, w().data);
    // The second selection works on what the first one kept, B1 and C2. B1 has quantity 0,5 and
    // drops out; C2 has 12 and stays.
    EXPECT_EQ(w().codes(), list({"C2"}));
    EXPECT_EQ(w().data->recordSource(),
              QStringLiteral("SELECT * FROM TLISTE WHERE L_LIB LIKE ? ESCAPE '\\' AND L_QTE > ? ORDER BY L_ID;"));
    // Typed values travel as parameters in the order of their question marks: the text wrapped in
    // percent signs, then the number as a double.
    EXPECT_EQ(w().data->recordSourceParams(), (db::Params{QStringLiteral("%ron%"), 1.0}));
    EXPECT_EQ(ui::tagOf(&w()), QStringLiteral("***"));  // noted once

    // Sorted meanwhile: the return to the start keeps the order the list has.
    w().data->setRecordSource(QStringLiteral("SELECT * FROM TLISTE WHERE L_LIB LIKE ? ESCAPE '\\' ORDER BY L_CODE DESC"),
                              {QStringLiteral("%ron%")});
    w().data->refresh();
    // An empty value asks for the starting condition whatever the operator; here it is "equal", in
    // the next test "begins with".
    script.onModal(QStringLiteral("FSELECT"), selecting(1, QString()));
    Operation_liste(0, *w().grid, w().data);
    EXPECT_EQ(w().data->recordSource(), QStringLiteral("SELECT * FROM TLISTE ORDER BY L_CODE DESC;"));
    // The parameters must go together with the condition, since a leftover value would have no
    // question mark to bind to.
    EXPECT_TRUE(w().data->recordSourceParams().empty());
    EXPECT_EQ(w().codes(), list({"C2", "C1", "B_2", "B1", "a2", "A1"}));
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(ListTest, EmptyValueBringsBackAStartingConditionWithItsValues) {
    w().open(QStringLiteral("select * from TLISTE where L_QTE >= ? order by L_ID"), {5.0});
    w().onColumn(1);
    ui::Script script;
    script.onModal(QStringLiteral("FSELECT"), selecting(0, QStringLiteral("c")));
    Operation_liste(0, *w().grid, w().data);
    EXPECT_EQ(ui::tagOf(&w()), QStringLiteral("L_QTE >= ?"));
    // C1 also begins with "c", but its quantity 2,5 is below the starting limit of 5.
    EXPECT_EQ(w().codes(), list({"C2"}));

    script.onModal(QStringLiteral("FSELECT"), selecting(0, QString()));
    Operation_liste(0, *w().grid, w().data);
    EXPECT_EQ(w().data->recordSource(), QStringLiteral("SELECT * FROM TLISTE WHERE L_QTE >= ? ORDER BY L_ID;"));
    EXPECT_EQ(w().codes(), list({"A1", "B_2", "C2"}));
}

// A column bound to no field is refused before any dialog opens, for selection (0), search (1) and
// sorting (2) alike.
TEST_F(ListTest, ColumnWithoutDataFieldRefusesTheOperation) {
    w().open(kAll);
    w().onColumn(7);
    ui::Script script;
    script.answer(ui::vbOK);
    for (qint16 op : {0, 1, 2}) {
        // The first answer is queued before the loop and the others here, so one answer is waiting
        // at each call.
        if (op > 0) script.answer(ui::vbOK);
        EXPECT_TRUE(Operation_liste(op, *w().grid, w().data));
    }
    EXPECT_EQ(script.beeps(), 3);
    EXPECT_EQ(script.texts(), QStringList(3, QStringLiteral("Opération impossible sur cette colonne.")));
    EXPECT_TRUE(script.modalForms().isEmpty());
}

TEST_F(ListTest, DialogCaptionNamesTheColumnAndTheOperatorStartsAtTheFirst) {
    w().open(kAll);
    w().onColumn(2);
    QString caption;
    // Starts at -1 so that the check for 0 below fails if the handler never runs.
    int chosen = -1;
    ui::Script script;
    script.onModal(QStringLiteral("FSELECT"), [&](ui::Form& f) {
        caption = f.caption();
        chosen = f.control<QComboBox>(QStringLiteral("DBC3_SELECTION"))->currentIndex();
        // Leaves the dialog without selecting, which is why the record source must still be kAll
        // at the end.
        f.click(QStringLiteral("Cmd_FinSelection"));
    });
    Operation_liste(0, *w().grid, w().data);
    EXPECT_EQ(caption, QStringLiteral("Sélection sur [Libellé]"));
    EXPECT_EQ(chosen, 0);
    // Liste_Op is shared state. The field name and cell type survive the dialog, while the
    // pointers to the data and the grid are cleared so that none outlives its window.
    EXPECT_EQ(Liste_Op.Liste_Champ, QStringLiteral("L_LIB"));
    EXPECT_EQ(Liste_Op.Liste_TypeCellule, 1);
    EXPECT_EQ(Liste_Op.Liste_Data, nullptr);  // emptied when the dialog closed
    EXPECT_EQ(Liste_Op.Liste_Grille, nullptr);
    EXPECT_EQ(w().data->recordSource(), kAll);
}

TEST_F(ListTest, KeysOfTheDialogs) {
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
    // The key goes straight to the target, whether or not it has the focus.
    const auto press = [](QObject* target, int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    };
    w().open(kAll);
    w().onColumn(1);
    bool closedByEsc = false;
    ui::Script script;
    script.onModal(QStringLiteral("FSELECT"), [&](ui::Form& f) {
        press(f.control(QStringLiteral("DBC3_SELECTION")), Qt::Key_Return);  // on to the next field
        press(f.control(QStringLiteral("CTX3_SELECTION")), Qt::Key_Escape);
        closedByEsc = !f.isVisible();
    });
    Operation_liste(0, *w().grid, w().data);
    EXPECT_TRUE(closedByEsc);
    EXPECT_EQ(w().data->recordSource(), kAll);

    script.onModal(QStringLiteral("FCHERCHE"), [&](ui::Form& f) {
        press(f.control(QStringLiteral("CTX3_CHERCHE")), Qt::Key_Enter);
        press(f.control(QStringLiteral("FND3_OPTRECH"), 1), Qt::Key_Return);
        f.click(QStringLiteral("Cmd_FinCherche"));
    });
    Operation_liste(1, *w().grid, w().data);
    script.onModal(QStringLiteral("FCLASSE"), [&](ui::Form& f) {
        press(f.control(QStringLiteral("FND3_OPTClasser"), 0), Qt::Key_Return);
        f.click(QStringLiteral("Cmd_FinClasser"));
    });
    Operation_liste(2, *w().grid, w().data);
    // Four tabs: one from the selection dialog, two from the search and one from the sort. Escape
    // closes its dialog without sending a key. Both Return and the keypad's Enter are covered.
    EXPECT_EQ(script.keysSent(), QStringList(4, QStringLiteral("{TAB}")));
    EXPECT_TRUE(script.shown().empty());
}
