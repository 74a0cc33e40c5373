/*
 * Replays holiday accruals and withdrawals on last year's ledger and returns the balances left,
 * the entries that explain them and totals of what dropped out. bereken() first books all accruals
 * in the ledger, then copies it twice: as the start of the detailed list and as the working copy
 * that withdrawals eat into. A second walk over the sums books the withdrawals date by date. The
 * working copy is then grouped per expiry date and kind, expired groups are removed if the
 * employer's option says so, and the rest is tidied. The steps share members, so their order is
 * fixed.
 */
#include "tables/VakantiedagenBerekening.h"

#include "tables/VakantiedagenDatum.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

namespace pxl::tables {

namespace {

using std::chrono::days;

// Ledger order of the working copy: expiring first; on equal expiry "<Geen opbouw>", "Ja", "Nee".
bool vervaltEerder(const VakantieBoeking& a, const VakantieBoeking& b)
{
    if (a.datumVerval != b.datumVerval)
        return a.datumVerval < b.datumVerval;
    return a.wettelijk < b.wettelijk;
}

// The share of an accrual that is statutory, as a fraction; zero when there is no statutory entitlement.
struct WettelijkAandeel {
    std::int64_t teller = 0;
    std::int64_t noemer = 1;

    bool positief() const { return teller != 0 && (teller > 0) == (noemer > 0); }
};

class Berekening {
  public:
    explicit Berekening(const VakantiedagenInvoer& invoer)
        : m_invoer(invoer), m_dagen(invoer.werkgever.eenheidDagen), m_jaarBegin(db::makeDate(invoer.jaar, 1, 1)),
          m_grootboek(invoer.grootboek)
    {
        m_saldi.eenheidDagen = m_dagen;
    }

    VakantiedagenSaldi bereken()
    {
        for (const VakantiedagenSom& som : m_invoer.sommen)
            if (!som.opbouwDagen.isNul() || !som.opbouwUren.isNul())
                boekOpbouw(som);
        // Must be taken here: after the accruals, which belong in the list as ledger rows, and
        // before the withdrawals, which append their own entries to it.
        m_saldi.details = m_grootboek;
        maakWerkkopie();
        for (const VakantiedagenSom& som : m_invoer.sommen)
            boekOpnamen(som);
        groepeer();
        if (m_invoer.werkgever.vervallenAutomatischAfboeken)
            vervallenAfboeken();
        opschonen();
        return std::move(m_saldi);
    }

  private:
    WettelijkAandeel wettelijkAandeel() const
    {
        const VakantieRechten& rechten = m_invoer.rechten;
        const Hoeveelheid wettelijk = m_dagen ? rechten.dgnWettelijk : rechten.urenWettelijk;
        const Hoeveelheid totaal = wettelijk + (m_dagen ? rechten.dgnBovenWettelijk : rechten.urenBovenWettelijk);
        // Without a total the share is undefined; no part of an accrual is then statutory.
        if (wettelijk.isNul() || totaal.isNul())
            return {};
        // Only the ratio matters, so the raw units will do: 20 statutory and 5 extra days give the
        // same share as 20/25.
        return {wettelijk.eenheden(), totaal.eenheden()};
    }

