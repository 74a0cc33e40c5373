#include "wagecomponents/ConvertHeffingsTabel.h"

#include "db/DbError.h"
#include "db/FieldType.h"
#include "db/Query.h"
#include "db/RowCopier.h"
#include "db/Table.h"
#include "employers/ConversieAfgebroken.h"
#include "employers/Sectorpremie.h"
#include "wagecomponents/CloseIfActive.h"
#include "wagecomponents/HeffingsPremies.h"

#include <map>
#include <optional>
#include <stdexcept>
#include <utility>

namespace pxl::wagecomponents {

namespace {

const char* const PensioenfondsSql = "SELECT DeelFondsCd AS ProductKenmerk, FormulePensioengevendLoon,        "
                                     "ToetredingsLeeftijd, MomentVanToetreding, EindeOpbouwLeeftijd,        "
                                     "RegelingVariant   FROM Pensioenfondsen  WHERE Pensioenfonds_id = :id ";

const char* const WerknemerSql =
    "SELECT wn.Werknemersoort, wn.Loontijdvak, wn.SectorCd, wg.Naam,        wn.Naam + ', ' + IIF(IsNull( "
    "wn.Voorletters), '', wn.Voorletters) + ' ' +            IIF( IsNull( wn.Tussenvoegsels), '', wn.Tussenvoegsels) "
    "as WNNaam,        wn.CodeZvw, wn.CodeInvloedVpl, wn.PAPensioenfonds_id,        wg.EigenRisicodragerWGA, "
    "wg.EigenRisicodragerZWFlex   FROM Werknemersgegevens wn, Werkgever wg  WHERE wn.Werkgeversnummer = "
    "wg.Werkgeversnummer    AND wn.Werkgeversnummer = :WGNr    AND wn.Werknemersnummer = :WNNr ";

std::string regelsSql(const std::string& tabel, bool heffingsRegels)
{
    return "SELECT *   FROM " + tabel +
           " WHERE (Werkgeversnummer = :WGNr)    AND (Werknemersnummer = :WNNr)    AND (Ingangsdatum = Hersteldatum) "
           "   AND (Heffingstype = 0) " +
           (heffingsRegels ? " ORDER by [Ingangsdatum] desc, [Kolomnummer], [Looncomponentnummer]"
                           : " ORDER by [Ingangsdatum] desc ");
}

bool isPensioenRegeltype(int regeltype)
{
    return regeltype == 128 || regeltype == 256 || regeltype == 512 || regeltype == 1024;
}

// The pension attributes of a tax line and the pension fund columns they come from.
const std::pair<const char*, const char*> PensioenTekstKolommen[] = {
    {"PAProductKenmerk", "ProductKenmerk"},
    {"PAFormulePensioengevendLoon", "FormulePensioengevendLoon"},
    {"PARegelingVariant", "RegelingVariant"},
};
const std::pair<const char*, const char*> PensioenGetalKolommen[] = {
    {"PAToetredingsLeeftijd", "ToetredingsLeeftijd"},
    {"PAMomentVanToetreding", "MomentVanToetreding"},
    {"PAEindeOpbouwLeeftijd", "EindeOpbouwLeeftijd"},
};

class HeffingsConversie {
  public:
    HeffingsConversie(run::Conversion& conversion, std::string tabel)
        : m_conversion(conversion), m_tabel(std::move(tabel)), m_regels(db::toLower(m_tabel) == "heffingsregels"),
          m_gegevens(db::toLower(m_tabel) == "heffingsgegevens"), m_pensioenfonds(conversion.newConn, PensioenfondsSql),
          m_doel(conversion.newConn, m_tabel), m_werknemer(conversion.newConn, WerknemerSql),
          m_bron(conversion.oldConn, regelsSql(m_tabel, m_regels))
    {
    }

