#pragma once
// The question asked before an order whose permit does not allow the memorial to be fixed
// is marked complete or its work sheet printed (sent to fixing). The user may go on: the
// permit may be in hand but not yet recorded; the question names the permit so nobody goes
// on without knowing.

#include "cemetery/Permits.h"

namespace cemetery {

enum class PermitCheckpoint { MarkComplete, WorkSheet };

// Asks through the prompt service when the order's permit does not allow fixing by its due
// date; answers whether to go on (true without asking when it does). Going on is never the
// default answer.
bool goOnDespitePermit(const PermitStore& store, const PermitOrder& order, PermitCheckpoint at);

}  // namespace cemetery
