/*
 * Turns an employee's old totals into one appended opening row and one UPDATE of the start values.
 * Three tables of column names drive the work: bronKolommen builds the SELECT list from them, the
 * first schrijf has bereidVoor resolve them to indexes, fields and parameters, and later calls
 * reuse those. Each query passed to schrijf must therefore have the same column order as the
 * first.
 */
#include "tables/OpeningCumulatieven.h"

#include "db/DateTime.h"
#include "tables/ExacteAfronding.h"

#include <string>

namespace pxl::tables {

namespace {

// Both names are read from the old row, but only the first is written, with the difference.
const char* const Saldi[][2] = {
    {"CumOpbouwVakantiedagen", "CumOpnameVakantiedagen"},
    {"CumOpbouwVakantieUren", "CumOpnameVakantieUren"},
    {"CumOpbouwADVuren", "CumOpnameADVuren"},
    {"CumOpbouwMeeruren", "CumOpnameMeeruren"},
};

// Only the first name is read from the old row; its amount fills both destination columns.
const char* const Reserveringen[][2] = {
    {"CumgereserveerdVakantiegeld", "CumOpgebouwdVakantiegeld"},
    {"CumGereserveerdVakantiedagen", "CumOpgebouwdVakantiedagen"},
    {"CumGereserveerdFeestdagen", "CumOpgebouwdFeestdagen"},
    {"CumGereserveerdKortVerzuim", "CumOpgebouwdKortVerzuim"},
};

// Source column and UPDATE parameter. A source column added here must also be selected by
// bronKolommen, or bereidVoor cannot look it up.
const char* const Starts[][2] = {
    {"CumgereserveerdVakantiegeld", "StartVakantieGeldInCenten"},
    {"CumKolom14", "JaarloonVorigJaarInCenten"},
    {"CumGereserveerdVakantiedagen", "StartVakantiedagenInCenten"},
    {"CumGereserveerdFeestdagen", "StartFeestdagenInCenten"},
    {"CumGereserveerdKortVerzuim", "StartKortVerzuimInCenten"},
};

const db::DateTime AfsluitingOudJaar = db::makeDate(2023, 12, 31);

} // namespace

// The amounts are bound as whole cents and divided by 100 in the SQL. The object keeps a reference
// to `doel`, which must outlive it.
OpeningCumulatieven::OpeningCumulatieven(db::Connection& workingCopy, db::Table& doel)
    : m_doel(doel), m_startwaarden(workingCopy, "UPDATE Werknemersgegevens "
                                                "   SET StartVakantieGeld  = :StartVakantieGeldInCenten / 100, "
                                                "       JaarloonVorigJaar  = :JaarloonVorigJaarInCenten / 100, "
                                                "       StartVakantiedagen = :StartVakantiedagenInCenten / 100, "
                                                "       StartFeestdagen    = :StartFeestdagenInCenten / 100, "
                                                "       StartKortVerzuim   = :StartKortVerzuimInCenten / 100 "
                                                " WHERE Werkgeversnummer = :Werkgeversnummer "
                                                "   AND Werknemersnummer = :Werknemersnummer ")
{
}

std::string OpeningCumulatieven::bronKolommen()
{
    std::string kolommen = "Werkgeversnummer, Werknemersnummer, Boekingsdatum, Hersteldatum";
    for (const auto& [opbouw, opname] : Saldi)
        kolommen += std::string(", ") + opbouw + ", " + opname;
    for (const auto& [gereserveerd, opgebouwd] : Reserveringen)
        kolommen += std::string(", ") + gereserveerd;
    // Added by hand because it occurs only in Starts; the other start columns are already in the
    // list through Reserveringen.
    kolommen += ", CumKolom14";
    return kolommen;
}

void OpeningCumulatieven::bereidVoor(db::Query& oud)
{
    // Source columns are kept as indexes, not as fields of `oud`, so that a later call can read
    // them from the query it is given.
    for (const auto& [opbouw, opname] : Saldi)
        m_saldi.push_back({{oud.field(opbouw).index(), oud.field(opname).index()}, m_doel.field(opbouw)});
    for (const auto& [gereserveerd, opgebouwd] : Reserveringen)
        m_reserveringen.push_back(
            {oud.field(gereserveerd).index(), {m_doel.field(gereserveerd), m_doel.field(opgebouwd)}});
    for (const auto& [kolom, parameter] : Starts)
        m_starts.emplace_back(oud.field(kolom).index(), &m_startwaarden.param(parameter));
    m_startWerkgever = &m_startwaarden.param("Werkgeversnummer");
    m_startWerknemer = &m_startwaarden.param("Werknemersnummer");
    m_werknemersnummer = oud.field("Werknemersnummer").index();
    // This order is fixed: schrijf addresses these fields by position 0 to 3.
    for (const char* kolom : {"Werkgeversnummer", "Werknemersnummer", "Boekingsdatum", "Hersteldatum"})
        m_sleutel.push_back(m_doel.field(kolom));
    m_voorbereid = true;
}

void OpeningCumulatieven::schrijf(db::Query& oud, int nieuwWerkgeversnummer)
{
    if (!m_voorbereid)
        bereidVoor(oud);
    const int werknemersnummer = oud.field(m_werknemersnummer).asInteger();
    m_doel.append();
    m_sleutel[0].setInteger(nieuwWerkgeversnummer);
    m_sleutel[1].setInteger(werknemersnummer);
    // With 25 accrued and 18.5 withdrawn, the accrual column opens at 6.5.
    for (auto& [bron, doel] : m_saldi)
        doel.setFloat(round2Verschil(oud.field(bron.first).asFloat(), oud.field(bron.second).asFloat()));
    for (auto& [bron, doelen] : m_reserveringen) {
        const double bedrag = round2(oud.field(bron).asFloat());
        doelen.first.setFloat(bedrag);
        doelen.second.setFloat(bedrag);
    }
    m_sleutel[2].setDateTime(AfsluitingOudJaar);
    m_sleutel[3].setDateTime(AfsluitingOudJaar);
    m_doel.post();

    // Taken from the unrounded source value and cut off, so the two targets can differ by a cent:
    // 10.239 is 10.24 in the opening row but 1023 cents here.
    for (const auto& [bron, parameter] : m_starts)
        parameter->setInteger(centenAfgekapt(oud.field(bron).asFloat()));
    m_startWerkgever->setInteger(nieuwWerkgeversnummer);
    m_startWerknemer->setInteger(werknemersnummer);
    m_startwaarden.execute();
}

} // namespace pxl::tables
