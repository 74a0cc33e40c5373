/*
 * Reads what the holiday calculation needs for one employee and hands it to BerekenVakantiedagen.
 * FillDataset fixes the order: the employer's options come first, since they decide whether the
 * ledger is read, from which date the pay lines are summed and which entitlements the employee
 * starts from. The four queries are members that get new parameters and are reopened, and the last
 * employer's options are kept between calls. Values are read by column position, so the column
 * lists in the SQL and the indexes in the code must change together.
 */
#include "tables/Vakantiedagen.h"

#include "db/ValueChecks.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace pxl::tables {

namespace {

// The employer's holiday options, newest version first.
const char* const WerkgeverSql =
    "SELECT RegelingVakantieDgnToepassen, VakantieDgnEenheid, VervallenAutomatischAfboeken, DgnWettelijk, "
    "DgnBovenWettelijk, UrenWettelijk, UrenBovenWettelijk, VervalTermijnJarenWettelijk, "
    "VervalTermijnJarenBovenWettelijk FROM Werkgever WHERE Werkgeversnummer = :WGNummer ORDER BY Ingangsdatum desc";

// The test on HG.Heffingstype also leaves out employee rows without a matching Heffingsgegevens
// row, because a comparison with null is not true. The first row left decides: newest start date,
// then newest correction date, then highest Heffingstype.
const char* const WerknemerSql =
    "SELECT WN.AfwijkendeVakantiedagenOpties, WN.DgnWettelijk, WN.DgnBovenWettelijk, WN.UrenWettelijk,        "
    "WN.UrenBovenWettelijk, WN.VervalTermijnJarenWettelijk, WN.VervalTermijnJarenBovenWettelijk,        "
    "HG.Deeltijdpercentage   FROM Werknemersgegevens WN        LEFT JOIN Heffingsgegevens HG        "
    "ON WN.Werkgeversnummer = HG.Werkgeversnummer        AND WN.Werknemersnummer = HG.Werknemersnummer        "
    "AND WN.Ingangsdatum = HG.Ingangsdatum        AND WN.Hersteldatum = HG.Hersteldatum  "
    "WHERE WN.Werkgeversnummer = :WGNummer    AND WN.Werknemersnummer = :WNNummer    "
    "AND HG.Heffingstype <> :Bijzonder  ORDER BY WN.Ingangsdatum desc, WN.HerstelDatum desc, HG.Heffingstype DESC ";

const char* const GrootboekSql =
    "SELECT Id, DatumVerval, Wettelijk, VakantieDagen, VakantieUren, DatumOpbouw   FROM OpgebouwdeVakantieDagen  "
    "WHERE Werkgeversnummer = :WGNummer    AND Werknemersnummer = :WNNummer  "
    "ORDER BY DatumVerval, DatumOpbouw, Wettelijk ";

// One row per correction date, oldest first; the calculation replays the sums in this order and
// does not sort them itself. Lines of every Heffingstype count, unlike in WerknemerSql.
const std::string SommenSql =
    std::string("SELECT 0 as Id, Hersteldatum,        SUM(OpbouwVakantieDagen) as OpbouwVakantieDagen, "
                "SUM( OpbouwVakantieUren) as OpbouwVakantieUren,        SUM(OpnameVakantieDagen) as "
                "OpnameVakantieDagen, SUM( OpnameVakantieUren) as OpnameVakantieUren   FROM HeffingsGegevens  "
                "WHERE Werkgeversnummer = :WGNummer    AND Werknemersnummer = :WNNummer    "
                "AND HerstelDatum <= :HerstelDatum    AND HerstelDatum >= :JaarBegin ") +
    " AND IngangsDatum <= :IngangsDatum " + " GROUP BY Hersteldatum  ORDER BY Hersteldatum ";

// The special tax lines (holiday allowance and the like) do not carry an employee's part-time percentage.
constexpr int Bijzonder = 2;

// Runs a routine of the unit; a failure gets the routine's name in front of its message.
template <class Routine> auto benoemd(const char* naam, Routine&& routine)
{
    // The InvalidValue handler must stand first; the general one would turn it into a plain
    // runtime_error with a changed message.
    try {
        return routine();
    } catch (const db::InvalidValue&) {
        throw; // names its table, row and column already
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string(naam) + ": " + error.what());
    }
}

// A number of days or hours (or of years) of the row, checked: an empty one counts as 0.
Hoeveelheid getal(db::Query& query, int kolom, const db::ValuePlace& plaats)
{
    const db::Field veld = query.field(kolom);
    const double waarde = db::amount(veld, plaats, db::NullIs::Allowed).value_or(0.0);
    // A value that passes the amount check can still be refused by Hoeveelheid. That refusal goes
    // through raiseInvalidValue, so that the message can name the place of the value.
    try {
        return Hoeveelheid::uitGetal(waarde, veld.name());
    } catch (const std::runtime_error&) {
        db::raiseInvalidValue(veld, plaats, "geen geldig aantal");
    }
}