    void run()
    {
        m_doel.open();
        db::Query werknemers(m_conversion.newConn, "SELECT DISTINCT Werkgeversnummer, Werknemersnummer   FROM "
                                                   "Werknemersgegevens  ORDER by Werkgeversnummer, Werknemersnummer");
        werknemers.open();
        m_conversion.status("Bijwerken tabel " + m_tabel);
        const std::string aantal = std::to_string(werknemers.recordCount());
        const db::Field werkgever = werknemers.field("Werkgeversnummer");
        const db::Field werknemer = werknemers.field("Werknemersnummer");
        run::RunState& state = m_conversion.state;
        int teller = 0;
        for (; !werknemers.eof() && !state.Annuleren; werknemers.next()) {
            const int nieuwWerkgeversnummer = werkgever.asInteger();
            const int werknemersnummer = werknemer.asInteger();
            const int werkgeversnummer = state.GetOldWGNummer(nieuwWerkgeversnummer);
            if (state.IsGeselecteerd(werkgeversnummer, -1) && state.IsGeselecteerd(werkgeversnummer, werknemersnummer))
                converteerWerknemer(werkgeversnummer, nieuwWerkgeversnummer, werknemersnummer);
            ++teller;
            m_conversion.status(m_tabel + " (" + std::to_string(teller) + " / " + aantal + ")");
        }
        m_doel.close();
    }

  private:
    void converteerWerknemer(int werkgeversnummer, int nieuwWerkgeversnummer, int werknemersnummer)
    {
        m_werknemer.param("WGNr").setInteger(nieuwWerkgeversnummer);
        m_werknemer.param("WNNr").setInteger(werknemersnummer);
        m_werknemer.open();
        const PremieGegevens premies = premieGegevens();
        int pensioenfonds = -1;
        if (!m_werknemer.eof() && !m_werknemer.field("PAPensioenfonds_id").isNull())
            pensioenfonds = m_werknemer.field("PAPensioenfonds_id").asInteger();
        if (pensioenfonds != -1) {
            m_pensioenfonds.param("id").setInteger(pensioenfonds);
            m_pensioenfonds.open();
        }
        const bool pensioenGevonden = m_pensioenfonds.isOpen() && !m_pensioenfonds.eof();

        m_bron.param("WGNr").setInteger(werkgeversnummer);
        m_bron.param("WNNr").setInteger(werknemersnummer);
        m_bron.open();
        if (!m_bron.eof()) {
            bereidKopieVoor();
            const db::Field ingangsdatum = m_bron.field("Ingangsdatum");
            const db::Value nieuwsteDatum = ingangsdatum.value();
            for (; !m_bron.eof() && ingangsdatum.value() == nieuwsteDatum; m_bron.next())
                kopieerRegel(werkgeversnummer, nieuwWerkgeversnummer, premies, pensioenGevonden);
        }
        CloseIfActive(m_pensioenfonds);
        m_werknemer.close();
        m_bron.close();
    }

    // The employee's premium data; an employee without a row (or whose employer row is missing) has none.
    PremieGegevens premieGegevens()
    {
        PremieGegevens gegevens;
        if (!m_regels || m_werknemer.eof())
            return gegevens;
        gegevens.codeZvw = m_werknemer.field("CodeZvw").asString();
        gegevens.eigenRisicodragerWGA = m_werknemer.field("EigenRisicodragerWGA").asBoolean();
        gegevens.eigenRisicodragerZWFlex = m_werknemer.field("EigenRisicodragerZWFlex").asBoolean();
        const int sector = m_werknemer.field("SectorCd").asInteger();
        gegevens.sectorpremieWGA = sectorpremie(sector, employers::SectorPercentageWGA);
        gegevens.sectorpremieZWFlex = sectorpremie(sector, employers::SectorPercentageZWFlex);
        return gegevens;
    }

    // The constants database does not change during a run: each sector is looked up once.
    double sectorpremie(int sector, int soort)
    {
        const auto sleutel = std::make_pair(sector, soort);
        const auto gevonden = m_sectorpremies.find(sleutel);
        if (gevonden != m_sectorpremies.end())
            return gevonden->second;
        const double percentage = employers::GetSectorpremiePercentage(m_conversion, sector, soort);
        m_sectorpremies.emplace(sleutel, percentage);
        return percentage;
    }

