#include "db/DateTime.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/RowCopier.h"
#include "db/Table.h"
#include "db/ValueChecks.h"
#include "run/Conversion.h"
#include "tables/KopieerModi.h"
#include "tables/OpeningCumulatieven.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace pxl::tables {

namespace {

using db::equalsIgnoringCase;

// GrondslagWG holds rows per employer, every other table rows per employee.
bool isPerWerkgever(const std::string& bronTabel)
{
    return db::toLower(bronTabel.substr(0, 11)) == "grondslagwg";
}

// The columns that order the versions of an employee (employer), newest first.
std::vector<std::string> versieKolommen(const std::string& bronTabel)
{
    if (equalsIgnoringCase(bronTabel, "Cumulatieven"))
        return {"Boekingsdatum", "Hersteldatum"};
    if (isPerWerkgever(bronTabel))
        return {"Ingangsdatum"};
    return {"Ingangsdatum", "Hersteldatum"};
}

// The versions of one employee (employer), newest first: the version index read backwards, so that only
// the newest is read; of versions equal in their dates the one the index gives first, as a walk over the whole
// index would meet it.
std::string bronSql(const std::string& bronTabel, const std::string& doelTabel)
{
    // The opening row of Cumulatieven reads a few of its many columns.
    const std::string kolommen =
        equalsIgnoringCase(doelTabel, "Cumulatieven") ? OpeningCumulatieven::bronKolommen() : std::string("*");
    std::string sql = "SELECT " + kolommen + " FROM [" + bronTabel + "] WHERE Werkgeversnummer = :WGNr";
    if (!isPerWerkgever(bronTabel))
        sql += " AND Werknemersnummer = :WNNr";
    std::string volgorde;
    for (const std::string& kolom : versieKolommen(bronTabel))
        volgorde += (volgorde.empty() ? " ORDER BY " : ", ") + kolom + " DESC";
    return sql + volgorde;
}

// An employee (employer, with werknemersnummer -1) the working copy holds and the run carries over, under its
// 2023 and 2024 employer number.
struct Eenheid {
    int oudWerkgeversnummer;
    int nieuwWerkgeversnummer;
    int werknemersnummer;
};

// The employees (employers) of the working copy: all of them count for the progress, the ones carried over
// from 2023 are copied.
struct Eenheden {
    std::vector<Eenheid> overgenomen;
    std::size_t aantal = 0;
};

// The converted employers or employees of the working copy that this run carries over from 2023, in the
// order of the source's version index read backwards (by 2023 employer, then employee, both descending). Read
// whole before anything is written: the copy of Cumulatieven writes into the very table this walk reads.
Eenheden leesEenheden(db::Connection& workingCopy, const run::RunState& state, bool perWerkgever)
{
    db::Query walk(workingCopy, perWerkgever ? "SELECT DISTINCT Werkgeversnummer   FROM [Werkgever]  ORDER BY "
                                               "Werkgeversnummer"
                                             : "SELECT DISTINCT Werkgeversnummer, Werknemersnummer   FROM "
                                               "Werknemersgegevens  ORDER BY Werkgeversnummer, Werknemersnummer");
    Eenheden eenheden;
    walk.open();
    const db::Field werkgever = walk.field("Werkgeversnummer");
    const std::optional<db::Field> werknemer = walk.findField("Werknemersnummer");
    for (; !walk.eof(); walk.next()) {
        ++eenheden.aantal;
        const int nieuw = werkgever.asInteger();
        const int werknemersnummer = werknemer ? werknemer->asInteger() : -1;
        // Only those carried over from 2023 under the number this run gave them.
        const int oud = state.GetOldWGNummer(nieuw);
        if (state.IsGeselecteerd(oud, werknemersnummer) && state.GetNewWGNummer(oud) == nieuw)
            eenheden.overgenomen.push_back({oud, nieuw, werknemersnummer});
    }
    walk.close();
    std::sort(eenheden.overgenomen.begin(), eenheden.overgenomen.end(), [](const Eenheid& a, const Eenheid& b) {
        return std::pair(a.oudWerkgeversnummer, a.werknemersnummer) >
               std::pair(b.oudWerkgeversnummer, b.werknemersnummer);
    });
    return eenheden;
}

// Starts the check of the values the copy orders by, beside the steps: the version dates of every row of an
// employee (employer) the run carries over. The copy finds those rows by their employer and employee number, so a
// row whose number is no whole number is never read.
void startControles(run::Conversion& conversion, const std::string& bronTabel)
{
    const bool perWerkgever = isPerWerkgever(bronTabel);
    const std::string werknemerKolom = perWerkgever ? std::string() : "Werknemersnummer";
    db::TableRules datums{bronTabel, {}, "Werkgeversnummer", werknemerKolom};
    for (const std::string& kolom : versieKolommen(bronTabel))
        datums.columns.push_back({kolom, db::ValueKind::Date, db::NullIs::Refused});
    // The selected employees (employers) per 2023 employer, as JSON lists for the check's statement.
    std::map<int, std::string> geselecteerd;
    if (perWerkgever)
        for (const run::TWerkgever& werkgever : conversion.state.GeselecteerdeWerkgevers)
            geselecteerd[werkgever.Werkgeversnummer];
    else
        for (const run::TWerknemer& werknemer : conversion.state.GeselecteerdeWerknemers) {
            std::string& lijst = geselecteerd[werknemer.Werkgeversnummer];
            lijst += (lijst.empty() ? "" : ",") + std::to_string(werknemer.Werknemersnummer);
        }
    conversion.checkBeside([datums, geselecteerd, perWerkgever](db::Connection& oud) {
        for (const auto& [werkgever, werknemers] : geselecteerd)
            if (perWerkgever)
                db::checkStoredValues(oud, datums, "\"Werkgeversnummer\" = ?", {std::int64_t{werkgever}});
            else
                db::checkStoredValues(oud, datums,
                                      "\"Werkgeversnummer\" = ? AND \"Werknemersnummer\" IN "
                                      "(SELECT value FROM json_each(?))",
                                      {std::int64_t{werkgever}, "[" + werknemers + "]"});
    });
}

// Which 2023 row a failure is about, in front of its message.
std::string welkeRij(int werkgeversnummer, int werknemersnummer)
{
    return "Werkgever " + std::to_string(werkgeversnummer) +
           (werknemersnummer >= 0 ? ", werknemer " + std::to_string(werknemersnummer) : std::string()) + ": ";
}

bool isLeeg(const db::Field& field)
{
    return field.isNull() || field.asString().empty();
}

class NieuwsteRijKopie {
  public:
    NieuwsteRijKopie(run::Conversion& conversion, const std::string& bronTabel, const std::string& doelTabel)
        : m_conversion(conversion), m_bronTabel(bronTabel), m_doelTabel(doelTabel),
          m_doel(conversion.newConn, doelTabel), m_bron(conversion.oldConn, bronSql(bronTabel, doelTabel)),
          m_perWerkgever(isPerWerkgever(bronTabel))
    {
    }

