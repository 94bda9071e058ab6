#pragma once
// What the gross and net requirement runs share: the demand rows they read,
// the outcome they hand back to their window, the window's own table of
// requirement rows in the local work database, and the reads of links and
// articles of the product database that both walks make.
//
// A run writes only into its window's table of the workstation's local work
// database, in one local transaction, and reads the product database. Its
// messages are gathered and shown by the window once the transaction has
// ended, so no box waits while anything is held open.

#include "platform/db/Database.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace mrp {

// One row of the demand grid: the code as typed and the quantity.
struct DemandRow {
    QString code;
    double quantity = 0;
};

// A message of the run, shown in order once the run has ended.
struct RunMessage {
    QString text;
    bool beep = false;
};

enum class RunEnd {
    Complete,  // every demand row walked: the result view is loaded
    Loop,      // a looping bill abandoned a demand row: no result view
    Stopped,   // a business stop (no bill, unknown article): no result view
    Failed,    // a technical failure: the run's rows are rolled back
};

struct RunOutcome {
    RunEnd end = RunEnd::Complete;
    std::vector<RunMessage> messages;
    long long linksVisited = 0;  // links taken as a component
    long long rowWrites = 0;     // appends and updates of requirement rows
    int kitComponents = 0;       // net run: rows written under a kit
};

// The window's table of requirement rows in the local work database, made
// from the definition and index of the product's TBESN when it is missing.
// `window` is the window's name; each window keeps its own table.
QString besnTable(const QString& window);
void ensureBesnTable(db::Database& local, db::Database& product, const QString& window);

class BomReader;

// What a run does once its table is empty: walks the demand rows with the
// reader at the reference date, writing into the table of that name.
using RunBody = std::function<void(BomReader& reader, const QString& table, const QDate& date, RunOutcome& out)>;

// A run of a window: the reference date read first, then the window's table
// emptied and refilled by `body` in one local transaction under one read
// scope of the product database, committed when the body ends (a business
// stop included). A database failure rolls everything back and is told as
// `failurePrefix`, its number, "): " and its description.
RunOutcome runIntoTable(db::Database& product, db::Database& local, const QString& window, const QString& dateText,
                        const QString& failurePrefix, const RunBody& body);

// The walks keep at most this many levels of links below a demanded article.
inline constexpr int kMaxLevels = 32;

// The text of the reference date box read as a date (dd/mm/yy or
// dd/mm/yyyy); error 13 naming the text when it is none.
QDate referenceDate(const QString& text);

// A bill-of-materials link as the walks read it.
struct BomLink {
    QString pere, fils;
    std::optional<double> qteUni;  // empty: Null in the table
    db::Value debApplic = db::Value::null(), finApplic = db::Value::null();  // Null: open on that side

    // In force on `day` (the reference date), by the rule of the bills.
    bool validAt(const QDate& day) const;
    // The quantity per parent unit; error 94 naming the link when Null.
    double quantity() const;
};

// An article as the walks read it.
struct BomArticle {
    QString code, type, sousType;
    double qteDisp = 0;
};

// Reads of the product database for one run, under one read scope so that
// the walk takes the file's shared lock once; ended before any message. An
// article is read once per run, however many links lead to it.
class BomReader {
public:
    explicit BomReader(db::Database& product);

    // Links of a parent (codes compared as the database does), in the
    // order of the link key: parent variant, component, component variant.
    std::vector<BomLink> linksOf(const QString& parent);
    // The article, or nothing when no article has that code.
    std::optional<BomArticle> article(const QString& code);
    // Whether the code is the parent of any link, of any variant and date.
    bool hasLinks(const QString& code);
    // Links of a component in the order of NTX_FILS, from its first link of
    // component variant "00" on (empty when it has none): parent and quantity.
    std::vector<BomLink> kitLinksOf(const QString& component);

private:
    db::Database& db_;
    // The articles read so far in this run by code key (the read scope keeps them as read).
    QHash<QString, std::optional<BomArticle>> articles_;
};

// The depth-first walk of one demanded article's bill: the links of a
// parent in key order, those not valid at the reference date passed over,
// a component's links walked completely before its parent's next link. Each
// level keeps the code whose links it walks (empty at level 1, the demanded
// article being on no chain) and a figure of the component of its current
// link (the cumulated quantity, or the net need).
class BillWalk {
public:
    BillWalk(std::vector<BomLink> first, const QDate& date);

    // The next link valid at the date and its level (1: a link of the
    // demanded article); nullptr once the bill is done.
    const BomLink* next(int& level);
    double& figure(int level) { return levels_[size_t(level - 1)].figure; }

    // When `code` is already on the chain of the current levels: the chain
    // code of the level where it is and that of the level above the current
    // one, as the loop message names them.
    std::optional<std::pair<QString, QString>> loop(const QString& code) const;
    // Walks the links of the current link's component next; error 9 naming
    // the link when the walk already stands at its deepest level.
    void descend(const QString& code, std::vector<BomLink> links, const QString& demanded);

private:
    struct Level {
        std::vector<BomLink> links;
        size_t next = 0;
        QString chain;
        double figure = 0;
    };
    std::vector<Level> levels_;
    QDate day_;
    bool stepPending_ = false;  // the link last returned is passed once the next one is asked for
};

}  // namespace mrp
