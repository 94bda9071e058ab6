// The nolu-suite command, run as a user runs it.

#include "TempDir.h"

#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// exitCode is -1 after a crash, which keeps it apart from the codes 0, 1 and 2 that the tests
// expect.
struct CommandRun {
    int exitCode = -1;
    QString out, err;
};

// Waits up to 60 seconds and decodes both streams as UTF-8, which the accented French messages
// compared below need.
CommandRun nolusuite(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(NOLU_SUITE_EXE), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

TEST(CreateSuiteCommand, creates_refuses_then_overwrites_on_request) {
    testsupport::TempDir tmp;
    const QString target = tmp.file("DEMO");

    CommandRun r = nolusuite({"create", target});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("DBPATH.MDB")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("DONNEES/NOLURANK.MDB")) << r.out.toStdString();
    EXPECT_TRUE(QFileInfo(target + "/DBPATH.MDB").isFile());

    // The first run left a suite in the folder, so --demo alone is refused with code 1. The run
    // after it differs only by --overwrite and succeeds.
    r = nolusuite({"create", target, "--demo"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("existe déjà")) << r.err.toStdString();

    r = nolusuite({"create", target, "--demo", "--overwrite"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("démonstration")) << r.out.toStdString();
}

TEST(CreateSuiteCommand, bad_arguments_show_the_usage) {
    testsupport::TempDir tmp;
    // Each row breaks one rule: no command, no target, an unknown command, an unknown option, two
    // targets, a size given to create, a size that is not a number, and an option without its
    // value. Code 2 keeps these apart from work that was understood but refused, which gives 1.
    for (const QStringList& args : {QStringList{}, QStringList{"create"}, QStringList{"make", tmp.file("X")},
                                    QStringList{"create", tmp.file("X"), "--force"},
                                    QStringList{"create", tmp.file("X"), tmp.file("Y")},
                                    QStringList{"create", tmp.file("X"), "--articles", "50"},
                                    QStringList{"synth", tmp.file("X"), "--articles", "beaucoup"},
                                    QStringList{"synth", tmp.file("X"), "--seed"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CommandRun r = nolusuite(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains("Usage")) << r.err.toStdString();
        // The arguments have to be checked before the disk is touched, so even a row with a usable
        // target leaves no folder.
        EXPECT_FALSE(QFileInfo::exists(tmp.file("X")));
    }
}

TEST(CreateSuiteCommand, synth_prints_the_sizes_and_the_time_taken) {
    testsupport::TempDir tmp;
    const CommandRun r = nolusuite({"synth", tmp.file("BENCH"), "--articles", "60", "--links", "80", "--levels", "4",
                                    "--movements", "500", "--seed", "9"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The comparison stops before the duration, which differs from run to run.
    EXPECT_TRUE(r.out.contains("60 articles, 80 liens sur 4 niveaux, 500 mouvements écrits en")) << r.out.toStdString();
    EXPECT_TRUE(QFileInfo(tmp.file("BENCH/DONNEES/NOLURANK.MDB")).isFile());

    // Well-formed arguments asking for an impossible size: ten articles make just 45 pairs,
    // against 5000 links. The result is therefore code 1 with a message, not the usage text.
    const CommandRun tooMany = nolusuite({"synth", tmp.file("AUTRE"), "--articles", "10", "--links", "5000"});
    EXPECT_EQ(tooMany.exitCode, 1);
    EXPECT_TRUE(tooMany.err.contains("Trop de liens")) << tooMany.err.toStdString();
}
