// Keystroke macros: written in the macro creator, found for the active
// window, picked in the choice list when there are several, and typed into
// the window, with the active window printed at each print token.

#include "OpenSuiteFixture.h"
#include "platform/report/Printing.h"
#include "platform/ui/BoundControls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MsgBox.h"
#include "services/BoundMemoBox.h"
#include "services/FMACRO.h"
#include "services/FSELMACRO.h"
#include "services/Macros.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTextCursor>

using namespace services;
using servicestest::FTEST;

namespace {

class Macros : public servicestest::OpenSuiteTest {
protected:
    void SetUp() override { openSuite(suite::SuiteOptions::noSiblings()); }
    void TearDown() override {
        report::setPrinterFile(QString());
        OpenSuiteTest::TearDown();
    }

    static void addMacro(const QString& name, const QString& window, const QString& detail) {
        shell::DB_Stock.execute(
            QStringLiteral("INSERT INTO TMACRO (TMACRO_NomMacro, TMACRO_Form, TMACRO_Detail) VALUES (?, ?, ?)"),
            {name, window, detail});
    }
    static long long macroCount() { return shell::DB_Stock.scalar(QStringLiteral("SELECT COUNT(*) FROM TMACRO")).toLong(); }
    static QStringList macroRow(const QString& name) {
        auto rs = shell::DB_Stock.openRecordset(QStringLiteral("SELECT * FROM TMACRO WHERE TMACRO_NomMacro = ?"),
                                                db::RecordsetType::Snapshot, {name});
        if (rs->eof()) return {};
        return {rs->value(QStringLiteral("TMACRO_Form")).str(), rs->value(QStringLiteral("TMACRO_Detail")).str()};
    }

    static FMACRO& openCreator() {
        FMACRO& creator = ui::form<FMACRO>();
        creator.show();
        creator.activateWindow();
        QApplication::processEvents();
        return creator;
    }
    static QStringList listed(ui::Grid& grid) {
        QStringList names;
        for (int r = 1; r <= grid.maxRows(); ++r) names.append(grid.text(1, r));
        return names;
    }
};

}  // namespace

TEST_F(Macros, PrintTokensSplitTheText) {
    using K = MacroStep::Kind;
    const MacroStep print{K::Print, QString()};
    auto keys = [](const char* k) { return MacroStep{K::Keys, QString::fromLatin1(k)}; };
    const struct {
        const char* text;
        std::vector<MacroStep> steps;
    } cases[] = {
        {"", {}},
        {"abc{ENTER}", {keys("abc{ENTER}")}},
        {"[ImpEcran]abc", {print, keys("abc")}},
        {"[ImpEcran][ImpEcran]", {print, print}},
        {"a{TAB}[ImpEcran]b[ImpEcran]", {keys("a{TAB}"), print, keys("b"), print}},
        {"a[impecran]b[IMPECRAN]", {keys("a[impecran]b[IMPECRAN]")}},  // another case is typed as keys
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(macroSteps(QString::fromLatin1(c.text)), c.steps);
    }
}

