#pragma once
// Document-model choice dialog, "Choix du modèle de document WORD (.dot)":
// the sibling of FCHXRPT for word-processor templates. Inputs CTX_PATH (a
// folder ending with a separator) and CTX_PREFDOT (a prefix); output
// CTX_NOMDOT, the folder, the prefix and the chosen variant; it hides
// itself to return. No window of the program shows it.

#include "platform/ui/Form.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace services {

class FCHXMODL : public ui::Form {
    Q_OBJECT

public:
    FCHXMODL();

protected:
    void onLoad() override;
    void onActivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString folderAndPrefix() const;
    void takeActiveRow();
    void giveUp();  // Esc and the cancel button

    QListWidget* DBG_Liste;
    QLineEdit *CTX_PATH, *CTX_PREFDOT, *CTX_NOMDOT;
    QPushButton *Cmd_Ok, *Cmd_Annule;
    QCheckBox *CHK_PDF, *Check1;
};

}  // namespace services