    // An accrual of one correction date: the statutory part up to the year's statutory entitlement, the
    // rest extra.
    void boekOpbouw(const VakantiedagenSom& som)
    {
        const VakantieRechten& rechten = m_invoer.rechten;
        Hoeveelheid dagen;
        Hoeveelheid uren;
        if (const WettelijkAandeel aandeel = wettelijkAandeel(); aandeel.positief()) {
            dagen = som.opbouwDagen.maalBreuk(aandeel.teller, aandeel.noemer);
            uren = som.opbouwUren.maalBreuk(aandeel.teller, aandeel.noemer);
            // With 20 statutory days out of 25 and 15 already booked, an accrual of 10 gives 8,
            // but 15 + 8 passes 20, so 5 become statutory and the other 5 go to the extra part
            // below. Days and hours each have their own ceiling.
            if (m_wettelijkeDagen + dagen > rechten.dgnWettelijk)
                dagen = rechten.dgnWettelijk - m_wettelijkeDagen;
            if (m_wettelijkeUren + uren > rechten.urenWettelijk)
                uren = rechten.urenWettelijk - m_wettelijkeUren;
            m_wettelijkeDagen += dagen;
            m_wettelijkeUren += uren;
            // The term counts from the end of the accrual year, hence the extra year: for 2023 and
            // a term of 5 the expiry date is 1 January 2029.
            telOp(som.hersteldatum, AddYears(m_jaarBegin, rechten.vervalTermijnJarenWettelijk + Hoeveelheid::heel(1)),
                  SoortWettelijk, dagen, uren);
        }
        // Without a statutory share `dagen` and `uren` are still zero, so the whole accrual lands
        // here.
        if (som.opbouwDagen != dagen || som.opbouwUren != uren)
            telOp(som.hersteldatum,
                  AddYears(m_jaarBegin, rechten.vervalTermijnJarenBovenWettelijk + Hoeveelheid::heel(1)),
                  SoortBovenwettelijk, som.opbouwDagen - dagen, som.opbouwUren - uren);
    }

    void telOp(db::DateTime opbouw, db::DateTime verval, std::string_view soort, Hoeveelheid dagen, Hoeveelheid uren)
    {
        if (const auto plaats =
                CdsLocate(m_grootboek, soort, VeldDatumOpbouw, opbouw, verval, VeldDatumVerval, VeldWettelijk)) {
            m_grootboek[*plaats].vakantieDagen += dagen;
            m_grootboek[*plaats].vakantieUren += uren;
            return;
        }
        m_grootboek.push_back({0, verval, std::string(soort), dagen, uren, opbouw, opbouw});
    }

    // The working copy of the ledger that the withdrawals are booked on, and the withdrawals of earlier
    // years that found no balance then and wait for one. A waiting withdrawal keeps the expiry date of its
    // ledger row, so that its settlement lands in the same group and cancels it: a settled withdrawal whose
    // row expires would otherwise leave the settlement behind as days out of nothing.
    void maakWerkkopie()
    {
        m_werkkopie = m_grootboek;
        std::stable_sort(m_werkkopie.begin(), m_werkkopie.end(), vervaltEerder);
        for (const VakantieBoeking& boeking : m_werkkopie)
            if (boeking.hoeveelheid(m_dagen) < Hoeveelheid() && db::yearOf(boeking.datumOpbouw) < m_invoer.jaar) {
                VakantieBoeking wachtend = boeking;
                wachtend.wettelijk = SoortGeenOpbouw;
                m_openOpnamen.push_back(std::move(wachtend));
            }
        std::stable_sort(
            m_openOpnamen.begin(), m_openOpnamen.end(),
            [](const VakantieBoeking& a, const VakantieBoeking& b) { return a.datumOpbouw < b.datumOpbouw; });
    }

    void boekOpnamen(const VakantiedagenSom& som)
    {
        const db::DateTime datum = som.hersteldatum;
        // Withdrawals still without balance are settled first, from what is eligible now; one whose ledger
        // row has expired claims nothing any more.
        for (std::size_t i = 0; i < m_openOpnamen.size();) {
            VakantieBoeking& wachtend = m_openOpnamen[i];
            const Hoeveelheid bedrag = wachtend.hoeveelheid(m_dagen);
            if (bedrag >= Hoeveelheid() || wachtend.datumVerval <= datum) {
                ++i;
                continue;
            }
            // Example: 3 days wait and 2 are available. OpnameAfboeken leaves `rest` at 1, so
            // `geboekt` is 2; an entry of +2 is added and the waiting amount goes from -3 to -1.
            // On full settlement the item is erased and `i` stays, since the next one moves into
            // its place.
            Hoeveelheid rest = -bedrag;
            OpnameAfboeken(rest, datum);
            const Hoeveelheid geboekt = -bedrag - rest;
            if (geboekt > Hoeveelheid()) {
                AddGeenOpbouwRecords(datum, wachtend.datumOpbouw, geboekt, wachtend.datumVerval);
                if (bedrag == -geboekt) {
                    m_openOpnamen.erase(m_openOpnamen.begin() + static_cast<std::ptrdiff_t>(i));
                    continue;
                }
                wachtend.hoeveelheid(m_dagen) += geboekt;
            }
            ++i;
        }
        Hoeveelheid opname;
        // In days only a positive withdrawal is booked; in hours any amount other than zero is.
        // What is not booked, including the whole other unit, goes to nietGeboekt: 2 days and 16
        // hours under a scheme in days book 2 days and count 16 hours there.
        if (m_dagen && som.opnameDagen > Hoeveelheid())
            opname = som.opnameDagen;
        else if (!m_dagen && !som.opnameUren.isNul())
            opname = som.opnameUren;
        DagenEnUren& nietGeboekt = m_saldi.uitval.nietGeboekt;
        nietGeboekt.dagen += m_dagen ? som.opnameDagen - opname : som.opnameDagen;
        nietGeboekt.uren += m_dagen ? som.opnameUren : som.opnameUren - opname;
        if (opname.isNul())
            return;
        OpnameAfboeken(opname, datum);
        // The remainder is booked with its sign turned and MaxDatum as expiry, so that it stays
        // open for later dates. It joins the end of the list, which stays sorted because the sums
        // come in date order.
        if (!opname.isNul()) {
            const VakantieBoeking zonderSaldo = AddGeenOpbouwRecords(datum, datum, -opname, db::MaxDatum);
            m_openOpnamen.push_back(zonderSaldo);
        }
    }

