/*
 * Keeps one record set, rs_, and the bound controls that show it in step through moves, edits and
 * deletions. refresh() takes the database from database() and opens the source; until then rs_ is
 * empty, and requireRecordset() turns the calls that need it into an error. A move goes through
 * beforeMove(), which asks the handlers and saves or drops edits, then the step on rs_, then
 * afterMove(), which fills the controls again. Grids and lists share this rs_, so readRecords(),
 * readRecord() and writeRecord() put its position back before they end.
 */
#include "DataControl.h"

#include "AdditionAside.h"
#include "BoundControls.h"
#include "Controls.h"
#include "Form.h"
#include "MsgBox.h"

#include "platform/db/Error.h"
#include "platform/db/Workspace.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QToolButton>

namespace ui {

namespace {

std::vector<db::Database>& sharedDatabases() {
    static std::vector<db::Database> list;
    return list;
}

// Two spellings of one path, through a link or a relative part, give the same key.
// canonicalFilePath() is empty for a file that does not exist, so the absolute path is used then.
QString samePathKey(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// A record source that names a table rather than holding a query.
bool isTableName(const QString& source) {
    // One unbroken word without an opening parenthesis counts as a name: Clients does, SELECT *
    // FROM Clients does not. The second test turns away a query written without spaces, such as
    // SELECT[a]FROM[b].
    static const QRegularExpression plainName(QStringLiteral("^\\s*[^\\s(]+\\s*$"));
    return plainName.match(source).hasMatch() && !source.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
}

// The query without its final ORDER BY clause (when no LIMIT or OFFSET
// follows it): counting needs no order, and without one SQLite counts from
// an index instead of walking every record.
QString withoutFinalOrder(const QString& sql) {
    // One pass over the text, with quoted parts skipped and parentheses counted, so that only an
    // ORDER BY of the outermost query is noted. In SELECT a FROM (SELECT a FROM t ORDER BY b)
    // ORDER BY a, the first one is met at depth 1 and passed over, and the text is cut at the
    // second.
    const QString upper = sql.toUpper();
    int depth = 0;
    int orderAt = -1;
    bool limited = false;
    QChar quote;
    for (int i = 0; i < upper.size(); ++i) {
        const QChar c = upper.at(i);
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[') || c == QLatin1Char('`')) {
            quote = c == QLatin1Char('[') ? QLatin1Char(']') : c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0 && (i == 0 || !upper.at(i - 1).isLetterOrNumber())) {
            // A word is tried only where the character before is no letter or digit, so the end of
            // REORDER BY is not taken for the clause.
            static const QRegularExpression order(QStringLiteral("ORDER\\s+BY\\b"));
            static const QRegularExpression limit(QStringLiteral("(LIMIT|OFFSET)\\b"));
            const auto here = [&](const QRegularExpression& re) {
                return re.match(upper, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption).hasMatch();
            };
            // A later ORDER BY replaces an earlier one. A LIMIT after it would be cut off with it:
            // ORDER BY a LIMIT 5 counts at most 5 records, and would count them all without its
            // end, so the text is then left whole.
            if (here(order)) orderAt = i;
            else if (orderAt >= 0 && here(limit)) limited = true;
        }
    }
    return orderAt < 0 || limited ? sql : sql.left(orderAt);
}

db::Error readOnlyWindow() {
    return db::Error(db::err::ReadOnly,
                     QStringLiteral("Cette fenêtre est en lecture seule : aucune modification n'est enregistrée."));
}

db::Error noRecordset() {
    return db::Error(db::err::ObjectClosed, QStringLiteral("La source de données n'est pas ouverte (Refresh)."));
}

}  // namespace

void shareDatabase(const db::Database& database) {
    auto& list = sharedDatabases();
    std::erase_if(list, [](const db::Database& d) { return !d.isOpen(); });
    list.push_back(database);
}

// Notes where the record set stands and puts it back there: the bound grids
// and lists read records without moving the data control's current record,
// nor reading it again.
class DataControl::PositionKeeper {
public:
    // An empty set is at both ends at once and stays Nowhere, like a set that stands on no record
    // between its ends: there is no place to go back to.
    explicit PositionKeeper(db::Recordset& rs) : rs_(rs) {
        if (rs.hasCurrent()) {
            where_ = Where::Current;
            bookmark_ = rs.bookmark();
        } else if (rs.eof() && !rs.bof()) {
            where_ = Where::PastEnd;
        } else if (rs.bof() && !rs.eof()) {
            where_ = Where::BeforeStart;
        }
    }
    ~PositionKeeper() {
        try {
            switch (where_) {
            case Where::Current: rs_.returnTo(bookmark_); break;
            case Where::PastEnd:
                rs_.moveLast();
                if (!rs_.eof()) rs_.moveNext();
                break;
            case Where::BeforeStart:
                rs_.moveFirst();
                if (!rs_.bof()) rs_.movePrevious();
                break;
            case Where::Nowhere: break;
            }
        } catch (const db::Error&) {
            // The record was deleted meanwhile: there is no current record.
        }
    }

private:
    enum class Where { Nowhere, Current, PastEnd, BeforeStart };
    db::Recordset& rs_;
    Where where_ = Where::Nowhere;
    db::Bookmark bookmark_;
};

DataControl::DataControl(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The move is kept as a member pointer so that one handler serves the four buttons. It also
    // lets the handler tell the next and previous moves apart, which do nothing once the set is
    // past that end.
    auto button = [this, layout](const QString& text, bool (DataControl::*move)()) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, move] {
            if (!rs_) return;
            if (move == &DataControl::moveNext && rs_->eof()) return;
            if (move == &DataControl::movePrevious && rs_->bof()) return;
            try {
                (this->*move)();
            } catch (const db::Error& e) {
                reportError(e);
            }
        });
        layout->addWidget(b);
    };
    button(QStringLiteral("|<"), &DataControl::moveFirst);
    button(QStringLiteral("<"), &DataControl::movePrevious);
    caption_ = new QLabel(this);
    layout->addWidget(caption_, 1);
    button(QStringLiteral(">"), &DataControl::moveNext);
    button(QStringLiteral(">|"), &DataControl::moveLast);
}

DataControl::~DataControl() {
    // bound_ holds plain pointers and owns none of the fields; those still attached are told that
    // their source goes. sourceGone() must not call detach(), which would change the list under
    // this loop.
    for (BoundField* f : bound_) f->sourceGone();
}

void DataControl::setDatabaseName(const QString& path) {
    databaseName_ = path;
    databaseGiven_ = false;
    if (database_.isOpen() && samePathKey(database_.path()) != samePathKey(path)) database_ = db::Database();
}

QString DataControl::databaseName() const { return databaseGiven_ ? database_.path() : databaseName_; }

void DataControl::setDatabase(const db::Database& database) {
    database_ = database;
    databaseGiven_ = true;
    databaseName_ = database.path();
}

db::Database DataControl::database() {
    // A database given by setDatabase() is returned even once closed, so no file is opened in its
    // place. Otherwise the one already held comes first, then a shared one on the same file, then
    // a fresh opening; the result stays in database_ for the next call.
    if (database_.isOpen() || databaseGiven_) return database_;
    if (databaseName_.isEmpty())
        throw db::Error(db::err::CannotOpenFile, QStringLiteral("Aucune base de données n'est indiquée (DatabaseName)."));
    if (!sharedDatabases().empty()) {
        const QString key = samePathKey(databaseName_);
        for (const db::Database& d : sharedDatabases()) {
            if (d.isOpen() && samePathKey(d.path()) == key) return database_ = d;
        }
    }
    return database_ = db::Database::open(databaseName_);
}

void DataControl::setRecordSource(const QString& source, const db::Params& params) {
    source_ = source;
    params_ = params;
}

QString DataControl::caption() const { return caption_->text(); }
void DataControl::setCaption(const QString& caption) { caption_->setText(caption); }
QString DataControl::tag() const { return tagOf(this); }
void DataControl::setTag(const QString& tag) { ui::setTag(this, tag); }

void DataControl::refresh() {
    // rs_ is emptied before the source is opened, so when opening throws there is no record set
    // and neither signal is raised. An empty source is no error: the controls are emptied and both
    // signals still come.
    if (rs_ && rs_->editMode() != db::EditMode::None) rs_->cancelUpdate();
    rs_.reset();
    if (!source_.trimmed().isEmpty()) {
        const db::RecordsetType type = readOnly_ ? db::RecordsetType::Snapshot : type_;
        rs_ = database().openRecordset(source_, type, params_, firstRows());
    }
    loadBoundControls();
    emit refreshed();
    emit reposition();
}

void DataControl::close() {
    rs_.reset();
    loadBoundControls();
    emit refreshed();
}

void DataControl::requireRecordset() const {
    if (!rs_) throw noRecordset();
}

const QString& DataControl::countSql() {
    // The text depends on the source alone, since the ? marks stay in it and countRecords() binds
    // params_ at each call; new parameters need no new statement.
    if (countedSource_ == source_ && !countSql_.isEmpty()) return countSql_;
    countedSource_ = source_;
    if (isTableName(source_)) {
        QString name = source_.trimmed();
        if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']'))) name = name.mid(1, name.size() - 2);
        countSql_ = QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(name.replace(QLatin1Char('"'), QStringLiteral("\"\"")));
        return countSql_;
    }
    // The query goes inside parentheses, where a closing semicolon would be a syntax error. SELECT
    // a FROM t ORDER BY a; is counted as SELECT COUNT(*) FROM (SELECT a FROM t ).
    QString sql = source_.trimmed();
    while (sql.endsWith(QLatin1Char(';'))) sql = sql.left(sql.size() - 1).trimmed();
    countSql_ = QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(withoutFinalOrder(sql));
    return countSql_;
}

long long DataControl::countRecords() {
    requireRecordset();
    return database().scalar(countSql(), params_).num();
}

// ---- Moves ------------------------------------------------------------------

bool DataControl::boundDataChanged() const {
    for (const BoundField* f : bound_)
        if (f->holdsEdit()) return true;
    return false;
}

bool DataControl::beforeMove(int action) {
    requireRecordset();
    bool save = boundDataChanged();
    int act = action;
    emit validate(act, save);
    if (act == vbDataActionCancel) return false;
    // The edits are looked for again, as a handler may have changed the bound controls. With save
    // false, a pending edit or addition is cancelled: after addNew(), when no control holds an
    // edit, save starts false and the next move drops the new record unless a handler sets save to
    // true.
    if (save && !writesRefused(this) && (boundDataChanged() || rs_->editMode() != db::EditMode::None)) {
        try {
            writeBoundControls();
        } catch (const db::Error& e) {
            reportError(e);
            return false;
        }
    } else if (rs_->editMode() != db::EditMode::None) {
        rs_->cancelUpdate();
    }
    return true;
}

void DataControl::afterMove() {
    emit moved();
    loadBoundControls();
    emit reposition();
}

template <class Move>
bool DataControl::move(int action, Move step) {
    // An error thrown by the step passes to the caller and skips afterMove(), so the controls are
    // not filled again; by then the edits of the record being left may already be written.
    if (!beforeMove(action)) return false;
    step(*rs_);
    afterMove();
    return true;
}

bool DataControl::moveFirst() { return move(vbDataActionMoveFirst, [](db::Recordset& rs) { rs.moveFirst(); }); }
bool DataControl::moveLast() { return move(vbDataActionMoveLast, [](db::Recordset& rs) { rs.moveLast(); }); }
bool DataControl::moveNext() { return move(vbDataActionMoveNext, [](db::Recordset& rs) { rs.moveNext(); }); }
bool DataControl::movePrevious() {
    return move(vbDataActionMovePrevious, [](db::Recordset& rs) { rs.movePrevious(); });
}
bool DataControl::findFirst(const QString& criteria, const db::Params& params) {
    return move(vbDataActionFind, [&](db::Recordset& rs) { rs.findFirst(criteria, params); });
}
bool DataControl::findNext(const QString& criteria, const db::Params& params) {
    return move(vbDataActionFind, [&](db::Recordset& rs) { rs.findNext(criteria, params); });
}
bool DataControl::findLast(const QString& criteria, const db::Params& params) {
    return move(vbDataActionFind, [&](db::Recordset& rs) { rs.findLast(criteria, params); });
}
bool DataControl::findPrevious(const QString& criteria, const db::Params& params) {
    return move(vbDataActionFind, [&](db::Recordset& rs) { rs.findPrevious(criteria, params); });
}
bool DataControl::setBookmark(const db::Bookmark& bookmark) {
    return move(vbDataActionBookmark, [&](db::Recordset& rs) { rs.setBookmark(bookmark); });
}

void DataControl::refuseInReadOnlyWindow() const {
    if (writesRefused(this)) throw readOnlyWindow();
}

bool DataControl::addNew() {
    refuseInReadOnlyWindow();
    if (!beforeMove(vbDataActionAddNew)) return false;
    rs_->addNew();
    afterMove();
    return true;
}

void DataControl::edit() {
    requireRecordset();
    refuseInReadOnlyWindow();
    if (rs_->editMode() == db::EditMode::None) rs_->edit();
}

db::EditMode DataControl::editMode() const { return rs_ ? rs_->editMode() : db::EditMode::None; }

namespace {

// The bookmark of the record that update() has just added.
db::Bookmark addedRecord(db::Recordset& rs) {
    if (rs.type() == db::RecordsetType::Table) return rs.lastModified();
    // A query record set puts the records it adds after all the others.
    rs.moveLast();
    return rs.bookmark();
}

}  // namespace

void DataControl::writeBoundControls() {
    // Only fields that hold an edit are set, and a name the record set does not know is passed
    // over. When a value or update() is refused, the error leaves from here before the controls
    // are filled again, which is how the edits stay in them.
    if (rs_->editMode() == db::EditMode::None) rs_->edit();
    for (BoundField* f : bound_) {
        if (!f->holdsEdit()) continue;
        const int column = rs_->fieldIndex(f->dataField());
        if (column < 0) continue;
        rs_->setValue(column, f->editedValue(rs_->fieldType(column)));
    }
    // Read before update(), after which the mode no longer tells an addition. addedRecord() may
    // return a bookmark without moving to it, so the set is then put on the new record explicitly.
    const bool adding = rs_->editMode() == db::EditMode::Adding;
    rs_->update();
    const db::Bookmark written = adding ? addedRecord(*rs_) : rs_->bookmark();
    if (adding) rs_->setBookmark(written);
    emit recordWritten(written);
}

void DataControl::updateRecord() {
    requireRecordset();
    refuseInReadOnlyWindow();
    if (!rs_->hasCurrent() && rs_->editMode() != db::EditMode::Adding) throw db::Error::make(db::err::NoCurrentRecord);
    writeBoundControls();
    afterMove();
}

void DataControl::cancelUpdate() {
    requireRecordset();
    if (rs_->editMode() != db::EditMode::None) rs_->cancelUpdate();
    loadBoundControls();
}

void DataControl::updateControls() { loadBoundControls(); }

bool DataControl::deleteRecord() {
    requireRecordset();
    refuseInReadOnlyWindow();
    int act = vbDataActionDelete;
    bool save = false;
    emit validate(act, save);
    if (act == vbDataActionCancel) return false;
    if (rs_->editMode() != db::EditMode::None) rs_->cancelUpdate();
    // Taken while the record still exists, for the signal raised after it is gone.
    const db::Bookmark gone = rs_->bookmark();
    rs_->remove();
    loadBoundControls();
    emit recordWritten(gone);
    return true;
}

void DataControl::repositioned() { afterMove(); }

void DataControl::showCurrent(BoundField* f) {
    // A record being added counts as one to show, so its defaults appear even when no record is
    // current. Without a record, or with an unknown field, the control gets Null.
    const bool adding = rs_ && rs_->editMode() == db::EditMode::Adding;
    const bool current = rs_ && (adding || rs_->hasCurrent());
    const int column = rs_ ? rs_->fieldIndex(f->dataField()) : -1;
    f->showField(current && column >= 0 ? rs_->value(column) : db::Null);
}

void DataControl::loadBoundControls() {
    for (BoundField* f : bound_) showCurrent(f);
}

// ---- Record access for bound grids and lists ---------------------------------

std::vector<DataControl::Record> DataControl::readRecords(const db::Bookmark& from, int count, const QStringList& fields,
                                                          db::Bookmark* next) {
    std::vector<Record> out;
    if (next) *next = from;
    if (!rs_ || rs_->editMode() == db::EditMode::Editing) return out;
    std::vector<int> columns;
    for (const QString& f : fields) columns.push_back(f.isEmpty() ? -1 : rs_->fieldIndex(f));

    // These objects end in reverse order: the position is put back first, then the pending
    // addition, and the shared lock goes last, so it also covers the way back.
    db::Database source = database();
    const db::ReadScope reads(source);  // the records' reads under one shared lock
    const AdditionAside addition(*rs_);  // made first, taken up once the set is back in place
    PositionKeeper keep(*rs_);
    rs_->moveFirst();
    if (from.valid && !rs_->eof()) {
        try {
            rs_->setBookmark(from);
        } catch (const db::Error& e) {
            // Deleted by someone else, the set stands where the record was:
            // go on with the next one. Gone from the set itself: no place to go on from.
            if (e.number() != db::err::RecordDeleted || rs_->hasCurrent() || rs_->eof() || rs_->bof()) throw;
            rs_->moveNext();
        }
    }
    // With 10 records and a count of 4, a start without bookmark gives records 1 to 4 and next on
    // 5; a start at 9 gives 9 and 10, and next not valid.
    while (int(out.size()) < count && !rs_->eof()) {
        Record r;
        r.bookmark = rs_->bookmark();
        r.values.reserve(columns.size());
        for (int c : columns) r.values.push_back(c >= 0 ? rs_->value(c) : db::Null);
        out.push_back(std::move(r));
        rs_->moveNext();
    }
    if (next) *next = rs_->eof() ? db::Bookmark{} : rs_->bookmark();
    return out;
}

std::vector<db::Bookmark> DataControl::recordBookmarks(const db::Bookmark& from, int count, int skip) {
    if (!rs_ || rs_->editMode() == db::EditMode::Editing || !rs_->canSkipRows()) return {};
    return rs_->bookmarksFrom(from, count, skip);
}

std::vector<db::Value> DataControl::readRecord(const db::Bookmark& bookmark, const QStringList& fields) {
    requireRecordset();
    std::vector<db::Value> values;
    if (rs_->editMode() == db::EditMode::Editing) return values;
    const AdditionAside addition(*rs_);  // made first, taken up once the set is back in place
    PositionKeeper keep(*rs_);
    rs_->setBookmark(bookmark);
    for (const QString& f : fields) {
        const int c = f.isEmpty() ? -1 : rs_->fieldIndex(f);
        values.push_back(c >= 0 ? rs_->value(c) : db::Null);
    }
    return values;
}

db::Bookmark DataControl::writeRecord(const db::Bookmark& bookmark, const std::vector<std::pair<QString, db::Value>>& fields) {
    requireRecordset();
    refuseInReadOnlyWindow();
    if (rs_->editMode() != db::EditMode::None)
        throw db::Error(db::err::InvalidCall, QStringLiteral("Une saisie est en cours sur cette source de données."));
    db::Bookmark written;
    {
        // The block ends before recordWritten() is raised, so its handlers find the set back in
        // its place. The bookmark of a new record is taken inside the block because addedRecord()
        // may move the set.
        PositionKeeper keep(*rs_);
        if (bookmark.valid) {
            rs_->setBookmark(bookmark);
            rs_->edit();
        } else {
            rs_->addNew();
        }
        try {
            for (const auto& [name, value] : fields) rs_->setValue(name, value);
            rs_->update();
        } catch (...) {
            // The edit or addition must be ended before the position is put back; left pending, it
            // would also make the next writeRecord() or deleteRecordAt() refuse.
            rs_->cancelUpdate();
            throw;
        }
        written = bookmark.valid ? bookmark : addedRecord(*rs_);
    }
    emit recordWritten(written);
    return written;
}

void DataControl::deleteRecordAt(const db::Bookmark& bookmark) {
    requireRecordset();
    refuseInReadOnlyWindow();
    if (rs_->editMode() != db::EditMode::None)
        throw db::Error(db::err::InvalidCall, QStringLiteral("Une saisie est en cours sur cette source de données."));
    const bool wasCurrent = rs_->hasCurrent() && rs_->bookmark() == bookmark;
    // The current record is deleted in place, as there would be nothing to return to, and the
    // bound controls are then emptied. For another record the set goes there and comes back, and
    // the controls are left alone.
    if (wasCurrent) {
        rs_->remove();
    } else {
        PositionKeeper keep(*rs_);
        rs_->setBookmark(bookmark);
        rs_->remove();
    }
    if (wasCurrent) loadBoundControls();
    emit recordWritten(bookmark);
}

void DataControl::reportError(const db::Error& e) {
    bool handled = false;
    emit error(e.number(), e.description(), handled);
    if (!handled) MsgBox(e.description(), vbOKOnly + vbExclamation);
}

void DataControl::attach(BoundField* field) {
    // A field attached twice is listed once, or it would be shown and written twice; the current
    // value is shown in it again either way.
    if (!bound_.contains(field)) bound_.append(field);
    showCurrent(field);
}

void DataControl::detach(BoundField* field) { bound_.removeAll(field); }

}  // namespace ui
