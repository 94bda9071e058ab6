#pragma once
// The search dialog: moves the list's current record to the first record
// whose field (the active column's) matches the typed value, then, through
// its "Suivant" button, to the next ones. Works on Liste_Op; stays open
// between searches.

#include "platform/ui/Form.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace services {

class FCHERCHE : public ui::Form {
    Q_OBJECT

public:
    // The options of FND3_OPTRECH: how the value matches a text field.
    enum Option { WholeField = 0, StartOfField = 1, Anywhere = 2 };

    FCHERCHE();
    void chooseOption(Option option);

protected:
    void onLoad() override;
    void onUnload(bool& cancel) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Checks the typed value on leaving the text box; false (message shown,
    // focus back in the box) when it does not fit the column.
    bool checkValue();
    void runSearch();
    void setNextCaption(bool next);

    QLabel* FND_LabelRech;
    QLineEdit* CTX3_CHERCHE;
    QRadioButton* FND3_OPTRECH[3];
    QPushButton *Cmd_GoCherche, *Cmd_FinCherche;
    bool nextMode_ = false;  // the button reads "Suivant": the next search goes on after the found record
    bool checking_ = false;
    bool closing_ = false;  // no check of the value while the dialog closes
    QString checked_;       // the text as last checked
    bool checkedOnce_ = false;
};

}  // namespace services
