#pragma once
// "NOLURANK: Archivage des mouvements": copies the movements of a period into
// an archive database, deletes them from the product database when the user
// agrees, and ends the program. Modal; the product database is held
// exclusively while the work runs.

#include "platform/ui/Form.h"

class QLineEdit;
class QPushButton;

namespace settings {

class ArchiveBoxes;
struct ArchivePeriod;

class FARCHIVE : public ui::Form {
    Q_OBJECT

public:
    FARCHIVE();

protected:
    void onLoad() override;

private:
    void Cmd_OK_Click();
    // The archive's path checked and an existing file's replacement agreed; false to stop.
    bool Crea_MDBArchive(QString& path);
    // The period read from the date boxes; false, with its message, when a box holds no date.
    bool Requetes_Archive(ArchivePeriod& period);
    void archive(const QString& path, const ArchivePeriod& period);

    QLineEdit *CTX_DateDeb, *CTX_DateFin;
    QPushButton *Cmd_Cal_DatDeb, *Cmd_Cal_DatFin;
    ArchiveBoxes* boxes;
};

}  // namespace settings
