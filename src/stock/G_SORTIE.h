#pragma once
// Stock exits and reservations. The caller fills MvtParams and stands
// Mvt_RS_TARTI on the article first. Each exit and each reservation move is
// written as one whole: a refusal, an abandoned lot choice or an error
// leaves nothing of it written.
#include "platform/db/Recordset.h"
#include "platform/db/Value.h"
#include <QString>

namespace stock {

// Posts the exit of MvtParams (Mvt_Qte > 0 an exit, < 0 a return into
// stock). False after a message when refused or failed, and without a
// message when the article code has no row or the lot choice was abandoned.
bool ST_OUTO();

// The first half of ST_OUTO alone, for a caller that posts several exits in
// one transaction and must not hold it while the user chooses: the checks
// of MvtParams' exit on the article as it stands and, when its stock lies
// in several lots or locations, the choice left in Lots_Choix. Writes
// nothing. False as ST_OUTO is (its messages shown at once), also when the
// choice was abandoned.
bool ST_OUTO_Controle();

// Moves quantity between the available and the reserved quantity of the
// article: > 0 reserves, < 0 releases (never below 0 reserved). On success
// quantity holds what was moved and available/reserved the new values; once
// the article is found they hold the stored ones. A database locked by
// another workstation is tried again; a second conflict with another
// workstation (3197) is thrown to the caller as db::Error.
bool ST_res0(db::Recordset& rs, const QString& code, db::Value& quantity, double& available, double& reserved);

// Writes the rows of an exit held by lots or locations at unit value
// `price`: lists the candidates and asks for the choice first (an exit,
// not a return), then writes in one transaction, nested in the caller's
// when there is one. ST_OUTO runs the choice and the writes itself
// (ExitOverLots.h), around its own transaction. False when nothing is to be
// taken or on a failure (shown).
bool ST_OUT0_MvtLots(const double& price);

}  // namespace stock
