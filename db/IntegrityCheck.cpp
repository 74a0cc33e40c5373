#include "db/IntegrityCheck.h"

#include "db/Statement.h"

namespace pxl::db {

namespace {

// The first finding of quick_check ("ok" for a sound database); a database too damaged to be checked at all
// gives SQLite's error instead.
std::string quickCheckFinding(Connection& connection)
{
    try {
        Statement check(connection.handle(), "PRAGMA quick_check(1)");
        if (!check.step())
            return "quick_check gaf geen uitkomst";
        const Value finding = check.column(0);
        return isNull(finding) ? std::string("quick_check gaf geen uitkomst") : valueAsString(finding, FieldType::Text);
    } catch (const DbError& error) {
        return error.what();
    }
}

} // namespace

void checkNotDamaged(Connection& connection, const std::string& damagedFile)
{
    const std::string finding = quickCheckFinding(connection);
    if (finding == "ok")
        return;
    throw DamagedDatabase("De database \"" + damagedFile + "\" is beschadigd (" + finding +
                          "). Zet dit bestand terug uit een backup en start de conversie opnieuw.");
}

} // namespace pxl::db