    // Books a withdrawal against the balances eligible on the date, those that expire first first, and
    // leaves in `opname` what found no balance.
    void OpnameAfboeken(Hoeveelheid& opname, db::DateTime datum)
    {
        try {
            // Relies on the working copy being sorted by expiry; entries appended later are
            // SoortGeenOpbouw and are skipped, so they do not disturb that order. A negative
            // `opname` skips the loop and comes back unchanged.
            for (std::size_t i = 0; i < m_werkkopie.size() && opname > Hoeveelheid();) {
                VakantieBoeking& saldo = m_werkkopie[i];
                // A balance can be used from its accrual date up to, but not including, its expiry
                // date.
                if (saldo.wettelijk == SoortGeenOpbouw || saldo.datumOpbouw > datum || saldo.datumVerval <= datum) {
                    ++i;
                    continue;
                }
                Hoeveelheid& hoeveelheid = saldo.hoeveelheid(m_dagen);
                // A negative balance is taken whole and so enlarges the withdrawal: 2 against -1
                // leaves 3 to book and a balance of 0.
                const Hoeveelheid deel = hoeveelheid >= opname ? opname : hoeveelheid;
                opname -= deel;
                hoeveelheid -= deel;
                if (!deel.isNul()) {
                    VakantieBoeking boeking{0, saldo.datumVerval, saldo.wettelijk, {}, {}, saldo.datumOpbouw, datum};
                    boeking.hoeveelheid(m_dagen) = -deel;
                    m_saldi.details.push_back(std::move(boeking));
                }
                if (hoeveelheid.isNul()) {
                    // The balance goes with the other quantity it still holds.
                    if (m_dagen)
                        m_saldi.uitval.weggevallen.uren += saldo.vakantieUren;
                    else
                        m_saldi.uitval.weggevallen.dagen += saldo.vakantieDagen;
                    // `saldo` and `hoeveelheid` refer into the vector and may not be used after
                    // this erase; `i` stays because the next balance moves up.
                    m_werkkopie.erase(m_werkkopie.begin() + static_cast<std::ptrdiff_t>(i));
                } else {
                    ++i;
                }
            }
        } catch (const std::exception& error) {
            throw std::runtime_error(std::string("OpnameAfboeken: ") + error.what());
        }
    }

    // A "<Geen opbouw>" entry of the amount in the unit: a withdrawal without balance (negative) or the
    // later settlement of one (positive).
    VakantieBoeking AddGeenOpbouwRecords(db::DateTime boekdatum, db::DateTime opbouw, Hoeveelheid hoeveelheid,
                                         db::DateTime verval)
    {
        try {
            VakantieBoeking boeking{0, verval, std::string(SoortGeenOpbouw), {}, {}, opbouw, boekdatum};
            boeking.hoeveelheid(m_dagen) = hoeveelheid;
            m_werkkopie.push_back(boeking);
            m_saldi.details.push_back(boeking);
            return boeking;
        } catch (const std::exception& error) {
            throw std::runtime_error(std::string("AddGeenOpbouwRecords: ") + error.what());
        }
    }

