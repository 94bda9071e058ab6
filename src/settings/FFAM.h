#pragma once
// "Gestion des familles (composition des codes articles)": the article
// families (code, label, width of the automatic counter) and, in a grid, the
// ordered segments of the current family that the article-code composer
// reads. A save writes the family and its segments as one transaction.

#include "platform/ui/Form.h"

class QFrame;
class QPushButton;

namespace ui { class BoundTextBox; class DataControl; class Grid; }

namespace settings {

class FFAM : public ui::Form {
    Q_OBJECT

public:
    FFAM();

protected:
    void onLoad() override;
    void onUnload(bool& cancel) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildSegmentGrid();
    void readSegments();
    void add();
    void save();
    void cancel();
    void remove();
    void quit();
    void showList(bool shown);
    void leaveSegmentCell(int col, int row, int newCol, int newRow, bool& cancelMove);
    void segmentKey(int& key, Qt::KeyboardModifiers modifiers);

    ui::DataControl *DBD_FAM, *DBD_FAMDET;
    ui::BoundTextBox *CTX_CODE, *CTX_LIBELLE, *CTX_MODSAI;
    ui::Grid *DBG_DETAIL, *DBG_CHOIX;
    QFrame* FRA_Choix;
    QPushButton *Cmd_Fermer_Choix, *Cmd_ADD, *Cmd_Delete, *CMD_REFRESH, *Cmd_Update, *Cmd_Annul, *Cmd_Liste,
        *Cmd_Quitter;
    bool saving_ = false;  // a save is moving the current family: the segments are not read again
    int segmentError_ = 0;
    QString segmentErrorText_;
};

}  // namespace settings
