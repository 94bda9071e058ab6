/*
 * Checks the translation of single texts and of whole windows, and also the italic mark on a
 * grid's header. A test fills the table TTRAD, writes a language into the settings and opens the
 * databases, which sets Trad_Active and Trad_Police. TRAD then looks texts up, and
 * Traduire_Feuille applies the translations to a window's controls. The order matters: pairs and
 * settings have to be in place before the databases are opened.
 */
#include "ShellFixture.h"

#include "platform/ui/Form.h"
#include "platform/ui/Grid.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace shell;

// Language 2 reads the column T_TRAD2, so the pairs are stored there. A test may give other
// settings lines, such as a font, as long as they choose that language.
class Translation : public ShellTest {
protected:
    // A suite whose settings choose language 2, with these pairs in BDTRAD.
    void withLanguage(const QString& settings, const std::vector<std::pair<QString, db::Value>>& pairs) {
        makeSuite();
        db::Database trad = suite->open(suite::DatabaseKind::Translation);
        // The suite's own pairs are removed, so a text is translated only if the test gave a pair
        // for it.
        trad.execute(QStringLiteral("DELETE FROM TTRAD"));
        for (const auto& [fr, en] : pairs)
            trad.execute(QStringLiteral("INSERT INTO TTRAD (T_VALEUR, T_TRAD2) VALUES (?, ?)"), {fr, en}, db::Exec::FailOnError);
        // Closed before the program opens the same database itself.
        trad.close();
        writeSettings(settings);
        openDatabases();
    }
};

TEST_F(Translation, LookUps) {
    const QString longA = QStringLiteral("Quantité disponible en stock");  // same first 20 characters
    const QString longB = QStringLiteral("Quantité disponible en commande");
    // The pairs include the awkward ones: two texts equal in their first 20 characters, a key with
    // blanks around it, and translations that are null or empty.
    withLanguage(QStringLiteral("langue = 2\nFONT=DejaVu Sans\n"),
                 {{QStringLiteral("&Réappro."), QStringLiteral("&Restock")},
                  {QStringLiteral("Article"), QStringLiteral("Item")},
                  {longA, QStringLiteral("Quantity in stock")},
                  {longB, QStringLiteral("Quantity on order")},
                  {QStringLiteral(" Blancs "), QStringLiteral("never")},
                  {QStringLiteral("Sans traduction"), db::Null},
                  {QStringLiteral("Vide"), QStringLiteral("")}});
    EXPECT_EQ(Trad_Active, 2);
    EXPECT_EQ(Trad_Police, QStringLiteral("DejaVu Sans"));
    struct Case { QString in, out; };
    // Blanks around a text are set aside for the search and put back afterwards, and letter case
    // is ignored: "article  " gives "Item  ". The whole text has to match, so "Quantité disponible
    // en magasin" is not taken for either of its neighbours. Because the search uses the text
    // without its blanks, the key " Blancs " is never found. A null or empty translation leaves
    // the text as it was.
    const Case cases[] = {
        {QStringLiteral("      &Réappro."), QStringLiteral("      &Restock")},
        {QStringLiteral("article  "), QStringLiteral("Item  ")},
        {QStringLiteral("ARTICLE"), QStringLiteral("Item")},
        {longA, QStringLiteral("Quantity in stock")},
        {longB, QStringLiteral("Quantity on order")},
        {QStringLiteral("Quantité disponible en magasin"), QStringLiteral("Quantité disponible en magasin")},
        {QStringLiteral("Blancs"), QStringLiteral("Blancs")},
        {QStringLiteral("Sans traduction"), QStringLiteral("Sans traduction")},
        {QStringLiteral("Vide"), QStringLiteral("Vide")},
        {QString(), QString()},
        {QStringLiteral("   "), QStringLiteral("   ")},
        {QStringLiteral("Zzz inconnu"), QStringLiteral("Zzz inconnu")},
    };
    for (const Case& c : cases) EXPECT_EQ(TRAD(c.in), c.out) << c.in.toStdString();
    // With the second argument false, a plain text that has a pair is still translated.
    EXPECT_EQ(TRAD(QStringLiteral("Article"), false), QStringLiteral("Item"));
}

