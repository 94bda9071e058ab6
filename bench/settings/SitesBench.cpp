// The passage to multi-site and back on the default synthetic firm (50 000
// articles, 1 000 000 movements), whose sibling databases get 10 000 rows
// in each table that carries a site: the first save of one site (one
// location row per article, every movement, article and sibling document
// stamped, the TSITE row) and the deletion of that last site (its location
// rows, its TSITE row, every site field blanked), each as the sites window
// runs it, against the same statements in raw SQLite in one transaction in
// the same process. Targets: each at most twice as long; resident memory
// growing less than 32 MB.
#include "../support/BenchmarkMain.h"
#include "MainWindowStart.h"
#include "Rss.h"
#include "SyntheticFirm.h"
#include "platform/db/Database.h"
#include "platform/db/Workspace.h"
#include "platform/ui/Script.h"
#include "settings/SiteConversion.h"
#include "shell/Globals.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Keyed by step, the raw ones with "raw" in front and no space. An iteration overwrites the figure
// of the one before.
std::map<std::string, double> g_seconds;
long g_rssGrowthKb = 0;
// The starting point for memory growth, taken once the firm is built, so what the generation and
// the main window use is not counted as growth.
long rss0 = 0;

double seconds(const std::chrono::steady_clock::time_point& t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
// Keeps the highest growth seen. Passage and Deletion call it once their clock has been read, so
// the measuring costs them nothing.
void noteRss() { g_rssGrowthKb = std::max(g_rssGrowthKb, benchsupport::rssKb() - rss0); }

// The sibling tables with a site, as the conversion stamps them: database, table, key, site field.
struct SiblingTable {
    // The folder and file are pointers to the shell's globals, so a path is read when it is used
    // and not frozen when the list is built.
    QString* folder;
    QString* file;
    const char* alias;
    const char* table;
    const char* key;
    const char* site;
};
const std::vector<SiblingTable>& siblingTables() {
    // Seven tables in three databases. Rows with the same alias must name the same file, as
    // attachSiblings attaches the file of the first row it finds for an alias and skips the
    // others.
    static const std::vector<SiblingTable> all = {
        {&shell::Path_Com, &shell::Nom_Base_Com, "COM", "TAFF", "TAFF_NUMAFF", "TAFF_SITE"},
        {&shell::Path_Com, &shell::Nom_Base_Com, "COM", "TAFS", "TAFS_NUMAFF", "TAFS_SITE"},
        {&shell::Path_Com, &shell::Nom_Base_Com, "COM", "TBLI", "TBLI_NUMBL", "TBLI_SITE"},
        {&shell::Path_Com, &shell::Nom_Base_Com, "COM", "TFAC", "TFAC_NUMFACT", "TFAC_SITE"},
        {&shell::Path_Achat, &shell::Nom_Base_Achat, "ACH", "TCMD", "TCMD_NumCmde", "TCMD_SITE"},
        {&shell::Path_Achat, &shell::Nom_Base_Achat, "ACH", "TDEM", "TDEM_CODART", "TDEM_Site"},
        {&shell::Path_Prod, &shell::Nom_Base_Prod, "PROD", "TOFA", "TOFA_NUMOF", "TOFA_SITE"},
    };
    return all;
}

// Owns its connection and closes it when it goes out of scope. Hand it on by reference, as
// attachSiblings takes it: a copy would close the same handle a second time.
struct Raw {
    sqlite3* h = nullptr;
    explicit Raw(const QString& path) { sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr); }
    ~Raw() { sqlite3_close_v2(h); }
    void exec(const char* sql) const {
        // SQLite allocates the message on failure and leaves it null on success; sqlite3_free
        // accepts both, so there is one way out. An error is printed and the run goes on.
        char* err = nullptr;
        if (sqlite3_exec(h, sql, nullptr, nullptr, &err) != SQLITE_OK) std::fprintf(stderr, "exec: %s\n", err);
        sqlite3_free(err);
    }
    // One statement with the site code bound to each of its parameters.
    void run(const QString& sql, const QByteArray& site = {}) const {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(h));
            return;
        }
        // SQLite numbers parameters from 1. Two separate ? count as two and both get the site,
        // while ?1 is one parameter however often it appears. A statement without parameters skips
        // the loop, so the default empty site is never bound.
        for (int i = 1; i <= sqlite3_bind_parameter_count(s); ++i)
            sqlite3_bind_text(s, i, site.constData(), int(site.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(s) != SQLITE_DONE) std::fprintf(stderr, "step: %s\n", sqlite3_errmsg(h));
        sqlite3_finalize(s);
    }
    void attach(const QString& path, const char* alias) const {
        // The path goes through the same binding as a site code, so quotes or spaces in it need no
        // escaping; the alias is joined into the text.
        run(QStringLiteral("ATTACH DATABASE ? AS ") + QString::fromLatin1(alias), path.toUtf8());
    }
};

