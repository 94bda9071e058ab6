// The article selection: the query each window's criteria make, the
// articles it selects on a real article file, the selection text of the
// cost-price report, and the frame's entry behaviour in each variant.

#include "CostFixture.h"

#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"
#include "valuation/SelectionFrame.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

using namespace costtest;
using valuation::SelectionCriteria;
using valuation::SelectionVariant;

namespace {

// Captions of the three free fields, in order; they appear in the selection text in front of the
// typed value.
const QString kNoLabels[3] = {QStringLiteral("Couleur"), QStringLiteral("Matière"), QStringLiteral("Forme")};
// Fills a two-letter code up to the 20 characters of an article code, for the lower bound.
const QString kBlanks18(18, QLatin1Char(' '));
// The same filling for the upper bound as it is shown in the selection text.
const QString kZ18(18, QLatin1Char('z'));

}  // namespace

// Runs the generated queries on the article file of the fixture, so the tests judge the articles
// found and not just the wording of the SQL.
class Selection : public CostTest {
protected:
    // Builds the query for a window, runs it with its own parameters and returns the codes found.
    // They are sorted, so the order of the rows has no effect on a comparison.
    QStringList selected(SelectionVariant v, const SelectionCriteria& c) {
        const auto sel = valuation::Selection_Articles(v, c, kNoLabels);
        QStringList codes;
        // Takes the first column as the article code, which relies on TARTI_CODART coming first in
        // the table.
        for (const auto& row : shell::DB_Stock.rows(sel.sql, sel.params)) codes << row[0].str();
        codes.sort();
        return codes;
    }
    // A column name cannot be bound as a parameter, so it is put into the text; value and code are
    // bound, which lets a value such as ro'ge through with its quote.
    static void set(const QString& code, const QString& field, const QString& value) {
        shell::DB_Stock.execute(QStringLiteral("UPDATE TARTI SET %1 = ? WHERE TARTI_CODART = ?").arg(field), {value, code});
    }
};

