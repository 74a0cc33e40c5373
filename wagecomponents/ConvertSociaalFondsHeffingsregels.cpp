#include "wagecomponents/ConvertSociaalFondsHeffingsregels.h"

#include "db/Query.h"
#include "db/Table.h"
#include "db/Transaction.h"
#include "wagecomponents/CloseIfActive.h"

#include <stdexcept>
#include <string>

namespace pxl::wagecomponents {

namespace {

const char* const PensioenfondsSql = "SELECT DeelFondsCd AS ProductKenmerk,FormulePensioengevendLoon,        "
                                     "ToetredingsLeeftijd, MomentVanToetreding, EindeOpbouwLeeftijd,        "
                                     "RegelingVariant   FROM Pensioenfondsen  WHERE Pensioenfonds_id = :id ";

const char* const DeelnameSql =
    "SELECT werknemersnummer, fondsnummer, MAX(deelname) AS maxdeelname   FROM heffingsregels WHERE werkgeversnummer "
    "= :WGNr   AND  fondsnummer > 0   AND  ingangsdatum = :ingangsdatum   AND  heffingstype = 0  GROUP BY "
    "werknemersnummer, fondsnummer ";

const char* const FondsSql =
    "SELECT *    FROM SociaalFondsWG  WHERE SociaalFondsWG.Ingangsdatum IN       (SELECT MAX(Ingangsdatum) FROM "
    "SociaalFondsWG AS C          WHERE SociaalFondsWG.Werkgeversnummer = C.Werkgeversnummer           AND "
    "SociaalFondsWG.Fondsnummer = C.Fondsnummer)    AND SociaalFondsWG.Werkgeversnummer = :WGNr    AND "
    "SociaalFondsWG.Fondsnummer = :FondsNr ";

constexpr int RegeltypeWerkgeversdeel = 1 << 25;
constexpr int RegeltypeWerknemersdeel = 1 << 24;

// The columns of the fund row that fill one share's tax line.
struct Aandeel {
    const char* kolom;
    int regeltype;
    const char* looncomponentnummer;
    const char* premie;
    const char* franchise;
    const char* jaargrens;
    const char* grondslagnummer;
    const char* afwijkendeGrondslag;
    const char* actief;
};

const Aandeel Werkgeversdeel{"WGBoekenInKolom",   RegeltypeWerkgeversdeel, "LooncomponentnummerWG",
                             "PremieWG",          "FranchiseWG",           "JaargrensWG",
                             "GrondslagnummerWG", "AfwijkendeGrondslagWG", "ActiefWG"};
const Aandeel Werknemersdeel{"WNBoekenInKolom",   RegeltypeWerknemersdeel, "LooncomponentnummerWN",
                             "PremieWN",          "FranchiseWN",           "JaargrensWN",
                             "GrondslagnummerWN", "AfwijkendeGrondslagWN", "ActiefWN"};

class FondsHeffingsregels {
  public:
    explicit FondsHeffingsregels(run::Conversion& conversion)
        : m_conversion(conversion), m_doel(conversion.newConn, "heffingsregels"),
          m_pensioenfonds(conversion.newConn, PensioenfondsSql), m_deelname(conversion.oldConn, DeelnameSql),
          m_fonds(conversion.newConn, FondsSql)
    {
    }

    void run()
    {
        m_doel.open();
        for (const run::TWerkgever& werkgever : m_conversion.state.GeselecteerdeWerkgevers)
            converteerWerkgever(werkgever.Werkgeversnummer, werkgever.NieuwWerkgeversnummer);
        m_doel.close();
    }

  private:
    void converteerWerkgever(int werkgeversnummer, int nieuwWerkgeversnummer)
    {
        const run::RunState& state = m_conversion.state;
        m_deelname.param("WGNr").setInteger(werkgeversnummer);
        m_deelname.param("ingangsdatum").setDateTime(db::MaxDatum);
        m_deelname.open();
        for (; !m_deelname.eof(); m_deelname.next()) {
            const int werknemersnummer = m_deelname.field("werknemersnummer").asInteger();
            const int fonds = m_deelname.field("fondsnummer").asInteger();
            if (!state.IsGeselecteerd(werkgeversnummer, werknemersnummer) ||
                !state.ShouldConvertSF(werkgeversnummer, fonds))
                continue;
            m_fonds.param("WGNr").setInteger(nieuwWerkgeversnummer);
            m_fonds.param("FondsNr").setInteger(state.GetNewFondsnummer(werkgeversnummer, fonds));
            m_fonds.open();
            if (!m_fonds.eof()) {
                const run::TSociaalFonds* record = state.GetSociaalFonds(werkgeversnummer, fonds);
                const int pensioenfonds = m_fonds.field("Pensioenfonds_id").asInteger();
                if (pensioenfonds > 0) {
                    m_pensioenfonds.param("id").setInteger(pensioenfonds);
                    m_pensioenfonds.open();
                }
                const int deelname = m_deelname.field("maxdeelname").asInteger();
                const int nieuwFonds = record ? record->NieuwFondsnummer : -1;
                schrijfRegel(Werkgeversdeel, nieuwWerkgeversnummer, werknemersnummer, nieuwFonds, deelname);
                schrijfRegel(Werknemersdeel, nieuwWerkgeversnummer, werknemersnummer, nieuwFonds, deelname);
                m_conversion.status("Converteren Sociale Fondsen: werkgever " + std::to_string(nieuwWerkgeversnummer) +
                                    ", werknemer " + std::to_string(werknemersnummer));
            }
            m_fonds.close();
            CloseIfActive(m_pensioenfonds);
        }
        m_deelname.close();
    }

