#pragma once
// The drive and folder lists of a browse panel. The drive list offers the
// mounted volumes, by their root folder; the folder list shows one folder's
// subfolders, ".." first when it has a parent, and a double click or Enter on
// a row moves into it.

#include <QComboBox>
#include <QListWidget>
#include <QString>

namespace ui {

class DriveList : public QComboBox {
    Q_OBJECT

public:
    explicit DriveList(QWidget* parent = nullptr);
    QString drive() const { return currentText(); }
    // Selects a volume without telling it as a change.
    void setDrive(const QString& root);

signals:
    void driveChanged(const QString& root);
};

class FolderList : public QListWidget {
    Q_OBJECT

public:
    explicit FolderList(QWidget* parent = nullptr);
    QString path() const { return path_; }
    // Shows the folder; false with `error` when it cannot be read, the list
    // then unchanged.
    bool setPath(const QString& folder, QString* error = nullptr);

signals:
    void pathChanged(const QString& folder);

private:
    QString path_;
};

// The root folder of the mounted volume holding a path.
QString volumeOf(const QString& path);

}  // namespace ui
