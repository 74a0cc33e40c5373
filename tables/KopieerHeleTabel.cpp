/*
 * Copies a table from the old database to the new one row by row, leaving out rows of employers or
 * employees that are not selected. The constructor builds the source query, run walks it, and the
 * first selected row makes bereidKolommenVoor settle which columns go where. For each selected row
 * kopieerRij then copies the matching columns and afterwards fills in those that change with the
 * year: directories, the pincode password and the employer number.
 */
#include "db/DateTime.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/RowCopier.h"
#include "db/Table.h"
#include "run/Conversion.h"
#include "tables/KopieerModi.h"

#include <optional>
#include <utility>
#include <vector>

namespace pxl::tables {

namespace {

using db::equalsIgnoringCase;

const char* const Onverenigbaar = "Bron en bestemmings tabel zijn niet compatibel.";

// Every occurrence of 2023, left to right and not overlapping, becomes 2024.
std::string naarNieuwJaar(std::string pad)
{
    // The search resumes after the four characters just written: "2023/loon2023" is changed at
    // position 0, then at 9, and becomes "2024/loon2024".
    for (std::size_t positie = pad.find("2023"); positie != std::string::npos; positie = pad.find("2023", positie + 4))
        pad.replace(positie, 4, "2024");
    return pad;
}

class HeleTabelKopie {
  public:
    HeleTabelKopie(run::Conversion& conversion, const std::string& bronTabel, const std::string& doelTabel,
                   const PincodeSleutelBron& pincode)
        : m_conversion(conversion), m_doelTabel(doelTabel), m_doel(conversion.newConn, doelTabel),
          m_bron(conversion.oldConn), m_pincode(pincode)
    {
        std::string sql = "SELECT * FROM [" + bronTabel + "]";
        // Only Cumulatieven is filtered by date: rows at db::MaxDatum stay behind, and so do rows
        // without a date, since the comparison is not true for NULL.
        const bool cumulatieven = equalsIgnoringCase(doelTabel, "Cumulatieven");
        if (cumulatieven)
            sql += " WHERE Boekingsdatum < :Ongeboekt ";
        m_bron.setSql(sql);
        if (cumulatieven)
            m_bron.param("Ongeboekt").setDateTime(db::MaxDatum);
    }

    void run()
    {
        m_doel.open();
        m_bron.open();
        const std::string aantal = std::to_string(m_bron.recordCount());
        const int werkgever = m_bron.fieldIndex("Werkgeversnummer");
        // An index of -1 means the column is absent; the employee is looked for only in a table
        // that has an employer.
        const int werknemer = werkgever >= 0 ? m_bron.fieldIndex("Werknemersnummer") : -1;
        const run::RunState& state = m_conversion.state;
        int teller = 0;
        // toonVoortgang handles pending events after each row, so a cancel given there is seen
        // before the next row is handled.
        while (!m_bron.eof() && !state.Annuleren) {
            const int werkgeversnummer = werkgever >= 0 ? m_bron.field(werkgever).asInteger() : -1;
            // Without an employer column every row is taken. With an employer but no employee
            // column the question is put with employee -1, thus for the employer itself.
            const bool geselecteerd =
                werkgever < 0 ||
                state.IsGeselecteerd(werkgeversnummer, werknemer >= 0 ? m_bron.field(werknemer).asInteger() : -1);
            if (geselecteerd) {
                if (!m_kopieerder)
                    bereidKolommenVoor(); // a failure here is about the tables, not the row
                try {
                    kopieerRij(werkgeversnummer);
                } catch (const std::exception& error) {
                    // Which 2023 row it is about, where the table says.
                    throw db::DbError(
                        (werkgever >= 0 ? "Werkgever " + std::to_string(werkgeversnummer) + ": " : std::string()) +
                        error.what());
                }
            }
            toonVoortgang(m_conversion, m_doelTabel, ++teller, aantal);
            m_bron.next();
        }
        m_bron.close();
        m_doel.close();
    }

  private:
    void kopieerRij(int werkgeversnummer)
    {
        if (!m_kopieerder)
            bereidKolommenVoor();
        m_doel.append();
        m_kopieerder->copy(m_bron, m_doel);
        // These values replace what copy has just written, so they come after it; a NULL path
        // stays as copied.
        for (auto& [bron, doel] : m_paden) {
            const db::Field pad = m_bron.field(bron);
            if (!pad.isNull())
                doel.setString(naarNieuwJaar(pad.asString()));
        }
        // The copier was told to leave pincodepwd out, so this is the only place where it is
        // filled.
        if (m_pincodeBron >= 0)
            m_pincodeDoel->setValue(pincodeVoorNieuwJaar(m_bron.fieldValue(m_pincodeBron)));
        if (m_werkgeverDoel)
            m_werkgeverDoel->setInteger(m_conversion.state.GetNewWGNummer(werkgeversnummer));
        m_doel.post();
    }

