// The file dialogs, answered by the test script: the file chosen, the default
// extension, the checks of the dialog, Cancel, and the transcript.

#include "TempDir.h"
#include "UiTest.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/Script.h"

#include <QDir>
#include <QFile>

namespace {

// A window that saves and loads a list of demands through its dialog.
class FLISTE : public ui::Form {
public:
    explicit FLISTE(const QString& folder) : ui::Form(QStringLiteral("FLISTE")) {
        dialog = new ui::CommonDialog(QStringLiteral("GestFichier"), this);
        dialog->flags = 5124;
        dialog->defaultExt = QStringLiteral("TXT");
        dialog->filter = QStringLiteral("Fichiers textes|*.TXT");
        dialog->initDir = folder;
    }
    ui::CommonDialog* dialog;
};

void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

}  // namespace

using CommonDialogTest = UiTest;

TEST_F(CommonDialogTest, the_file_chosen_is_completed_as_the_dialog_would_and_written_down) {
    testsupport::TempDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("autre"));
    touch(dir.file(QStringLiteral("liste.TXT")));
    FLISTE f(dir.path());
    f.show();
    ui::CommonDialog& d = *f.dialog;
    EXPECT_EQ(f.control<ui::CommonDialog>(QStringLiteral("GestFichier")), &d);
    EXPECT_FALSE(d.isVisible());  // a control that is never shown

    ui::Script script;
    script.answerFile(QStringLiteral("demandes"))
        .answerFile(QStringLiteral("demandes.csv"))
        .answerFile(dir.file(QStringLiteral("autre/b")))
        .answerFile(QStringLiteral("liste.TXT"))
        .cancelFile();
    struct Step {
        bool save;
        bool chosen;
        QString fileName;
    };
    const Step steps[] = {
        {true, true, dir.file(QStringLiteral("demandes.TXT"))},  // no extension typed: the default one
        {true, true, dir.file(QStringLiteral("demandes.csv"))},  // an extension typed is kept
        {true, true, dir.file(QStringLiteral("autre/b.TXT"))},   // a full path goes its own way
        {false, true, dir.file(QStringLiteral("liste.TXT"))},
        {false, false, QString()},                               // Cancel: an empty name
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.fileName.toStdString());
        EXPECT_EQ(step.save ? d.showSave() : d.showOpen(), step.chosen);
        EXPECT_EQ(d.fileName, step.fileName);
    }
    const QString filter = QStringLiteral("Fichiers textes|*.TXT");
    EXPECT_EQ(script.shown(), ui::Shown({ui::ShownBox::saveFile(filter, {}, dir.path()),
                                         ui::ShownBox::saveFile(filter, {}, dir.path()),
                                         ui::ShownBox::saveFile(filter, {}, dir.path()),
                                         ui::ShownBox::openFile(filter, {}, dir.path()),
                                         ui::ShownBox::openFile(filter, {}, dir.path())}));
    EXPECT_EQ(script.unusedAnswers(), 0);
}

TEST_F(CommonDialogTest, an_answer_the_dialog_would_refuse_or_a_dialog_nobody_answers_fails) {
    testsupport::TempDir dir;
    FLISTE f(dir.path());
    {
        ui::Script script;
        script.answerFile(QStringLiteral("absent"));
        EXPECT_THROW(f.dialog->showOpen(), ui::ScriptError);
        EXPECT_EQ(script.failures(),
                  QStringList({dir.file(QStringLiteral("absent.TXT")) + " does not exist: the open dialog refuses it"}));
    }
    {
        ui::Script script;
        script.answerFile(QStringLiteral("pas/de/dossier.TXT"));
        EXPECT_THROW(f.dialog->showSave(), ui::ScriptError);
        EXPECT_EQ(script.failures().size(), 1);
    }
    {
        ui::Script script;
        script.answerInput(QStringLiteral("texte"));  // an answer for another kind of box
        EXPECT_THROW(f.dialog->showOpen(), ui::ScriptError);
    }
    // No script and no screen: nobody could answer.
    EXPECT_THROW(f.dialog->showSave(), ui::ScriptError);
}
