#pragma once
// "Situation": what is still coming in for the article shown on the card
// (open manufacturing or purchase orders) and what is promised out (the
// reservations of the sibling programs). Modal, opened from the card; it
// reads the sibling databases and writes nothing.
#include "platform/ui/Form.h"

class QPushButton;
namespace article { class FARTI0; }
namespace ui { class Grid; }

namespace stockops {

class FARTI0_SITU : public ui::Form {
    Q_OBJECT

public:
    FARTI0_SITU();

    // The card whose article the window shows; set before it is shown.
    void setCard(article::FARTI0* card) { card_ = card; }
    void Charge_Situation();

protected:
    void onLoad() override;

private:
    void Cmd_Close_Situation_Click();

    article::FARTI0* card_ = nullptr;
    ui::Grid *DBG_ENCOURS, *DBG_RESERVE;
    QPushButton* Cmd_Close_Situation;
};

// Shows the situation of the card's article, as the card's button does.
void CMD_Situ_Click(article::FARTI0& card);

}  // namespace stockops
