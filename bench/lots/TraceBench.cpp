// The traceability searches on the synthetic firm (1 000 000 movements) with
// 63 000 traceability movements written at set-up, without random draws:
// 3 000 supplier notes BLF00000… of 3 material lots each; 9 000 production
// orders 10000…18999 on nine levels, order (l, k) making article 5000 l + k
// lot 1 from the products of orders (l+1, 2k mod 1000) and (l+1, 2k+1 mod
// 1000) and from three material lots; 2 000 customer deliveries of the
// level-0 products. Downward from BL000000 / SYN00000000 (511 orders, 1 533
// rows) and upward from the lot number BLF02000 (its three lots), each with the supplier or customer naming
// pass, as the print buttons run them up to the report.
// The floor, in the same run: the same index look-ups and row inserts
// through prepared statements of raw SQLite connections in one transaction,
// plus the naming pass.
// Targets: each search at most twice its floor; resident memory grows by
// less than 16 MB over the first search and less than 1 MB over a repeat.
#include "../support/BenchmarkMain.h"
#include "MainWindowStart.h"
#include "Rss.h"
#include "SyntheticFirm.h"
#include "lots/DownwardTrace.h"
#include "lots/TraceWork.h"
#include "lots/UpwardTrace.h"
#include "platform/db/Database.h"
#include "platform/db/Value.h"
#include "platform/db/Workspace.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Script.h"
#include "services/Achats.h"
#include "shell/Globals.h"
#include "shell/ParamG.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The fixed date makes the data the same on each run: it is passed to the synthetic firm as today,
// and the traceability movements are dated 30 days earlier, on 1 December 2025. Searches and
// floors all work on the one firm built from it, and leave their times, row counts and memory
// figures under short keys that main pairs up for the summary.
const QDate kToday(2025, 12, 31);

// Packs level and position into five digits: order(8, 999) is 18999. k has to stay below 1000 or
// it would run into the next level, and FloorUpward recognises an order by its five characters.
QString order(int level, int k) { return QString::number(10000 + 1000 * level + k); }
QString article(int i) { return QStringLiteral("SYN%1").arg(i, 8, 10, QLatin1Char('0')); }

// The traceability movements, written through the layer in one transaction.
void writeTraceability(db::Database& product) {
    // One transaction for all the movements. The sum is 9000 receipts, 16000 issues of products,
    // 27000 issues of materials, 9000 production entries and 2000 deliveries, which gives the
    // 63000 printed by Firm.
    db::Transaction tx;
    const QString insert = QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, "
                                          "TMVTS_IMP1, TMVTS_IMP2, TMVTS_LOT) VALUES (?, ?, ?, ?, 1, ?, ?, ?)");
    const db::Value day = db::makeDateTime(kToday.addDays(-30), QTime(9, 0));
    // Writes one movement: E brings a lot in, S takes it out. imp1 holds the supplier note, order
    // or delivery number, and imp2 the partner code or, for a production entry, the product's lot
    // name.
    const auto mv = [&](int a, const char* code, double q, const QString& imp1, const QString& imp2, int lot) {
        product.execute(insert, {article(a), QString::fromLatin1(code), day, q, imp1, imp2, lot});
    };
    // Maps 0 to 8999 onto material lots: the first 5000 are lot 1 of articles 45000 to 49999, the
    // rest lot 2 of the first 4000 again. For example, 6000 gives article 46000, lot 2.
    const auto material = [](int m) { return std::pair{45000 + m % 5000, m / 5000 + 1}; };
    for (int n = 0; n < 3000; ++n)
        for (int i = 0; i < 3; ++i) {
            // 3n + i runs through 0 to 8999 once, so each material lot has a single receipt here.
            // Note 2000 covers 6000 to 6002, that is articles 46000 to 46002, lot 2.
            const auto [a, lot] = material(3 * n + i);
            mv(a, "E", 100, QStringLiteral("BLF%1").arg(n, 5, 10, QLatin1Char('0')), QStringLiteral("F%1").arg(n % 200), lot);
        }
    // Going from level 8 down to 0 writes the entry of a product before the issues that consume
    // it.
    for (int l = 8; l >= 0; --l)
        for (int k = 0; k < 1000; ++k) {
            const QString of = order(l, k);
            // Level 8 is the deepest and uses materials only. Elsewhere the modulo makes the
            // orders k and k + 500 share components: k = 0 and k = 500 both take products 0 and 1
            // of the next level.
            if (l < 8) {
                mv(5000 * (l + 1) + (2 * k) % 1000, "S", 1, of, QString(), 1);
                mv(5000 * (l + 1) + (2 * k + 1) % 1000, "S", 1, of, QString(), 1);
            }
            for (int i = 0; i < 3; ++i) {
                // 27000 issues spread over 9000 lots, so each lot goes into three orders, three
                // levels apart. Lot number 6000 is used by orders 12000, 15000 and 18000.
                const auto [a, lot] = material((3 * (1000 * l + k) + i) % 9000);
                mv(a, "S", 2, of, QString(), lot);
            }
            mv(5000 * l + k, "E", 10, of, QStringLiteral("PF") + of, 1);
        }
    // Each level-0 product goes out twice: article 0 on BL000000 and BL000001, both to customer
    // C0.
    for (int k = 0; k < 1000; ++k)
        for (int d = 0; d < 2; ++d)
            mv(k, "S", 1, QStringLiteral("BL%1").arg(2 * k + d, 6, 10, QLatin1Char('0')), QStringLiteral("C%1").arg(k % 300), 1);
    tx.commit();
}

