/*
 * Reads an employer's wage sum and work-related costs from the old database as exact amounts and
 * inserts last year's figures into the new one. Each read checks the stored values first, sums
 * them in SQL and converts the total with ExactBedrag::fromEuros. The Get functions wrap the exact
 * ones for callers that work with double. The levy is not computed here: the caller passes it to
 * the insert.
 */
#include "employers/WerkkostenVorigJaar.h"

#include "db/DateTime.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/ValueChecks.h"
#include "run/Conversion.h"

#include <string>

namespace pxl::employers {

namespace {

constexpr int AangifteTijdvak = 1;

// Turns whatever standard exception was caught into a DbError, so callers see one type.
// [[noreturn]] lets functions with a result end in a catch block without a return.
[[noreturn]] void rethrowAs(const char* function, const std::exception& error)
{
    throw db::DbError(std::string("TfrmMain.") + function + ": " + error.what());
}

// The check also covers unbooked rows, as the date condition is applied only in the sum.
ExactBedrag geboekteLoonsom(db::Connection& oldDatabase, int werkgeversnummer)
{
    // SQL adds up text as 0 and compares any text as a date: check what the sum reads first.
    db::checkStoredValues(oldDatabase,
                          {"BoekingsKolommen",
                           {{"KolomBedrag", db::ValueKind::Amount, db::NullIs::Allowed},
                            {"Boekingsdatum", db::ValueKind::Date, db::NullIs::Refused}},
                           "Werkgeversnummer",
                           "Werknemersnummer"},
                          "\"Werkgeversnummer\" = ? AND \"KolomBoeking\" = 14", {std::int64_t{werkgeversnummer}});
    db::Query query(oldDatabase, "SELECT SUM(KolomBedrag) AS TotaalKolom14 "
                                 "  FROM BoekingsKolommen "
                                 " WHERE Werkgeversnummer = :Werkgeversnummer "
                                 "   AND KolomBoeking = 14 "
                                 "   AND Boekingsdatum <> :OngeboektDatum ");
    query.param("Werkgeversnummer").setInteger(werkgeversnummer);
    // Rows dated db::MaxDatum count as unbooked. A null date would fail the <> test too and drop
    // out unseen, so the check above refuses it.
    query.param("OngeboektDatum").setDateTime(db::MaxDatum);
    query.open();
    // SUM without GROUP BY gives one row even when no booking matches, with a null total, so eof()
    // does not tell that there were no bookings.
    return query.eof() ? ExactBedrag{} : ExactBedrag::fromEuros(query.field("TotaalKolom14").asFloat());
}

} // namespace

ExactBedrag WerkkostenVrijeRuimteVorigJaar(db::Connection& oldDatabase, int werkgeversnummer,
                                           ExactBedrag afwijkendeLoonsom)
{
    try {
        // The bookings are read only when no deviating wage sum above 0 is given. A deviating
        // 500000 gives 12000 + 1.18 % of 100000 = 13180, whatever was booked.
        const ExactBedrag loonsom =
            afwijkendeLoonsom > ExactBedrag{} ? afwijkendeLoonsom : geboekteLoonsom(oldDatabase, werkgeversnummer);
        return WerkkostenVrijeRuimte(loonsom);
    } catch (const std::exception& error) {
        rethrowAs("GetWerkkostenVrijeRuimteVorigJaar", error);
    }
}

// Unlike the wage sum, this total has no date or column filter: all rows of the employer in
// Werkkosten count.
ExactBedrag WerkkostenBedragVorigJaar(db::Connection& oldDatabase, int werkgeversnummer)
{
    try {
        db::checkStoredValues(oldDatabase,
                              {"Werkkosten",
                               {{"Bedrag", db::ValueKind::Amount, db::NullIs::Allowed}},
                               "Werkgeversnummer",
                               "Werknemersnummer"},
                              "\"Werkgeversnummer\" = ?", {std::int64_t{werkgeversnummer}});
        db::Query query(oldDatabase, "SELECT SUM(Bedrag) AS WerkkostenBedrag "
                                     "  FROM Werkkosten "
                                     " WHERE Werkgeversnummer = :Werkgeversnummer ");
        query.param("Werkgeversnummer").setInteger(werkgeversnummer);
        query.open();
        return query.eof() ? ExactBedrag{} : ExactBedrag::fromEuros(query.field("WerkkostenBedrag").asFloat());
    } catch (const std::exception& error) {
        rethrowAs("GetWerkkostenBedragVorigJaar", error);
    }
}

double GetWerkkostenVrijeRuimteVorigJaar(run::Conversion& conversion, int werkgeversnummer, double afwijkendeLoonsom)
{
    ExactBedrag afwijkend;
    try {
        // Rounding to four decimals comes before the comparison with 0: 0.00004 becomes 0 and so
        // selects the booked wage sum.
        afwijkend = ExactBedrag::fromEuros(afwijkendeLoonsom);
    } catch (const std::exception& error) {
        rethrowAs("GetWerkkostenVrijeRuimteVorigJaar", error);
    }
    // Stays outside the try block: the called function already puts the prefix in front of a
    // failure, and a second catch would repeat it.
    return WerkkostenVrijeRuimteVorigJaar(conversion.oldConn, werkgeversnummer, afwijkend).toDouble();
}

double GetWerkkostenBedragVorigJaar(run::Conversion& conversion, int werkgeversnummer)
{
    return WerkkostenBedragVorigJaar(conversion.oldConn, werkgeversnummer).toDouble();
}

// The three amounts are all doubles, in the order levy, allowance, costs, so the compiler does not
// notice a swap. They are stored as passed, without a check that they fit together.
void InsertWerkkostenVorigJaar(run::Conversion& conversion, int nieuwWerkgeversnummer, double eindheffing,
                               double vrijeRuimte, double bedrag)
{
    try {
        db::Query insert(conversion.newConn,
                         " INSERT INTO WerkkostenVorigJaar "
                         "   (Werkgeversnummer, AangifteTijdvak, WKRVrijeRuimteVorigJaar, "
                         "    WKRBedragVorigJaar, WKREindheffingVorigJaar) "
                         " VALUES (:Werkgeversnummer, :AangifteTijdvak, :WKRVrijeRuimteVorigJaar, "
                         "    :WKRBedragVorigJaar, :WKREindheffingVorigJaar) ");
        insert.param("Werkgeversnummer").setInteger(nieuwWerkgeversnummer);
        insert.param("AangifteTijdvak").setInteger(AangifteTijdvak);
        insert.param("WKRVrijeRuimteVorigJaar").setFloat(vrijeRuimte);
        insert.param("WKRBedragVorigJaar").setFloat(bedrag);
        insert.param("WKREindheffingVorigJaar").setFloat(eindheffing);
        insert.execute();
    } catch (const std::exception& error) {
        rethrowAs("InsertWerkkostenVorigJaar", error);
    }
}

} // namespace pxl::employers
