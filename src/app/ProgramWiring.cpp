/*
 * Connects the shell to the subsystems by storing callbacks in it. wireSubsystems registers the
 * structure additions, sets the login, stock-table and macro hooks, and then gives the shell an
 * opener for each window name. The openers written here create no window when they are registered:
 * ui::form stands inside the lambdas and runs when an opener is invoked. main calls this after
 * creating the QApplication and before loading MENUSTK, whose load runs the start-up.
 */
#include "ProgramWiring.h"

#include "access/AccessStructure.h"
#include "access/F_INIMDP.h"
#include "access/MDP.h"
#include "article/FARTI0.h"
#include "article/FHISTNP.h"
#include "bom/FLIEN.h"
#include "bom/FAPPART.h"
#include "bom/FEXPL.h"
#include "bom/FREPLCOMP.h"
#include "movements/FHISTO.h"
#include "movements/FINVLST0.h"
#include "movements/FSAIINV.h"
#include "movements/FMVTLISTE.h"
#include "movements/FETIQ.h"
#include "mrp/FBESB.h"
#include "mrp/FBESN.h"
#include "lots/FTRACD.h"
#include "lots/FTRACM.h"
#include "lots/FGestLots.h"
#include "platform/ui/FormRegistry.h"
#include "replenishment/FCALPER.h"
#include "replenishment/FPASSATION.h"
#include "replenishment/FPENALIS.h"
#include "replenishment/FSUGREAPPRO.h"
#include "services/FMACRO.h"
#include "services/Macros.h"
#include "settings/EvolutionOpener.h"
#include "settings/FFAM.h"
#include "settings/FINDQ.h"
#include "settings/FARCHIVE.h"
#include "settings/FRESTAURE.h"
#include "settings/FNAT.h"
#include "settings/FPARGEST.h"
#include "settings/FPERSstk.h"
#include "settings/FSITE.h"
#include "shell/ProgramHooks.h"
#include "shell/WindowOpeners.h"
#include "stock/G_STOCK.h"
#include "stockops/FLSTRESERV2.h"
#include "stockops/StockPanels.h"
#include "valuation/FCALDEPREC.h"
#include "valuation/FDEPREC.h"
#include "valuation/FMAJPDR.h"
#include "valuation/FMAJPDV.h"
#include "valuation/FGVALEUR.h"