    // Every column of last year's row goes into the column of the same name; one the 2024 table lacks would
    // lose its data.
    void bereidKopieVoor()
    {
        if (m_copier)
            return;
        m_copier.emplace(m_bron, m_doel);
        if (!m_copier->unmatchedSourceColumns().empty())
            throw db::DbError("Field '" + m_copier->unmatchedSourceColumns().front() + "' not found in table \"" +
                              m_tabel + "\"");
    }

    void kopieerRegel(int werkgeversnummer, int nieuwWerkgeversnummer, const PremieGegevens& premies,
                      bool pensioenGevonden)
    {
        run::NieuwLooncomponent nieuw;
        int kolom = 0;
        int nummer = 0;
        if (m_regels) {
            if (m_bron.field("Fondsnummer").asInteger() != 0)
                return;
            kolom = m_bron.field("Kolomnummer").asInteger();
            nummer = m_bron.field("Looncomponentnummer").asInteger();
            nieuw = m_conversion.state.GetNewWGLooncomponentVoorRekeningnummers(werkgeversnummer, kolom, nummer);
            if (nieuw.looncomponentnummer <= 0)
                return;
        }
        m_doel.append();
        m_copier->copy(m_bron, m_doel);
        m_doel.field("Werkgeversnummer").setInteger(nieuwWerkgeversnummer);
        if (m_gegevens) {
            db::Field svdagen = m_doel.field("svdagen");
            if (!svdagen.isNull() && svdagen.asFloat() == 21.75)
                svdagen.setFloat(21.67);
        }
        if (m_regels) {
            m_doel.field("cumulatief").setFloat(0);
            m_doel.field("Looncomponentnummer").setInteger(nieuw.looncomponentnummer);
            m_doel.field("Kolomnummer").setInteger(nieuw.kolomnummer);
            if (const auto percentage =
                    premiePercentage2024(kolom, nummer, m_bron.field("Percentage").asFloat(), premies))
                m_doel.field("Percentage").setFloat(*percentage);
            zetPensioenAttributen(pensioenGevonden && isPensioenRegeltype(m_doel.field("Regeltype").asInteger()));
        }
        m_doel.field("Ingangsdatum").setDateTime(db::MaxDatum);
        m_doel.field("Hersteldatum").setDateTime(db::MaxDatum);
        m_doel.post();
    }

    void zetPensioenAttributen(bool uitPensioenfonds)
    {
        for (const auto& [kolom, bron] : PensioenTekstKolommen) {
            if (uitPensioenfonds)
                m_doel.field(kolom).assign(m_pensioenfonds.field(bron));
            else
                m_doel.field(kolom).setString("");
        }
        for (const auto& [kolom, bron] : PensioenGetalKolommen) {
            if (uitPensioenfonds)
                m_doel.field(kolom).assign(m_pensioenfonds.field(bron));
            else
                m_doel.field(kolom).setInteger(-1);
        }
    }

    run::Conversion& m_conversion;
    std::string m_tabel;
    bool m_regels;
    bool m_gegevens;
    db::Query m_pensioenfonds;
    db::Table m_doel;
    db::Query m_werknemer;
    db::Query m_bron;
    std::optional<db::RowCopier> m_copier;
    std::map<std::pair<int, int>, double> m_sectorpremies;
};

} // namespace

void ConvertHeffingsTabel(run::Conversion& conversion, const std::string& tabel)
{
    if (conversion.state.Annuleren)
        return;
    try {
        db::Transaction transaction(conversion.newConn);
        {
            HeffingsConversie stap(conversion, tabel);
            stap.run();
        }
        transaction.commit();
    } catch (const std::exception& error) {
        employers::ConversieAfbreken(conversion.interaction, tabel + " conversie mislukt.", tabel, error);
    }
}

} // namespace pxl::wagecomponents