struct Firm {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX")};
    std::unique_ptr<ui::Script> script;

    Firm() {
        const QString root = dir.filePath(QStringLiteral("suite"));
        const suite::SyntheticReport made = suite::createSyntheticFirm(root, suite::SyntheticSize{});
        std::printf("synthetic firm: %lld articles, %lld movements\n", made.articles, made.movements);
        // Made before the main window opens and kept as a member, so it is in place during the
        // opening and for as long as the firm lives.
        script = std::make_unique<ui::Script>();
        // Has to come before the rest: the code below uses the shell's paths and DB_Stock, which
        // this constructor does not set itself.
        benchsupport::openMainWindow(root);
        // 10 000 documents without a site in each sibling table.
        for (const SiblingTable& t : siblingTables()) {
            // A separate connection for each table, closed at the end of its turn, so none is left
            // open on the sibling files when the benchmarks start.
            Raw sibling(*t.folder + *t.file);
            sibling.exec("BEGIN");
            // Whatever the generator put in the table goes first, so each one holds exactly the 10
            // 000 rows added next.
            sibling.run(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t.table)));
            // The recursive query counts from 1 to 10 000 inside SQLite, so one statement fills
            // the table with keys D1 to D10000 and an empty site.
            sibling.run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                                       "INSERT INTO %1 (%2, %3) SELECT 'D' || i, '' FROM n")
                            .arg(QString::fromLatin1(t.table), QString::fromLatin1(t.key), QString::fromLatin1(t.site)));
            sibling.exec("COMMIT");
        }
        // With no site and no location row left, the passage that follows really is the first one.
        shell::DB_Stock.execute(QStringLiteral("DELETE FROM TSITE"));
        shell::DB_Stock.execute(QStringLiteral("DELETE FROM TARTI_LOC"));
        std::printf("location rows before: %lld\n",
                    shell::DB_Stock.scalar(QStringLiteral("SELECT COUNT(*) FROM TARTI_LOC")).toInt64());
    }
};

Firm& firm() {
    static Firm f;
    return f;
}

const QString kSite = QStringLiteral("S1");

// ---- ours: what the sites window runs ------------------------------------------

void Passage(benchmark::State& state) {
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        {
            // The inner block makes both objects end before the clock is read, so their clean-up
            // is part of the time. Locals are destroyed in reverse order, so the transaction ends
            // before the attached siblings do; swapping the two declarations would turn that
            // round.
            settings::AttachedSiblings siblings;
            db::Transaction tx;
            settings::Init_Site_Stock(kSite, siblings);
            // Written in the same transaction as the stamping, so the site's own row and the
            // stamped rows are committed together.
            shell::DB_Stock.execute(QStringLiteral("INSERT INTO TSITE (TSITE_Code, TSITE_Libelle, TSITE_Inactif) VALUES (?, ?, ?)"),
                                    {kSite, QStringLiteral("Site"), false}, db::Exec::FailOnError);
            tx.commit();
        }
        g_seconds["passage"] = seconds(t0);
        noteRss();
    }
    // Counted after the loop, so the query is not in the timing.
    state.counters["locations"] = double(shell::DB_Stock.scalar(QStringLiteral("SELECT COUNT(*) FROM TARTI_LOC")).toInt64());
}

void Deletion(benchmark::State& state) {
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        {
            // Same arrangement as in Passage: the siblings outlive the transaction, and both end
            // before the time is taken. The site deleted is the one Passage created.
            settings::AttachedSiblings siblings;
            db::Transaction tx;
            settings::deleteSite(kSite, true, siblings);
            tx.commit();
        }
        g_seconds["deletion"] = seconds(t0);
        noteRss();
    }
    state.counters["locations"] = double(shell::DB_Stock.scalar(QStringLiteral("SELECT COUNT(*) FROM TARTI_LOC")).toInt64());
}

// ---- the same statements in raw SQLite, one transaction ------------------------

void attachSiblings(const Raw& product) {
    // For each alias the first matching row gives the file and the break stops there. "COM" is
    // attached through TAFF, and the three other COM rows are passed over; without the break, the
    // second would ask for a name already in use.
    for (const char* alias : {"COM", "ACH", "PROD"})
        for (const SiblingTable& t : siblingTables())
            if (qstrcmp(t.alias, alias) == 0) {
                product.attach(*t.folder + *t.file, alias);
                break;
            }
}

