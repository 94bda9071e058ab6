#pragma once
// "NOLURANK: Restauration d'archive (mouvements)": appends the movements of an
// archive database that the product database lacks, then ends the program.
// Modal; the product database is held exclusively while the work runs.

#include "platform/db/Database.h"
#include "platform/ui/Form.h"

namespace settings {

class ArchiveBoxes;

class FRESTAURE : public ui::Form {
    Q_OBJECT

public:
    FRESTAURE();

protected:
    void onLoad() override;

private:
    void Cmd_OK_Click();
    // Keeps the archive's path; false, with its message, when no file is there.
    bool Archive_Existe();
    // True when the archive holds movements the product database lacks;
    // an unsound archive throws UnsoundArchive.
    bool Controle_Restauration(db::Database& own);
    void restore();

    ArchiveBoxes* boxes;
    QString path_;
    short step_ = 0;
};

}  // namespace settings