db::DateTime datum(db::Query& query, int kolom, const db::ValuePlace& plaats)
{
    // Refused makes an empty date an error, which is why the result is dereferenced without a
    // test.
    return *db::storedDate(query.field(kolom), plaats, db::NullIs::Refused);
}

// The six entitlement and term values, in the order both option queries give them from `eerste` on.
VakantieRechten leesRechten(db::Query& query, int eerste, const db::ValuePlace& plaats)
{
    // The six columns must stand side by side in this order. `eerste` is 3 for WerkgeverSql and 1
    // for WerknemerSql, so the last term comes from column 8 or column 6.
    VakantieRechten rechten;
    rechten.dgnWettelijk = getal(query, eerste, plaats);
    rechten.dgnBovenWettelijk = getal(query, eerste + 1, plaats);
    rechten.urenWettelijk = getal(query, eerste + 2, plaats);
    rechten.urenBovenWettelijk = getal(query, eerste + 3, plaats);
    rechten.vervalTermijnJarenWettelijk = getal(query, eerste + 4, plaats);
    rechten.vervalTermijnJarenBovenWettelijk = getal(query, eerste + 5, plaats);
    return rechten;
}

} // namespace

Vakantiedagen::Vakantiedagen(db::Connection& connection)
    : m_werkgever(connection, WerkgeverSql), m_werknemer(connection, WerknemerSql),
      m_grootboek(connection, GrootboekSql), m_sommen(connection, SommenSql)
{
}

WerkgeverVakantieOpties Vakantiedagen::OpenWGVakantieDagenOpties(int werkgeversnummer)
{
    // Holds one employer, so the saving comes when employees are handled employer by employer. A
    // change in the Werkgever table is not seen while the same employer is asked for.
    if (m_laatsteWerkgever && m_laatsteWerkgever->first == werkgeversnummer)
        return m_laatsteWerkgever->second;
    WerkgeverVakantieOpties opties = benoemd("OpenWGVakantieDagenOpties", [&] {
        WerkgeverVakantieOpties gelezen;
        m_werkgever.param("WGNummer").setInteger(werkgeversnummer);
        m_werkgever.open();
        // When the scheme is off, the other columns are not read, so a wrong value in them raises
        // nothing and the default options are returned.
        if (!m_werkgever.eof() && m_werkgever.field(0).asBoolean()) {
            gelezen.regelingToepassen = true;
            // Every unit code other than "U" counts as days.
            gelezen.eenheidDagen = m_werkgever.field(1).asString() != "U";
            gelezen.vervallenAutomatischAfboeken = m_werkgever.field(2).asBoolean();
            gelezen.rechten = leesRechten(m_werkgever, 3, {"Werkgever", werkgeversnummer, std::nullopt});
        }
        m_werkgever.close();
        return gelezen;
    });
    m_laatsteWerkgever.emplace(werkgeversnummer, opties);
    return opties;
}

VakantieRechten Vakantiedagen::OpenVakantieDagenOpties(const WerkgeverVakantieOpties& werkgever, int werkgeversnummer,
                                                       int werknemersnummer)
{
    if (!werkgever.regelingToepassen)
        return VakantieRechten{};
    return benoemd("OpenVakantieDagenOpties", [&] {
        // Starts from the employer's entitlements, which stay unscaled when the query finds no row
        // for the employee.
        VakantieRechten rechten = werkgever.rechten;
        m_werknemer.param("WGNummer").setInteger(werkgeversnummer);
        m_werknemer.param("WNNummer").setInteger(werknemersnummer);
        m_werknemer.param("Bijzonder").setInteger(Bijzonder);
        m_werknemer.open();
        if (!m_werknemer.eof()) {
            // The employee's own values are taken as they stand; the part-time percentage applies
            // only to values inherited from the employer.
            if (m_werknemer.field(0).asBoolean()) {
                rechten = leesRechten(m_werknemer, 1, {"Werknemersgegevens", werkgeversnummer, werknemersnummer});
            } else {
                // An empty percentage counts as full time.
                if (!m_werknemer.field(7).isNull())
                    rechten = NaarDeeltijd(
                        rechten, getal(m_werknemer, 7, {"Heffingsgegevens", werkgeversnummer, werknemersnummer}));
            }
        }
        m_werknemer.close();
        return rechten;
    });
}

