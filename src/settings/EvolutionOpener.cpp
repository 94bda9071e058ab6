#include "settings/EvolutionOpener.h"

#include "platform/ui/FormRegistry.h"
#include "settings/M_UPDATE.h"
#include "settings/evolution/F_EVOLUTION.h"
#include "shell/Globals.h"
#include "shell/ScreenFit.h"
#include "shell/WindowOpeners.h"

namespace settings {

void wireReleaseNotesWindow() {
    setEvolutionProduct([] { return int(shell::Num_Appli); });
    shell::registerWindowOpener(QStringLiteral("F_EVOLUTION"), []() -> ui::Form& {
        Prepare_Evolution();
        // Opened from the program's menu, the window stands in the middle of the free area under it.
        F_EVOLUTION& window = ui::form<F_EVOLUTION>();
        shell::centreUnderMenu(window);
        return window;
    });
}

}  // namespace settings
