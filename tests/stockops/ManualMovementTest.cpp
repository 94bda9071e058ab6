// The card's panel of manual entries and exits: opening, confirmation,
// reservation, places, lots, states.

#include "PanelsFixture.h"

#include "platform/ui/Render.h"

using namespace panelstest;

TEST_F(PanelsTest, look) {
    start(suite::SuiteOptions::severalSites(2));
    addStock("A1", 20, 10, {{"TARTI_Site", QStringLiteral("01")}});
    showArticle("A1");
    typeMovement("Cmd_Sortie", QStringLiteral("4"));
    ui::renderToPng(*card, QStringLiteral("/work/wt/panels-FARTI0.png"));
    card->click(QStringLiteral("Cmd_Tampon"));
    ui::renderToPng(*card, QStringLiteral("/work/wt/panels-FARTI0-tampon.png"));
    EXPECT_EQ(caption(), QStringLiteral("SORTIE DE STOCK EN COURS"));
}
