#pragma once
// The data control of a window: a database, a record source (a table name or
// a query text, with values bound to its ? parameters) and the record set
// read from it at refresh(). Text boxes, check boxes, combos and grids bound
// to it show its current record (or, for a grid, its rows) and write their
// edits back through its record set.
//
// The moves made through the data control (moveFirst ... setBookmark,
// addNew) first raise validate(action, save): a handler may cancel the move
// (action = vbDataActionCancel) or drop the bound controls' edits (save =
// false); when save stays true the edits are written (edit + update) before
// the move. After the move, the bound controls show the new current record
// and reposition() is raised. Code that moves recordset() directly calls
// repositioned() afterwards so that the bound controls follow.
//
// In a read-only window (Form.h), unless it is marked as local work, the
// data control writes nothing: a move drops the bound controls' edits, and
// addNew, edit, updateRecord, writeRecord, deleteRecord and deleteRecordAt
// throw db::Error 3027.
//
// A write that the data control makes on its own (the edits saved by a move,
// a grid row written by its binding) and that fails raises error(); unless a
// handler marks it handled, the error is shown in a message box. The writes
// asked for by the program (updateRecord, writeRecord ...) throw db::Error
// to their caller instead.

#include "platform/db/Database.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class QLabel;

namespace ui {

class BoundField;

// The actions told to validate(), as the windows test them.
enum DataAction : int {
    vbDataActionCancel = 0,
    vbDataActionMoveFirst = 1,
    vbDataActionMovePrevious = 2,
    vbDataActionMoveNext = 3,
    vbDataActionMoveLast = 4,
    vbDataActionAddNew = 5,
    vbDataActionUpdate = 6,
    vbDataActionDelete = 7,
    vbDataActionFind = 8,
    vbDataActionBookmark = 9,
    vbDataActionClose = 10,
    vbDataActionUnload = 11,
};

// Databases the program holds open: a data control pointed at the same file
// shares the open database instead of opening the file a second time, so
// that it reads inside the program's own transactions.
void shareDatabase(const db::Database& database);

class DataControl : public QWidget {
    Q_OBJECT

public:
    explicit DataControl(QWidget* parent = nullptr);
    ~DataControl() override;

    // The database: a file, opened shared at the next refresh (or a database
    // given to shareDatabase for that file), or a database already open.
    void setDatabaseName(const QString& path);
    QString databaseName() const;
    void setDatabase(const db::Database& database);
    db::Database database();  // opens the file when needed

    // A table name or a query text; values for its ? parameters.
    void setRecordSource(const QString& source, const db::Params& params = {});
    QString recordSource() const { return source_; }
    const db::Params& recordSourceParams() const { return params_; }

