// The article card's boxes on their own: defaults on leaving, key filters,
// type and sub-type with the manufacturing page, units, negative stock, the
// hand-over to a movement's date, and the look-ups while typing (supplier,
// purchase account, quality indicators).

#include "CardFixture.h"

#include "shell/Globals.h"
#include "platform/os/NumberSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QTableView>

using namespace cardtest;

namespace {

// Shared ground for the tests below: the base fixture supplies the database, the card and the
// scripted message boxes, and this class adds fixed number settings and short helpers for typing
// into a box by its name.
class CardFields : public CardTest {
protected:
    void SetUp() override {
        // The number settings are replaced for the whole process, not for this object, so
        // `TearDown` has to lift them. A decimal point is fixed here because the expected texts,
        // such as "12.5", are compared letter by letter whatever the machine's own settings are.
        CardTest::SetUp();
        os::overrideNumberSettings(os::NumberSettings{QStringLiteral("."), QStringLiteral(" ")});
    }
    void TearDown() override {
        os::overrideNumberSettings(std::nullopt);
        CardTest::TearDown();
    }

    QLineEdit* box(const char* name) { return ctl<QLineEdit>(name); }
    // Finds the same control as `box`, but typed so that its `dataChanged` flag can be read.
    ui::BoundTextBox* bound(const char* name) { return ctl<ui::BoundTextBox>(name); }

    // Types into a box, then leaves it.
    void typeAndLeave(const char* name, const QString& keys) {
        // Nothing is cleared first, so the keys are added to what the box holds: "{END}2" in a box
        // showing FOUR1 gives FOUR12. Checks made on leaving have run once this returns.
        enterBox(box(name));
        typeKeys(box(name), keys);
        leaveBox();
    }

    // The text a box shows after its whole text was replaced by `keys` and it was left.
    QString retyped(const char* name, const QString& keys) {
        // The keys go to the end, select back to the start with Shift+Home and delete, then `keys`
        // follows in the same run. With empty `keys` the box is left empty, which is how the
        // defaults are brought out. The text is read after leaving, so it includes whatever
        // leaving put there.
        typeAndLeave(name, QStringLiteral("{END}+{HOME}{DEL}") + keys);
        return box(name)->text();
    }

    // Reads whether the tab can be chosen, not whether it is on show, so it can be asked whatever
    // page is in front.
    bool pageFabricationEnabled() const { return card->details()->isTabEnabled(2); }
};

}  // namespace

