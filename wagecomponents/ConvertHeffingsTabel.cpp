#include "wagecomponents/ConvertHeffingsTabel.h"

#include "db/DbError.h"
#include "db/FieldType.h"
#include "db/Query.h"
#include "db/RowCopier.h"
#include "db/Table.h"
#include "db/Value.h"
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

// The pension attributes of one pension fund, read once per run: three texts, then three integers.
struct PensioenAttributen {
    db::Value waarden[6];
};

// Target columns the step sets, looked up once.
struct DoelKolommen {
    DoelKolommen(db::Table& doel, bool regels, bool gegevens)
        : werkgeversnummer(doel.field("Werkgeversnummer").index()), ingangsdatum(doel.field("Ingangsdatum").index()),
          hersteldatum(doel.field("Hersteldatum").index()), svdagen(gegevens ? doel.field("svdagen").index() : -1),
          maxDatum(db::toStorage(db::fromDateTime(db::MaxDatum), doel.field(ingangsdatum).type()))
    {
        if (!regels)
            return;
        cumulatief = doel.field("cumulatief").index();
        looncomponentnummer = doel.field("Looncomponentnummer").index();
        kolomnummer = doel.field("Kolomnummer").index();
        percentage = doel.field("Percentage").index();
        regeltype = doel.field("Regeltype").index();
        int i = 0;
        for (const auto& [kolom, bron] : PensioenTekstKolommen)
            pensioen[i++] = doel.field(kolom).index();
        for (const auto& [kolom, bron] : PensioenGetalKolommen)
            pensioen[i++] = doel.field(kolom).index();
    }

    int werkgeversnummer, ingangsdatum, hersteldatum, svdagen;
    db::Value maxDatum; // 31-12-9999 as the date columns store it, made once
    int cumulatief = -1, looncomponentnummer = -1, kolomnummer = -1, percentage = -1, regeltype = -1;
    int pensioen[6] = {};
};

// Source columns of the 2023 query, the same for every employee.
struct BronKolommen {
    BronKolommen(db::Query& bron, bool regels) : ingangsdatum(bron.field("Ingangsdatum").index())
    {
        if (!regels)
            return;
        fondsnummer = bron.field("Fondsnummer").index();
        kolomnummer = bron.field("Kolomnummer").index();
        looncomponentnummer = bron.field("Looncomponentnummer").index();
        percentage = bron.field("Percentage").index();
    }

    int ingangsdatum;
    int fondsnummer = -1, kolomnummer = -1, looncomponentnummer = -1, percentage = -1;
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
        m_doelKolommen.emplace(m_doel, m_regels, m_gegevens);
        db::Query werknemers(m_conversion.newConn, "SELECT DISTINCT Werkgeversnummer, Werknemersnummer   FROM "
                                                   "Werknemersgegevens  ORDER by Werkgeversnummer, Werknemersnummer");
        werknemers.open();
        m_conversion.status("Bijwerken tabel " + m_tabel);
        const long long totaal = werknemers.recordCount();
        const std::string aantal = std::to_string(totaal);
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
            m_conversion.interaction.setRowProgress(teller, totaal);
            m_conversion.status(m_tabel + " (" + std::to_string(teller) + " / " + aantal + ")");
        }
        m_doel.close();
    }