    // Dynaset unless told otherwise; a read-only data control opens a snapshot.
    void setRecordsetType(db::RecordsetType type) { type_ = type; }
    db::RecordsetType recordsetType() const { return type_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool readOnly() const { return readOnly_; }

    // The records read at once when the source opens: a bound grid asks for
    // the rows it shows (the most any of its grids asked for is kept).
    void wantFirstRows(int rows) { firstRows_ = std::max(firstRows_, rows); }
    int firstRows() const { return firstRows_ > 0 ? firstRows_ : db::DefaultFirstRows; }

    QString caption() const;
    void setCaption(const QString& caption);
    QString tag() const;
    void setTag(const QString& tag);

    // Opens the record source again: the pending edit is dropped, the first
    // record becomes current, bound grids and lists read the new rows, and
    // reposition() is raised. Throws db::Error when the source cannot be read.
    void refresh();
    // Closes the record set (the bound controls empty).
    void close();

    // The record set read by the last refresh; nullptr before one.
    db::Recordset* recordset() const { return rs_.get(); }
    // The number of records of the source, counted apart, without reading
    // the records through the record set.
    long long countRecords();

    // Moves, with validate() and reposition(); false when cancelled (by a
    // handler, or because saving the bound controls' edits failed).
    bool moveFirst();
    bool moveLast();
    bool moveNext();
    bool movePrevious();
    bool findFirst(const QString& criteria, const db::Params& params = {});
    bool findNext(const QString& criteria, const db::Params& params = {});
    bool findLast(const QString& criteria, const db::Params& params = {});
    bool findPrevious(const QString& criteria, const db::Params& params = {});
    bool setBookmark(const db::Bookmark& bookmark);

    // A new record: the bound controls show the fields' defaults until the
    // record is written by updateRecord() (or by the next move, through
    // validate) or dropped by cancelUpdate().
    bool addNew();
    // Puts the current record in edit mode.
    void edit();
    db::EditMode editMode() const;
    // Writes the bound controls' edits into the current (or new) record,
    // without validate(); a new record then becomes the current one. Throws
    // db::Error when the record cannot be written; the edits stay.
    void updateRecord();
    // Drops the pending edit or new record; the bound controls show the
    // current record again.
    void cancelUpdate();
    // The bound controls show the current record again, their edits lost.
    void updateControls();
    // Deletes the current record (after validate()); no record is current
    // afterwards. Throws db::Error when it cannot be deleted.
    bool deleteRecord();
    // Tells the data control that code moved recordset() directly.
    void repositioned();

    // Whether a bound control holds an edit not yet written.
    bool boundDataChanged() const;

    // Record access for bound grids and lists, without moving the current
    // record: at most `count` records from the one at `from` on (from the
    // first when it is not valid; from the next one when it was deleted by
    // someone else), with the values of `fields` (unknown names give Null).
    // `next` receives the bookmark of the record after the last one read,
    // not valid when the end was reached. Nothing is read while the current
    // record is edited (a new record being added stays pending). Throws
    // db::Error 3167 when `from` was deleted through this data control.
    struct Record {
        db::Bookmark bookmark;
        std::vector<db::Value> values;
    };
    std::vector<Record> readRecords(const db::Bookmark& from, int count, const QStringList& fields, db::Bookmark* next);
    // The bookmarks of at most `count` records from the one `skip` records
    // after `from` on (`from` not valid: the first), without reading their fields;
    // nothing when the record set cannot pass over records (or the current
    // record is edited). Throws db::Error 3167 when `from` was deleted through this
    // data control.
    std::vector<db::Bookmark> recordBookmarks(const db::Bookmark& from, int count, int skip = 0);
    // Writes fields into the record at `bookmark`, or into a new record when
    // the bookmark is not valid, and returns the record's bookmark. The
    // current record stays current. Throws db::Error.
    db::Bookmark writeRecord(const db::Bookmark& bookmark, const std::vector<std::pair<QString, db::Value>>& fields);
    void deleteRecordAt(const db::Bookmark& bookmark);  // throws db::Error
    // The values of one record, read again from its table.
    std::vector<db::Value> readRecord(const db::Bookmark& bookmark, const QStringList& fields);

    // Reports a failure of a write the data control made on its own: raises
    // error() and, unless a handler took care of it, shows the message.
    void reportError(const db::Error& error);

    // Used by the bound controls: attach() also shows the current record's field in it.
    void attach(BoundField* field);
    void detach(BoundField* field);

signals:
    void validate(int& action, bool& save);
    // The record set stands on its new record (after a move, an addition, a
    // write, or repositioned()); raised before the bound controls show it,
    // reposition() once they do.
    void moved();
    void reposition();
    void error(int number, const QString& description, bool& handled);
    // The record set was opened again (or closed): bound grids and lists re-read it.
    void refreshed();
    // A record was written or deleted by the data control itself or by one of its bound controls.
    void recordWritten(const db::Bookmark& bookmark);

private:
    class PositionKeeper;
    friend class PositionKeeper;

    bool beforeMove(int action);
    void afterMove();
    template <class Move>
    bool move(int action, Move step);
    void loadBoundControls();
    void showCurrent(BoundField* field);
    void writeBoundControls();
    void requireRecordset() const;
    void refuseInReadOnlyWindow() const;
    // The statement counting the source's records, made once for each source.
    const QString& countSql();

    QString databaseName_;
    db::Database database_;
    bool databaseGiven_ = false;
    QString source_;
    QString countSql_, countedSource_;
    db::Params params_;
    db::RecordsetType type_ = db::RecordsetType::Dynaset;
    bool readOnly_ = false;
    int firstRows_ = 0;
    std::unique_ptr<db::Recordset> rs_;
    QList<BoundField*> bound_;
    QLabel* caption_ = nullptr;
    bool notifying_ = false;
};

}  // namespace ui
