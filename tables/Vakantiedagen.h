#pragma once

#include "db/Connection.h"
#include "db/DateTime.h"
#include "db/Query.h"
#include "tables/VakantiedagenBerekening.h"

#include <optional>
#include <vector>

namespace pxl::tables {

// The holiday-days unit over one payroll database: reads an employee's holiday options, last year's
// ledger and the pay lines, and replays them. Keeps its statements prepared, so that one instance serves
// a whole run with a few indexed lookups per employee; the employer's options are read once per employer.
class Vakantiedagen {
  public:
    explicit Vakantiedagen(db::Connection& connection);

    // The remaining balances of one employee at the closing date (the result) and the entries that explain
    // them (the detailed ledger). Failures raise "FillDataset: <routine>: <cause>".
    VakantiedagenSaldi FillDataset(int jaar, db::DateTime afsluitdatum, db::DateTime periodeEinde, int werknemersnummer,
                                   int werkgeversnummer);

    // The employer's options from its newest Werkgever row; an employer without a row does not apply the
    // scheme.
    WerkgeverVakantieOpties OpenWGVakantieDagenOpties(int werkgeversnummer);
    // The employee's entitlements and terms: the employer's, replaced by the employee's own when the newest
    // employee row deviates, or scaled to the part-time percentage; the defaults when the scheme does not
    // apply.
    VakantieRechten OpenVakantieDagenOpties(const WerkgeverVakantieOpties& werkgever, int werkgeversnummer,
                                            int werknemersnummer);
    // Last year's ledger rows of the employee, ordered by DatumVerval, DatumOpbouw, Wettelijk.
    Grootboek OpenOpgebouwdeVakantieDagen(int werkgeversnummer, int werknemersnummer, bool eenheidDagen);
    // The pay lines per correction date, from 1 January of the year (or 1900) to the closing date.
    std::vector<VakantiedagenSom> OpenVakantieDagen(int werkgeversnummer, int jaar, bool vanaf1900,
                                                    db::DateTime afsluitdatum, db::DateTime periodeEinde,
                                                    int werknemersnummer);

  private:
    db::Query m_werkgever;
    db::Query m_werknemer;
    db::Query m_grootboek;
    db::Query m_sommen;
    std::optional<std::pair<int, WerkgeverVakantieOpties>> m_laatsteWerkgever;
};

// One employee's balances read through the connection; for a single employee (a report, a test).
VakantiedagenSaldi FillDataset(db::Connection& connection, int jaar, db::DateTime afsluitdatum,
                               db::DateTime periodeEinde, int werknemersnummer, int werkgeversnummer);

} // namespace pxl::tables
