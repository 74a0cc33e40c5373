#pragma once

#include "db/Field.h"
#include "db/Query.h"
#include "db/Table.h"

#include <string>
#include <utility>
#include <vector>

namespace pxl::tables {

// The opening row of the new year's cumulative totals of one employee, made from the employee's newest 2023
// row: the remaining holiday days and hours, ADV hours and extra hours start as accrual, the reserved
// amounts carry over, both dated 31-12-2023; and the employee's start values in Werknemersgegevens, in whole
// cents cut off.
class OpeningCumulatieven {
  public:
    // `doel` is the working copy's Cumulatieven, open for appending.
    OpeningCumulatieven(db::Connection& workingCopy, db::Table& doel);

    // The columns of the 2023 row that the opening row and the start values are made of, for a SELECT.
    static std::string bronKolommen();

    // Writes the opening row from the current row of `oud` and updates the employee's start values.
    void schrijf(db::Query& oud, int nieuwWerkgeversnummer);

  private:
    void bereidVoor(db::Query& oud);

    db::Table& m_doel;
    db::Query m_startwaarden;
    bool m_voorbereid = false;
    // Accrual less withdrawal, per destination column: (accrual, withdrawal, destination).
    std::vector<std::pair<std::pair<int, int>, db::Field>> m_saldi;
    // Reserved amounts: source column and the two destination columns it fills.
    std::vector<std::pair<int, std::pair<db::Field, db::Field>>> m_reserveringen;
    // Start values: source column and its parameter.
    std::vector<std::pair<int, db::Parameter*>> m_starts;
    db::Parameter* m_startWerkgever = nullptr;
    db::Parameter* m_startWerknemer = nullptr;
    int m_werknemersnummer = -1;
    // Destination columns: employer, employee, booking date, restore date.
    std::vector<db::Field> m_sleutel;
};

} // namespace pxl::tables
