/*
 * Fills a combo box with the mounted volumes and a list with the subfolders of one folder, and
 * turns the user's choices into signals. The two lists hold no reference to each other, so whoever
 * listens to driveChanged and pathChanged keeps them in step.
 */
#include "platform/ui/FolderLists.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace ui {

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    QStringList roots;
    // Two mounts can share a root path, which then gets a single row.
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && !roots.contains(v.rootPath())) roots << v.rootPath();
    roots.sort();
    addItems(roots);
    connect(this, &QComboBox::activated, this, [this](int index) { emit driveChanged(itemText(index)); });
}

void DriveList::setDrive(const QString& root) {
    const QSignalBlocker quiet(this);
    int at = findText(root);
    if (at < 0) {
        addItem(root);
        at = count() - 1;
    }
    setCurrentIndex(at);
}

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // path_ is kept absolute and clean, so ".." in /home/a gives /home.
        const QString target = item->text() == QLatin1String("..") ? QFileInfo(path_).dir().absolutePath()
                                                                     : QDir(path_).filePath(item->text());
        QString error;
        if (setPath(QDir::cleanPath(target), &error)) emit pathChanged(path_);
    });
}

bool FolderList::setPath(const QString& folder, QString* error) {
    const QDir dir(folder);
    const QFileInfo info(folder);
    // These checks come before path_ and the rows are touched, so a refused folder leaves both as
    // they were.
    if (!info.exists() || !info.isDir() || !info.isReadable()) {
        if (error) *error = QStringLiteral("Le dossier %1 n'est pas accessible.").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    QStringList rows;
    if (!dir.isRoot()) rows << QStringLiteral("..");
    rows << dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    path_ = QDir::cleanPath(dir.absolutePath());
    clear();
    addItems(rows);
    return true;
}

QString volumeOf(const QString& path) { return QStorageInfo(path).rootPath(); }

}  // namespace ui
