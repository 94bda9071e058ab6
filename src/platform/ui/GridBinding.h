#pragma once
// A grid bound to a data control: reads the records into rows as they are
// needed, writes changed rows back, deletes the records of deleted rows.
// Belongs to the grid; not used outside it.

#include "GridRows.h"

#include "platform/db/IdSet.h"
#include "platform/db/Recordset.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <vector>

namespace ui {

class DataControl;
class Grid;

class GridBinding : public QObject {
public:
    GridBinding(Grid& grid, DataControl* source);
    ~GridBinding() override;

    DataControl* source() const { return source_; }

    // The data control read its record source again: the grid starts over,
    // as many rows as records, none read yet (a long list: its first
    // records, the others counted only when MaxRows is asked for).
    void rebind();
    // Reads records until row `upto` is stored (or the records are done).
    // Far below the stored rows, the records in between are passed over:
    // their rows are stored unread, and read by load() when looked at.
    void fetch(int upto);
    // Reads the fields of the unread rows from row r on (a run of them).
    void load(int r);

    // Writes a changed row into its record (a new record for a row that has
    // none); false when the record could not be written (reported).
    bool writeRow(int row);
    void rowLeft(int row);
    // The records of rows row..row+count-1 are deleted (AutoSave) or noted
    // for saveAll; returns how many rows may go (fewer when a record could
    // not be deleted).
    int beforeDelete(int row, int count);
    bool saveAll();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Asks the source to read, when it opens, the rows the grid shows at its
    // height, and one more to tell whether more follow.
    void askForAScreen();
    QStringList fields() const;
    // Stores the next `count` records as rows to be read (a run while no
    // record was added through the grid, else unread rows); false when the
    // records cannot be passed over (they are then read one by one).
    bool passOver(int count);
    // The next `count` records stored as a run, followed by at least one
    // record; false when there are not that many.
    bool passOverAsRun(int count);
    // The bookmarks of rows of a run being visited (GridRows::Opener).
    GridRows::Opened openRun(const RowRun& run, const db::Bookmark& before, int skip, int count);
    // The records of the runs noted as shown in a row.
    void knowRunRecords();
    // Room for one more row: true, or false when the grid shows as many
    // rows as it may.
    bool roomForOneMore();
    // Rows to come, when they were left uncounted: room for `count` more
    // rows; one row at least while more records follow; none once every
    // record was read, their number then known.
    void makeRoom(int count);
    void moreToCome();
    void ended();
    // The records not shown in a row yet, counted (-1: unknown).
    int recordsToCome();
    void fill(GridRow& row, const std::vector<db::Value>& values, const QStringList& names);
    // Past a number of read rows, the cells of read rows far from row r are
    // dropped again (rows as they were read, without formats or changes):
    // they are read again when looked at, so that a grid walked through a
    // long source holds the fields of no more rows than a few screens.
    void forgetFarRows(int r);
    void reloadRecord(const db::Bookmark& bookmark);

    Grid& grid_;
    QPointer<DataControl> source_;
    db::Bookmark next_;      // the first record not read yet (not valid: from the first)
    bool done_ = true;       // every record was read
    db::IdSet known_;        // records shown in a row, read or added by the grid
    int readRows_ = 0;       // rows filled from their records (at most; some may have gone since)
    // A row typed in was written as a new record: the set may give it again
    // among the records still to come, where only known_ can tell it.
    bool addedHere_ = false;
    std::vector<db::Bookmark> deletions_;
    bool writing_ = false;
};

}  // namespace ui
