/*
 * Tests whether a pension fund id occurs in the 2024 table and turns unknown positive ids into -1,
 * using a prepared query that is closed after each test so that it can be opened for the next id.
 */
#include "employers/Pensioenfondsen.h"

#include "db/DbError.h"
#include "run/Conversion.h"

#include <string>

namespace pxl::employers {

PensioenfondsIds::PensioenfondsIds(db::Connection& workingCopy)
    : m_query(workingCopy, "SELECT TOP 1 Pensioenfonds_id "
                           "  FROM Pensioenfondsen "
                           " WHERE Pensioenfonds_id = :id ")
{
}

bool PensioenfondsIds::exists(int id)
{
    try {
        m_query.param("id").setInteger(id);
        m_query.open();
        const bool found = !m_query.eof();
        m_query.close();
        return found;
    } catch (const std::exception& error) {
        m_query.close();
        throw db::DbError(std::string("TfrmMain.IsBestaandePensioenfondsId: ") + error.what());
    }
}

bool IsBestaandePensioenfondsId(run::Conversion& conversion, int id)
{
    PensioenfondsIds fondsen(conversion.newConn);
    return fondsen.exists(id);
}

int BestaandPensioenfondsIdOfMinEen(PensioenfondsIds& fondsen, int id)
{
    // Zero and negative ids skip the lookup. With fund 3 as the only row, 3 stays 3, 8 becomes -1
    // and 0 stays 0.
    return id > 0 && !fondsen.exists(id) ? -1 : id;
}

} // namespace pxl::employers