TEST_F(Macros, PlayingPrintsTheActiveWindowBetweenTheKeys) {
    const QString pdf = suite->folder().workstation + QStringLiteral("/fenetre.pdf");
    report::setPrinterFile(pdf);
    FTEST window;
    window.open();
    ui::Script script;
    Jouer_Macro(QStringLiteral("x[ImpEcran]y~"));
    EXPECT_EQ(script.keysSent(), QStringList({QStringLiteral("x"), QStringLiteral("y~")}));
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    settle();
    EXPECT_EQ(window.seenOnEnter, QStringList{QStringLiteral("xy")});
    const qsizetype sent = script.keysSent().size();

    // A text whose keys cannot be read types and prints nothing, and says why.
    QFile::remove(pdf);
    script.answer(ui::vbOK);
    Jouer_Macro(QStringLiteral("a[ImpEcran]{NOPE}"));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.shown()[0].text.startsWith(QStringLiteral("Macro incorrecte : ")));
    EXPECT_EQ(script.keysSent().size(), sent);
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(Macros, RecordedMacroIsReplayedIntoTheActiveWindow) {
    ui::Script script;
    FMACRO& creator = openCreator();
    auto* name = creator.control<ui::BoundTextBox>(QStringLiteral("CTX_NOMMACRO"));
    auto* text = creator.control<BoundMemoBox>(QStringLiteral("CTX_DETMACRO"));
    auto* keyList = creator.control<ui::Grid>(QStringLiteral("DBG_AIDE"));
    EXPECT_FALSE(name->isEnabled());  // no macro yet: locked
    EXPECT_EQ(keyList->maxRows(), 27);
    EXPECT_EQ(keyList->text(1, 1), QStringLiteral("%"));
    EXPECT_EQ(keyList->text(1, 27), QStringLiteral("[ImpEcran]"));
    EXPECT_EQ(keyList->text(2, 27), QStringLiteral("Imp. Form"));

    creator.click(QStringLiteral("Cmd_ADD"));
    EXPECT_TRUE(name->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), name);
    // Enter moves on from the name and from the window box.
    ui::sendKeys(QStringLiteral("Saisie~"));
    settle();
    ui::sendKeys(QStringLiteral("FTEST~"));
    settle();
    EXPECT_EQ(QApplication::focusWidget(), text);
    ui::sendKeys(QStringLiteral("abd"));
    settle();
    // A code from the key list goes in at the caret, which then stands after it.
    QTextCursor caret = text->textCursor();
    caret.setPosition(2);
    text->setTextCursor(caret);
    emit keyList->dblClick(1, 4);  // {ENTER}
    emit keyList->dblClick(1, 5);  // {TAB}
    EXPECT_EQ(text->toPlainText(), QStringLiteral("ab{ENTER}{TAB}d"));
    EXPECT_EQ(text->textCursor().position(), 14);
    ui::sendKeys(QStringLiteral("c{F10}"));
    settle();
    EXPECT_EQ(macroRow(QStringLiteral("Saisie")),
              QStringList({QStringLiteral("FTEST"), QStringLiteral("ab{ENTER}{TAB}cd")}));
    EXPECT_FALSE(creator.adding());
    creator.click(QStringLiteral("Cmd_Quitter"));
    EXPECT_FALSE(creator.isLoaded());

    // The window's only macro is played at once. Its keys arrive in order,
    // each once the handler of the one before has run: the Enter handler sees
    // the first field as typed so far, and the Tab it sends comes after the
    // rest of the macro.
    FTEST target;
    target.open();
    const qsizetype sent = script.keysSent().size();
    Lancer_Macro();
    EXPECT_TRUE(script.modalForms().isEmpty());
    settle();
    EXPECT_EQ(target.seenOnEnter, QStringList{QStringLiteral("ab")});
    EXPECT_EQ(script.keysSent().mid(sent), QStringList({QStringLiteral("ab{ENTER}{TAB}cd"), QStringLiteral("{TAB}")}));
    EXPECT_EQ(target.first->text(), QStringLiteral("ab"));
    EXPECT_EQ(target.second->text(), QStringLiteral("cd"));
    EXPECT_EQ(Macro_Base, shell::DB_Stock.path());
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(Macros, SeveralMacrosOnOfferOpenTheChoiceList) {
    addMacro(QStringLiteral("Partout"), QStringLiteral("*"), QStringLiteral("p"));
    addMacro(QStringLiteral("Ici"), QStringLiteral("FTEST"), QStringLiteral("y{TAB}z"));
    addMacro(QStringLiteral("Ailleurs"), QStringLiteral("FAUTRE"), QStringLiteral("q"));
    addMacro(QStringLiteral("Piège"), QStringLiteral("' OR 1=1 --"), QStringLiteral("w"));
    FTEST target;
    target.open();

    ui::Script script;
    QStringList offered;
    script.onModal(QStringLiteral("FSELMACRO"), [&](ui::Form& list) {
        EXPECT_EQ(list.caption(), QStringLiteral("Selectionnez la macro à exécuter :"));
        auto* grid = list.control<ui::Grid>(QStringLiteral("DBG_LSTMAC"));
        offered = listed(*grid);
        EXPECT_EQ(grid->activeRow(), 1);
        grid->setActiveCell(1, 2);
        ui::sendKeys(QStringLiteral("~"));
        settle();
    });
    Lancer_Macro();
    settle();
    EXPECT_EQ(offered, QStringList({QStringLiteral("Partout"), QStringLiteral("Ici")}));
    EXPECT_EQ(script.modalForms(), QStringList{QStringLiteral("FSELMACRO")});
    EXPECT_EQ(target.first->text(), QStringLiteral("y"));
    EXPECT_EQ(target.second->text(), QStringLiteral("z"));
    EXPECT_EQ(Macro_Params, db::Params{QStringLiteral("FTEST")});

    // A double click plays the row as Enter does.
    script.onModal(QStringLiteral("FSELMACRO"), [&](ui::Form& list) {
        auto* grid = list.control<ui::Grid>(QStringLiteral("DBG_LSTMAC"));
        grid->setFocus();  // as the click before it gives
        grid->setActiveCell(1, 1);
        emit grid->dblClick(1, 1);
        settle();
    });
    Lancer_Macro();
    settle();
    EXPECT_EQ(script.keysSent().mid(script.keysSent().size() - 2),
              QStringList({QStringLiteral("{ENTER}"), QStringLiteral("p")}));
    EXPECT_EQ(target.second->text(), QStringLiteral("zp"));

    // Esc, or the leave button, plays nothing.
    for (const char* how : {"esc", "button"}) {
        SCOPED_TRACE(how);
        const int keysBefore = static_cast<int>(script.keysSent().size());
        script.onModal(QStringLiteral("FSELMACRO"), [&](ui::Form& list) {
            if (QLatin1String(how) == QLatin1String("esc")) {
                ui::sendKeys(QStringLiteral("{ESC}"));
                settle();
            } else {
                list.click(QStringLiteral("Cmd_Quitter"));
            }
        });
        Lancer_Macro();
        settle();
        EXPECT_EQ(script.keysSent().size(), keysBefore + (QLatin1String(how) == QLatin1String("esc") ? 1 : 0));
        EXPECT_EQ(target.second->text(), QStringLiteral("zp"));
    }

    // No macro for the window: nothing happens.
    shell::DB_Stock.execute(QStringLiteral("DELETE FROM TMACRO WHERE TMACRO_Form <> 'FAUTRE'"));
    const int modals = static_cast<int>(script.modalForms().size());
    Lancer_Macro();
    EXPECT_EQ(script.modalForms().size(), modals);
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(Macros, CreatorSavesDeletesAndGuardsItsEdits) {
    ui::Script script;
    FMACRO& creator = openCreator();
    auto* list = creator.control<ui::Grid>(QStringLiteral("DBG_LSTMAC"));
    auto* name = creator.control<ui::BoundTextBox>(QStringLiteral("CTX_NOMMACRO"));
    auto* window = creator.control<ui::BoundTextBox>(QStringLiteral("CTX_FORNAME"));
    auto* text = creator.control<BoundMemoBox>(QStringLiteral("CTX_DETMACRO"));

    // New twice starts one record; a window box left empty is stored as "*".
    creator.click(QStringLiteral("Cmd_ADD"));
    creator.click(QStringLiteral("Cmd_ADD"));
    ui::sendKeys(QStringLiteral("Un{TAB}"));
    settle();
    ui::sendKeys(QStringLiteral("{TAB}"));
    settle();
    EXPECT_EQ(window->text(), QStringLiteral("*"));
    text->setPlainText(QStringLiteral("u"));
    creator.click(QStringLiteral("Cmd_Update"));
    EXPECT_EQ(macroCount(), 1);
    EXPECT_EQ(macroRow(QStringLiteral("Un")), QStringList({QStringLiteral("*"), QStringLiteral("u")}));
    EXPECT_EQ(listed(*list), QStringList{QStringLiteral("Un")});

    // A save the database refuses is reported and the new macro stays to be saved or cancelled.
    creator.click(QStringLiteral("Cmd_ADD"));
    name->setText(QString(60, u'N'));
    window->setText(QStringLiteral("FTEST"));
    text->setPlainText(QStringLiteral("t"));
    script.answer(ui::vbOK);
    creator.click(QStringLiteral("Cmd_Update"));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.shown()[0].text.startsWith(QStringLiteral("Cmd_Update Err. ")));
    EXPECT_EQ(macroCount(), 1);
    EXPECT_TRUE(creator.adding());
    EXPECT_EQ(name->text(), QString(60, u'N'));

    // Leaving with that edit pending is refused with a beep.
    name->setText(QStringLiteral("Deux"));
    name->setDataChanged(true);
    script.answer(ui::vbOK);
    const int beeps = script.beeps();
    creator.click(QStringLiteral("Cmd_Quitter"));
    EXPECT_EQ(script.beeps(), beeps + 1);
    EXPECT_EQ(script.shown().back(),
              ui::ShownBox::message(QStringLiteral("Veuillez d'abord enregistrer ou annuler vos modifications")));
    EXPECT_TRUE(creator.isLoaded());
    creator.click(QStringLiteral("Cmd_Update"));
    EXPECT_EQ(macroRow(QStringLiteral("Deux")), QStringList({QStringLiteral("FTEST"), QStringLiteral("t")}));
    EXPECT_EQ(listed(*list), QStringList({QStringLiteral("Un"), QStringLiteral("Deux")}));
    EXPECT_EQ(name->text(), QStringLiteral("Deux"));  // the saved macro is the current one

    // Choosing a row shows its macro; Delete asks first, No being the default.
    emit list->click(1, 1);
    EXPECT_EQ(name->text(), QStringLiteral("Un"));
    const ui::ShownBox question = ui::ShownBox::message(
        QStringLiteral("Etes-vous sur de vouloir supprimer cette macro ?"), ui::vbYesNo + ui::vbDefaultButton2);
    list->setFocus();
    script.answer(ui::vbNo);
    ui::sendKeys(QStringLiteral("{DEL}"));
    settle();
    EXPECT_EQ(script.shown().back(), question);
    EXPECT_EQ(macroCount(), 2);
    script.answer(ui::vbYes);
    ui::sendKeys(QStringLiteral("{DEL}"));
    settle();
    EXPECT_EQ(macroCount(), 1);
    EXPECT_TRUE(macroRow(QStringLiteral("Un")).isEmpty());
    EXPECT_EQ(listed(*list), QStringList{QStringLiteral("Deux")});

    // Cancelling an addition into a table left empty locks the fields again.
    script.answer(ui::vbYes);
    ui::sendKeys(QStringLiteral("{DEL}"));
    settle();
    EXPECT_EQ(macroCount(), 0);
    creator.click(QStringLiteral("Cmd_ADD"));
    EXPECT_TRUE(name->isEnabled());
    name->setText(QStringLiteral("Trois"));
    creator.click(QStringLiteral("Cmd_Annul"));
    EXPECT_FALSE(name->isEnabled());
    EXPECT_EQ(macroCount(), 0);
    creator.click(QStringLiteral("Cmd_Quitter"));
    EXPECT_FALSE(creator.isLoaded());
    EXPECT_EQ(script.unusedAnswers(), 0);
}
