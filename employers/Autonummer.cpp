/*
 * Raises the counter tables Autonummer_<table> by inserting as many rows as their highest Nummer
 * lags behind the highest number in use in the matching data table. The batch function walks the
 * table and column pairs of CounterTables inside one transaction, so the counters are committed
 * together. An error gains the name of each function it passes as a prefix.
 */
#include "employers/Autonummer.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "schema/CounterTables.h"

#include <optional>

namespace pxl::employers {

namespace {

int maxNummer(db::Connection& connection, const std::string& sql)
{
    db::Query query(connection, sql);
    query.open();
    return query.eof() ? 0 : query.field("MaxNummer").asInteger();
}

} // namespace

void InsertAutonummerRegelsAlsNodig(db::Connection* connection, const std::string& table,
                                    const std::string& numberColumn)
{
    try {
        if (!connection)
            throw db::DbError("Geen verbinding met de database");
        const int inUse = maxNummer(*connection, "SELECT MAX(" + numberColumn + ") AS MaxNummer " + "  FROM " + table);
        const int counter = maxNummer(*connection, "SELECT MAX(Nummer) AS MaxNummer   FROM Autonummer_" + table);
        // A counter already level or ahead is left alone, so a repeated call adds nothing.
        if (counter >= inUse)
            return;
        db::Query insert(*connection, " INSERT INTO Autonummer_" + table + " (GebruikerSessieId) " +
                                          " VALUES (:GebruikerSessieID) ");
        insert.param("GebruikerSessieID").setInteger(ConversieGebruikerSessieId);
        insert.prepare();
        // The insert leaves Nummer out, so the database has to number the row; with 120 in use and
        // the counter at 117, three rows are added.
        for (int missing = inUse - counter; missing > 0; --missing)
            insert.execute();
    } catch (const std::exception& error) {
        throw db::DbError(std::string("InsertAutonummerRegelsAlsNodig: ") + error.what());
    }
}

void AutonummerTabellenBijwerken(db::Connection* connection)
{
    try {
        // Without a connection the first counter reports it, with both prefixes.
        std::optional<db::Transaction> transaction;
        if (connection)
            transaction.emplace(*connection);
        for (const auto& [table, column] : schema::CounterTables)
            InsertAutonummerRegelsAlsNodig(connection, std::string(table), std::string(column));
        if (transaction)
            transaction->commit();
    } catch (const std::exception& error) {
        throw db::DbError(std::string("AutonummerTabellenBijwerken: ") + error.what());
    }
}

} // namespace pxl::employers
