#include "db/DateTime.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/RowCopier.h"
#include "db/Table.h"
#include "run/Conversion.h"
#include "tables/KopieerModi.h"
#include "tables/OpeningCumulatieven.h"

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace pxl::tables {

namespace {

using db::equalsIgnoringCase;

std::uint64_t sleutel(int werkgeversnummer, int werknemersnummer)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(werkgeversnummer)) << 32) |
           static_cast<std::uint32_t>(werknemersnummer);
}

// The converted employers or employees of the working copy (2024 employer, employee or -1), read whole before
// anything is written: the copy of Cumulatieven writes into the very table this walk reads.
std::unordered_set<std::uint64_t> leesEenheden(db::Connection& workingCopy, bool perWerkgever)
{
    db::Query walk(workingCopy, perWerkgever ? "SELECT DISTINCT Werkgeversnummer   FROM [Werkgever]  ORDER BY "
                                               "Werkgeversnummer"
                                             : "SELECT DISTINCT Werkgeversnummer, Werknemersnummer   FROM "
                                               "Werknemersgegevens  ORDER BY Werkgeversnummer, Werknemersnummer");
    std::unordered_set<std::uint64_t> eenheden;
    walk.open();
    const db::Field werkgever = walk.field("Werkgeversnummer");
    const std::optional<db::Field> werknemer = walk.findField("Werknemersnummer");
    for (; !walk.eof(); walk.next())
        eenheden.insert(sleutel(werkgever.asInteger(), werknemer ? werknemer->asInteger() : -1));
    walk.close();
    return eenheden;
}

// One pass over the whole source, newest row of every employee (employer) first: the order of the version
// index, read backwards.
// GrondslagWG holds rows per employer, every other table rows per employee.
bool isPerWerkgever(const std::string& bronTabel)
{
    return db::toLower(bronTabel.substr(0, 11)) == "grondslagwg";
}

std::string bronSql(const std::string& bronTabel, const std::string& doelTabel)
{
    // The opening row of Cumulatieven reads a few of its many columns.
    const std::string kolommen =
        equalsIgnoringCase(doelTabel, "Cumulatieven") ? OpeningCumulatieven::bronKolommen() : std::string("*");
    const std::string select = "SELECT " + kolommen + " FROM [" + bronTabel + "] ORDER BY Werkgeversnummer DESC";
    if (equalsIgnoringCase(bronTabel, "Cumulatieven"))
        return select + ", Werknemersnummer DESC, Boekingsdatum DESC, Hersteldatum DESC";
    if (isPerWerkgever(bronTabel))
        return select + ", Ingangsdatum DESC";
    return select + ", Werknemersnummer DESC, Ingangsdatum DESC, Hersteldatum DESC";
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
        : m_conversion(conversion), m_doelTabel(doelTabel), m_doel(conversion.newConn, doelTabel),
          m_bron(conversion.oldConn, bronSql(bronTabel, doelTabel)), m_perWerkgever(isPerWerkgever(bronTabel))
    {
    }

    void run()
    {
        const auto eenheden = leesEenheden(m_conversion.newConn, m_perWerkgever);
        const std::string aantal = std::to_string(eenheden.size());
        const run::RunState& state = m_conversion.state;
        m_doel.open();
        if (equalsIgnoringCase(m_doelTabel, "Cumulatieven"))
            m_opening.emplace(m_conversion.newConn, m_doel);
        m_bron.open();
        const int werkgever = m_bron.field("Werkgeversnummer").index();
        const int werknemer = m_perWerkgever ? -1 : m_bron.field("Werknemersnummer").index();
        std::optional<std::uint64_t> vorige;
        int teller = 0;
        for (; !m_bron.eof() && !state.Annuleren; m_bron.next()) {
            const int oudWerkgeversnummer = m_bron.field(werkgever).asInteger();
            const int werknemersnummer = werknemer >= 0 ? m_bron.field(werknemer).asInteger() : -1;
            const std::uint64_t oud = sleutel(oudWerkgeversnummer, werknemersnummer);
            if (vorige == oud)
                continue; // an older version of the one just handled
            vorige = oud;
            if (!state.IsGeselecteerd(oudWerkgeversnummer, werknemersnummer))
                continue;
            // Only employees (employers) the working copy holds, under the number this run gave them.
            const int nieuwWerkgeversnummer = state.GetNewWGNummer(oudWerkgeversnummer);
            if (!eenheden.count(sleutel(nieuwWerkgeversnummer, werknemersnummer)) ||
                state.GetOldWGNummer(nieuwWerkgeversnummer) != oudWerkgeversnummer)
                continue;
            if (!m_opening && !m_kopieerder)
                bereidKolommenVoor(); // a failure here is about the tables, not the row
            try {
                if (m_opening)
                    m_opening->schrijf(m_bron, nieuwWerkgeversnummer);
                else
                    kopieerRij(nieuwWerkgeversnummer);
            } catch (const std::exception& error) {
                throw db::DbError(welkeRij(oudWerkgeversnummer, werknemersnummer) + error.what());
            }
            toonVoortgang(m_conversion, m_doelTabel, ++teller, aantal);
        }
        m_bron.close();
        m_doel.close();
        // Those without a row in the source count as walked too.
        if (!state.Annuleren && teller != static_cast<int>(eenheden.size()))
            toonVoortgang(m_conversion, m_doelTabel, static_cast<int>(eenheden.size()), aantal);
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
