// The program CHANGESETV95 started as a user starts it, offscreen, in the
// workstation folder of a suite made with the demo notes: the notes it shows
// with and without an argument, and its end when its window closes.

#include "EvolutionTexts.h"
#include "SuiteFixture.h"

#include "platform/db/Workspace.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct ViewerRun {
    int exitCode = -1;
    bool finished = false;
    QString output;
};

ViewerRun runViewer(const QString& workstation, const QStringList& arguments) {
    QProcess p;
    p.setWorkingDirectory(workstation);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The window closes itself once filled, after writing what it shows.
    env.insert(QStringLiteral("NOLU_QUIT_AFTER_START"), QStringLiteral("print"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(CHANGESETV95_PROGRAM), arguments);
    ViewerRun r;
    r.finished = p.waitForFinished(30000);
    if (!r.finished) p.kill(), p.waitForFinished();
    r.exitCode = p.exitCode();
    r.output = QString::fromUtf8(p.readAllStandardOutput());
    return r;
}

}  // namespace

TEST(ViewerProgram, shows_the_right_notes_and_ends_when_its_window_closes) {
    suite::SuiteOptions options;
    options.demo = true;
    testsupport::TempSuite suite(options);
    struct Case {
        const char* name;
        QStringList arguments;
        QString shown;
    };
    const Case cases[] = {
        {"no argument: every program", {}, "Evolutions NOLUMURN\n" + evolutiontest::demoSuiteNotes()},
        {"/1", {"/1"}, "Evolutions NOLURANK\n" + evolutiontest::demoStockNotes()},
        {"/2: no notes", {"/2"}, "Evolutions NOLULAX\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ViewerRun r = runViewer(suite.folder().workstation, c.arguments);
        EXPECT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.output, c.shown);
    }
}

TEST(ViewerProgram, reads_the_notes_while_another_workstation_writes_into_them) {
    suite::SuiteOptions options;
    options.demo = true;
    testsupport::TempSuite suite(options);
    // Another workstation holds the file and writes a note it has not committed yet.
    db::Database other = suite.open(suite::DatabaseKind::ReleaseNotes);
    db::Transaction tx;
    other.execute(QStringLiteral("INSERT INTO TEVOLUTION (NUMAPPLI, REVISION, DETAIL) VALUES (1, 19, 'En cours')"));
    const ViewerRun r = runViewer(suite.folder().workstation, {QStringLiteral("/1")});
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "Evolutions NOLURANK\n" + evolutiontest::demoStockNotes());
    // the note is rolled back when the scope ends
}