// Builds the data, then starts the program on it. dir is declared first so that the folder is
// destroyed last, after the script.
struct Firm {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/nolu-bench-XXXXXX")};
    std::unique_ptr<ui::Script> script;
    bool ready = false;

    Firm() {
        const QString root = dir.filePath(QStringLiteral("suite"));
        suite::SuiteOptions options;
        options.today = kToday;
        const suite::SyntheticReport made = suite::createSyntheticFirm(root, suite::SyntheticSize{}, options);
        {
            db::Database product = db::Database::open(root + QStringLiteral("/DONNEES/NOLURANK.MDB"));
            writeTraceability(product);
        }
        std::printf("synthetic firm: %lld articles, %lld movements, 63000 traceability movements\n", made.articles,
                    made.movements);
        // The script has to exist before the main window opens, because ready depends on it having
        // recorded nothing shown during the start.
        script = std::make_unique<ui::Script>();
        benchsupport::openMainWindow(root);
        // The tests run from left to right and stop at the first failure, so Controle_Base_Achats
        // is called only after a silent start with the local database open.
        ready = script->shown().empty() && shell::DB_Local.isOpen() && services::Controle_Base_Achats() &&
                shell::DB_Com.isOpen();
    }
};

// The static is built on the first call and lives until the program exits, so all four benchmarks
// share one firm and one start.
Firm& firm() {
    static Firm f;
    return f;
}

// Keyed by "down", "up", "floor_down" and "floor_up". The counts printed side by side show whether
// a search and its floor did the same amount of work.
std::map<std::string, long long> g_rows, g_orders;
std::map<std::string, long> g_firstKb, g_repeatKb;

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// The table name is pasted into the SQL, since a name can't be a bound parameter; pass fixed names
// only.
long long count(const char* table) {
    return shell::DB_Local.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt64();
}

// Times a search together with its naming pass as one sample. Memory is read before the clock
// starts and after the sample is stored, so those readings do not count in the time.
template <class Search>
void measure(benchmark::State& state, const char* key, Search search, const lots::Partner& partner) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the firm");
    long first = 0, last = 0;
    int run = 0;
    for (auto _ : state) {
        const long before = benchsupport::rssKb();
        QElapsedTimer t;
        t.start();
        const lots::TraceOutcome out = search();
        lots::TraceOutcome naming;
        // Running the pass through runSearch gives it an outcome of its own, which is checked
        // below along with that of the search.
        lots::runSearch(naming, [&] { lots::namePartners(shell::DB_Local, partner); });
        benchsupport::addSample(key, msSince(t));
        if (out.failed() || naming.failed() || !out.messages.isEmpty()) return state.SkipWithError("the search failed");
        const long grown = benchsupport::rssKb() - before;
        // The first growth is kept apart from later ones, and last ends as that of the final
        // iteration. With a single iteration it would stay 0, so the repeat figure needs at least
        // two.
        if (run++ == 0) first = grown;
        else last = grown;
    }
    g_firstKb[key] = first;
    g_repeatKb[key] = last;
    g_rows[key] = count("TMP_IMP_TRACE");
    g_orders[key] = count("TMP_OF");
    state.counters["rows"] = double(g_rows[key]);
    state.counters["orders"] = double(g_orders[key]);
}

// Starts from a delivery to a customer and goes down to the materials, so the partners to name are
// suppliers.
void Downward(benchmark::State& state) {
    measure(
        state, "down",
        [] {
            return lots::traceDownward({.mode = 0, .bl = QStringLiteral("BL000000"), .codart = article(0)},
                                       {shell::DB_Stock, shell::DB_Local, shell::ParamG.Par_LIBIMPINV1});
        },
        lots::suppliers());
}