Grootboek Vakantiedagen::OpenOpgebouwdeVakantieDagen(int werkgeversnummer, int werknemersnummer, bool eenheidDagen)
{
    return benoemd("OpenOpgebouwdeVakantieDagen", [&] {
        Grootboek grootboek;
        const db::ValuePlace plaats{"OpgebouwdeVakantieDagen", werkgeversnummer, werknemersnummer};
        m_grootboek.param("WGNummer").setInteger(werkgeversnummer);
        m_grootboek.param("WNNummer").setInteger(werknemersnummer);
        for (m_grootboek.open(); !m_grootboek.eof(); m_grootboek.next()) {
            VakantieBoeking boeking;
            boeking.id = m_grootboek.field(0).asInt64();
            boeking.datumVerval = datum(m_grootboek, 1, plaats);
            const bool wettelijk = m_grootboek.field(2).asBoolean();
            boeking.vakantieDagen = getal(m_grootboek, 3, plaats);
            boeking.vakantieUren = getal(m_grootboek, 4, plaats);
            boeking.datumOpbouw = datum(m_grootboek, 5, plaats);
            boeking.boekdatum = boeking.datumOpbouw;
            // Tested in the unit of the scheme, after both quantities are read. A negative amount
            // is a withdrawal without balance whatever the stored flag says: -2 days with
            // Wettelijk set becomes SoortGeenOpbouw, while 0 days keeps the kind its flag gives.
            if (boeking.hoeveelheid(eenheidDagen) < Hoeveelheid())
                boeking.wettelijk = SoortGeenOpbouw;
            else
                boeking.wettelijk = wettelijk ? SoortWettelijk : SoortBovenwettelijk;
            grootboek.push_back(std::move(boeking));
        }
        m_grootboek.close();
        return grootboek;
    });
}

std::vector<VakantiedagenSom> Vakantiedagen::OpenVakantieDagen(int werkgeversnummer, int jaar, bool vanaf1900,
                                                               db::DateTime afsluitdatum, db::DateTime periodeEinde,
                                                               int werknemersnummer)
{
    return benoemd("OpenVakantieDagen", [&] {
        std::vector<VakantiedagenSom> sommen;
        // Sums of the pay lines, whose amounts are checked beside the steps (VakantieOpbouwControle.h); a sum
        // out of range is still refused.
        const db::ValuePlace plaats{"HeffingsGegevens", werkgeversnummer, werknemersnummer};
        m_sommen.param("WGNummer").setInteger(werkgeversnummer);
        m_sommen.param("WNNummer").setInteger(werknemersnummer);
        m_sommen.param("HerstelDatum").setDateTime(afsluitdatum);
        m_sommen.param("JaarBegin").setDateTime(db::makeDate(vanaf1900 ? 1900 : jaar, 1, 1));
        m_sommen.param("IngangsDatum").setDateTime(periodeEinde);
        // Starts at column 1, the correction date, as column 0 is the constant Id. A sum over
        // nothing but empty amounts is null and counts as 0 through getal.
        for (m_sommen.open(); !m_sommen.eof(); m_sommen.next())
            sommen.push_back({m_sommen.field(1).asDateTime(), getal(m_sommen, 2, plaats), getal(m_sommen, 3, plaats),
                              getal(m_sommen, 4, plaats), getal(m_sommen, 5, plaats)});
        m_sommen.close();
        return sommen;
    });
}

VakantiedagenSaldi Vakantiedagen::FillDataset(int jaar, db::DateTime afsluitdatum, db::DateTime periodeEinde,
                                              int werknemersnummer, int werkgeversnummer)
{
    return benoemd("FillDataset", [&] {
        VakantiedagenInvoer invoer;
        invoer.jaar = jaar;
        invoer.afsluitdatum = afsluitdatum;
        invoer.werkgever = OpenWGVakantieDagenOpties(werkgeversnummer);
        invoer.rechten = OpenVakantieDagenOpties(invoer.werkgever, werkgeversnummer, werknemersnummer);
        const bool toepassen = invoer.werkgever.regelingToepassen;
        // Without the scheme the ledger stays empty and the sums below go back to 1900, so the
        // balance is built from the pay lines alone. With it, the ledger supplies the opening
        // balances and the sums start on 1 January of `jaar`.
        if (toepassen)
            invoer.grootboek =
                OpenOpgebouwdeVakantieDagen(werkgeversnummer, werknemersnummer, invoer.werkgever.eenheidDagen);
        invoer.sommen =
            OpenVakantieDagen(werkgeversnummer, jaar, !toepassen, afsluitdatum, periodeEinde, werknemersnummer);
        return BerekenVakantiedagen(invoer);
    });
}

VakantiedagenSaldi FillDataset(db::Connection& connection, int jaar, db::DateTime afsluitdatum,
                               db::DateTime periodeEinde, int werknemersnummer, int werkgeversnummer)
{
    // Builds four queries for a single employee and drops them, with the kept options, on return;
    // a loop over employees is better served by one Vakantiedagen.
    Vakantiedagen vakantiedagen(connection);
    return vakantiedagen.FillDataset(jaar, afsluitdatum, periodeEinde, werknemersnummer, werkgeversnummer);
}

} // namespace pxl::tables
