/*
 * Fills the 2024 wage component table for the selected employers and records which 2023 column and
 * number ended up under which new number. An employer gets its fixed map entries first, then a
 * copy of the general set, then its own components, whose numbers continue after what the table
 * already holds. That order decides the numbers, because a free number is found by asking the
 * table for its highest one. The map lives in the run state and is emptied at the start, so
 * entries added to it before this step are lost.
 */
#include "wagecomponents/ConvertLooncomponenten.h"

#include "db/Table.h"
#include "employers/ConversieAfgebroken.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace pxl::wagecomponents {

namespace {

// Columns and numbers of the wage components that every employer has under the same column and number in
// both years, in the order the map receives them.
struct VasteKolom {
    int kolom;
    std::vector<int> nummers;
};

// Built at the first call and shared by all later ones; callers get a reference to the one list.
const std::vector<VasteKolom>& vasteLooncomponenten()
{
    // The numbers are written out because they have gaps: column 3 skips 10 and 20, and column 7
    // goes from 7 to 9. A changed entry changes the map of all selected employers, not the rows in
    // the table.
    static const std::vector<VasteKolom> vast = {
        {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21}},
        {4, {2, 3, 4, 5, 6}},
        {7, {2, 3, 4, 5, 6, 7, 9, 10}},
        {15, {1, 2}},
        {16, {1}},
        {18, {1, 2, 4, 5}},
    };
    return vast;
}

// The 2024 general set, read whole before anything is appended to the same table.
struct AlgemeneSet {
    std::vector<int> kolommen; // target column per value
    std::vector<std::vector<db::Value>> rijen;
    int werkgeversnummerKolom = -1;
};

// Reads the rows of employer 0 into memory. Target columns are looked up by name once, so that
// copying a row for an employer goes by index.
AlgemeneSet leesAlgemeneSet(db::Connection& newConn, db::Table& doel)
{
    AlgemeneSet set;
    db::Query query(newConn, "SELECT *   FROM looncomponenten  WHERE werkgeversnummer = 0");
    query.open();
    // Position i here belongs to value i of a stored row; kopieerAlgemeneSet relies on both having
    // the same order.
    for (int i = 0; i < query.fieldCount(); ++i)
        set.kolommen.push_back(doel.field(query.fieldName(i)).index());
    set.werkgeversnummerKolom = doel.field("Werkgeversnummer").index();
    for (; !query.eof(); query.next()) {
        std::vector<db::Value> rij;
        rij.reserve(set.kolommen.size());
        for (int i = 0; i < query.fieldCount(); ++i)
            rij.push_back(query.fieldValue(i));
        set.rijen.push_back(std::move(rij));
    }
    return set;
}

// Selects components that belong to no fund and are not system components. A null in one of the
// compared columns leaves the row out as well, since a comparison with null is not true. The
// sorting makes the new numbers follow the order of the old ones within a column.
std::string eigenLooncomponentenSql(int werkgeversnummer)
{
    return "SELECT *   FROM Looncomponenten  WHERE (KolomnummerLC >= 0)  AND (LooncomponentnummerLC > 0)    AND "
           "(FondsnummerLC < 1) AND (SystemLC <> -1)    AND werkgeversnummer = " +
           std::to_string(werkgeversnummer) + " ORDER BY KolomnummerLC, LooncomponentnummerLC";
}

class LooncomponentConversie {
public:
    explicit LooncomponentConversie(run::Conversion& conversion)
        : m_conversion(conversion), m_doel(conversion.newConn, "Looncomponenten"), m_eersteVrij(conversion.newConn),
          m_eigen(conversion.oldConn)
    {
    }

    void run()
    {
        run::RunState& state = m_conversion.state;
        // Must come before the general set is read: otherwise rows of employer 0 that are deleted
        // here would still be copied to the employers.
        if (state.Overschrijven)
            DeleteLooncomponenten(m_conversion.newConn);
        state.LooncomponentenVoorRekeningnummers.clear();
        m_conversion.status("Overnemen looncomponenten");
        m_doel.open();
        const AlgemeneSet algemeen = leesAlgemeneSet(m_conversion.newConn, m_doel);

        db::Query werkgevers(m_conversion.oldConn,
                             "SELECT distinct Werkgeversnummer  FROM werkgever  ORDER BY werkgeversnummer");
        werkgevers.open();
        const db::Field nummer = werkgevers.field("Werkgeversnummer");
        for (; !werkgevers.eof(); werkgevers.next()) {
            const int werkgeversnummer = nummer.asInteger();
            if (!state.IsGeselecteerd(werkgeversnummer, -1))
                continue;
            const int nieuwWerkgeversnummer = state.GetNewWGNummer(werkgeversnummer);
            // The map is keyed by the 2023 employer number, while the rows written below carry the
            // 2024 number.
            VasteLooncomponentenToevoegenVoorRekeningnummers(werkgeversnummer,
                                                             state.LooncomponentenVoorRekeningnummers);
            // The set goes in before the own components, so that these are numbered above it. If
            // the set ends at 12 in a column, the first own component there gets 13 and the next
            // 14.
            kopieerAlgemeneSet(algemeen, werkgeversnummer, nieuwWerkgeversnummer);
            kopieerEigenLooncomponenten(werkgeversnummer, nieuwWerkgeversnummer);
        }
        m_doel.close();
    }

private:
    void kopieerAlgemeneSet(const AlgemeneSet& algemeen, int werkgeversnummer, int nieuwWerkgeversnummer)
    {
        const std::string status = "Overnemen looncomponenten voor werkgever " + std::to_string(werkgeversnummer);
        for (const auto& rij : algemeen.rijen) {
            m_conversion.status(status);
            m_doel.append();
            for (std::size_t i = 0; i < rij.size(); ++i)
                m_doel.setFieldValue(algemeen.kolommen[i], rij[i]);
            // The copied values include employer number 0, so the new number has to be set after
            // the loop.
            m_doel.field(algemeen.werkgeversnummerKolom).setInteger(nieuwWerkgeversnummer);
            m_doel.post();
        }
    }