TEST_F(Translation, WindowsAreTranslatedControlByControl) {
    // There is a pair for "saisie" as well, so a text box translated by mistake would show "typed"
    // and fail the test.
    withLanguage(QStringLiteral("LANGUE=2\n"),
                 {{QStringLiteral("Fichier des articles"), QStringLiteral("Item file")},
                  {QStringLiteral("Code"), QStringLiteral("Code EN")},
                  {QStringLiteral("Aide code"), QStringLiteral("Code help")},
                  {QStringLiteral("Valider"), QStringLiteral("Confirm")},
                  {QStringLiteral("Stock négatif"), QStringLiteral("Negative stock")},
                  {QStringLiteral("Stock"), QStringLiteral("Stock EN")},
                  {QStringLiteral("&Quitter"), QStringLiteral("&Quit")},
                  {QStringLiteral("saisie"), QStringLiteral("typed")}});
    ui::Form form(QStringLiteral("FTEST"));
    // The form is never shown; its controls are translated all the same.
    form.setCaption(QStringLiteral("Fichier des articles"));
    auto* label = new QLabel(QStringLiteral("Code"), &form);
    ui::setControlName(label, QStringLiteral("LBL_Code"));
    label->setToolTip(QStringLiteral("Aide code"));
    auto* button = new QPushButton(QStringLiteral("Valider"), &form);
    ui::setControlName(button, QStringLiteral("Cmd_OK"));
    auto* check = new QCheckBox(QStringLiteral("Stock négatif"), &form);
    ui::setControlName(check, QStringLiteral("Chk_Neg"));
    auto* frame = new QGroupBox(QStringLiteral("Stock"), &form);
    ui::setControlName(frame, QStringLiteral("FRM_Stock"));
    auto* text = new QLineEdit(QStringLiteral("saisie"), &form);
    ui::setControlName(text, QStringLiteral("CTX_Code"));
    auto* menu = new QMenu(&form);
    QAction* quit = menu->addAction(QStringLiteral("&Quitter"));
    ui::setControlName(quit, QStringLiteral("M_QUITTER"));
    QAction* separator = menu->addAction(QStringLiteral("-"));
    ui::setControlName(separator, QStringLiteral("M_SEP"));
    auto* grid = new ui::Grid(&form);
    ui::setControlName(grid, QStringLiteral("DBG_Liste"));
    grid->setMaxCols(2);
    // Row 0 is the header. The same word goes into the header and into the cell below it, so that
    // the test can tell which of the two gets translated.
    grid->setRow(0);
    grid->setCol(1);
    grid->setText(QStringLiteral("Code"));
    grid->setRow(1);
    grid->setText(QStringLiteral("Code"));  // a cell's content is data

    Traduire_Feuille(form);
    EXPECT_EQ(form.caption(), QStringLiteral("Item file"));
    EXPECT_EQ(label->text(), QStringLiteral("Code EN"));
    // A tool tip is looked up separately from the control's own text.
    EXPECT_EQ(label->toolTip(), QStringLiteral("Code help"));
    EXPECT_EQ(button->text(), QStringLiteral("Confirm"));
    EXPECT_EQ(check->text(), QStringLiteral("Negative stock"));
    EXPECT_EQ(frame->title(), QStringLiteral("Stock EN"));
    EXPECT_EQ(text->text(), QStringLiteral("saisie"));  // a text box's text is data
    EXPECT_EQ(quit->text(), QStringLiteral("&Quit"));
    EXPECT_EQ(separator->text(), QStringLiteral("-"));
    // The cell is chosen again because text() reads the current one, and the test does not rely on
    // where the translation left it.
    grid->setCol(1);
    grid->setRow(0);
    EXPECT_EQ(grid->text(), QStringLiteral("Code EN"));
    grid->setRow(1);
    EXPECT_EQ(grid->text(), QStringLiteral("Code"));
}

// Three starts in one test. TearDown() is called by hand between them to put the state back before
// the next suite is made; the test framework does it after the last one.
TEST_F(Translation, OffAndFailures) {
    makeSuite();
    writeSettings(QStringLiteral("LANGUE=0\n"));
    openDatabases();
    // Language 0 means no translation, and TRAD gives back what it received.
    EXPECT_EQ(Trad_Active, 0);
    EXPECT_EQ(TRAD(QStringLiteral("Article")), QStringLiteral("Article"));
    TearDown();

    // A language column the table lacks: one message, translation off.
    makeSuite();
    writeSettings(QStringLiteral("LANGUE=9\n"));
    {
        ui::Script script;
        script.answer(ui::vbOK);
        Init_Path();
        // The opening still succeeds: a missing language column costs the translation, not the
        // start. Init_Path and Ouverture_Bases are called directly so that the result can be
        // checked.
        EXPECT_TRUE(Ouverture_Bases());
        ASSERT_EQ(script.texts().size(), 1);
        EXPECT_TRUE(script.texts()[0].startsWith(QStringLiteral("Procedure Ouvre_Trad : ")));
        EXPECT_EQ(Trad_Active, 0);
    }
    TearDown();

    // The translation database missing while a language is chosen ends the program.
    makeSuite();
    writeSettings(QStringLiteral("LANGUE=2\n"));
    QFile::remove(suite->pathOf(suite::DatabaseKind::Translation));
    ui::Script script;
    script.answer(ui::vbOK);
    Init_Path();
    // Unlike the missing column, a missing database throws os::ProgramEnd, which ends() catches
    // and turns into true.
    EXPECT_TRUE(ends([] { Ouverture_Bases(); }));
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Base de traduction non trouvée (Translation database not found)")});
}

// Needs no suite, since the function works on the grid alone.
TEST(Marquer_Colonne, ItalicHeaderFollowsTheActiveColumn) {
    ui::Grid grid;
    grid.setMaxCols(4);
    grid.setMaxRows(3);
    // Moves the grid's current cell to the header it reads, so the code below has to set row and
    // column again before it changes a font.
    auto italic = [&](int c) {
        grid.setRow(0);
        grid.setCol(c);
        return grid.fontItalic();
    };
    // The column comes first, then the row: this is column 2, row 1.
    grid.setActiveCell(2, 1);
    Marquer_Colonne(grid);
    EXPECT_TRUE(italic(2));
    // Two italic headers: only the first is set upright.
    grid.setRow(0);
    grid.setCol(4);
    grid.setFontItalic(true);
    // Columns 2 and 4 are italic when column 3 becomes active. Column 2 is set upright and column
    // 3 italic, while column 4 keeps its mark.
    grid.setActiveCell(3, 1);
    Marquer_Colonne(grid);
    EXPECT_FALSE(italic(2));
    EXPECT_TRUE(italic(3));
    EXPECT_TRUE(italic(4));
}
