#pragma once
// "Table des indicateurs qualité": the quality indicators an article can
// carry, a code and a description, in a locked list beside the boxes of the
// current one, with add, delete, refresh, save (also F10) and cancel.

#include "platform/ui/Form.h"

class QPushButton;

namespace services { class BoundMemoBox; }
namespace ui { class BoundTextBox; class DataControl; class Grid; }

namespace settings {

class FINDQ : public ui::Form {
    Q_OBJECT

public:
    FINDQ();

protected:
    void onLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void add();
    void save();
    void cancel();
    void remove();
    void refresh();
    bool adding() const;

    ui::DataControl* DBD_TINDQ;
    ui::Grid* DBG_Liste;
    ui::BoundTextBox* CTX_CodIndQ;
    services::BoundMemoBox* CTX_Texte;
    QPushButton *Cmd_ADD, *Cmd_Delete, *CMD_REFRESH, *Cmd_Update, *Cmd_Annul, *Cmd_Quitter;
    QString title_;  // the caption as translated, before the data folder is added
};

}  // namespace settings
