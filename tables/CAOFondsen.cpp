/*
 * Copies the collective-agreement funds and the list of checked funds from the 2023 database into
 * the 2024 one. Both conversions first look whether the 2024 table holds a row and stop if it
 * does; otherwise they build a query on the old connection and hand it to one shared copy routine
 * inside a transaction. The funds are limited by a cut-off date written as a Jet literal, and a
 * parameter is set along with them; the checked funds are copied without selection.
 */
#include "tables/CAOFondsen.h"

#include "db/DbError.h"
#include "db/DbParams.h"
#include "db/Query.h"
#include "db/RowCopier.h"
#include "db/Table.h"
#include "run/Conversion.h"
#include "tables/StapAfbreken.h"

#include <cstdio>

namespace pxl::tables {

namespace {

const db::DateTime Peildatum = db::makeDate(2023, 1, 1);

bool heeftRijen(db::Connection& connection, const std::string& sql)
{
    db::Query query(connection, sql);
    query.open();
    return !query.eof();
}

// Copies every row of the query into the table, all columns but those skipped, each of which the 2024
// table must have.
void kopieerAlleRijen(run::Conversion& conversion, db::Query& bron, const std::string& tabel,
                      std::initializer_list<std::string_view> overgeslagen)
{
    db::Table doel(conversion.newConn, tabel);
    doel.open();
    bron.open();
    const std::string aantal = std::to_string(bron.recordCount());
    std::optional<db::RowCopier> kopieerder;
    int teller = 0;
    for (; !bron.eof(); bron.next()) {
        if (!kopieerder) {
            // Source and target columns are matched once, at the first row, so a missing column
            // stops the copy before anything is appended. An empty source never gets here and
            // raises no error.
            kopieerder.emplace(bron, doel, overgeslagen);
            if (!kopieerder->unmatchedSourceColumns().empty())
                throw db::DbError("Field '" + kopieerder->unmatchedSourceColumns().front() + "' not found in table \"" +
                                  tabel + "\"");
        }
        doel.append();
        kopieerder->copy(bron, doel);
        doel.post();
        conversion.status("Kopiëren " + tabel + " (" + std::to_string(++teller) + " / " + aantal + ")");
    }
    bron.close();
    doel.close();
}

} // namespace

std::string ConstructDateValue(db::DateTime datum)
{
    // Day 0 is 30-12-1899 itself and still passes.
    if (db::toSerialDate(datum) < 0)
        throw db::DbError("Datum waarde is minder dan 0.");
    // Month first: 5 March 2023 becomes #03/05/2023#. Those 12 characters and the closing null fit
    // in the 16 bytes.
    char tekst[16];
    std::snprintf(tekst, sizeof tekst, "#%02u/%02u/%04d#", db::monthOf(datum), db::dayOf(datum), db::yearOf(datum));
    return tekst;
}

void ConvertCAOFondsen(run::Conversion& conversion)
{
    if (conversion.state.Annuleren)
        return;
    metVoorvoegsel("ConvertCAOFondsen", [&] {
        if (heeftRijen(conversion.newConn, "SELECT TOP 1 CAOFondsId FROM SS_CAOFondsen"))
            return;
        // For example, with version 1 from 2021 and version 2 from 2022 only version 2 is copied;
        // if version 2 starts on 1-7-2023 instead, it is still copied and version 1 is dropped.
        const std::string peildatum = ConstructDateValue(Peildatum);
        // Every version that starts on or after the cut-off date, and the fund's highest version when that one
        // started before it. A fund whose highest version starts later keeps only its versions from the
        // cut-off date on: the new year is paid under those.
        db::Query bron(conversion.oldConn, "SELECT * FROM SS_CAOFondsen "
                                           " WHERE (SS_CAOFondsen.IngangsDatum >= " +
                                               peildatum +
                                               ")"
                                               "    OR (SS_CAOFondsen.CAOFondsVersie IN ( "
                                               "        SELECT MAX(CF2.CAOFondsVersie) "
                                               "          FROM SS_CAOFondsen AS CF2 "
                                               "         WHERE CF2.CAOFondsNr = SS_CAOFondsen.CAOFondsNr ) "
                                               "           AND SS_CAOFondsen.IngangsDatum < " +
                                               peildatum + ") ");
        // Rows and parameter belong together: rows left by a broken-off copy would make the next
        // run stop at the check above and never set the parameter.
        inEenTransactie(conversion.newConn, [&] {
            kopieerAlleRijen(conversion, bron, "SS_CAOFondsen", {"caofondsid", "source_sync_ts", "sync_receive_dt"});
            db::SetDBParamBooleanValue(&conversion.newConn, "sync_client_reset_caofondsen", true);
        });
    });
}

void ConvertCAOFondsenGecontroleerd(run::Conversion& conversion)
{
    metVoorvoegsel("ConvertCAOFondsenGecontroleerd", [&] {
        if (heeftRijen(conversion.newConn, "SELECT TOP 1 CAOFondsGecontroleerdId FROM CAOFondsenGecontroleerd"))
            return;
        db::Query bron(conversion.oldConn, "SELECT * FROM CAOFondsenGecontroleerd");
        inEenTransactie(conversion.newConn, [&] {
            kopieerAlleRijen(conversion, bron, "CAOFondsenGecontroleerd", {"caofondsgecontroleerdid"});
        });
    });
}

} // namespace pxl::tables