    void run()
    {
        const run::RunState& state = m_conversion.state;
        const Eenheden eenheden = leesEenheden(m_conversion.newConn, state, m_perWerkgever);
        startControles(m_conversion, m_bronTabel);
        const std::string aantal = std::to_string(eenheden.aantal);
        m_doel.open();
        if (equalsIgnoringCase(m_doelTabel, "Cumulatieven"))
            m_opening.emplace(m_conversion.newConn, m_doel);
        int teller = 0;
        for (const Eenheid& eenheid : eenheden.overgenomen) {
            if (state.Annuleren)
                break;
            m_bron.param("WGNr").setInteger(eenheid.oudWerkgeversnummer);
            if (!m_perWerkgever)
                m_bron.param("WNNr").setInteger(eenheid.werknemersnummer);
            m_bron.open();
            if (!m_bron.eof()) {
                if (!m_opening && !m_kopieerder)
                    bereidKolommenVoor(); // a failure here is about the tables, not the row
                try {
                    if (m_opening)
                        m_opening->schrijf(m_bron, eenheid.nieuwWerkgeversnummer);
                    else
                        kopieerRij(eenheid.nieuwWerkgeversnummer);
                } catch (const std::exception& error) {
                    throw db::DbError(welkeRij(eenheid.oudWerkgeversnummer, eenheid.werknemersnummer) +
                                      error.what());
                }
                toonVoortgang(m_conversion, m_doelTabel, ++teller, aantal);
            }
            m_bron.close();
        }
        m_doel.close();
        // Those without a row in the source count as walked too.
        if (!state.Annuleren && teller != static_cast<int>(eenheden.aantal))
            toonVoortgang(m_conversion, m_doelTabel, static_cast<int>(eenheden.aantal), aantal);
    }