TEST_F(Selection, code_bounds_take_every_code_beginning_with_the_end_code_and_quotes_as_typed) {
    // The brace sorts just after z in ASCII, and é lies beyond ASCII altogether. An end code
    // merely filled up with z would miss both, though they begin with AB.
    for (const char* c : {"AA", "AB", "ABC", "AB{", "AC", "A'B"}) made(QString::fromUtf8(c));
    made(QStringLiteral("ABé"));
    // A bought article, which FMAJPDR leaves out while the other windows keep it.
    bought(QStringLiteral("ABZ"), 1);
    struct Case {
        // An empty bound leaves that side open. From AB to AB takes AB, ABC, ABé and AB{ but
        // neither AA nor AC; an end of AB alone also lets in AA and A'B.
        QString deb, fin;
        SelectionVariant variant;
        QStringList codes;
    } cases[] = {
        {"", "AB", SelectionVariant::FMAJPDV, {"A'B", "AA", "AB", "ABC", "ABZ", "ABé", "AB{"}},
        {"AB", "", SelectionVariant::FMAJPDV, {"AB", "ABC", "ABZ", "ABé", "AB{", "AC"}},
        {"AB", "AB", SelectionVariant::FGestLots, {"AB", "ABC", "ABZ", "ABé", "AB{"}},
        {"AB", "AB", SelectionVariant::FMAJPDR, {"AB", "ABC", "ABé", "AB{"}},  // bought ones left out
        {"A'B", "A'B", SelectionVariant::FCALDEPREC, {"A'B"}},
        {"", "", SelectionVariant::FMAJPDR, {"A'B", "AA", "AB", "ABC", "ABé", "AB{", "AC"}},
        {"", "", SelectionVariant::FCALDEPREC, {"A'B", "AA", "AB", "ABC", "ABZ", "ABé", "AB{", "AC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.deb + QStringLiteral("..") + c.fin).toStdString());
        SelectionCriteria crit;
        crit.artiDeb = c.deb;
        crit.artiFin = c.fin;
        QStringList expected = c.codes;
        // Sorted in the same way as the result of selected(), so the lists above can be written in
        // a readable order.
        expected.sort();
        EXPECT_EQ(selected(c.variant, crit), expected);
    }
}

TEST_F(Selection, each_criterion_compares_its_field_and_only_where_the_window_has_it) {
    // Four made articles and a bought one. B1 serves to tell a criterion that is ignored from one
    // that is applied.
    for (const char* c : {"P1", "P2", "P3", "P4"}) made(QString::fromLatin1(c));
    bought(QStringLiteral("B1"), 1);
    set(QStringLiteral("P1"), QStringLiteral("TARTI_UNST_LIB"), QStringLiteral("KG"));
    set(QStringLiteral("P2"), QStringLiteral("TARTI_SOUS_TYPE"), QStringLiteral("FIN"));
    set(QStringLiteral("P3"), QStringLiteral("TARTI_FOURN"), QStringLiteral("F1é"));
    set(QStringLiteral("P4"), QStringLiteral("TARTI_FOURN"), QStringLiteral("F2"));
    set(QStringLiteral("B1"), QStringLiteral("TARTI_FOURN"), QStringLiteral("F10"));
    set(QStringLiteral("P1"), QStringLiteral("TARTI_USER1"), QString());
    set(QStringLiteral("P2"), QStringLiteral("TARTI_USER1"), QStringLiteral("ro'ge"));
    struct Case {
        const char* name;
        SelectionVariant variant;
        // Fields not named stay empty and set no condition. A box of blanks does count: trimmed to
        // nothing, it finds P1, whose free field is an empty string.
        SelectionCriteria criteria;
        // Where a window lacks the criterion, its full list is expected: a supplier given to
        // FCALDEPREC still returns the five articles. Supplier F1 elsewhere finds F1é and F10 but
        // not F2.
        QStringList codes;
    } cases[] = {
        {"unit", SelectionVariant::FMAJPDR, {.unite = "KG"}, {"P1"}},
        {"sub-type as typed", SelectionVariant::FCALDEPREC, {.sousType = "FIN"}, {"P2"}},
        {"type", SelectionVariant::FMAJPDV, {.type = "A"}, {"B1"}},
        {"type not in FMAJPDR", SelectionVariant::FMAJPDR, {.type = "A"}, {"P1", "P2", "P3", "P4"}},
        {"supplier begins with", SelectionVariant::FGestLots, {.fourn = "F1"}, {"B1", "P3"}},
        {"supplier not in FCALDEPREC", SelectionVariant::FCALDEPREC, {.fourn = "F1"}, {"B1", "P1", "P2", "P3", "P4"}},
        {"free field of blanks", SelectionVariant::FMAJPDV, {.user1 = "   "}, {"P1"}},
        {"free field trimmed, with a quote", SelectionVariant::FMAJPDR, {.user1 = " ro'ge "}, {"P2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected codes are not sorted here, so a new case has to list them in order.
        EXPECT_EQ(selected(c.variant, c.criteria), c.codes);
    }
}

TEST_F(Selection, the_cost_price_selection_text_describes_the_criteria_in_order) {
    // Exactly 20 characters, the full length of a code, so there is nothing left to fill up.
    const QString code20 = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    struct Case {
        SelectionCriteria criteria;
        QString text;
        // Whether the query compares the code for equality. Two identical bounds do so when they
        // have the full 20 characters; AB to AB stays a range.
        bool equality;
    } cases[] = {
        {{.artiDeb = "AB"}, QStringLiteral("Article à partir de AB") + kBlanks18, false},
        {{.artiFin = "AB"}, QStringLiteral("Article jusqu'à AB") + kZ18, false},
        {{.artiDeb = "AB", .artiFin = "AB"}, QStringLiteral("Articles de AB") + kBlanks18 + QStringLiteral(" à AB") + kZ18, false},
        {{.artiDeb = code20, .artiFin = code20}, QStringLiteral("Article ") + code20, true},
        {{.unite = "KG", .sousType = "FIN"}, QStringLiteral("Sous-type: FIN; Unité: KG"), false},
        {{.artiDeb = "X", .user1 = " bleu ", .user3 = "rond"},
         QStringLiteral("Article à partir de X") + QString(19, QLatin1Char(' ')) + QStringLiteral("; Couleur: bleu; Forme: rond"),
         false},
        {{}, QString(), false},
    };
    for (const Case& c : cases) {
        const auto sel = valuation::Selection_Articles(SelectionVariant::FMAJPDR, c.criteria, kNoLabels);
        // The sub-type comes before the unit, free fields are trimmed, and an empty one is skipped
        // with its caption. Codes are filled up to 20 characters, so X is followed by 19 blanks.
        EXPECT_EQ(sel.text, c.text);
        EXPECT_EQ(sel.sql.contains(QStringLiteral("TARTI_CODART = ?")), c.equality) << sel.sql.toStdString();
        // The condition leaving out bought articles comes first, and is there even without
        // criteria.
        EXPECT_TRUE(sel.sql.startsWith(QStringLiteral("select * from TARTI where TARTI_TYPE <> 'A'")));
    }
    // The other windows build no text and select every article without criteria.
    const auto other = valuation::Selection_Articles(SelectionVariant::FMAJPDV, {.sousType = "FIN"}, kNoLabels);
    EXPECT_TRUE(other.text.isEmpty());
    EXPECT_EQ(valuation::Selection_Articles(SelectionVariant::FGestLots, {}, kNoLabels).sql,
              QStringLiteral("select * from TARTI"));
    // Lower case is kept as typed where the window does not change it.
    const auto lower = valuation::Selection_Articles(SelectionVariant::FMAJPDR, {.unite = "kg", .sousType = "sem"}, kNoLabels);
    // Parameters are bound by position, so sub-type then unit has to match the order of the
    // question marks in the query.
    EXPECT_EQ(lower.params, db::Params({QStringLiteral("sem"), QStringLiteral("kg")}));
}

namespace {

// A window holding the frame of one variant.
class Holder : public ui::Form {
public:
    // The frame is created with the form as its parent and then looked up by control name through
    // the form, as in a real window.
    explicit Holder(SelectionVariant v) : ui::Form(QStringLiteral("FHOLDER")) {
        frame = new valuation::SelectionFrame(this, v, QRect(0, 0, 8000, 3600));
        resizeTwips(8200, 4000);
    }
    // Plain pointer to the frame, which Holder does not delete itself.
    valuation::SelectionFrame* frame;
    // Gives null when the variant has no box of that name, which the first frame test relies on.
    QLineEdit* box(const char* name) const { return control<QLineEdit>(QString::fromLatin1(name)); }
};

// Leaves a box as a Tab would.
void leave(QLineEdit* box) {
    // The event is sent straight to the box, so the checks made on leaving have finished when
    // leave() returns, and the box need not really have the focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
}

}  // namespace

TEST(SelectionFrame, each_variant_has_its_boxes_and_the_free_fields_show_with_their_captions) {
    struct Case {
        SelectionVariant v;
        // Says whether the window offers the type and supplier boxes; the sales-price and lot
        // windows do.
        bool typeAndSupplier;
    } cases[] = {{SelectionVariant::FMAJPDR, false}, {SelectionVariant::FMAJPDV, true},
                 {SelectionVariant::FGestLots, true}, {SelectionVariant::FCALDEPREC, false}};
    for (const Case& c : cases) {
        Holder h(c.v);
        EXPECT_EQ(h.box("CTX_Type") != nullptr, c.typeAndSupplier);
        EXPECT_EQ(h.box("CTX_Fourn") != nullptr, c.typeAndSupplier);
        // The limits match the data: 20 characters for a code, 3 for a sub-type such as FIN.
        EXPECT_EQ(h.box("CTX_ArtiDeb")->maxLength(), 20);
        EXPECT_EQ(h.box("CTX_SOUS_TYPE")->maxLength(), 3);
        EXPECT_EQ(h.box("CTX_USER1")->maxLength(), 15);
        // The empty second caption should hide both the box and the label of that field, without
        // moving the third one into its place.
        h.frame->captionFreeFields(QStringLiteral("Couleur"), QString(), QStringLiteral("Forme"));
        // Needed before the visibility checks: inside a window not yet shown, isVisible() is false
        // for the boxes in use too.
        h.show();
        EXPECT_TRUE(h.box("CTX_USER1")->isVisible());
        EXPECT_EQ(h.control<QLabel>(QStringLiteral("CTL_User1"))->text(), QStringLiteral("Couleur:"));
        EXPECT_FALSE(h.box("CTX_USER2")->isVisible());
        EXPECT_FALSE(h.control<QLabel>(QStringLiteral("CTL_USER2"))->isVisible());
        EXPECT_TRUE(h.box("CTX_USER3")->isVisible());
        EXPECT_EQ(h.frame->title(), QStringLiteral("Sélection"));
        h.unload();
    }
}

TEST(SelectionFrame, enter_moves_on_and_the_sales_and_lot_windows_check_type_sub_type_and_unit_on_leaving) {
    for (const SelectionVariant v : {SelectionVariant::FMAJPDV, SelectionVariant::FGestLots}) {
        Holder h(v);
        h.show();
        ui::Script script;
        script.onFailure([](const QString& what) { ADD_FAILURE() << what.toStdString(); });

        // Enter is expected to be turned into a Tab keystroke, which the script records instead of
        // a real change of focus.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(h.box("CTX_ArtiDeb"), &enter);
        EXPECT_EQ(script.keysSent(), QStringList({QStringLiteral("{TAB}")}));

        QLineEdit* type = h.box("CTX_Type");
        QLineEdit* sub = h.box("CTX_SOUS_TYPE");
        QLineEdit* unit = h.box("CTX_Unite");
        // A valid type in lower case is put into capitals without a message. F is set first
        // because type A would refuse the sub-types tried next.
        type->setText(QStringLiteral("f"));
        leave(type);
        EXPECT_EQ(type->text(), QStringLiteral("F"));
        sub->setText(QStringLiteral("sem"));
        leave(sub);
        EXPECT_EQ(sub->text(), QStringLiteral("SEM"));
        unit->setText(QStringLiteral("kg"));
        leave(unit);
        EXPECT_EQ(unit->text(), QStringLiteral("KG"));

        // Queued before leaving, since the message box comes up while the focus event is being
        // handled.
        script.answer(ui::vbOK);
        // Three letters, so the length is accepted, but not one of the four permitted values; the
        // box is emptied.
        sub->setText(QStringLiteral("XYZ"));
        leave(sub);
        EXPECT_TRUE(sub->text().isEmpty());

        // Type A clears a sub-type already entered without a message, hence no answer is queued
        // for it.
        type->setText(QStringLiteral("a"));
        sub->setText(QStringLiteral("FIN"));
        leave(type);
        EXPECT_EQ(type->text(), QStringLiteral("A"));
        EXPECT_TRUE(sub->text().isEmpty());  // type A empties the sub-type
        // FIN is valid in itself but is refused while the type is still A, this time with a
        // message.
        script.answer(ui::vbOK);
        sub->setText(QStringLiteral("FIN"));
        leave(sub);
        EXPECT_TRUE(sub->text().isEmpty());

        script.answer(ui::vbOK);
        type->setText(QStringLiteral("x"));
        leave(type);
        EXPECT_TRUE(type->text().isEmpty());

        // The complete list in order, which also proves that the capitals and the clearing by type
        // A raised no message.
        EXPECT_EQ(script.texts(), QStringList({QStringLiteral("Valeurs FIN, SEM, STT ou KIT autorisées"),
                                               QStringLiteral("Le type A n'autorise pas de sous type"),
                                               QStringLiteral("Valeurs A où F autorisées")}));
        // Two beeps for three messages: one of the refusals makes no sound.
        EXPECT_EQ(script.beeps(), 2);
        h.unload();
    }
}

TEST(SelectionFrame, the_cost_price_and_depreciation_windows_take_the_boxes_as_typed) {
    for (const SelectionVariant v : {SelectionVariant::FMAJPDR, SelectionVariant::FCALDEPREC}) {
        Holder h(v);
        h.show();
        ui::Script script;
        script.onFailure([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
        // A value the sales and lot windows would refuse; here it has to come through criteria()
        // unchanged, in lower case.
        h.box("CTX_SOUS_TYPE")->setText(QStringLiteral("xyz"));
        leave(h.box("CTX_SOUS_TYPE"));
        h.box("CTX_Unite")->setText(QStringLiteral("kg"));
        leave(h.box("CTX_Unite"));
        EXPECT_EQ(h.frame->criteria().sousType, QStringLiteral("xyz"));
        EXPECT_EQ(h.frame->criteria().unite, QStringLiteral("kg"));
        // No answer is queued and no box may have appeared, so leaving these fields triggers no
        // check.
        EXPECT_TRUE(script.shown().empty());
        h.unload();
    }
}
