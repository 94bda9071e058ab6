// The document link: the project row of KORLANX.MDB written or refreshed, and
// the document-link program started with one argument, checked with a
// stand-in program that writes down the arguments it was given.

#include "OpenSuiteFixture.h"
#include "TempDir.h"
#include "platform/os/StartedProcesses.h"
#include "platform/ui/MsgBox.h"
#include "services/LienDocumentaire.h"
#include "services/ProgramFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

using namespace services;

namespace {

const QString kProject = QString::fromLatin1(kArticleProject);

class DocumentLink : public servicestest::OpenSuiteTest {
protected:
    testsupport::TempDir programs;  // <programs>/bin is the program's folder; the link program stands above it

    void SetUp() override {
        openSuite({});
        ASSERT_TRUE(QDir(programs.path()).mkpath(QStringLiteral("bin")));
        setProgramFolder(programs.file(QStringLiteral("bin")));
    }
    void TearDown() override {
        setProgramFolder(QString());
        os::forgetProcesses();
        OpenSuiteTest::TearDown();
    }

    QString linkDatabase() const { return shell::Path_Stock + QStringLiteral("KORLANX.MDB"); }

    // A stand-in for the link program: writes the number of its arguments,
    // then each on its own line, into `output`.
    void standIn(const QString& name, const QString& output) const {
        QFile f(programs.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1.tmp'\nmv '%1.tmp' '%1'\n")
                    .arg(output)
                    .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // What the stand-in wrote, once it has run.
    static QStringList writtenBy(const QString& output) {
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(output) && waited.elapsed() < 20000) QThread::msleep(10);
        QFile f(output);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    struct ProjectRow {
        QString projet, pathbase, nombase, table, champ, champ2, champ3;
        bool operator==(const ProjectRow&) const = default;
    };
    std::vector<ProjectRow> projectRows() const {
        db::Database base = db::Database::open(linkDatabase());
        auto rs = base.openRecordset(QStringLiteral("SELECT * FROM TPROJ ORDER BY NUM"), db::RecordsetType::Snapshot);
        std::vector<ProjectRow> rows;
        for (; !rs->eof(); rs->moveNext()) {
            auto s = [&](const char* f) { return rs->value(QString::fromLatin1(f)).str(); };
            rows.push_back({s("PROJET"), s("PATHBASE"), s("NOMBASE"), s("NomTable"), s("NOMCHAMP"), s("NOMCHAMP2"),
                            s("NOMCHAMP3")});
        }
        base.close();
        return rows;
    }
    ProjectRow articleRow() const {
        return {kProject, shell::Path_Stock, "NOLURANK.MDB", "TARTI", "TARTI_CODART", "TARTI_LIBART", "TARTI_FOURN"};
    }
};

}  // namespace

TEST_F(DocumentLink, StartsTheProgramWithOneArgument) {
    const QString output = programs.file(QStringLiteral("args.txt"));
    standIn(QStringLiteral("Korlanex.exe"), output);
    ui::Script script;
    Lien_Documentaire(kProject, QStringLiteral("AB 12"));
    EXPECT_TRUE(script.shown().empty()) << script.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(writtenBy(output), QStringList({QStringLiteral("1"), shell::Path_Stock + QStringLiteral(",NOLU-ARTICLES,AB 12")}));
    EXPECT_EQ(projectRows(), std::vector<ProjectRow>{articleRow()});

    // With both program files, the first name is started.
    const QString firstOutput = programs.file(QStringLiteral("first.txt"));
    standIn(QStringLiteral("Korlanex_VB6.exe"), firstOutput);
    QFile::remove(output);
    Lien_Documentaire(kProject, QStringLiteral("C3"));
    EXPECT_EQ(writtenBy(firstOutput).value(1), shell::Path_Stock + QStringLiteral(",NOLU-ARTICLES,C3"));
    EXPECT_FALSE(QFile::exists(output));
    EXPECT_EQ(projectRows().size(), 1u);
}

TEST_F(DocumentLink, ProjectRowIsAddedThenRefreshed) {
    ui::Script script;
    ASSERT_TRUE(Maj_Projet_Documentaire(shell::Path_Stock, kProject));
    EXPECT_EQ(projectRows(), std::vector<ProjectRow>{articleRow()});

    // The database was moved: only the folder of the first row is rewritten.
    db::Database base = db::Database::open(linkDatabase());
    base.execute(QStringLiteral("UPDATE TPROJ SET PATHBASE = 'ailleurs/', NOMCHAMP3 = 'TARTI_REFFOURN'"));
    base.execute(QStringLiteral("INSERT INTO TPROJ (PROJET, PATHBASE) VALUES (?, 'second/')"), {kProject});
    base.execute(QStringLiteral("INSERT INTO TPROJ (PROJET, PATHBASE) VALUES ('AUTRE', 'autre/')"));
    base.close();
    ASSERT_TRUE(Maj_Projet_Documentaire(shell::Path_Stock, kProject));
    const std::vector<ProjectRow> rows = projectRows();
    ASSERT_EQ(rows.size(), 3u);
    ProjectRow first = articleRow();
    first.champ3 = QStringLiteral("TARTI_REFFOURN");
    EXPECT_EQ(rows[0], first);
    EXPECT_EQ(rows[1].pathbase, QStringLiteral("second/"));
    EXPECT_EQ(rows[2].pathbase, QStringLiteral("autre/"));
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(DocumentLink, WhatIsMissingIsReported) {
    const QString output = programs.file(QStringLiteral("args.txt"));
    ui::Script script;

    // No link program: the row is written all the same, nothing is started.
    script.answer(ui::vbOK);
    Lien_Documentaire(kProject, QStringLiteral("A1"));
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral(
                                  "Cette fonction nécessite le module de gestion des liens documentaires (contacter NOLUKRANE)")});
    EXPECT_EQ(projectRows().size(), 1u);

    // A code holding a comma would be read as two values: refused before anything.
    standIn(QStringLiteral("Korlanex.exe"), output);
    QFile(linkDatabase()).remove();
    script.answer(ui::vbOK);
    Lien_Documentaire(kProject, QStringLiteral("A,1"));
    EXPECT_TRUE(script.texts().last().startsWith(QStringLiteral("Ce code contient une virgule")));

    // No link database.
    script.answer(ui::vbOK);
    Lien_Documentaire(kProject, QStringLiteral("A1"));
    EXPECT_EQ(script.texts().last(), linkDatabase() + QStringLiteral(" introuvable,contacter NOLUKRANE)"));

    // A link database without its project table: the error is shown, nothing is started.
    db::Database::create(linkDatabase()).close();
    script.answer(ui::vbOK);
    Lien_Documentaire(kProject, QStringLiteral("A1"));
    EXPECT_TRUE(script.texts().last().startsWith(QStringLiteral("Maj_Projet_Documentaire Err. ")));
    EXPECT_EQ(script.shown().size(), 4u);
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(output));
    EXPECT_TRUE(os::runningProcesses().isEmpty());
}
