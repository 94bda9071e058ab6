// Choice of a report template by prefix (Choix_Modele and its dialog
// FCHXRPT) and the document-model choice dialog FCHXMODL.

#include "ReportServicesFixture.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Script.h"
#include "services/Choix_Modele.h"
#include "services/FCHXMODL.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

using namespace services;
using reporttest::ReportServicesTest;

namespace {

// The helpers take a plain ui::Form and look controls up by name, so one set serves both FCHXRPT
// and FCHXMODL: each names its list DBG_Liste.
class TemplateChoiceTest : public ReportServicesTest {
protected:
    // Each file gets the same content, because the tests turn on file names alone.
    void files(const QStringList& names) {
        for (const QString& n : names) writeFile(n, QStringLiteral("table T\n"));
    }
    // The closing slash matters: the document-model dialog's results are compared with this text
    // joined directly to a file name.
    QString folder() const { return dir.path() + QLatin1Char('/'); }

    static QStringList rows(ui::Form& f) {
        QStringList out;
        auto* list = f.control<QListWidget>(QStringLiteral("DBG_Liste"));
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
    static QString box(ui::Form& f, const char* name) { return f.control<QLineEdit>(QString::fromLatin1(name))->text(); }
    // sendEvent delivers the press straight to the list and returns once it is handled, so neither
    // focus nor a turn of the event loop is needed.
    static void key(ui::Form& f, int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(f.control<QListWidget>(QStringLiteral("DBG_Liste")), &press);
    }
};

}  // namespace

TEST_F(TemplateChoiceTest, no_template_is_told_and_a_single_one_is_taken_without_asking) {
    // HISTLST0.txt has the prefix without the extension, and OTHER.rpt the extension without the
    // prefix. The first call therefore finds nothing, and the second finds ImpLiens.Rpt alone.
    files({QStringLiteral("HISTLST0.txt"), QStringLiteral("ImpLiens.Rpt"), QStringLiteral("OTHER.rpt")});
    ui::Script script;
    // Queued beforehand, as the box comes up inside Choix_Modele.
    script.answer(ui::vbOK);
    EXPECT_EQ(Choix_Modele(folder(), QStringLiteral("HISTLST0")), QString());
    EXPECT_EQ(script.shown(), ui::Shown{ui::ShownBox::message(QStringLiteral("Aucun modèle d'impression trouvé"), ui::vbOKOnly)});

    // The prefix matches whatever its case, and a single match comes back spelled as on disk.
    EXPECT_EQ(Choix_Modele(folder(), QStringLiteral("IMPLIENS")), QStringLiteral("ImpLiens.Rpt"));
    EXPECT_EQ(script.modalForms(), QStringList{});
}

TEST_F(TemplateChoiceTest, several_variants_are_chosen_in_the_dialog) {
    // The .bak file fails on its extension and HISTLST.rpt lacks the prefix's final 0. Three files
    // remain, so the dialog has to ask.
    files({QStringLiteral("HISTLST0.rpt"), QStringLiteral("histlst0Paysage.RPT"), QStringLiteral("HISTLST0A4.rpt"),
           QStringLiteral("HISTLST0.bak"), QStringLiteral("HISTLST.rpt")});
    struct Case {
        const char* what;
        // Plays the user while the dialog is modal; the choice is checked after Choix_Modele
        // returns.
        std::function<void(ui::Form&)> user;
        QString chosen;
    };
    QStringList listed, firstShown, movedTo;
    // A chosen name is put together from the prefix as passed, the row's text and ".RPT": row A4
    // gives HISTLST0A4.RPT although the file ends in .rpt. The *STANDARD* row adds nothing between
    // the two. Both ways of cancelling give an empty string.
    const Case cases[] = {
        {"OK on the first row", [&](ui::Form& f) {
             listed = rows(f);
             firstShown << box(f, "CTX_NOMRPT");
             f.click(QStringLiteral("Cmd_Ok"));
         }, QStringLiteral("HISTLST0.RPT")},
        {"another row, then OK", [&](ui::Form& f) {
             f.control<QListWidget>(QStringLiteral("DBG_Liste"))->setCurrentRow(2);
             movedTo << box(f, "CTX_NOMRPT");
             f.click(QStringLiteral("Cmd_Ok"));
         }, QStringLiteral("HISTLST0Paysage.RPT")},
        {"Enter in the list", [&](ui::Form& f) {
             f.control<QListWidget>(QStringLiteral("DBG_Liste"))->setCurrentRow(1);
             key(f, Qt::Key_Return);
         }, QStringLiteral("HISTLST0A4.RPT")},
        {"a double click", [&](ui::Form& f) {
             auto* list = f.control<QListWidget>(QStringLiteral("DBG_Liste"));
             // Emitting the signal by hand does not move the current row as a real double click
             // would, so the row is set first.
             list->setCurrentRow(1);
             emit list->itemDoubleClicked(list->item(1));
         }, QStringLiteral("HISTLST0A4.RPT")},
        {"Esc in the list", [&](ui::Form& f) { key(f, Qt::Key_Escape); }, QString()},
        {"the cancel button", [&](ui::Form& f) {
             f.click(QStringLiteral("Cmd_Annule"));
             EXPECT_FALSE(f.isLoaded());
         }, QString()},
    };
    for (const Case& c : cases) {
        // A new script for each case, so that modalForms() holds that case's dialog alone.
        ui::Script script;
        script.onModal(QStringLiteral("FCHXRPT"), c.user);
        EXPECT_EQ(Choix_Modele(folder(), QStringLiteral("HISTLST0")), c.chosen) << c.what;
        EXPECT_EQ(script.modalForms(), QStringList{QStringLiteral("FCHXRPT")}) << c.what;
        // However the dialog ended, it must have left the list of forms, or the next case could
        // meet its old state.
        EXPECT_EQ(ui::forms().find(QStringLiteral("FCHXRPT")), nullptr) << c.what;
    }
    EXPECT_EQ(listed, QStringList({"*STANDARD*", "A4", "Paysage"}));
    EXPECT_EQ(firstShown, QStringList{QStringLiteral("HISTLST0.rpt")});  // the first file's name as listed
    EXPECT_EQ(movedTo, QStringList{QStringLiteral("HISTLST0Paysage.RPT")});
}

TEST_F(TemplateChoiceTest, the_document_model_dialog_lists_word_templates) {
    files({QStringLiteral("LETTRE.dot"), QStringLiteral("LETTREclient.dotx"), QStringLiteral("LETTRE.dotm"),
           QStringLiteral("LETTRE.rpt")});
    // Loaded by hand because the folder and the prefix must be in its boxes before showModal.
    FCHXMODL dialog;
    dialog.load();
    dialog.control<QLineEdit>(QStringLiteral("CTX_PATH"))->setText(folder());
    dialog.control<QLineEdit>(QStringLiteral("CTX_PREFDOT"))->setText(QStringLiteral("LETTRE"));
    EXPECT_FALSE(dialog.control<QWidget>(QStringLiteral("CHK_PDF"))->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.control<QWidget>(QStringLiteral("Check1"))->isVisibleTo(&dialog));

    ui::Script script;
    QStringList listed;
    QString atActivation, moved;
    script.onModal(QStringLiteral("FCHXMODL"), [&](ui::Form& f) {
        listed = rows(f);
        atActivation = box(f, "CTX_NOMDOT");
        f.control<QListWidget>(QStringLiteral("DBG_Liste"))->setCurrentRow(2);
        moved = box(f, "CTX_NOMDOT");
        f.click(QStringLiteral("Cmd_Ok"));
    });
    dialog.showModal();
    // LETTRE.dot and LETTRE.dotm have only the prefix before their extension, so each gives a
    // *Standard* row.
    EXPECT_EQ(listed, QStringList({"*Standard*", "*Standard*", "client."}));
    EXPECT_EQ(atActivation, folder());
    EXPECT_EQ(moved, folder() + QStringLiteral("LETTREclient."));
    EXPECT_EQ(box(dialog, "CTX_NOMDOT"), folder() + QStringLiteral("LETTREclient."));

    // The previous showing ended on row 2, yet OK without a move gives the standard name: a choice
    // does not carry over to the next showing.
    script.onModal(QStringLiteral("FCHXMODL"), [&](ui::Form& f) { f.click(QStringLiteral("Cmd_Ok")); });
    dialog.showModal();
    EXPECT_EQ(box(dialog, "CTX_NOMDOT"), folder() + QStringLiteral("LETTRE"));  // the standard row

    script.onModal(QStringLiteral("FCHXMODL"), [&](ui::Form& f) { key(f, Qt::Key_Escape); });
    dialog.showModal();
    // The box held a full name after the last OK. Cancelling empties it, which is how a caller can
    // tell that nothing was chosen.
    EXPECT_EQ(box(dialog, "CTX_NOMDOT"), QString());
    script.onModal(QStringLiteral("FCHXMODL"), [&](ui::Form& f) { f.click(QStringLiteral("Cmd_Annule")); });
    dialog.showModal();
    EXPECT_EQ(box(dialog, "CTX_NOMDOT"), QString());
    EXPECT_TRUE(dialog.isLoaded());  // hidden, not closed
    dialog.unload();
}