  private:
    void kopieerRij(int nieuwWerkgeversnummer)
    {
        if (!m_kopieerder)
            bereidKolommenVoor();
        m_doel.append();
        m_kopieerder->copy(m_bron, m_doel);
        m_werkgeverDoel->setInteger(nieuwWerkgeversnummer);
        if (m_ingangsdatum)
            m_ingangsdatum->setDateTime(db::MaxDatum);
        if (m_hersteldatum)
            m_hersteldatum->setDateTime(db::MaxDatum);
        for (auto& rekening : m_extraRekeningen)
            if (isLeeg(rekening[0]) && isLeeg(rekening[1])) {
                rekening[2].clear();
                rekening[3].clear();
            }
        m_doel.post();
    }

    void bereidKolommenVoor()
    {
        // The columns the new year starts without.
        using Names = std::initializer_list<std::string_view>;
        if (equalsIgnoringCase(m_doelTabel, "grondslagwg") || equalsIgnoringCase(m_doelTabel, "grondslagwn"))
            m_kopieerder.emplace(m_bron, m_doel, Names{"formulevakantiebon", "ingeschakeldvakantiebon"});
        else if (equalsIgnoringCase(m_doelTabel, "Afdrachtgegevens"))
            m_kopieerder.emplace(m_bron, m_doel, Names{"datumbik", "bedragbik"});
        else if (equalsIgnoringCase(m_doelTabel, "Uitbetalingswijze"))
            m_kopieerder.emplace(m_bron, m_doel,
                                 Names{"rekeningsoortlevensloop", "reknummerlevensloop", "omschrijvinglevensloop",
                                       "naamlevensloop", "ibanlevensloop", "biclevensloop"});
        else
            m_kopieerder.emplace(m_bron, m_doel);
        // A column of last year that this year's table lacks would lose its data.
        if (!m_kopieerder->unmatchedSourceColumns().empty())
            throw db::DbError("Field '" + m_kopieerder->unmatchedSourceColumns().front() + "' not found in table \"" +
                              m_doelTabel + "\"");
        m_werkgeverDoel = m_doel.field("werkgeversnummer");
        const bool grondslagWG = equalsIgnoringCase(m_doelTabel, "grondslagwg");
        const bool uitbetalingswijze = equalsIgnoringCase(m_doelTabel, "Uitbetalingswijze");
        if (grondslagWG || uitbetalingswijze || equalsIgnoringCase(m_doelTabel, "grondslagwn") ||
            equalsIgnoringCase(m_doelTabel, "Beschikkinggegevens") ||
            equalsIgnoringCase(m_doelTabel, "Afdrachtgegevens")) {
            m_ingangsdatum = m_doel.field("Ingangsdatum");
            if (!grondslagWG)
                m_hersteldatum = m_doel.field("Hersteldatum");
        }
        if (uitbetalingswijze)
            for (const char* nummer : {"3", "4"}) {
                const std::string n = nummer;
                m_extraRekeningen.push_back({m_doel.field("Rekeningnummer" + n), m_doel.field("IBANRekening" + n),
                                             m_doel.field("RekeningSoortRekening" + n),
                                             m_doel.field("BedragRekening" + n)});
            }
    }

    run::Conversion& m_conversion;
    std::string m_bronTabel;
    std::string m_doelTabel;
    db::Table m_doel;
    db::Query m_bron;
    bool m_perWerkgever;
    std::optional<OpeningCumulatieven> m_opening;
    std::optional<db::RowCopier> m_kopieerder;
    std::optional<db::Field> m_werkgeverDoel;
    std::optional<db::Field> m_ingangsdatum;
    std::optional<db::Field> m_hersteldatum;
    // Per further account: number, IBAN, kind, amount.
    std::vector<std::array<db::Field, 4>> m_extraRekeningen;
};

} // namespace

void KopieerNieuwsteRijen(run::Conversion& conversion, const std::string& bronTabel, const std::string& doelTabel)
{
    NieuwsteRijKopie(conversion, bronTabel, doelTabel).run();
}

} // namespace pxl::tables
