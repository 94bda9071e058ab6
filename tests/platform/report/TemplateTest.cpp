// Reading templates: what a template declares, and the one message that
// names the template, the line and the column of what cannot be read.

#include "ReportFixture.h"
#include "platform/report/Template.h"

#include <QFile>

using namespace report;

namespace {

// The tests give small templates to the reader and compare either the structure it returns or the
// message of the ReportError it throws. error turns a parse into that message, or into a fixed
// text when nothing is thrown, so a template accepted by mistake shows up as a plain mismatch. No
// database is used; the last test alone works with files, in a temporary folder.
QString error(const char* text) {
    try {
        parseTemplate(QString::fromUtf8(text), QStringLiteral("ESSAI.rpt"));
    } catch (const ReportError& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

}  // namespace

TEST(TemplateTest, reads_page_tables_formulas_bands_and_groups) {
    const Template t = parseTemplate(QString::fromUtf8(R"(# a comment
page A4 landscape
margins 12 10,5 12 12
font "DejaVu Serif" 10

TABLE TMVTS
table TARTI
link {TMVTS.TMVTS_CODART} = {TARTI.TARTI_CODART}
formula CLE = {TMVTS.TMVTS_CODART}
formula TITRE = 'Historique'
selection {TMVTS.TMVTS_QTE} > 0
sort {TMVTS.TMVTS_DATE} descending

title
  text 0 100 center bold size 14 "Le ""grand"" titre"
end
group {@CLE}
  header
    field 0 60 bold = {@CLE}
  end
  footer
    visible {@TITRE} <> ''
    field 200 40 right dec 3 y 2 = Sum({TMVTS.TMVTS_QTE}, {@CLE})
  end
end
detail
  column 10 30 right "Quantité" = {TMVTS.TMVTS_QTE}
  rule
end
)"), QStringLiteral("HISTO.rpt"));

    EXPECT_EQ(t.page.size, QPageSize::A4);
    EXPECT_EQ(t.page.orientation, QPageLayout::Landscape);
    EXPECT_EQ(t.page.margins, QMarginsF(12, 10.5, 12, 12));
    EXPECT_EQ(t.page.fontFamily, QStringLiteral("DejaVu Serif"));
    // Landscape puts the 297 mm side across; the left and right margins take 12 each, leaving 273.
    EXPECT_DOUBLE_EQ(t.page.printableWidth(), 297 - 24);
    // Sizes are asserted rather than expected because the lines after them index into the lists.
    ASSERT_EQ(t.tables.size(), 2u);
    EXPECT_EQ(t.tables[1].name, QStringLiteral("TARTI"));
    ASSERT_EQ(t.links.size(), 1u);
    EXPECT_EQ(t.links[0].rightField, QStringLiteral("TARTI_CODART"));
    ASSERT_EQ(t.formulas.size(), 2u);
    EXPECT_EQ(t.formulas[1].name, QStringLiteral("TITRE"));
    EXPECT_EQ(t.formulas[1].text.text, QStringLiteral("'Historique'"));
    EXPECT_EQ(t.formulas[1].text.line, 10);
    // Column 17 is the opening quote: the keyword, the name, the equals sign and their blanks fill
    // the first 16.
    EXPECT_EQ(t.formulas[1].text.column, 17);
    EXPECT_EQ(t.selection.text, QStringLiteral("{TMVTS.TMVTS_QTE} > 0"));
    ASSERT_EQ(t.sorts.size(), 1u);
    EXPECT_TRUE(t.sorts[0].descending);

    ASSERT_EQ(t.title.objects.size(), 1u);
    const ReportObject& title = t.title.objects[0];
    // A doubled quote inside a quoted text stands for one.
    EXPECT_EQ(title.text, QStringLiteral("Le \"grand\" titre"));
    EXPECT_EQ(title.align, Qt::AlignHCenter);
    EXPECT_TRUE(title.bold);
    EXPECT_DOUBLE_EQ(title.size, 14);

    ASSERT_EQ(t.groups.size(), 1u);
    EXPECT_EQ(t.groups[0].key.text, QStringLiteral("{@CLE}"));
    // The visible condition belongs to the band and is not one of its objects, so the field is
    // still object 0.
    EXPECT_EQ(t.groups[0].footer.visible.text, QStringLiteral("{@TITRE} <> ''"));
    const ReportObject& total = t.groups[0].footer.objects.at(0);
    EXPECT_EQ(total.decimals, 3);
    EXPECT_DOUBLE_EQ(total.y, 2);
    EXPECT_EQ(total.align, Qt::AlignRight);

    // A column is a field of the detail and a bold heading at the same place.
    ASSERT_EQ(t.detail.objects.size(), 2u);
    EXPECT_EQ(t.detail.objects[0].kind, ReportObject::Kind::Field);
    EXPECT_EQ(t.detail.objects[1].kind, ReportObject::Kind::Rule);
    ASSERT_EQ(t.headings.objects.size(), 1u);
    EXPECT_EQ(t.headings.objects[0].kind, ReportObject::Kind::Text);
    EXPECT_EQ(t.headings.objects[0].text, QStringLiteral("Quantité"));
    EXPECT_DOUBLE_EQ(t.headings.objects[0].x, 10);
    EXPECT_TRUE(t.headings.objects[0].bold);
}

// Numbers meet a general check first, finite and at most 1000, then the range of their option. So
// dec 1e300 fails the first, and dec 2.5 the second, which takes whole numbers from 0 to 10.
TEST(TemplateTest, names_the_line_and_column_of_what_cannot_be_read) {
    struct Case { const char* text; const char* message; };
    const Case cases[] = {
        {"formula X = 1", "ligne 1 : le modèle ne déclare aucune table (mot clé « table »)"},
        {"table T\nfoo bar", "ligne 2, colonne 1 : mot clé inconnu « foo »"},
        {"table T\ntable t", "ligne 2, colonne 7 : la table t est déjà déclarée"},
        {"table T-1", "ligne 1, colonne 7 : nom de table incorrect : « T-1 » (lettres, chiffres et _)"},
        {"table T\npage B5", "ligne 2, colonne 6 : format de page inconnu « B5 » (A4, A3, A5, Letter, Legal)"},
        {"table T\nmargins 10 10 x 10", "ligne 2, colonne 15 : il faut un nombre positif pour la marge droite, pas « x »"},
        {"table T\nmargins 100 10 100 10", "ligne 1 : les marges ne laissent pas de place pour imprimer"},
        {"table T\nformula X = 1 +", "ligne 2, colonne 16 : il faut une valeur ici, la formule s'arrête avant"},
        {"table T\nformula X = 1\nformula X = 2", "ligne 3, colonne 9 : la formule {@X} est déjà déclarée"},
        {"table T\nformula X", "ligne 2 : « = » suivi de sa formule attendu"},
        {"table T\nselection {T.A} = 'x", "ligne 2, colonne 19 : texte non terminé : la citation ' n'est pas fermée"},
        {"table T\nlink {T.A} = {U.B}", "ligne 2 : le lien cite la table U, qui n'est pas déclarée"},
        {"table T\nsort {T.A} downward", "ligne 2, colonne 12 : « ascending » ou « descending » attendu"},
        {"table T\nend", "ligne 2 : « end » sans bloc ouvert"},
        {"table T\ndetail\n  field 0 20 = {T.A}\n", "ligne 2 : le bloc « detail » n'est pas fermé par « end »"},
        {"table T\ngroup {T.A}\n  header\n  end\n", "ligne 2 : le bloc « group » n'est pas fermé par « end »"},
        {"table T\ngroup {T.A}\n  body\nend", "ligne 3, colonne 3 : « header », « footer » ou « end » attendu dans un groupe au lieu de « body »"},
        {"table T\ndetail\n  field 0 250 = 1\nend", "ligne 3 : l'objet dépasse la largeur imprimable de la page (0 + 250 > 190.0 mm)"},
        {"table T\ndetail\n  field 0 20 blink = 1\nend", "ligne 3, colonne 14 : option inconnue « blink » (left, center, right, bold, italic, size, y, dec)"},
        {"table T\ndetail\n  field 0 20 size 100 = 1\nend", "ligne 3, colonne 19 : taille de police hors des limites (4 à 72)"},
        {"table T\ndetail\n  field 0 20 = left({T.A} 2)\nend", "ligne 3, colonne 27 : il faut « ) » ici, pas « 2 »"},
        {"table T\ndetail\n  text 0 20\nend", "ligne 3 : texte entre guillemets attendu"},
        {"table T\ntitle\n  text 0 20 \"abc\nend", "ligne 3, colonne 13 : texte non terminé : le guillemet n'est pas fermé"},
        {"table T\ntitle\n  column 0 20 \"a\" = 1\nend", "ligne 3, colonne 3 : « column » ne sert que dans le bloc « detail »"},
        {"table T\ntitle\n  picture 0 20\nend", "ligne 3, colonne 3 : mot clé inconnu « picture » dans le bloc « title »"},
        {"table T\nmargins inf 10 10 10", "ligne 2, colonne 9 : il faut un nombre positif pour la marge gauche, pas « inf »"},
        {"table T\nmargins 10 nan 10 10", "ligne 2, colonne 12 : il faut un nombre positif pour la marge haute, pas « nan »"},
        {"table T\ndetail\n  height 1e300\nend", "ligne 3, colonne 10 : la hauteur : 1e300 est trop grand (1000 au plus)"},
        {"table T\ndetail\n  field 0 20 y 1001 = 1\nend", "ligne 3, colonne 16 : la position y : 1001 est trop grand (1000 au plus)"},
        {"table T\ndetail\n  field 0 20 dec 1e300 = 1\nend", "ligne 3, colonne 18 : le nombre de décimales : 1e300 est trop grand (1000 au plus)"},
        {"table T\ndetail\n  field 0 20 dec 2.5 = 1\nend", "ligne 3, colonne 18 : nombre de décimales incorrect (0 à 10)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(error(c.text), QStringLiteral("Modèle ESSAI.rpt, ") + QString::fromUtf8(c.message)) << c.text;
    // A formula nested too deep is refused as the file is read.
    const std::string deep = "table T\nselection " + std::string(6000, '(') + "True" + std::string(6000, ')');
    // The keyword and its blank fill columns 1 to 10, so the 200 levels allowed stand at 11 to 210
    // and the parenthesis at 211 is refused. Reading must stop there, since following thousands of
    // levels by recursion could exhaust the stack.
    EXPECT_EQ(error(deep.c_str()), QStringLiteral("Modèle ESSAI.rpt, ligne 2, colonne 211 : formule trop imbriquée (200 niveaux au plus)"));
}

TEST(TemplateTest, a_missing_or_unreadable_file_is_named) {
    testsupport::TempDir dir;
    const QString missing = dir.file(QStringLiteral("ABSENT.rpt"));
    try {
        loadTemplate(missing);
        // FAIL records the failure and returns from the test, so the catch below does not take it
        // for the expected error.
        FAIL() << "a missing template was read";
    } catch (const ReportError& e) {
        // The prefix carries the bare file name, the sentence the full path.
        EXPECT_EQ(e.message(), QStringLiteral("Modèle ABSENT.rpt : le fichier %1 est introuvable").arg(missing));
    }
    QFile bad(dir.file(QStringLiteral("LATIN1.rpt")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The byte e9 is é in Latin-1, but in UTF-8 it opens a three-byte sequence that the letter b
    // cannot continue. The literal is cut there because a hex escape takes in every hex digit that
    // follows, and b is one.
    bad.write("table T\ntitle\n  text 0 20 \"D\xe9" "but\"\nend\n");
    // Closing writes out the buffered bytes, so that loadTemplate finds the whole file.
    bad.close();
    try {
        loadTemplate(bad.fileName());
        FAIL() << "a template that is not UTF-8 was read";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Modèle LATIN1.rpt : le fichier n'est pas un texte UTF-8"));
    }
}
