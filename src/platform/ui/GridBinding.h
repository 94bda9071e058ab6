#pragma once
// A grid bound to a data control: reads the records into rows as they are
// needed, writes changed rows back, deletes the records of deleted rows.
// Belongs to the grid; not used outside it.

#include "platform/db/Recordset.h"

#include <QObject>
#include <QPointer>
#include <QSet>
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
    // as many rows as records, none read yet.
    void rebind();
    // Reads records until row `upto` is stored (or the records are done).
    void fetch(int upto);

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
    QStringList fields() const;
    void reloadRecord(const db::Bookmark& bookmark);

    Grid& grid_;
    QPointer<DataControl> source_;
    db::Bookmark next_;      // the first record not read yet (not valid: from the first)
    bool done_ = true;       // every record was read
    QSet<qint64> known_;     // records shown in a row, read or added by the grid
    std::vector<db::Bookmark> deletions_;
    bool writing_ = false;
};

}  // namespace ui
