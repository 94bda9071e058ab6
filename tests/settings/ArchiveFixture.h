#pragma once
// The program started on a suite folder with the archive and restore windows
// on their menu items. Articles, lots and movements are written straight into
// the product database; the archive files go to a folder of their own.

#include "MainWindowFixture.h"
#include "TempDir.h"
#include "platform/db/Database.h"
#include "settings/FARCHIVE.h"
#include "settings/FRESTAURE.h"
#include "settings/MovementArchive.h"

#include <QDateTime>
#include <QDir>
#include <QTimer>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace archivetest {

using Numbers = QList<long long>;

class ArchiveTest : public MainWindowTest {
public:
    std::unique_ptr<ui::Script> script;
    std::unique_ptr<testsupport::TempDir> files;

    void SetUp() override {
        clearEndedLoops();
        MainWindowTest::SetUp();
        shell::registerWindowOpener(QStringLiteral("FARCHIVE"), []() -> ui::Form& { return ui::form<settings::FARCHIVE>(); });
        shell::registerWindowOpener(QStringLiteral("FRESTAURE"),
                                    []() -> ui::Form& { return ui::form<settings::FRESTAURE>(); });
        files = std::make_unique<testsupport::TempDir>();
    }

    void TearDown() override {
        script.reset();
        MainWindowTest::TearDown();
        files.reset();
    }

    // A program ended from inside a window's modal loop told every event loop
    // to stop, which keeps later loops from running; the application's own
    // loop, run once and stopped, clears that.
    static void clearEndedLoops() {
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }

    void start() {
        startProgram();
        newScript();
    }

    void newScript() {
        script.reset();
        script = std::make_unique<ui::Script>();
        script->onFailure([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    }

    QString productPath() const { return shell::Path_Stock + shell::Nom_Base_Stock; }
    QString archiveAt(const char* name = "ARCH.MDB") const { return QDir(files->path()).filePath(QString::fromLatin1(name)); }

    // The product database, opened anew (the windows close the program's handle).
    db::Database product() const { return db::Database::open(productPath()); }

    static void article(db::Database& d, const char* code) {
        d.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_TYPE) VALUES (?, 'A')"), {QString::fromLatin1(code)},
                  db::Exec::FailOnError);
    }
    static void lot(db::Database& d, const char* code, int lot, double qte) {
        d.execute(QStringLiteral("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES (?, ?, ?)"),
                  {QString::fromLatin1(code), lot, qte}, db::Exec::FailOnError);
    }
    // A movement; returns its number.
    static long long movement(db::Database& d, const char* code, const QDateTime& when, int lot = 0) {
        d.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, "
                                 "TMVTS_IMP1, TMVTS_LOT) VALUES (?, 'E', ?, 2, 1.5, 'BL', ?)"),
                  {QString::fromLatin1(code), db::Value(when), lot}, db::Exec::FailOnError);
        return d.scalar(QStringLiteral("SELECT MAX(TMVTS_NUM) FROM TMVTS")).toLong();
    }
    static QDateTime at(int day, int hour = 9) { return QDateTime(QDate(2026, 3, day), QTime(hour, 0)); }

    static Numbers numbers(db::Database& d, const QString& table = QStringLiteral("TMVTS")) {
        Numbers out;
        for (const auto& r : d.rows(QStringLiteral("SELECT TMVTS_NUM FROM %1 ORDER BY TMVTS_NUM").arg(table)))
            out << r[0].toLong();
        return out;
    }
    static Numbers archived(const QString& path) {
        db::Database a = db::Database::open(path, db::OpenMode::ReadOnly);
        return numbers(a);
    }
    // Every column of the movements, to compare copies with their originals.
    static QStringList rows(db::Database& d, const QString& table = QStringLiteral("TMVTS")) {
        QStringList out;
        for (const auto& r : d.rows(QStringLiteral("SELECT * FROM %1 ORDER BY TMVTS_NUM").arg(table))) {
            QStringList cells;
            for (const db::Value& v : r) cells << v.str();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // Statements run straight on an archive file, as another program could
    // have changed it.
    static void alter(const QString& path, const QStringList& statements) {
        db::Database a = db::Database::open(path);
        for (const QString& sql : statements) a.execute(sql, {}, db::Exec::FailOnError);
    }

    template <class T = QLineEdit>
    static T* ctl(ui::Form& f, const char* name) {
        T* found = f.control<T>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

}  // namespace archivetest
