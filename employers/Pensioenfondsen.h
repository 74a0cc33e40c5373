#pragma once

#include "db/Connection.h"
#include "db/Query.h"

namespace pxl::run {
struct Conversion;
}

namespace pxl::employers {

// True when the 2024 table Pensioenfondsen of the working copy holds a row with that Pensioenfonds_id.
// A failure passes with "TfrmMain.IsBestaandePensioenfondsId: " in front.
bool IsBestaandePensioenfondsId(run::Conversion& conversion, int id);

// The same test for a step that asks it for many rows: the query is prepared once.
class PensioenfondsIds {
public:
    explicit PensioenfondsIds(db::Connection& workingCopy);
    bool exists(int id);

private:
    db::Query m_query;
};

// The id a converted row keeps: a positive id that the 2024 table does not know becomes -1; zero and negative
// ids stay as they are.
int BestaandPensioenfondsIdOfMinEen(PensioenfondsIds& fondsen, int id);

} // namespace pxl::employers