    // Which source column goes where, worked out once from the two layouts.
    void bereidKolommenVoor()
    {
        using Names = std::initializer_list<std::string_view>;
        if (equalsIgnoringCase(m_doelTabel, "MaandAangifteInstellingen")) {
            m_kopieerder.emplace(m_bron, m_doel, Names{"pincodepwd"});
            m_pincodeBron = m_bron.fieldIndex("pincodepwd");
            if (m_pincodeBron >= 0)
                m_pincodeDoel = m_doel.field("pincodepwd");
        } else if (equalsIgnoringCase(m_doelTabel, "Instellingen")) {
            m_kopieerder.emplace(m_bron, m_doel);
            for (const char* kolom : {"loonstrokendir", "jaaropgavendir"})
                if (const int bron = m_bron.fieldIndex(kolom); bron >= 0)
                    m_paden.emplace_back(bron, m_doel.field(kolom));
        } else if (equalsIgnoringCase(m_doelTabel, "prUitbetaalBrief")) {
            m_kopieerder.emplace(m_bron, m_doel,
                                 Names{"batchverwerkdatum", "totaalbedrag", "totaalhash", "totaalposten"});
        } else if (m_bron.fieldCount() == m_doel.fieldCount()) {
            // Equal numbers of columns are enough to get here; whether the names agree is tested
            // below.
            m_kopieerder.emplace(m_bron, m_doel);
        } else if (equalsIgnoringCase(m_doelTabel, "Grootboek")) {
            // Reached only when the numbers of columns differ; a Grootboek with equal numbers is
            // copied whole by the branch above.
            m_kopieerder.emplace(m_bron, m_doel, Names{"vermvoorlbikgb", "vermvoorlbikd", "vermvoorlbiktr"});
        } else {
            throw db::DbError(Onverenigbaar);
        }
        // A column of last year that this year's table lacks would lose its data.
        if (!m_kopieerder->unmatchedSourceColumns().empty())
            throw db::DbError("Field '" + m_kopieerder->unmatchedSourceColumns().front() + "' not found in table \"" +
                              m_doelTabel + "\"");
        if (m_bron.fieldIndex("werkgeversnummer") >= 0)
            m_werkgeverDoel = m_doel.field("werkgeversnummer");
    }

    db::Value pincodeVoorNieuwJaar(const db::Value& opgeslagen)
    {
        // The key is asked for at the first row that needs it and once per table, even when that
        // gives none, so the log gets at most one line. Without a key the stored value passes
        // unchanged.
        if (!m_sleutelGevraagd) {
            m_sleutelGevraagd = true;
            std::string probleem;
            m_sleutel = m_pincode ? m_pincode(probleem) : std::nullopt;
            // The user heard before the run that the password stays last year's; here only the log.
            if (!m_sleutel)
                m_conversion.monitor.log().write("Pincode wachtwoord ongewijzigd overgenomen: " + probleem);
        }
        return m_sleutel ? m_sleutel->pincodeVoorNieuwJaar(opgeslagen) : opgeslagen;
    }

    run::Conversion& m_conversion;
    std::string m_doelTabel;
    db::Table m_doel;
    db::Query m_bron;
    const PincodeSleutelBron& m_pincode;
    std::optional<db::RowCopier> m_kopieerder;
    std::optional<db::Field> m_werkgeverDoel;
    std::vector<std::pair<int, db::Field>> m_paden;
    int m_pincodeBron = -1;
    std::optional<db::Field> m_pincodeDoel;
    // Tells a key not yet asked for from one asked for in vain; m_sleutel is empty in both cases.
    bool m_sleutelGevraagd = false;
    std::optional<PincodeSleutel> m_sleutel;
};

} // namespace

void KopieerHeleTabel(run::Conversion& conversion, const std::string& bronTabel, const std::string& doelTabel,
                      const PincodeSleutelBron& pincode)
{
    HeleTabelKopie(conversion, bronTabel, doelTabel, pincode).run();
}

} // namespace pxl::tables
