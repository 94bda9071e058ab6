#include "ProgramWiring.h"

#include "access/AccessStructure.h"
#include "access/F_INIMDP.h"
#include "access/MDP.h"
#include "article/FARTI0.h"
#include "article/FHISTNP.h"
#include "bom/FLIEN.h"
#include "bom/FREPLCOMP.h"
#include "movements/FHISTO.h"
#include "platform/ui/FormRegistry.h"
#include "services/FMACRO.h"
#include "services/Macros.h"
#include "settings/EvolutionOpener.h"
#include "shell/ProgramHooks.h"
#include "shell/WindowOpeners.h"
#include "stock/G_STOCK.h"

namespace app {

void wireSubsystems() {
    // The fields the structure upgrade adds for the other subsystems, before
    // the start-up runs it.
    accessctl::registerStructure();
    shell::setLoginCheck([](db::Database& product) { return accessctl::Controle_MDP(product); });
    shell::setStockTablesOpener([] { return stock::Ouvre_Tables_Stock(); });
    // The macro button plays the macros; the menu item opens the macro creator.
    shell::setMacroLauncher([] { services::Lancer_Macro(); });
    shell::registerWindowOpener(QStringLiteral("FMACRO"), []() -> ui::Form& { return ui::form<services::FMACRO>(); });
    shell::registerWindowOpener(QStringLiteral("F_INIMDP"), []() -> ui::Form& { return ui::form<accessctl::F_INIMDP>(); });
    shell::registerWindowOpener(QStringLiteral("FARTI0"), []() -> ui::Form& { return ui::form<article::FARTI0>(); });
    settings::wireReleaseNotesWindow();
    shell::registerWindowOpener(QStringLiteral("FHISTO"), []() -> ui::Form& { return ui::form<movements::FHISTO>(); });
    shell::registerWindowOpener(QStringLiteral("FHISTNP"), []() -> ui::Form& { return ui::form<article::FHISTNP>(); });
    shell::registerWindowOpener(QStringLiteral("FLIEN"), []() -> ui::Form& { return ui::form<bom::FLIEN>(); });
    shell::registerWindowOpener(QStringLiteral("FREPLCOMP"), []() -> ui::Form& { return ui::form<bom::FREPLCOMP>(); });
}

}  // namespace app