void RawPassage(benchmark::State& state) {
    const QByteArray site = kSite.toUtf8();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // Opening the connection and attaching the siblings come after the clock has started, so
        // they count in the raw time.
        Raw product(shell::Path_Stock + shell::Nom_Base_Stock);
        attachSiblings(product);
        product.exec("BEGIN");
        // The location takes the sum of the two stock quantities with a missing one as 0: 12 and
        // NULL give 12. Without COALESCE, a single NULL would make the whole sum NULL.
        product.run(QStringLiteral(
                        "INSERT INTO TARTI_LOC (TARTI_LOC_Codart, TARTI_LOC_Site, TARTI_LOC_Allee, TARTI_LOC_Poste, "
                        "TARTI_LOC_lot, TARTI_LOC_QTE, TARTI_LOC_DatDernInv) SELECT TARTI_CODART, ?, "
                        "COALESCE(TARTI_Allee, ''), COALESCE(TARTI_Poste, ''), 0, COALESCE(TARTI_QTEDISP, 0) + "
                        "COALESCE(TARTI_QTERES, 0), NULL FROM TARTI ORDER BY TARTI_CODART"),
                    site);
        // Both ? receive the site. The second site is set just for movements with a second store:
        // a TMVTS_MAG2 of NULL or of blanks gives an empty TMVTS_SITE2, anything else gives S1.
        product.run(QStringLiteral("UPDATE TMVTS SET TMVTS_SITE1 = ?, TMVTS_SITE2 = CASE WHEN "
                                   "TRIM(COALESCE(TMVTS_MAG2, '')) <> '' THEN ? ELSE '' END"),
                    site);
        product.run(QStringLiteral("UPDATE TARTI SET TARTI_SITE = ?"), site);
        // The siblings are reached through their alias, as in COM.TAFF, on the product's
        // connection, so their updates belong to the same transaction as the product's.
        for (const SiblingTable& t : siblingTables())
            product.run(QStringLiteral("UPDATE %1.%2 SET %3 = ?")
                            .arg(QString::fromLatin1(t.alias), QString::fromLatin1(t.table), QString::fromLatin1(t.site)),
                        site);
        product.run(QStringLiteral("INSERT INTO TSITE (TSITE_Code, TSITE_Libelle, TSITE_Inactif) VALUES (?1, 'Site', 0)"),
                    site);
        product.exec("COMMIT");
        // Taken after the COMMIT, so writing to disk is included, but before product goes out of
        // scope, so closing the connection is not.
        g_seconds["rawpassage"] = seconds(t0);
    }
}

void RawDeletion(benchmark::State& state) {
    const QByteArray site = kSite.toUtf8();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        Raw product(shell::Path_Stock + shell::Nom_Base_Stock);
        attachSiblings(product);
        product.exec("BEGIN");
        // The rows are found by site code, so this needs the S1 rows that RawPassage has left.
        product.run(QStringLiteral("DELETE FROM TARTI_LOC WHERE TARTI_LOC_Site = ?"), site);
        product.run(QStringLiteral("DELETE FROM TSITE WHERE TSITE_Code = ?"), site);
        // No WHERE here or in the updates below: the last site is going, so the field is blanked
        // on all rows. The spelling TARTI_Site differs from the TARTI_SITE used above, but SQLite
        // ignores case in column names.
        product.run(QStringLiteral("UPDATE TARTI SET TARTI_Site = ''"));
        product.run(QStringLiteral("UPDATE TMVTS SET TMVTS_Site1 = '', TMVTS_Site2 = ''"));
        for (const SiblingTable& t : siblingTables())
            product.run(QStringLiteral("UPDATE %1.%2 SET %3 = ''")
                            .arg(QString::fromLatin1(t.alias), QString::fromLatin1(t.table), QString::fromLatin1(t.site)));
        product.exec("COMMIT");
        g_seconds["rawdeletion"] = seconds(t0);
    }
}

}  // namespace

// Each deletion takes the firm back to where its passage started.
BENCHMARK(Passage)->Iterations(1)->Unit(benchmark::kMillisecond);
// The library runs benchmarks in the order they are registered, so keep each passage directly
// before its deletion. A single iteration is needed too: a second passage in a row would start
// with S1 already there.
BENCHMARK(Deletion)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RawPassage)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RawDeletion)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchsupport::BenchmarkMain how{.platform = benchsupport::Platform::OffscreenUnlessSet, .rawCollation = true};
    how.before = [] {
        firm();  // the data is made before anything is timed
        // After firm(), not before, or the memory taken by building the data would show up as
        // growth.
        rss0 = benchsupport::rssKb();
    };
    return benchsupport::runBenchmarks(argc, argv, how, [] {
        benchsupport::printSummaryHead("sites");
        std::printf("passage to one site %.3f s, raw %.3f s\n", g_seconds["passage"], g_seconds["rawpassage"]);
        // The ratio is the suite's time over the raw one, so lower is better: 3.0 s against 2.0 s
        // prints as 1.5.
        benchsupport::printRatioLine("passage / raw", g_seconds["passage"] / g_seconds["rawpassage"]);
        std::printf("deletion of the last site %.3f s, raw %.3f s\n", g_seconds["deletion"], g_seconds["rawdeletion"]);
        benchsupport::printRatioLine("deletion / raw", g_seconds["deletion"] / g_seconds["rawdeletion"]);
        benchsupport::printMemoryLine("resident memory growth (MB)", g_rssGrowthKb, 32);
    });
}
