#include "db/DateTime.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/RowCopier.h"
#include "db/Table.h"
#include "run/Conversion.h"
#include "tables/KopieerModi.h"
#include "tables/OpeningCumulatieven.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace pxl::tables {

namespace {

using db::equalsIgnoringCase;

struct Eenheid {
    int nieuwWerkgeversnummer;
    int werknemersnummer; // -1 when walking employers
};

// The converted employers or employees of the working copy, read whole before anything is written: the copy
// of Cumulatieven writes into the very table this walk reads.
std::vector<Eenheid> leesEenheden(db::Connection& workingCopy, bool perWerkgever)
{
    db::Query walk(workingCopy, perWerkgever ? "SELECT DISTINCT Werkgeversnummer   FROM [Werkgever]  ORDER BY "
                                               "Werkgeversnummer"
                                             : "SELECT DISTINCT Werkgeversnummer, Werknemersnummer   FROM "
                                               "Werknemersgegevens  ORDER BY Werkgeversnummer, Werknemersnummer");
    std::vector<Eenheid> eenheden;
    walk.open();
    const db::Field werkgever = walk.field("Werkgeversnummer");
    const std::optional<db::Field> werknemer = walk.findField("Werknemersnummer");
    for (; !walk.eof(); walk.next())
        eenheden.push_back({werkgever.asInteger(), werknemer ? werknemer->asInteger() : -1});
    walk.close();
    return eenheden;
}

std::string bronSql(const std::string& bronTabel)
{
    const std::string select = "SELECT * FROM [" + bronTabel + "] WHERE Werkgeversnummer = :Werkgeversnummer";
    if (equalsIgnoringCase(bronTabel, "Cumulatieven"))
        return select + " AND Werknemersnummer = :Werknemersnummer ORDER BY Boekingsdatum desc, Hersteldatum desc";
    if (equalsIgnoringCase(bronTabel, "GrondslagWG"))
        return select + " ORDER BY Ingangsdatum desc";
    return select + " AND Werknemersnummer = :Werknemersnummer ORDER BY Ingangsdatum desc, Hersteldatum desc ";
}

bool isLeeg(const db::Field& field)
{
    return field.isNull() || field.asString().empty();
}

class NieuwsteRijKopie {
  public:
    NieuwsteRijKopie(run::Conversion& conversion, const std::string& bronTabel, const std::string& doelTabel)
        : m_conversion(conversion), m_bronTabel(bronTabel), m_doelTabel(doelTabel),
          m_doel(conversion.newConn, doelTabel), m_bron(conversion.oldConn, bronSql(bronTabel))
    {
    }

    void run()
    {
        const bool perWerkgever = db::toLower(m_bronTabel.substr(0, 11)) == "grondslagwg";
        const std::vector<Eenheid> eenheden = leesEenheden(m_conversion.newConn, perWerkgever);
        const std::string aantal = std::to_string(eenheden.size());
        const run::RunState& state = m_conversion.state;
        m_doel.open();
        if (equalsIgnoringCase(m_doelTabel, "Cumulatieven"))
            m_opening.emplace(m_conversion.newConn, m_doel);
        int teller = 0;
        for (const Eenheid& eenheid : eenheden) {
            if (state.Annuleren)
                break;
            const int oudWerkgeversnummer = state.GetOldWGNummer(eenheid.nieuwWerkgeversnummer);
            if (state.IsGeselecteerd(oudWerkgeversnummer, eenheid.werknemersnummer))
                kopieerNieuwste(oudWerkgeversnummer, eenheid);
            toonVoortgang(m_conversion, m_doelTabel, ++teller, aantal);
        }
        m_doel.close();
    }

  private:
    void kopieerNieuwste(int oudWerkgeversnummer, const Eenheid& eenheid)
    {
        m_bron.param("Werkgeversnummer").setInteger(oudWerkgeversnummer);
        if (!isGrondslagWG())
            m_bron.param("Werknemersnummer").setInteger(eenheid.werknemersnummer);
        m_bron.open();
        if (!m_bron.eof()) {
            if (m_opening)
                m_opening->schrijf(m_bron, eenheid.nieuwWerkgeversnummer);
            else
                kopieerRij(eenheid.nieuwWerkgeversnummer);
        }
        m_bron.close();
    }

    bool isGrondslagWG() const { return equalsIgnoringCase(m_bronTabel, "GrondslagWG"); }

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