// Goes the other way, from a receipt to the deliveries, so the partners to name are customers.
void Upward(benchmark::State& state) {
    measure(
        state, "up",
        [] { return lots::traceUpward({.idLot = QStringLiteral("BLF02000")}, shell::DB_Stock, shell::DB_Local); },
        lots::customers());
}

// ---- The floor: the same look-ups and inserts on raw SQLite --------------------

struct Stmt {
    // Stmt owns this handle and finalizes it in its destructor, so a Stmt must not be copied: both
    // copies would finalize the same statement.
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* h, const char* sql) {
        if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) != SQLITE_OK) std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(h));
    }
    ~Stmt() { sqlite3_finalize(s); }
    Stmt& bind(int i, const QString& text) {
        const QByteArray u = text.toUtf8();
        // The UTF-8 buffer is local to this call, so SQLite has to take its own copy.
        sqlite3_bind_text(s, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& bind(int i, int v) {
        sqlite3_bind_int(s, i, v);
        return *this;
    }
    Stmt& bind(int i, double v) {
        sqlite3_bind_double(s, i, v);
        return *this;
    }
    // After reading, call done() before binding again: SQLite rejects a bind on a statement that
    // has been stepped and not reset.
    bool row() { return sqlite3_step(s) == SQLITE_ROW; }
    void done() { sqlite3_reset(s); }
    void run() {
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    // The text belongs to SQLite and lasts only until the next step or reset, so it is copied into
    // a QString at once.
    QString text(int c) const { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c))); }
    int integer(int c) const { return sqlite3_column_int(s, c); }
    double number(int c) const { return sqlite3_column_double(s, c); }
};

// Reads::all fills this by position, so the order of the members follows kFields with the two
// numbers at the end.
struct RawMv {
    QString codart, codmvt, imp1, imp2;
    int lot;
    double qte;
};