private:
    void converteerWerknemer(int werkgeversnummer, int nieuwWerkgeversnummer, int werknemersnummer)
    {
        m_bron.param("WGNr").setInteger(werkgeversnummer);
        m_bron.param("WNNr").setInteger(werknemersnummer);
        m_bron.open();
        if (!m_bron.eof()) {
            bereidKopieVoor();
            // Only tax lines depend on the employee's 2024 data; tax data are copied as they are.
            PremieGegevens premies;
            const PensioenAttributen* pensioen = nullptr;
            if (m_regels)
                leesWerknemer(nieuwWerkgeversnummer, werknemersnummer, premies, pensioen);
            const int ingangsdatum = m_bronKolommen->ingangsdatum;
            const db::Value nieuwsteDatum = m_bron.fieldValue(ingangsdatum);
            for (; !m_bron.eof() && m_bron.fieldValue(ingangsdatum) == nieuwsteDatum; m_bron.next())
                kopieerRegel(werkgeversnummer, nieuwWerkgeversnummer, premies, pensioen);
        }
        m_bron.close();
    }

    // The employee's premium data and pension scheme from the working copy; an employee without a row (or
    // whose employer row is missing) has none.
    void leesWerknemer(int nieuwWerkgeversnummer, int werknemersnummer, PremieGegevens& premies,
                       const PensioenAttributen*& pensioen)
    {
        m_werknemer.param("WGNr").setInteger(nieuwWerkgeversnummer);
        m_werknemer.param("WNNr").setInteger(werknemersnummer);
        m_werknemer.open();
        premies = premieGegevens();
        int pensioenfonds = -1;
        if (!m_werknemer.eof() && !m_werknemer.field("PAPensioenfonds_id").isNull())
            pensioenfonds = m_werknemer.field("PAPensioenfonds_id").asInteger();
        m_werknemer.close();
        if (pensioenfonds != -1)
            pensioen = pensioenAttributen(pensioenfonds);
    }

    // The employee's premium data; an employee without a row (or whose employer row is missing) has none.
    PremieGegevens premieGegevens()
    {
        PremieGegevens gegevens;
        if (m_werknemer.eof())
            return gegevens;
        gegevens.codeZvw = m_werknemer.field("CodeZvw").asString();
        gegevens.eigenRisicodragerWGA = m_werknemer.field("EigenRisicodragerWGA").asBoolean();
        gegevens.eigenRisicodragerZWFlex = m_werknemer.field("EigenRisicodragerZWFlex").asBoolean();
        const int sector = m_werknemer.field("SectorCd").asInteger();
        gegevens.sectorpremieWGA = sectorpremie(sector, employers::SectorPercentageWGA);
        gegevens.sectorpremieZWFlex = sectorpremie(sector, employers::SectorPercentageZWFlex);
        return gegevens;
    }

    // The attributes of a pension fund of the working copy, or nullptr when it has no such fund; each fund
    // is read once.
    const PensioenAttributen* pensioenAttributen(int id)
    {
        const auto gevonden = m_pensioenAttributen.find(id);
        if (gevonden != m_pensioenAttributen.end())
            return gevonden->second ? &*gevonden->second : nullptr;
        std::optional<PensioenAttributen> attributen;
        m_pensioenfonds.param("id").setInteger(id);
        m_pensioenfonds.open();
        if (!m_pensioenfonds.eof()) {
            attributen.emplace();
            int i = 0;
            for (const auto& [kolom, bron] : PensioenTekstKolommen)
                attributen->waarden[i++] = m_pensioenfonds.field(bron).value();
            for (const auto& [kolom, bron] : PensioenGetalKolommen)
                attributen->waarden[i++] = m_pensioenfonds.field(bron).value();
        }
        CloseIfActive(m_pensioenfonds);
        const auto& opgeslagen = m_pensioenAttributen.emplace(id, attributen).first->second;
        return opgeslagen ? &*opgeslagen : nullptr;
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
        m_bronKolommen.emplace(m_bron, m_regels);
        if (!m_copier->unmatchedSourceColumns().empty())
            throw db::DbError("Field '" + m_copier->unmatchedSourceColumns().front() + "' not found in table \"" +
                              m_tabel + "\"");
    }

    void kopieerRegel(int werkgeversnummer, int nieuwWerkgeversnummer, const PremieGegevens& premies,
                      const PensioenAttributen* pensioen)
    {
        const BronKolommen& bron = *m_bronKolommen;
        const DoelKolommen& doel = *m_doelKolommen;
        run::NieuwLooncomponent nieuw;
        int kolom = 0;
        int nummer = 0;
        if (m_regels) {
            if (m_bron.field(bron.fondsnummer).asInteger() != 0)
                return;
            kolom = m_bron.field(bron.kolomnummer).asInteger();
            nummer = m_bron.field(bron.looncomponentnummer).asInteger();
            nieuw = m_conversion.state.GetNewWGLooncomponentVoorRekeningnummers(werkgeversnummer, kolom, nummer);
            if (nieuw.looncomponentnummer <= 0)
                return;
        }
        m_doel.append();
        m_copier->copy(m_bron, m_doel);
        m_doel.field(doel.werkgeversnummer).setInteger(nieuwWerkgeversnummer);
        if (m_gegevens) {
            db::Field svdagen = m_doel.field(doel.svdagen);
            if (!svdagen.isNull() && svdagen.asFloat() == 21.75)
                svdagen.setFloat(21.67);
        }
        if (m_regels) {
            m_doel.field(doel.cumulatief).setFloat(0);
            m_doel.field(doel.looncomponentnummer).setInteger(nieuw.looncomponentnummer);
            m_doel.field(doel.kolomnummer).setInteger(nieuw.kolomnummer);
            if (const auto percentage =
                    premiePercentage2024(kolom, nummer, m_bron.field(bron.percentage).asFloat(), premies))
                m_doel.field(doel.percentage).setFloat(*percentage);
            const bool uitPensioenfonds =
                pensioen != nullptr && isPensioenRegeltype(m_doel.field(doel.regeltype).asInteger());
            for (int i = 0; i < 6; ++i) {
                if (uitPensioenfonds)
                    m_doel.field(doel.pensioen[i]).setValue(pensioen->waarden[i]);
                else if (i < 3)
                    m_doel.field(doel.pensioen[i]).setString("");
                else
                    m_doel.field(doel.pensioen[i]).setInteger(-1);
            }
        }
        m_doel.setFieldValue(doel.ingangsdatum, doel.maxDatum);
        m_doel.setFieldValue(doel.hersteldatum, doel.maxDatum);
        m_doel.post();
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
    std::optional<DoelKolommen> m_doelKolommen;
    std::optional<BronKolommen> m_bronKolommen;
    std::map<int, std::optional<PensioenAttributen>> m_pensioenAttributen;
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
