/*
 * Hands callers naming the same device and inode one shared record, found through a process-wide
 * map of weak pointers. A lookup answers only for exactly the version the record holds; a store
 * first passes through keepsAt, which may empty the record. The map and each record have their own
 * mutex, never held together here.
 */
#include "FileStructure.h"

#include "Connection.h"

#include <QMutexLocker>
#include <map>
#include <utility>

namespace db::detail {

namespace {

constexpr int KeptQueries = 256;  // queries written with their values: kept bounded

struct Registry {
    QMutex mutex;
    std::map<std::pair<dev_t, ino_t>, std::weak_ptr<FileStructure>> files;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

std::shared_ptr<FileStructure> FileStructure::of(dev_t device, ino_t inode) {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    std::weak_ptr<FileStructure>& slot = r.files[{device, inode}];
    if (auto held = slot.lock()) return held;
    // This sweep also erases the empty slot just made above, leaving `slot` dangling, so the map
    // is indexed afresh below.
    std::erase_if(r.files, [](const auto& entry) { return entry.second.expired(); });
    auto made = std::make_shared<FileStructure>();
    r.files[{device, inode}] = made;
    return made;
}

std::shared_ptr<const TableMeta> FileStructure::table(int version, const QString& name) const {
    QMutexLocker lock(&mutex_);
    return version == version_ ? tables_.value(name) : nullptr;
}

void FileStructure::keepTable(int version, const QString& name, std::shared_ptr<const TableMeta> meta) {
    QMutexLocker lock(&mutex_);
    if (keepsAt(version)) tables_.insert(name, std::move(meta));
}

std::shared_ptr<const QueryDescription> FileStructure::query(int version, const QString& key) const {
    QMutexLocker lock(&mutex_);
    return version == version_ ? queries_.value(key) : nullptr;
}

void FileStructure::keepQuery(int version, const QString& key, std::shared_ptr<const QueryDescription> description) {
    QMutexLocker lock(&mutex_);
    if (!keepsAt(version)) return;
    // With 256 held, the next store empties the table and leaves one entry.
    if (queries_.size() >= KeptQueries) queries_.clear();
    queries_.insert(key, std::move(description));
}

// Called with mutex_ held. At version 7, a store made at 6 is refused, and one at 8 clears both
// tables first.
bool FileStructure::keepsAt(int version) {
    if (version < 0 || version < version_) return false;
    if (version > version_) {
        tables_.clear();
        queries_.clear();
        version_ = version;
    }
    return true;
}

}  // namespace db::detail