    void schrijfRegel(const Aandeel& aandeel, int nieuwWerkgeversnummer, int werknemersnummer, int nieuwFonds,
                      int deelname)
    {
        m_doel.append();
        m_doel.field("Werkgeversnummer").setInteger(nieuwWerkgeversnummer);
        m_doel.field("Werknemersnummer").setInteger(werknemersnummer);
        m_doel.field("Heffingstype").setInteger(0);
        m_doel.field("Ingangsdatum").setDateTime(db::MaxDatum);
        m_doel.field("Hersteldatum").setDateTime(db::MaxDatum);
        m_doel.field("Kolomnummer").setInteger(m_fonds.field(aandeel.kolom).asInteger());
        m_doel.field("RegelType").setInteger(aandeel.regeltype);
        m_doel.field("Looncomponentnummer").setInteger(m_fonds.field(aandeel.looncomponentnummer).asInteger());
        m_doel.field("Fondsnummer").setInteger(nieuwFonds);
        m_doel.field("Percentage").setFloat(m_fonds.field(aandeel.premie).asFloat());
        m_doel.field("BPDType").setInteger(m_fonds.field("BPDType").asInteger());
        m_doel.field("Franchise").setFloat(m_fonds.field(aandeel.franchise).asFloat());
        m_doel.field("Jaargrens").setFloat(m_fonds.field(aandeel.jaargrens).asFloat());
        m_doel.field("GrondslagKolom").setInteger(m_fonds.field(aandeel.grondslagnummer).asInteger());
        m_doel.field("AfwijkendeGrondslag").setString(m_fonds.field(aandeel.afwijkendeGrondslag).asString());
        m_doel.field("GrondslagActief").setBoolean(m_fonds.field(aandeel.actief).asBoolean());
        m_doel.field("BerekenViaVCR").setBoolean(m_fonds.field("BerekenViaVCR").asBoolean());
        m_doel.field("Cumulatief").setFloat(0);
        m_doel.field("Deelname").setInteger(deelname);
        if (m_pensioenfonds.isOpen() && !m_pensioenfonds.eof()) {
            m_doel.field("PAProductKenmerk").setString(m_pensioenfonds.field("ProductKenmerk").asString());
            m_doel.field("PAFormulePensioengevendLoon")
                .setString(m_pensioenfonds.field("FormulePensioengevendLoon").asString());
            m_doel.field("PARegelingVariant").setString(m_pensioenfonds.field("RegelingVariant").asString());
            m_doel.field("PAToetredingsLeeftijd").setInteger(m_pensioenfonds.field("ToetredingsLeeftijd").asInteger());
            m_doel.field("PAMomentVanToetreding").setInteger(m_pensioenfonds.field("MomentVanToetreding").asInteger());
            m_doel.field("PAEindeOpbouwLeeftijd").setInteger(m_pensioenfonds.field("EindeOpbouwLeeftijd").asInteger());
        }
        m_doel.post();
    }

    run::Conversion& m_conversion;
    db::Table m_doel;
    db::Query m_pensioenfonds;
    db::Query m_deelname;
    db::Query m_fonds;
};

} // namespace

void ConvertSociaalFondsHeffingsregels(run::Conversion& conversion)
{
    if (conversion.state.Annuleren)
        return;
    try {
        db::Transaction transaction(conversion.newConn);
        {
            FondsHeffingsregels stap(conversion);
            stap.run();
        }
        transaction.commit();
    } catch (const std::exception& error) {
        conversion.interaction.showError("Heffingsregels sociaal fondsen converteren mislukt.", error.what());
        throw std::runtime_error("Conversie afgebroken. De tabel \"Heffingsregels\" voor sociaal fondsen kon niet "
                                 "succesvol geconverteerd worden.");
    }
}

} // namespace pxl::wagecomponents