struct Raw {
    sqlite3 *product = nullptr, *local = nullptr, *partner = nullptr;
    // The product and partner files are opened read-only; just the local database, which receives
    // the work tables, is writable.
    Raw(const QString& partnerPath) {
        sqlite3_open_v2((shell::Path_Stock + shell::Nom_Base_Stock).toUtf8().constData(), &product, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_open_v2(shell::DB_Local.path().toUtf8().constData(), &local, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_open_v2(partnerPath.toUtf8().constData(), &partner, SQLITE_OPEN_READONLY, nullptr);
    }
    ~Raw() {
        sqlite3_close_v2(product);
        sqlite3_close_v2(local);
        sqlite3_close_v2(partner);
    }
};

constexpr const char* kFields = "TMVTS_CODART, TMVTS_CODMVT, IFNULL(TMVTS_IMP1, ''), IFNULL(TMVTS_IMP2, ''), TMVTS_LOT, TMVTS_QTE";

// Holds the statements of both walks, prepared once per iteration and reused for each key. Each
// walk uses only some of them. The ordering by rowid returns the movements of a document or lot in
// a fixed order.
struct Reads {
    Stmt byDoc, byLot, firstEntry, article, insOf, insRow;
    explicit Reads(Raw& r)
        : byDoc(r.product, (std::string("SELECT ") + kFields + " FROM TMVTS WHERE TMVTS_IMP1 = ? ORDER BY TMVTS_IMP1, rowid").c_str()),
          byLot(r.product, (std::string("SELECT ") + kFields +
                            " FROM TMVTS WHERE TMVTS_CODART = ? AND TMVTS_LOT = ? ORDER BY TMVTS_CODART, TMVTS_LOT, rowid").c_str()),
          firstEntry(r.product, (std::string("SELECT ") + kFields +
                                 " FROM TMVTS WHERE TMVTS_CODART = ? AND TMVTS_LOT = ? AND TMVTS_CODMVT = 'E' "
                                 "ORDER BY TMVTS_CODART, TMVTS_LOT, rowid LIMIT 1").c_str()),
          article(r.product, "SELECT TARTI_TYPE, TARTI_LIBART FROM TARTI WHERE TARTI_CODART = ?"),
          insOf(r.local, "INSERT INTO TMP_OF (NUMOF) VALUES (?)"),
          insRow(r.local, "INSERT INTO TMP_IMP_TRACE (Codart, numbl, FOURCLI, NUMLOT, QTEOF, NUMOF, libart) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?)") {}

    // Reads the whole result and resets the statement before returning, so a walk can run other
    // look-ups while it goes through the rows.
    static std::vector<RawMv> all(Stmt& s) {
        std::vector<RawMv> out;
        while (s.row()) out.push_back({s.text(0), s.text(1), s.text(2), s.text(3), s.integer(4), s.number(5)});
        s.done();
        return out;
    }
    std::vector<RawMv> doc(const QString& key) { return all(byDoc.bind(1, key)); }
    std::vector<RawMv> lot(const QString& codart, int lot) { return all(byLot.bind(1, codart).bind(2, lot)); }
    // Finds where a lot came from: for a product the entry carries its order number in imp1, for a
    // material the supplier's note. out is left untouched when there is no entry.
    bool entry(const QString& codart, int lot, RawMv& out) {
        auto rows = all(firstEntry.bind(1, codart).bind(2, lot));
        if (rows.empty()) return false;
        out = rows.front();
        return true;
    }
    bool art(const QString& codart, QString& type, QString& label) {
        article.bind(1, codart);
        const bool found = article.row();
        if (found) {
            type = article.text(0);
            label = article.text(1);
        }
        article.done();
        return found;
    }
    // Writes one TMP_OF row for each order pushed and does not look for duplicates, so the count
    // of TMP_OF equals the length of the queue.
    void queue(std::deque<QString>& q, const QString& of) {
        insOf.bind(1, of).run();
        q.push_back(of);
    }
    // imp2 goes into FOURCLI, the code that rawNaming later looks up. The document number and
    // quantity are passed separately because the two walks take them from different movements.
    void row(const RawMv& m, const QString& numbl, double qte, const QString& of, const QString& label) {
        insRow.bind(1, m.codart).bind(2, numbl).bind(3, m.imp2).bind(4, m.lot).bind(5, qte).bind(6, of).bind(7, label).run();
    }
};

void rawNaming(Raw& r, const char* table, const char* key, const char* name) {
    Stmt find(r.partner, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(name, table, key).toUtf8().constData());
    Stmt rows(r.local, "SELECT rowid, FOURCLI FROM TMP_IMP_TRACE");
    Stmt update(r.local, "UPDATE TMP_IMP_TRACE SET RSFOURCLI = ? WHERE rowid = ?");
    // The rows are collected first so that TMP_IMP_TRACE is not updated while a SELECT on it is
    // still open.
    std::vector<std::pair<int, QString>> all;
    while (rows.row()) all.push_back({rows.integer(0), rows.text(1)});
    rows.done();
    for (const auto& [id, code] : all) {
        find.bind(1, code);
        // A code with no partner record is kept as its own name.
        const QString named = find.row() ? find.text(0) : code;
        find.done();
        update.bind(1, named).bind(2, id).run();
    }
}

// The clock covers opening the connections, preparing the statements, the walk, the naming pass
// and the commit; closing the connections falls after the sample.
template <class Walk>
void floor(benchmark::State& state, const char* key, const QString& partnerPath, Walk walk, const char* table,
           const char* keyField, const char* name) {
    Firm& f = firm();
    if (!f.ready) return state.SkipWithError("the program did not start on the firm");
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        Raw raw(partnerPath);
        // Clearing both tables makes each iteration start alike, whatever the search before it
        // left. The transaction stays open until after the naming pass, so deletes, inserts and
        // updates share one commit.
        sqlite3_exec(raw.local, "BEGIN; DELETE FROM TMP_OF; DELETE FROM TMP_IMP_TRACE;", nullptr, nullptr, nullptr);
        // An explicit transaction lets the many small reads share one read lock instead of taking
        // it for each query.
        sqlite3_exec(raw.product, "BEGIN", nullptr, nullptr, nullptr);
        {
            Reads reads(raw);
            walk(reads);
        }
        sqlite3_exec(raw.product, "COMMIT", nullptr, nullptr, nullptr);
        rawNaming(raw, table, keyField, name);
        sqlite3_exec(raw.local, "COMMIT", nullptr, nullptr, nullptr);
        benchsupport::addSample(key, msSince(t));
    }
    // The counts go through the program's own connection, which can see the rows only because the
    // floor has committed them.
    g_rows[key] = count("TMP_IMP_TRACE");
    g_orders[key] = count("TMP_OF");
}

void FloorDownward(benchmark::State& state) {
    floor(
        state, "floor_down", shell::Path_Achat + shell::Nom_Base_Achat,
        [](Reads& r) {
            std::deque<QString> q;
            // The delivery leads to article 0, lot 1, whose entry names order 10000, the first in
            // the queue.
            for (const RawMv& m : r.doc(QStringLiteral("BL000000"))) {
                RawMv e;
                if (m.codmvt == QLatin1String("S") && m.codart == article(0) && r.entry(m.codart, m.lot, e))
                    r.queue(q, e.imp1.trimmed().left(6));
            }
            // Goes by index and reads the size again on each pass because the body appends to the
            // queue. Level l contributes orders 0 to 2^l - 1, so the walk ends after 1 + 2 + ... +
            // 256 = 511 orders.
            for (size_t i = 0; i < q.size(); ++i) {
                const QString of = q[i];
                for (const RawMv& m : r.doc(of)) {
                    RawMv e;
                    QString type, label;
                    // The order's own production entry is an E and is passed over; an issue with
                    // no known origin or article record is dropped.
                    if (m.codmvt != QLatin1String("S") || !r.entry(m.codart, m.lot, e) || !r.art(e.codart, type, label)) continue;
                    // Type F continues with the order that made the lot, anything else becomes a
                    // row. Order 10000 queues 11000 and 11001 and writes three rows for note
                    // BLF00000, with the quantity of the issue, 2, and not that of the receipt.
                    if (type == QLatin1String("F")) r.queue(q, e.imp1);
                    else r.row(e, e.imp1, m.qte, of, label);
                }
            }
        },
        "TFOU", "TFOU_CodFourn", "TFOU_RSfourn");
}

void FloorUpward(benchmark::State& state) {
    floor(
        state, "floor_up", shell::Path_Com + shell::Nom_Base_Com,
        [](Reads& r) {
            std::deque<QString> q;
            // The order being expanded, written to NUMOF. It is still empty while the receipt
            // itself is followed.
            QString current;
            // Follows one entered lot to the movements that took it out: an issue to an order is
            // queued, a delivery becomes a row carrying the quantity of the entry.
            const auto follow = [&](const RawMv& source) {
                for (const RawMv& x : r.lot(source.codart, source.lot)) {
                    QString type, label;
                    if (x.codmvt != QLatin1String("S") || !r.art(x.codart, type, label)) continue;
                    // Tells an order from a delivery by its form: 12000 has five characters and
                    // starts with a digit, BL000000 has eight. The length test comes first, so
                    // at(0) is not reached on an empty string.
                    if (x.imp1.trimmed().size() == 5 && x.imp1.at(0) < QLatin1Char('A')) r.queue(q, x.imp1);
                    else r.row(x, x.imp1, source.qte, current, label);
                }
            };
            // The three lots of this note all go into orders 12000, 15000 and 18000, so each of
            // these is queued three times and expanded each time.
            for (const RawMv& m : r.doc(QStringLiteral("BLF02000")))
                if (m.codmvt == QLatin1String("E")) follow(m);
            for (size_t i = 0; i < q.size(); ++i) {
                current = q[i];
                for (const RawMv& m : r.doc(current))
                    if (m.codmvt == QLatin1String("E")) follow(m);
            }
        },
        "TCLI", "TCLI_CodCli", "TCLI_RS");
}

}  // namespace

