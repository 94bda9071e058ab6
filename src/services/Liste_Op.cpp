/*
 * Defines the single list-operation state and its reset to defaults.
 */
#include "services/Liste_Op.h"

namespace services {

ListeOp Liste_Op;

void resetListeOp() { Liste_Op = ListeOp{}; }

}  // namespace services
