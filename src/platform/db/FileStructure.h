#pragma once
// What the connections of this process have learned of one file's structure:
// the descriptions of its tables and of the queries read from it, made at one
// schema version of the file. Every connection of a window opens the file
// afresh, and describing a table or a query took it longer than reading a
// screen of rows: what one connection described, the next one takes.
//
// A description holds for the schema version it was made at: the version
// rises with every change of structure committed to the file, so a version
// seen at the file's last commit names one structure. Only what was described
// outside a write transaction is kept here (a change of structure inside one
// may yet be rolled back). The file is known by its device and inode, and its
// record lasts while a connection of this process holds the file open: an
// inode freed by a deleted file and taken by a new one never finds the old
// file's record. Internal to the layer.

#include "QueryDescription.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <memory>
#include <sys/types.h>

namespace db::detail {

struct TableMeta;

class FileStructure {
public:
    // The record of the file, shared by the connections that hold it.
    static std::shared_ptr<FileStructure> of(dev_t device, ino_t inode);

    // By upper-case table name; null when not described at that version.
    std::shared_ptr<const TableMeta> table(int version, const QString& name) const;
    void keepTable(int version, const QString& name, std::shared_ptr<const TableMeta> meta);
    // By the record set's key for its query.
    std::shared_ptr<const QueryDescription> query(int version, const QString& key) const;
    void keepQuery(int version, const QString& key, std::shared_ptr<const QueryDescription> description);

private:
    // Whether descriptions made at `version` may be kept: what was kept at
    // an older version goes when a newer one is seen.
    bool keepsAt(int version);

    mutable QMutex mutex_;
    int version_ = -1;
    QHash<QString, std::shared_ptr<const TableMeta>> tables_;
    QHash<QString, std::shared_ptr<const QueryDescription>> queries_;
};

}  // namespace db::detail