TEST_F(CardFields, an_emptied_figure_takes_its_default_on_leaving_and_keys_are_filtered) {
    start();
    // Each figure to be emptied starts away from its default (the coefficient at 6, not 1), so a
    // box that merely kept or restored its stored value would fail.
    addArticle("A1", {{"TARTI_TYPE", QStringLiteral("F")}, {"TARTI_SOUS_TYPE", QStringLiteral("SEM")},
                      {"TARTI_STKMAXI", 5}, {"TARTI_PCPERTE", 2}, {"TARTI_NRU", 3}, {"TARTI_DURUP", 4},
                      {"TARTI_UNACH_COEF", 6}});
    openCard();
    struct Case {
        const char* box;
        const char* typed;
        const char* after;
        int beeps;
    };
    // The rows share one card and run in order, so later checks rest on the last value typed: 12.5
    // for the maximum stock and 2 for the lead time. In "1a2.5." the letter and the second point
    // are refused, which leaves 12.5 and two beeps; in "1.5" a whole-number box drops the point,
    // giving 15 and one beep.
    const Case cases[] = {
        {"CTX_TARTI_STKMAXI", "", "0", 0},
        {"CTX_PCPERTE", "", "0", 0},
        {"CTX_TARTI_NRU", "", "0", 0},
        {"CTX_TARTI_DURUP", "", "0", 0},
        {"CTX_TARTI_UNACH_COEF", "", "1", 0},
        // decimal boxes take one decimal point; whole ones none; letters never
        {"CTX_TARTI_STKMAXI", "1a2.5.", "12.5", 2},
        {"CTX_TARTI_NRU", "1.5", "15", 1},
        {"CTX_TARTI_DURUP", "-7", "-7", 0},
        {"CTX_DL_APPRO", "1x0", "10", 1},
        {"CTX_DL_FAB", "2y", "2", 1},
        {"CTX_TARTI_UNACH_COEF", "2.5", "2.5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // The beep count runs on through the whole test, so each row compares the difference. An
        // emptied box must take its default silently.
        const int before = script->beeps();
        EXPECT_EQ(retyped(c.box, QString::fromLatin1(c.typed)), QString::fromLatin1(c.after));
        EXPECT_EQ(script->beeps() - before, c.beeps);
    }
    // What is typed in a lead-time box goes into the record's box.
    EXPECT_EQ(box("CTX_TARTI_DL")->text(), QStringLiteral("2"));
    // The record's box was filled from the lead-time boxes, never typed into, and must still count
    // as changed. It shows 2 because CTX_DL_FAB was typed after CTX_DL_APPRO, which had given 10.
    EXPECT_TRUE(bound("CTX_TARTI_DL")->dataChanged());
    EXPECT_TRUE(bound("CTX_TARTI_STKMAXI")->dataChanged());
    // Enter moves to the next box.
    enterBox(box("CTX_TARTI_STKMAXI"));
    // Entering and pressing Enter without typing must leave the figure from the table as it was.
    typeKeys(box("CTX_TARTI_STKMAXI"), QStringLiteral("{ENTER}"));
    EXPECT_FALSE(box("CTX_TARTI_STKMAXI")->hasFocus());
    EXPECT_EQ(box("CTX_TARTI_STKMAXI")->text(), QStringLiteral("12.5"));
    // Undoes the edits. The refused keys above may only beep: not one message box may have come up
    // since the start, and a failure prints the texts of those that did.
    card->click(QStringLiteral("Cmd_Annul"));
    EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(CardFields, type_and_sub_type_are_checked_and_drive_the_manufacturing_page) {
    const QString kitOrBlank = QStringLiteral("KIT pour modules achetés ou saisie vide");
    const QString fiveKinds = QStringLiteral(
        "SEM pour semi-finis, FIN pour finis, STT pour sous-traités, KIT pour modules achetés, FOR pour les forfaits");
    // One typed change and all it may touch: both codes, the launch quantity, the message and the
    // focus. An empty `message` means that no message box at all may appear.
    struct Case {
        const char* name;
        const char* type;     // stored
        const char* subType;  // stored
        const char* box;      // typed into
        const char* keys;
        const char* typeAfter;
        const char* subTypeAfter;
        const char* launchAfter;  // the launch quantity
        QString message;
        const char* focusAfter;  // the box that holds the focus at the end; nullptr: the next one
    };
    // A blank sub-type is three blanks, not an empty text, hence "   " even where nothing was
    // typed. A refusal works differently by type: SEM for A is blanked and the focus comes back,
    // while the unknown xyz for F brings a message but stays, upper-cased, and the focus moves on.
    // The stored launch quantity is 5, and only a capital F followed by Enter on a sub-type other
    // than KIT turns it into 1.
    const Case cases[] = {
        {"f left", "A", "   ", "CTX_TARTI_TYPE", "f", "F", "   ", "5", {}, "CTX_TARTI_CODART"},
        // Enter sees the lower case text before it is upper-cased: no launch quantity
        {"f then Enter", "A", "SEM", "CTX_TARTI_TYPE", "f{ENTER}", "F", "SEM", "5", {}, nullptr},
        {"F then Enter", "A", "SEM", "CTX_TARTI_TYPE", "F{ENTER}", "F", "SEM", "1", {}, nullptr},
        {"F then Enter on a kit", "A", "KIT", "CTX_TARTI_TYPE", "F{ENTER}", "F", "KIT", "5", {}, nullptr},
        {"unknown type", "F", "SEM", "CTX_TARTI_TYPE", "x", "", "SEM", "5", {}, "CTX_TARTI_TYPE"},
        {"A blanks a made sub-type", "F", "SEM", "CTX_TARTI_TYPE", "A", "A", "   ", "5", {}, "CTX_TARTI_CODART"},
        {"kit for A", "A", "   ", "CTX_TARTI_SOUS_TYPE", "kit", "A", "KIT", "5", {}, "CTX_TARTI_CODART"},
        {"SEM for A", "A", "   ", "CTX_TARTI_SOUS_TYPE", "SEM", "A", "   ", "5", kitOrBlank, "CTX_TARTI_SOUS_TYPE"},
        {"nothing for A", "A", "KIT", "CTX_TARTI_SOUS_TYPE", "", "A", "   ", "5", {}, "CTX_TARTI_CODART"},
        {"unknown for F", "F", "SEM", "CTX_TARTI_SOUS_TYPE", "xyz", "F", "XYZ", "5", fiveKinds, "CTX_TARTI_CODART"},
        {"fin for F", "F", "SEM", "CTX_TARTI_SOUS_TYPE", "fin", "F", "FIN", "5", {}, "CTX_TARTI_CODART"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row gets its own start and its own article, since the rows begin from different
        // stored codes.
        start();
        addArticle("A1", {{"TARTI_TYPE", QString::fromLatin1(c.type)}, {"TARTI_SOUS_TYPE", QString::fromLatin1(c.subType)},
                          {"TARTI_QTE_LANC", 5}});
        openCard();
        // The answer must be queued before the typing, because the message comes up while the keys
        // or the leaving are being handled.
        if (!c.message.isEmpty()) script->answer(ui::vbOK);
        enterBox(box(c.box));
        typeKeys(box(c.box), QStringLiteral("{END}+{HOME}{DEL}") + QString::fromLatin1(c.keys));
        // Enter has already moved on from the box; leaving once more would test a second departure
        // and shift the focus checked below.
        if (!QString::fromLatin1(c.keys).endsWith(QLatin1String("{ENTER}"))) leaveBox();
        EXPECT_EQ(box("CTX_TARTI_TYPE")->text(), QString::fromLatin1(c.typeAfter));
        EXPECT_EQ(box("CTX_TARTI_SOUS_TYPE")->text(), QString::fromLatin1(c.subTypeAfter));
        EXPECT_EQ(box("CTX_TARTI_QTE_LANC")->text(), QString::fromLatin1(c.launchAfter));
        // The whole list is compared, so a second message or an unexpected one fails as well as a
        // missing one.
        EXPECT_EQ(script->texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // Where Enter moved on, the row does not pin which box comes next, only that the type box
        // no longer holds the focus.
        if (c.focusAfter)
            EXPECT_EQ(card->focusWidget(), ctl(c.focusAfter));
        else
            EXPECT_NE(card->focusWidget(), ctl("CTX_TARTI_TYPE"));
        // Drops this row's script before the next `start`, so that its messages are not counted in
        // the following row.
        script.reset();
        nextCase();
    }
}

TEST_F(CardFields, the_manufacturing_page_follows_the_type_then_the_sub_type) {
    start();
    // Stepping from A1 to F1 changes one code at a time: A with KIT, F with KIT, then F with SEM.
    // The page may open only at the last, when both codes allow it.
    addArticle("A1", {{"TARTI_TYPE", QStringLiteral("A")}, {"TARTI_SOUS_TYPE", QStringLiteral("KIT")}});
    addArticle("B1", {{"TARTI_TYPE", QStringLiteral("F")}, {"TARTI_SOUS_TYPE", QStringLiteral("KIT")}});
    addArticle("F1", {{"TARTI_TYPE", QStringLiteral("F")}, {"TARTI_SOUS_TYPE", QStringLiteral("SEM")}});
    openCard();
    card->onglets()->setTab(1);
    settle();
    EXPECT_FALSE(pageFabricationEnabled());  // A1 shown
    // B1 differs from A1 by its type only: the page still follows its sub-type.
    card->click(QStringLiteral("Cmd_Suiv"));
    EXPECT_FALSE(pageFabricationEnabled());
    card->click(QStringLiteral("Cmd_Suiv"));
    EXPECT_TRUE(pageFabricationEnabled());  // F1 shown
    struct Step {
        const char* box;
        const char* text;
        bool enabled;
    };
    // The steps build on each other, and each must turn the page the other way from the one
    // before, starting from enabled, so a page that fails to react is caught at once. The state is
    // read while the box still has the focus: the page follows the typing and does not wait for
    // the box to be left. With type F, only SEM and FIN open it.
    for (const Step& s : {Step{"CTX_TARTI_TYPE", "A", false}, Step{"CTX_TARTI_TYPE", "F", true},
                          Step{"CTX_TARTI_SOUS_TYPE", "FOR", false}, Step{"CTX_TARTI_SOUS_TYPE", "SEM", true},
                          Step{"CTX_TARTI_SOUS_TYPE", "STT", false}, Step{"CTX_TARTI_SOUS_TYPE", "FIN", true},
                          Step{"CTX_TARTI_SOUS_TYPE", "KIT", false}}) {
        SCOPED_TRACE(testing::Message() << s.box << " " << s.text);
        enterBox(box(s.box));
        typeKeys(box(s.box), QStringLiteral("{END}+{HOME}{DEL}") + QString::fromLatin1(s.text));
        EXPECT_EQ(pageFabricationEnabled(), s.enabled);
    }
    leaveBox();
    // The last step left KIT with the page closed. Undoing must set the page again from the stored
    // SEM, not just put the texts back.
    card->click(QStringLiteral("Cmd_Annul"));
    EXPECT_TRUE(pageFabricationEnabled());  // F1 as stored
}

TEST_F(CardFields, a_new_stock_unit_fills_an_empty_purchase_unit_and_the_captions) {
    start();
    // Both units are empty here and the coefficient is a stray 3. Once the purchase unit is copied
    // from the stock unit, one is worth exactly one of the other, so the coefficient must become
    // 1.
    addArticle("A1", {{"TARTI_UNST_LIB", QString()}, {"TARTI_UNACH_LIB", QString()}, {"TARTI_UNACH_COEF", 3}});
    addArticle("B1", {{"TARTI_UNST_LIB", QStringLiteral("kg")}, {"TARTI_UNACH_LIB", QStringLiteral("sac")},
                      {"TARTI_UNACH_COEF", 25}});
    openCard();
    typeAndLeave("CTX_TARTI_UNST_LIB", QStringLiteral("pce"));
    EXPECT_EQ(box("CTX_TARTI_UNACH_LIB")->text(), QStringLiteral("pce"));
    EXPECT_EQ(box("CTX_TARTI_UNACH_COEF")->text(), QStringLiteral("1"));
    // All of these labels carry the stock unit within their own wording, so each has to be rebuilt
    // when the unit changes.
    const std::pair<const char*, const char*> captions[] = {{"CTL_COEFAV1", "1 pce ="}, {"CTL_COEFAV2", "pce"},
                                                           {"CTL_UnitPoids", "Poids par pce"},
                                                           {"CTX_PVU1_COMMENT", "/ pce"},
                                                           {"CTX_PVU2_COMMENT", "/ pce"},
                                                           {"CTX_COND_COMMENT", "pce"}};
    for (const auto& [name, text] : captions) EXPECT_EQ(ctl<QLabel>(name)->text(), QString::fromUtf8(text)) << name;
    card->click(QStringLiteral("Cmd_Annul"));

    // A purchase unit already there stays, and so does its coefficient; the captions follow.
    card->click(QStringLiteral("Cmd_Suiv"));
    // The stored "kg" is deleted first; typing alone would add to it. Since "sac" is already the
    // purchase unit, its 25 must survive the change to "t".
    typeAndLeave("CTX_TARTI_UNST_LIB", QStringLiteral("{END}+{HOME}{DEL}t"));
    EXPECT_EQ(box("CTX_TARTI_UNACH_LIB")->text(), QStringLiteral("sac"));
    EXPECT_EQ(box("CTX_TARTI_UNACH_COEF")->text(), QStringLiteral("25"));
    EXPECT_EQ(ctl<QLabel>("CTL_UnitPoids")->text(), QStringLiteral("Poids par t"));
    card->click(QStringLiteral("Cmd_Annul"));
    EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(CardFields, negative_stock_cannot_be_refused_for_an_article_already_below_zero) {
    struct Case {
        double available, reserved;
        bool message;
    };
    // What counts is the sum of available and reserved: -3 + 1 = -2 is below zero and brings the
    // message, -3 + 3 = 0 is not, and neither is 5 + 2 = 7. Zero is the edge the middle row
    // guards.
    for (const Case& c : {Case{-3, 1, true}, Case{-3, 3, false}, Case{5, 2, false}}) {
        SCOPED_TRACE(testing::Message() << c.available << " + " << c.reserved);
        start();
        addArticle("A1", {{"TARTI_QTEDISP", c.available}, {"TARTI_QTERES", c.reserved}, {"TARTI_STKNEG", true}});
        openCard();
        auto* negative = ctl<ui::BoundCheckBox>("CTX_TARTI_STKNEG");
        enterBox(negative);
        // unticked by a click, then by code and the box left
        for (bool click : {true, false}) {
            if (c.message) script->answer(ui::vbOK);
            // Sets the same starting point for both passes; where unticking was accepted, the
            // first pass has left the box unticked.
            negative->setChecked(true);
            if (click) {
                negative->click();
            } else {
                negative->setChecked(false);
                leaveBox();
            }
            settle();
            // A refusal ticks the box again, so it ends ticked exactly when a message is due. The
            // messages add up over the passes, 1 after the click and 2 after the leaving, which
            // also shows that neither way asks twice.
            EXPECT_EQ(negative->isChecked(), c.message);
            EXPECT_EQ(script->texts().size(), c.message ? (click ? 1u : 2u) : 0u);
            enterBox(negative);
        }
        if (c.message) EXPECT_EQ(script->texts().front(), QStringLiteral("Le stock physique est déjà négatif !"));
        script.reset();
        nextCase();
    }
}

TEST_F(CardFields, during_a_movement_the_boxes_hand_the_focus_to_its_date_except_the_prices) {
    start();
    // The prices and the launch quantity are given values because the test compares selected text
    // with the whole text, and two empty texts would be equal without anything being selected.
    addArticle("A1", {{"TARTI_TYPE", QStringLiteral("F")}, {"TARTI_SOUS_TYPE", QStringLiteral("SEM")},
                      {"TARTI_PVU1", 12}, {"TARTI_PVU2", 15}, {"TARTI_PVUMIN", 9}, {"TARTI_QTE_LANC", 5},
                      {"TARTI_COEFU1", 20}});
    openCard();
    card->onglets()->setTab(1);
    settle();
    struct Case {
        const char* box;
        bool handsOver;
    };
    // Besides the three prices, the launch quantity also keeps the focus during a movement.
    for (const Case& c : {Case{"CTX_TARTI_LIBART", true}, Case{"CTX_TARTI_TYPE", true},
                          Case{"CTX_TARTI_SOUS_TYPE", true}, Case{"CTX_TARTI_POIDS", true},
                          Case{"CTX_TARTI_STKTAMP", true}, Case{"CTX_NUMPLAN", true},
                          Case{"CTX_TARTI_COEFU1", true}, Case{"CTX_TARTI_PVU1", false},
                          Case{"CTX_TARTI_PVU2", false}, Case{"CTX_TARTI_PVUMIN", false},
                          Case{"CTX_TARTI_QTE_LANC", false}}) {
        SCOPED_TRACE(c.box);
        // The flag must be off while the box is brought into view, or entering it would already
        // hand the focus over. It goes on just before the arrival that is tested.
        card->Mvt_En_Cours = false;
        enterBox(box(c.box));  // its page shown; the movement's page for a box above the pages
        leaveBox();
        // A box above the pages does not bring up a page of its own, so page 4 is chosen for it
        // and the date box can receive the focus.
        if (!card->details()->isAncestorOf(box(c.box))) card->details()->setTab(4);
        settle();
        card->Mvt_En_Cours = true;
        // The date box is on page 4: a box on another page keeps the focus, unselected.
        const bool dateShown = ctl("CTX2_TMVTS_DATE")->isVisible();
        // No keys are sent: this is only the arrival in the box, and the hand-over is decided
        // there.
        typeKeys(box(c.box), QString());
        if (c.handsOver && dateShown)
            EXPECT_EQ(QApplication::focusWidget(), ctl("CTX2_TMVTS_DATE"));
        else
            EXPECT_EQ(QApplication::focusWidget(), box(c.box));
        // A box that keeps the focus by right has its whole text selected, ready to be typed over.
        // One that would have handed over but could not is left unselected.
        if (!c.handsOver) EXPECT_EQ(box(c.box)->selectedText(), box(c.box)->text());
        if (c.handsOver && !dateShown) EXPECT_EQ(box(c.box)->selectedText(), QString());
    }
    // By the mouse: the label box above the pages hands over, sales price 1 takes the click, all selected.
    auto click = [this](QWidget* target) {
        // A click gives the focus first (as the window system does), then the box takes the click.
        card->activateWindow();
        // An event sent straight to a widget skips the window system and so does not move the
        // focus; it has to be set by hand, with the mouse as its reason.
        target->setFocus(Qt::MouseFocusReason);
        const QPoint at = target->rect().center();
        // The fourth argument is the button that caused the event, the fifth the buttons still
        // down: left during the press, none at the release.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        }
        settle();
    };
    card->details()->setTab(4);
    // Takes the focus away first, because setting it on a box that already has it would raise no
    // focus event and the click would prove nothing.
    leaveBox();
    click(box("CTX_TARTI_LIBART"));
    EXPECT_EQ(QApplication::focusWidget(), ctl("CTX2_TMVTS_DATE"));
    card->details()->setTab(0);
    leaveBox();
    click(box("CTX_TARTI_PVU1"));
    EXPECT_EQ(QApplication::focusWidget(), box("CTX_TARTI_PVU1"));
    // Without this the next comparison would also hold for an empty box.
    EXPECT_FALSE(box("CTX_TARTI_PVU1")->text().isEmpty());
    EXPECT_EQ(box("CTX_TARTI_PVU1")->selectedText(), box("CTX_TARTI_PVU1")->text());
    card->Mvt_En_Cours = false;
}

// ---- Look-ups -------------------------------------------------------------------------------

TEST_F(CardFields, the_usual_supplier_is_looked_up_when_left_and_offered_by_F4) {
    start();
    addArticle("A1", {{"TARTI_FOURN", QStringLiteral("FOUR1")}});
    // The suppliers are inserted before the card opens so that they are in its list. FOUR2 is left
    // out on purpose, to leave a gap between two codes.
    shell::DB_Achat.execute(QStringLiteral("INSERT INTO TFOU (TFOU_CodFourn, TFOU_RSfourn) VALUES ('FOUR1', "
                                           "'Visserie'), ('FOUR3', 'Emballages'), ('ZED', 'Zinc')"));
    openCard();
    auto* list = ctl("FRM_FOURN");
    auto* grid = ctl<ui::Grid>("DBG_TFOU");
    auto* name = ctl<QLabel>("CTL_RSFOURN");
    struct Case {
        const char* name;
        const char* keys;      // typed into the supplier box
        const char* code;      // the supplier of the list's active row; "" when the list stays hidden
        int beeps;
        const char* supplier;  // the name shown
    };
    // A code found exactly gives its name without the list. Otherwise the list opens with a beep
    // at the first code not below the one typed, so FOUR2 lands on FOUR3; ZZZ, beyond the end,
    // lands on ZED, the last. The lower-case four1 is no exact match, yet the list opens at FOUR1.
    const Case cases[] = {
        {"found", "FOUR3", "", 0, "Emballages"},
        {"lower case", "four1", "FOUR1", 1, ""},
        {"between two", "FOUR2", "FOUR3", 1, ""},
        {"after the last", "ZZZ", "ZED", 1, ""},
        {"star, found further", "*X", "", 1, ""},
        // the box is left for the list: its code is looked up
        {"F4", "FOUR3{F4}", "FOUR3", 0, "Emballages"},
        {"F4 on a star", "*X{F4}", "", 0, ""},
        {"F4 from the first", "{F4}", "FOUR1", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings back the stored FOUR1 before each row, since a code is looked up only if it
        // differs from the one shown.
        card->click(QStringLiteral("Cmd_Annul"));
        // A marker no supplier bears: if it is still there afterwards, the name was not touched,
        // which an empty label could not tell apart from a name that was cleared.
        name->setText(QStringLiteral("(avant)"));
        const int before = script->beeps();
        const QString keys = QString::fromLatin1(c.keys);
        enterBox(box("CTX_TARTI_FOURN"));
        typeKeys(box("CTX_TARTI_FOURN"), QStringLiteral("{END}+{HOME}{DEL}") + keys);
        // F4 has its own way out of the box, to the list when that opens, so the box is not left a
        // second time.
        if (!keys.endsWith(QLatin1String("{F4}"))) leaveBox();
        settle();
        const bool shown = *c.code != '\0';
        EXPECT_EQ(list->isVisible(), shown);
        if (shown) {
            EXPECT_EQ(grid->text(1, grid->activeRow()), QString::fromLatin1(c.code));
            EXPECT_TRUE(grid->view()->hasFocus() || grid->hasFocus());
        }
        EXPECT_EQ(script->beeps() - before, c.beeps);
        EXPECT_EQ(name->text(), *c.supplier ? QString::fromUtf8(c.supplier) : QStringLiteral("(avant)"));
        // Hidden by hand, or the next row could find the list still open from this one.
        list->hide();
    }
    // A code not changed since it was shown is not looked up.
    card->click(QStringLiteral("Cmd_Annul"));
    name->setText(QStringLiteral("(avant)"));
    enterBox(box("CTX_TARTI_FOURN"));
    leaveBox();
    EXPECT_EQ(name->text(), QStringLiteral("(avant)"));
    // The list's choice comes back into the box and is looked up when the box is left.
    enterBox(box("CTX_TARTI_FOURN"));
    typeKeys(box("CTX_TARTI_FOURN"), QStringLiteral("{F4}"));
    // Cells are given as column, then row, counted from 1. Row 3 is ZED, after FOUR1 and FOUR3.
    grid->setActiveCell(1, 3);
    typeKeys(grid->view(), QStringLiteral("{ENTER}"));
    EXPECT_EQ(box("CTX_TARTI_FOURN")->text(), QStringLiteral("ZED"));
    leaveBox();
    EXPECT_EQ(name->text(), QStringLiteral("Zinc"));
    // A supplier added by another workstation after the list was read: the list is still shown at the code.
    shell::DB_Achat.execute(QStringLiteral("INSERT INTO TFOU (TFOU_CodFourn, TFOU_RSfourn) VALUES ('AAA', 'Abord')"));
    // AAA sorts before the others, so FOUR3 is now third in the table but still second in the list
    // read earlier. A row worked out from the table's order would land on ZED.
    typeAndLeave("CTX_TARTI_FOURN", QStringLiteral("{END}+{HOME}{DEL}four3"));
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(grid->text(1, grid->activeRow()), QStringLiteral("FOUR3"));
    list->hide();
    card->click(QStringLiteral("Cmd_Annul"));
    EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('|')).toStdString();
    // A search that fails says why and changes nothing.
    shell::DB_Achat.execute(QStringLiteral("DROP TABLE TFOU"));
    // Adding a 2 makes the code differ from the one shown, which is needed for the search to run
    // at all and meet the dropped table.
    script->answer(ui::vbOK);
    typeAndLeave("CTX_TARTI_FOURN", QStringLiteral("{END}2"));
    // Stops the test here if nothing was shown, since `front` on an empty list is undefined.
    ASSERT_EQ(script->texts().size(), 1);
    EXPECT_TRUE(script->texts().front().startsWith(QLatin1String("(Rech. Fou): "))) << script->texts().front().toStdString();
    EXPECT_EQ(box("CTX_TARTI_FOURN")->text(), QStringLiteral("FOUR12"));
    card->click(QStringLiteral("Cmd_Annul"));
}

TEST_F(CardFields, without_a_purchasing_database_the_supplier_name_is_only_emptied) {
    start(suite::SuiteOptions::noSiblings());
    addArticle("A1", {{"TARTI_FOURN", QStringLiteral("FOUR1")}});
    openCard();
    auto* name = ctl<QLabel>("CTL_RSFOURN");
    name->setText(QStringLiteral("(avant)"));
    typeAndLeave("CTX_TARTI_FOURN", QStringLiteral("{END}2"));
    // The marker must be gone: with no table to ask, the old name is not kept beside a code it may
    // no longer belong to.
    EXPECT_EQ(name->text(), QString());
    enterBox(box("CTX_TARTI_FOURN"));
    typeKeys(box("CTX_TARTI_FOURN"), QStringLiteral("{F4}"));
    // F4 does nothing here, without a beep or a message.
    EXPECT_TRUE(ctl("FRM_FOURN")->isHidden());
    EXPECT_EQ(script->beeps(), 0);
    card->click(QStringLiteral("Cmd_Annul"));
    EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(CardFields, an_unknown_purchase_account_is_refused_with_the_box_yellow_then_emptied) {
    const QString unknown =
        QStringLiteral("Ce n° de compte est inconnu dans la table des imputations du module Achats (NOLUSELD) ...)");
    struct Case {
        const char* name;
        suite::SuiteOptions options;
        const char* typed;
        bool refused;
    };
    const Case cases[] = {
        {"empty", {}, "", false},
        {"known", {}, "602100", false},
        {"unknown", {}, "999999", true},
        // Nothing can be checked without the purchasing database: the text stays.
        {"no purchasing database", suite::SuiteOptions::noSiblings(), "999999", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.options);
        addArticle("A1", {});
        // The last row has no purchasing database to insert into. In the others 602100 is the
        // account the test adds, the one the "known" row types.
        if (shell::DB_Achat.isOpen()) shell::DB_Achat.execute(QStringLiteral("INSERT INTO TIMP VALUES ('602100')"));
        openCard();
        QColor during;
        if (c.refused)
            script->answer(ui::vbOK, [&] { during = box("CTX_TARTI_IMPUT")->palette().color(QPalette::Base); });
        typeAndLeave("CTX_TARTI_IMPUT", QString::fromLatin1(c.typed));
        EXPECT_EQ(box("CTX_TARTI_IMPUT")->text(), c.refused ? QString() : QString::fromLatin1(c.typed));
        if (c.refused) {
            ASSERT_EQ(script->shown().size(), 1u);
            EXPECT_EQ(script->shown()[0], ui::ShownBox::message(unknown, ui::vbInformation,
                                                                QStringLiteral("N° de compte Achats")));
            EXPECT_EQ(during, QColor(Qt::yellow));
            EXPECT_EQ(box("CTX_TARTI_IMPUT")->palette().color(QPalette::Base), QColor(Qt::white));
            // The emptied box keeps the focus, so another account can be typed straight away.
            EXPECT_EQ(card->focusWidget(), box("CTX_TARTI_IMPUT"));
        } else {
            EXPECT_TRUE(script->shown().empty()) << script->texts().join(QLatin1Char('|')).toStdString();
        }
        script.reset();
        nextCase();
    }
}

TEST_F(CardFields, each_quality_indicator_typed_is_sought_in_its_table) {
    start();
    addArticle("A1", {});
    // The table is emptied first so that the three rows below are all it holds; the row count and
    // the order checked at the end depend on it.
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TINDQ"));
    shell::DB_Stock.execute(QStringLiteral(
        "INSERT INTO TINDQ (TINDQ_CodIndq, TINDQ_Texte) VALUES ('A', 'Agréé'), ('B', 'Bon'), ('1', 'Un')"));
    openCard();
    struct Case {
        const char* keys;
        const char* after;
        int messages;  // "Indicateur qualité inconnu !", each with a beep
    };
    // Each key is judged as it is typed, not the text as a whole: in "ab,x" the a and b are found
    // and become AB, the comma passes, and only the x is refused, leaving "AB,".
    const Case cases[] = {
        {"a", "A", 0},          // found: written as stored
        {"a b1", "A B1", 0},    // a blank passes without a look-up
        {"a1{BS}", "A", 0},     // so does Backspace
        {"7", "", 1},           // an unknown digit is dropped
        {"ab,x", "AB,", 1},     // punctuation passes; an unknown letter is dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // One answer is queued per expected message, before the keys that cause it.
        for (int i = 0; i < c.messages; ++i) script->answer(ui::vbOK);
        const int beeps = script->beeps();
        const int shown = int(script->shown().size());
        box("CTX_TARTI_CODINDQ")->clear();
        enterBox(box("CTX_TARTI_CODINDQ"));
        typeKeys(box("CTX_TARTI_CODINDQ"), QString::fromLatin1(c.keys));
        EXPECT_EQ(box("CTX_TARTI_CODINDQ")->text(), QString::fromLatin1(c.after));
        EXPECT_EQ(script->beeps() - beeps, c.messages);
        // A hard stop, because the last text is read next and there may be none.
        ASSERT_EQ(int(script->shown().size()) - shown, c.messages);
        if (c.messages) {
            EXPECT_EQ(script->texts().back(), QStringLiteral("Indicateur qualité inconnu !"));
        }
    }
    // F4 offers the list, read when the card was loaded.
    typeKeys(box("CTX_TARTI_CODINDQ"), QStringLiteral("{F4}"));
    EXPECT_TRUE(ctl("FRM_INDQ")->isVisible());
    EXPECT_EQ(ctl<ui::Grid>("DBG_INDQ")->maxRows(), 3);
    // Column 2 holds the text. The rows were inserted as A, B, 1, yet 1 comes first, so the list
    // is sorted by code and not by insertion.
    EXPECT_EQ(ctl<ui::Grid>("DBG_INDQ")->text(2, 1), QStringLiteral("Un"));  // in the order of its key
    EXPECT_EQ(QApplication::focusWidget(), ctl<ui::Grid>("DBG_INDQ")->view());
    typeKeys(ctl<ui::Grid>("DBG_INDQ")->view(), QStringLiteral("{ESC}"));
    EXPECT_TRUE(ctl("FRM_INDQ")->isHidden());
    card->click(QStringLiteral("Cmd_Annul"));
}

TEST_F(CardFields, a_new_file_name_clears_the_attached_file_and_the_composition_filters_exclude_each_other) {
    start();
    addArticle("A1", {{"TARTI_FIC_IMAGE", QStringLiteral("plan.png")}});
    openCard();
    auto* attached = ctl<QLabel>("OLE1");
    attached->setText(QStringLiteral("(fichier)"));
    // The name becomes "plan.png2"; the marker in the label shows that leaving the box cleared it.
    typeAndLeave("CTX_TARTI_FIC_IMAGE", QStringLiteral("{END}2"));
    EXPECT_EQ(attached->text(), QString());
    auto* materials = ctl<QCheckBox>("Chk_MatOnly");
    auto* labour = ctl<QCheckBox>("CHK_MOOnly");
    materials->setChecked(true);
    // Ticking either filter unticks the other, tried in both directions. Unticking one does not
    // tick the other, so both may be off together, but never both on.
    labour->setChecked(true);
    EXPECT_FALSE(materials->isChecked());
    materials->setChecked(true);
    EXPECT_FALSE(labour->isChecked());
    materials->setChecked(false);
    EXPECT_FALSE(labour->isChecked());
    card->click(QStringLiteral("Cmd_Annul"));
}
