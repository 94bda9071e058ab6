#pragma once
// "Création de macros": the list of the macros of TMACRO on the left, the
// current macro's name, window and text in the middle, the list of the keys
// that can be put into a macro text on the right. New, save (also F10),
// cancel and leave buttons; the Delete key in the list deletes the current
// macro after confirmation. The edit fields are locked while the table holds
// no macro and no new one is being typed. Read-only (opened from a read-only
// menu item), it shows the macros and writes none: new and save disabled,
// F10 and Delete swallowed, the fields locked.

#include "platform/ui/Form.h"

#include <vector>

class QLabel;
class QPushButton;

namespace ui { class BoundTextBox; class DataControl; class Grid; }

namespace services {

class BoundMemoBox;

class FMACRO : public ui::Form {
    Q_OBJECT

public:
    FMACRO();

    // The keys the key list offers: code put into the text, label shown.
    struct KeyCode {
        const char* code;
        const char* label;
    };
    static const std::vector<KeyCode>& keyCodes();

    bool adding() const { return adding_; }

protected:
    void onLoad() override;
    void onActivate() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Verrouille_Macro();
    void Deverrouille_Macro();
    void setEditable(bool editable);
    bool showRow(int row);  // false when the data control refused to move
    void add();
    void save();
    void cancel();
    void deleteCurrent();
    void leave();
    void insertKeyCode(int row);
    long long macroCount();

    ui::DataControl* DBD_LSTMAC;
    ui::Grid* DBG_LSTMAC;
    ui::BoundTextBox* CTX_NOMMACRO;
    ui::BoundTextBox* CTX_FORNAME;
    BoundMemoBox* CTX_DETMACRO;
    ui::Grid* DBG_AIDE;
    QPushButton *Cmd_ADD, *Cmd_Update, *Cmd_Annul, *Cmd_Quitter;
    bool adding_ = false;
    bool bound_ = false;
};

}  // namespace services