// Each search is registered next to its floor, and the three iterations give measure() a first run
// and repeats to tell apart.
BENCHMARK(Downward)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FloorDownward)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Upward)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FloorUpward)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    benchsupport::BenchmarkMain how{.rawCollation = true};
    how.before = [] {
        firm();  // the data is made before anything is timed
    };
    return benchsupport::runBenchmarks(argc, argv, how, [] {
        benchsupport::printSummaryHead("lot traceability (medians of the iterations, in ms)");
        // Prints one direction from the shared maps. A benchmark left out by a filter has no
        // entry, and operator[] then yields 0.
        const auto line = [](const char* what, const char* key, const char* floorKey) {
            benchsupport::printMedianRatio((std::string(what) + " search / floor").c_str(), key, floorKey);
            std::printf("    %lld orders, %lld rows (floor %lld, %lld)\n", g_orders[key], g_rows[key], g_orders[floorKey],
                        g_rows[floorKey]);
            benchsupport::printMemoryLine((std::string(what) + ": memory over the first search (MB)").c_str(),
                                          g_firstKb[key], 16);
            benchsupport::printMemoryLine((std::string(what) + ": memory over a repeat (MB)").c_str(), g_repeatKb[key],
                                          1);
        };
        line("downward", "down", "floor_down");
        line("upward", "up", "floor_up");
        // The forms are discarded here, while the static Firm and its folder still exist.
        ui::forms().discardAll();
    });
}
