/*
 * Holds the one movement block that callers and engine share.
 */
#include "stock/MvtParams.h"

namespace stock {

MvtParamsBlock MvtParams;

void resetMvtParams() { MvtParams = MvtParamsBlock{}; }

}  // namespace stock