    void groepeer()
    {
        // The map's order is also the order of the result: expiry date first, then kind.
        std::map<std::pair<db::DateTime, std::string>, VakantieBoeking> groepen;
        for (const VakantieBoeking& boeking : m_werkkopie) {
            auto [plaats, nieuw] = groepen.try_emplace({boeking.datumVerval, boeking.wettelijk});
            VakantieBoeking& groep = plaats->second;
            if (nieuw)
                groep = {0, boeking.datumVerval, boeking.wettelijk, {}, {}, boeking.datumOpbouw, m_invoer.afsluitdatum};
            groep.vakantieDagen += boeking.vakantieDagen;
            groep.vakantieUren += boeking.vakantieUren;
        }
        for (auto& [sleutel, groep] : groepen)
            m_saldi.resultaat.push_back(std::move(groep));
    }

    void vervallenAfboeken()
    {
        Grootboek& resultaat = m_saldi.resultaat;
        // Runs before the removal below, because it needs the amounts of the groups that go. A
        // group that rounds to zero gets no entry here but is still removed and counted in
        // `vervallen`.
        for (const VakantieBoeking& saldo : resultaat)
            if (saldo.datumVerval <= m_invoer.afsluitdatum && !isNul(saldo))
                m_saldi.details.push_back({0, saldo.datumVerval, std::string(SoortVervallen), -saldo.vakantieDagen,
                                           -saldo.vakantieUren, saldo.datumVerval, saldo.datumVerval});
        std::erase_if(resultaat, [&](const VakantieBoeking& saldo) {
            if (saldo.datumVerval > m_invoer.afsluitdatum)
                return false;
            m_saldi.uitval.vervallen.telOp(saldo);
            return true;
        });
    }

    // Looks only at the unit of the scheme and rounds to four decimals: 0.00004 days counts as
    // zero, even when hours are still present.
    bool isNul(const VakantieBoeking& saldo) const { return saldo.hoeveelheid(m_dagen).afgerond(4).isNul(); }

    void opschonen()
    {
        Grootboek& resultaat = m_saldi.resultaat;
        std::erase_if(resultaat, [&](const VakantieBoeking& saldo) {
            if (!isNul(saldo))
                return false;
            m_saldi.uitval.weggevallen.telOp(saldo);
            return true;
        });
        const VakantieRechten& rechten = m_invoer.rechten;
        for (VakantieBoeking& saldo : resultaat) {
            // Reverses the expiry calculation of boekOpbouw: an expiry of 1 January 2029 with a
            // term of 5 goes back to 1 January 2024, and one day less gives 31 December 2023. This
            // replaces the date groepeer() took from the first entry of the group.
            if (saldo.wettelijk == SoortWettelijk)
                saldo.datumOpbouw = AddYears(saldo.datumVerval, -rechten.vervalTermijnJarenWettelijk) - days{1};
            else if (saldo.wettelijk == SoortBovenwettelijk)
                saldo.datumOpbouw = AddYears(saldo.datumVerval, -rechten.vervalTermijnJarenBovenWettelijk) - days{1};
            else
                saldo.datumOpbouw = db::makeDate(m_invoer.jaar, 12, 31);
        }
    }

    const VakantiedagenInvoer& m_invoer;
    const bool m_dagen;
    const db::DateTime m_jaarBegin;
    Grootboek m_grootboek;
    Grootboek m_werkkopie;
    Grootboek m_openOpnamen; // ordered by DatumOpbouw
    // Running totals over all correction dates, since the statutory ceiling holds for the whole
    // replay and not per accrual.
    Hoeveelheid m_wettelijkeDagen;
    Hoeveelheid m_wettelijkeUren;
    VakantiedagenSaldi m_saldi;
};

} // namespace

VakantiedagenSaldi BerekenVakantiedagen(const VakantiedagenInvoer& invoer)
{
    return Berekening(invoer).bereken();
}

} // namespace pxl::tables
