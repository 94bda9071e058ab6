#pragma once
// Template choice dialog, "Choix du modèle d'impression (.rpt)": lists the
// variants of a report (the prefix alone as "*STANDARD*") and returns the
// chosen file name in CTX_NOMRPT, hiding itself. Shown by Choix_Modele only,
// which fills CTX_PATH (folder) and CTX_PREFRPT (prefix) first.

#include "platform/ui/Form.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace services {

class FCHXRPT : public ui::Form {
    Q_OBJECT

public:
    FCHXRPT();

protected:
    void onLoad() override;
    void onActivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString resultOf(int row) const;  // prefix, the row's variant, ".RPT"
    void takeActiveRow();             // OK, Enter, double click
    void escape();                    // Esc in the list
    void cancel();                    // the cancel button

    QListWidget* DBG_Liste;
    QLineEdit *CTX_PATH, *CTX_PREFRPT, *CTX_NOMRPT;
    QPushButton *Cmd_Ok, *Cmd_Annule;
};

}  // namespace services
