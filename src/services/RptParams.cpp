/*
 * Holds the single request block shared by the whole program.
 */
#include "services/RptParams.h"

namespace services {

RptParams RPT_Params;

void RptParams::clearRequest() {
    // Saved first, since the assignment below resets RPT_Mode too.
    const short mode = RPT_Mode;
    *this = RptParams();
    RPT_Mode = mode;
}

void resetRptParams() { RPT_Params = RptParams(); }

}  // namespace services