namespace app {

// A new window needs its header above and one registration here. The names written in this
// function are the unqualified class names, each used once. They are plain strings, so the
// compiler checks the class but not the name.
void wireSubsystems() {
    // The fields the structure upgrade adds for the other subsystems, before
    // the start-up runs it.
    accessctl::registerStructure();
    // The shell supplies the product database when it runs the check, so no database has to be
    // open when the lambda is stored.
    shell::setLoginCheck([](db::Database& product) { return accessctl::Controle_MDP(product); });
    // The result is returned to the shell, unlike in the macro launcher below, which gives nothing
    // back.
    shell::setStockTablesOpener([] { return stock::Ouvre_Tables_Stock(); });
    // The macro button plays the macros; the menu item opens the macro creator.
    shell::setMacroLauncher([] { services::Lancer_Macro(); });
    // The return type has to be spelled out. Without it the lambda would deduce a plain value,
    // dropping the reference, and the opener must hand back the form itself as a ui::Form&.
    shell::registerWindowOpener(QStringLiteral("FMACRO"), []() -> ui::Form& { return ui::form<services::FMACRO>(); });
    shell::registerWindowOpener(QStringLiteral("F_INIMDP"), []() -> ui::Form& { return ui::form<accessctl::F_INIMDP>(); });
    shell::registerWindowOpener(QStringLiteral("FARTI0"), []() -> ui::Form& { return ui::form<article::FARTI0>(); });
    // The panels are installed by their own subsystem in this one call, while FLSTRESERV2, from
    // the same namespace, gets its opener separately on the next line.
    stockops::installStockPanels();
    shell::registerWindowOpener(QStringLiteral("FLSTRESERV2"), []() -> ui::Form& { return ui::form<stockops::FLSTRESERV2>(); });
    // main passes the command line to settings only after wireSubsystems has returned, so this
    // call must not count on the arguments being there.
    settings::wireReleaseNotesWindow();
    shell::registerWindowOpener(QStringLiteral("FARCHIVE"), []() -> ui::Form& { return ui::form<settings::FARCHIVE>(); });
    shell::registerWindowOpener(QStringLiteral("FRESTAURE"), []() -> ui::Form& { return ui::form<settings::FRESTAURE>(); });
    shell::registerWindowOpener(QStringLiteral("FHISTO"), []() -> ui::Form& { return ui::form<movements::FHISTO>(); });
    shell::registerWindowOpener(QStringLiteral("FSAIINV"), []() -> ui::Form& { return ui::form<movements::FSAIINV>(); });
    shell::registerWindowOpener(QStringLiteral("FMVTLISTE"), []() -> ui::Form& { return ui::form<movements::FMVTLISTE>(); });
    shell::registerWindowOpener(QStringLiteral("FETIQ"), []() -> ui::Form& { return ui::form<movements::FETIQ>(); });
    // This class belongs to article although its neighbours here come from movements; the name
    // given to the shell carries no namespace.
    shell::registerWindowOpener(QStringLiteral("FHISTNP"), []() -> ui::Form& { return ui::form<article::FHISTNP>(); });
    shell::registerWindowOpener(QStringLiteral("FINVLST0"), []() -> ui::Form& { return ui::form<movements::FINVLST0>(); });
    shell::registerWindowOpener(QStringLiteral("FPASSATION"), []() -> ui::Form& { return ui::form<replenishment::FPASSATION>(); });
    shell::registerWindowOpener(QStringLiteral("FPENALIS"), []() -> ui::Form& { return ui::form<replenishment::FPENALIS>(); });
    shell::registerWindowOpener(QStringLiteral("FCALPER"), []() -> ui::Form& { return ui::form<replenishment::FCALPER>(); });
    shell::registerWindowOpener(QStringLiteral("FNAT"), []() -> ui::Form& { return ui::form<settings::FNAT>(); });
    shell::registerWindowOpener(QStringLiteral("FSITE"), []() -> ui::Form& { return ui::form<settings::FSITE>(); });
    shell::registerWindowOpener(QStringLiteral("FPARGEST"), []() -> ui::Form& { return ui::form<settings::FPARGEST>(); });
    shell::registerWindowOpener(QStringLiteral("FPERSstk"), []() -> ui::Form& { return ui::form<settings::FPERSstk>(); });
    shell::registerWindowOpener(QStringLiteral("FSUGREAPPRO"), []() -> ui::Form& { return ui::form<replenishment::FSUGREAPPRO>(); });
    // FBESB and FBESN differ by one letter. A name paired with the other class would still compile
    // and would open the wrong window, so change the string and the template argument together.
    shell::registerWindowOpener(QStringLiteral("FBESB"), []() -> ui::Form& { return ui::form<mrp::FBESB>(); });
    shell::registerWindowOpener(QStringLiteral("FBESN"), []() -> ui::Form& { return ui::form<mrp::FBESN>(); });
    shell::registerWindowOpener(QStringLiteral("FTRACD"), []() -> ui::Form& { return ui::form<lots::FTRACD>(); });
    shell::registerWindowOpener(QStringLiteral("FTRACM"), []() -> ui::Form& { return ui::form<lots::FTRACM>(); });
    shell::registerWindowOpener(QStringLiteral("FGestLots"), []() -> ui::Form& { return ui::form<lots::FGestLots>(); });
    // The same care applies to FMAJPDR and FMAJPDV.
    shell::registerWindowOpener(QStringLiteral("FMAJPDR"), []() -> ui::Form& { return ui::form<valuation::FMAJPDR>(); });
    shell::registerWindowOpener(QStringLiteral("FMAJPDV"), []() -> ui::Form& { return ui::form<valuation::FMAJPDV>(); });
    shell::registerWindowOpener(QStringLiteral("FDEPREC"), []() -> ui::Form& { return ui::form<valuation::FDEPREC>(); });
    shell::registerWindowOpener(QStringLiteral("FCALDEPREC"), []() -> ui::Form& { return ui::form<valuation::FCALDEPREC>(); });
    shell::registerWindowOpener(QStringLiteral("FGVALEUR"), []() -> ui::Form& { return ui::form<valuation::FGVALEUR>(); });
    shell::registerWindowOpener(QStringLiteral("FINDQ"), []() -> ui::Form& { return ui::form<settings::FINDQ>(); });
    shell::registerWindowOpener(QStringLiteral("FFAM"), []() -> ui::Form& { return ui::form<settings::FFAM>(); });
    shell::registerWindowOpener(QStringLiteral("FLIEN"), []() -> ui::Form& { return ui::form<bom::FLIEN>(); });
    shell::registerWindowOpener(QStringLiteral("FREPLCOMP"), []() -> ui::Form& { return ui::form<bom::FREPLCOMP>(); });
    shell::registerWindowOpener(QStringLiteral("FEXPL"), []() -> ui::Form& { return ui::form<bom::FEXPL>(); });
    shell::registerWindowOpener(QStringLiteral("FAPPART"), []() -> ui::Form& { return ui::form<bom::FAPPART>(); });
}

}  // namespace app