    // Gives the query a new SQL text per employer. Each component is posted before the next number
    // is asked for, which keeps two components of one column from getting the same number.
    void kopieerEigenLooncomponenten(int werkgeversnummer, int nieuwWerkgeversnummer)
    {
        run::RunState& state = m_conversion.state;
        m_eigen.setSql(eigenLooncomponentenSql(werkgeversnummer));
        m_eigen.open();
        for (; !m_eigen.eof(); m_eigen.next()) {
            const int kolom = m_eigen.field("KolomnummerLC").asInteger();
            const int nummer = m_eigen.field("LooncomponentnummerLC").asInteger();
            m_conversion.status("Overnemen looncomponenten kolom " + std::to_string(kolom));
            // A component that is skipped gets no map entry either, so it has no new number for
            // later steps to find.
            if (!state.ShouldConvertLooncomponent(werkgeversnummer, kolom, nummer))
                continue;
            const int nieuwNummer = m_eersteVrij(nieuwWerkgeversnummer, kolom);
            m_doel.append();
            m_doel.field("Werkgeversnummer").setInteger(nieuwWerkgeversnummer);
            m_doel.field("KolomnummerLC").setInteger(kolom);
            m_doel.field("LooncomponentnummerLC").setInteger(nieuwNummer);
            // The selection let through fund numbers below 1; they are all written as 0.
            m_doel.field("FondsnummerLC").setInteger(0);
            m_doel.field("OmschrijvingLC").setString(m_eigen.field("OmschrijvingLC").asString());
            m_doel.field("RekeningNummerLC").setFloat(m_eigen.field("RekeningNummerLC").asFloat());
            m_doel.field("DebetLC").setBoolean(m_eigen.field("DebetLC").asBoolean());
            m_doel.field("TegenrekeningLC").setFloat(m_eigen.field("TegenrekeningLC").asFloat());
            m_doel.field("RegeltypeLC").setInteger(m_eigen.field("RegeltypeLC").asInteger());
            m_doel.field("SystemLC").setBoolean(m_eigen.field("SystemLC").asBoolean());
            m_doel.field("PercentageLC").setFloat(m_eigen.field("PercentageLC").asFloat());
            m_doel.post();
            // Links old to new within the same column: component 25 of column 3 that became 22 is
            // stored as 3/25 to 3/22.
            state.LooncomponentenVoorRekeningnummers.add(
                run::TLooncomponent(werkgeversnummer, kolom, nummer, kolom, nieuwNummer));
        }
        m_eigen.close();
    }

    run::Conversion& m_conversion;
    db::Table m_doel;
    EersteVrijeLooncomponentNummer m_eersteVrij;
    db::Query m_eigen;
};

} // namespace

void DeleteLooncomponenten(db::Connection& newConn)
{
    newConn.execute("DELETE   FROM LoonComponenten  WHERE (werkgeversnummer > 0) OR        (werkgeversnummer = 0 AND "
                    "SystemLC <> -1)");
}

EersteVrijeLooncomponentNummer::EersteVrijeLooncomponentNummer(db::Connection& newConn)
    : m_query(newConn, "SELECT max(looncomponentnummerLC)   FROM looncomponenten  WHERE werkgeversnummer = :WGNr "
                       "       AND KolomnummerLC = :KolomNr ")
{
}

int EersteVrijeLooncomponentNummer::operator()(int werkgeversnummer, int kolomnummer)
{
    try {
        m_query.param("WGNr").setInteger(werkgeversnummer);
        m_query.param("KolomNr").setInteger(kolomnummer);
        m_query.open();
        int nummer = 1;
        // MAX over no rows still returns one row, holding null. The test on null is therefore what
        // gives an empty column number 1.
        if (!m_query.eof() && !m_query.field(0).isNull())
            nummer = m_query.field(0).asInteger() + 1;
        m_query.close();
        return nummer;
    } catch (const std::exception& error) {
        // Closes the query on failure too, because the object is reused for the next column or
        // employer.
        m_query.close();
        throw std::runtime_error(std::string("TfrmMain.GetEersteVrijeLooncomponentNummer: ") + error.what());
    }
}

void VasteLooncomponentenToevoegenVoorRekeningnummers(int werkgeversnummer, run::LooncomponentMap& map)
{
    for (const VasteKolom& vast : vasteLooncomponenten())
        for (const int nummer : vast.nummers)
            map.add(run::TLooncomponent(werkgeversnummer, vast.kolom, nummer, vast.kolom, nummer));
}

void ConvertLooncomponenten(run::Conversion& conversion)
{
    employers::converteer<LooncomponentConversie>(conversion, "Looncomponenten conversie mislukt.", "Looncomponenten");
}

} // namespace pxl::wagecomponents
