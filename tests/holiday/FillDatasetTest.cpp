// One employee's year replayed through the 2023 database: how accruals are split, withdrawals booked,
// balances expired and settled, and what the result keeps.

#include "HolidayDatabases.h"
#include "tables/Vakantiedagen.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace pxl::test {
namespace {

using Regels = std::vector<std::string>;

class FillDatasetTest : public ::testing::Test {
  protected:
    tables::VakantiedagenSaldi saldi(int werkgever = 1, int werknemer = 10)
    {
        const db::DateTime einde = db::makeDate(2023, 12, 31);
        return tables::FillDataset(db.conversion.oldConn, 2023, einde, einde, werknemer, werkgever);
    }

    Regels resultaat(int werkgever = 1, int werknemer = 10) { return beschrijf(saldi(werkgever, werknemer).resultaat); }

    // A pay line on the first of every month of 2023 accruing that many days and hours.
    void maandelijks(double dagen, double uren = 0)
    {
        for (int maand = 1; maand <= 12; ++maand) {
            const std::string datum = "2023-" + std::string(maand < 10 ? "0" : "") + std::to_string(maand) + "-01";
            db.regel(1, 10, datum.c_str(), dagen, 0, uren);
        }
    }

    HolidayDatabases db{false};
};

TEST_F(FillDatasetTest, SplitsAccrualsIntoStatutoryUpToTheEntitlementAndExtraWithTheirTerms)
{
    // 20 statutory and 5 extra days: 80 % of each accrual is statutory until 20 days are reached (hours
    // likewise against 160). The statutory term of half a year ends 1-7-2024, the extra term of 5 years
    // 1-1-2029; both were accrued in 2023.
    db.werkgever(1);
    db.werknemer(1, 10);
    maandelijks(2.5, 20);

    EXPECT_EQ(resultaat(), (Regels{"Ja 2024-07-01 2023-12-31 20/160", "Nee 2029-01-01 2023-12-31 10/80"}));
}

TEST_F(FillDatasetTest, SplitsAccrualsExactly)
{
    // A twelfth of 25 days, 80 % of it statutory: every trillionth of a day accrued is kept, and no more.
    db.werkgever(1);
    db.werknemer(1, 10);
    maandelijks(25.0 / 12);

    EXPECT_EQ(resultaat(),
              (Regels{"Ja 2024-07-01 2023-12-31 19.999999999992/0", "Nee 2029-01-01 2023-12-31 5.000000000004/0"}));
}

TEST_F(FillDatasetTest, BooksTheAugustWithdrawalOnTheStatutoryBalancesThatExpireFirst)
{
    // Only statutory days are accrued, 2 a month; the extra balance of 2022 expires later than them.
    db.werkgever(1, {.dgnWettelijk = 24, .dgnBovenWettelijk = 0});
    db.werknemer(1, 10);
    db.saldo(1, 10, "2022-12-31", "2028-01-01", false, 6);
    maandelijks(2);
    db.regel(1, 10, "2023-08-15", 0, 10);

    const auto uitkomst = saldi();
    EXPECT_EQ(beschrijf(uitkomst.resultaat),
              (Regels{"Ja 2024-07-01 2023-12-31 14/0", "Nee 2028-01-01 2022-12-31 6/0"}));
    // The detailed ledger shows the withdrawal taken from the oldest accruals of 2023.
    Regels boekingen;
    for (const auto& boeking : uitkomst.details)
        if (boeking.boekdatum == db::makeDate(2023, 8, 15))
            boekingen.push_back(beschrijf(boeking));
    EXPECT_EQ(boekingen,
              (Regels{"Ja 2024-07-01 2023-01-01 -2/0", "Ja 2024-07-01 2023-02-01 -2/0", "Ja 2024-07-01 2023-03-01 -2/0",
                      "Ja 2024-07-01 2023-04-01 -2/0", "Ja 2024-07-01 2023-05-01 -2/0"}));
}

struct GelijkVervalGeval {
    const char* naam;
    bool uitGrootboek; // the balances come from last year's ledger, else from this year's accrual
    const char* eenheid;
    Regels resultaat;
};

void PrintTo(const GelijkVervalGeval& geval, std::ostream* os)
{
    *os << geval.naam;
}

class EqualExpiryTest : public FillDatasetTest, public ::testing::WithParamInterface<GelijkVervalGeval> {};

TEST_P(EqualExpiryTest, AWithdrawalTakesTheStatutoryBalanceBeforeTheExtraOneThatExpiresTheSameDay)
{
    // Equal terms of 5 years, so the statutory and the extra balance expire on the same date: 20 statutory and
    // 5 extra days (160 and 40 hours), of which 10 days (80 hours) are taken. The statutory balance goes first.
    const bool uren = std::string(GetParam().eenheid) == "U";
    db.werkgever(1, {.eenheid = GetParam().eenheid, .termijnWettelijk = 5, .termijnBovenWettelijk = 5});
    db.werknemer(1, 10);
    const double wettelijk = uren ? 160 : 20;
    const double bovenwettelijk = uren ? 40 : 5;
    if (GetParam().uitGrootboek) {
        // The extra balance was accrued first, so the table's order alone would put it in front.
        db.saldo(1, 10, "2022-06-30", "2028-01-01", false, uren ? 0 : bovenwettelijk, uren ? bovenwettelijk : 0);
        db.saldo(1, 10, "2022-12-31", "2028-01-01", true, uren ? 0 : wettelijk, uren ? wettelijk : 0);
    } else {
        db.regel(1, 10, "2023-01-01", uren ? 0 : wettelijk + bovenwettelijk, 0, uren ? wettelijk + bovenwettelijk : 0);
    }
    db.regel(1, 10, "2023-08-15", 0, uren ? 0 : 10, 0, uren ? 80 : 0);

    EXPECT_EQ(resultaat(), GetParam().resultaat);
}

INSTANTIATE_TEST_SUITE_P(
    Gevallen, EqualExpiryTest,
    ::testing::Values(
        GelijkVervalGeval{
            "AccruedDays", false, "D", {"Ja 2029-01-01 2023-12-31 10/0", "Nee 2029-01-01 2023-12-31 5/0"}},
        GelijkVervalGeval{
            "AccruedHours", false, "U", {"Ja 2029-01-01 2023-12-31 0/80", "Nee 2029-01-01 2023-12-31 0/40"}},
        GelijkVervalGeval{"LedgerDays", true, "D", {"Ja 2028-01-01 2022-12-31 10/0", "Nee 2028-01-01 2022-12-31 5/0"}},
        GelijkVervalGeval{
            "LedgerHours", true, "U", {"Ja 2028-01-01 2022-12-31 0/80", "Nee 2028-01-01 2022-12-31 0/40"}}),
    [](const auto& info) { return std::string(info.param.naam); });

struct VervallenGeval {
    bool automatischAfboeken;
    Regels resultaat;
    bool vervallenBoeking;
};

class ExpiredBalanceTest : public FillDatasetTest, public ::testing::WithParamInterface<VervallenGeval> {};

TEST_P(ExpiredBalanceTest, AnExpiredBalanceTakesNoWithdrawalAndIsDroppedOnlyWithAutomaticBooking)
{
    // The 2022 statutory balance expired on 1-7-2023: the withdrawals of that day and of 15-8-2023 come
    // from the extra balance.
    db.werkgever(1, {.automatischAfboeken = GetParam().automatischAfboeken});
    db.werknemer(1, 10);
    db.saldo(1, 10, "2022-12-31", "2023-07-01", true, 5);
    db.saldo(1, 10, "2022-12-31", "2028-01-01", false, 10);
    db.regel(1, 10, "2023-07-01", 0, 1);
    db.regel(1, 10, "2023-08-15", 0, 3);

    const auto uitkomst = saldi();
    EXPECT_EQ(beschrijf(uitkomst.resultaat), GetParam().resultaat);
    const bool vervallen = std::any_of(uitkomst.details.begin(), uitkomst.details.end(), [](const auto& boeking) {
        return beschrijf(boeking) == "<Vervallen> 2023-07-01 2023-07-01 -5/0";
    });
    EXPECT_EQ(vervallen, GetParam().vervallenBoeking);
}

INSTANTIATE_TEST_SUITE_P(
    MetEnZonderAfboeken, ExpiredBalanceTest,
    ::testing::Values(VervallenGeval{false, {"Ja 2023-07-01 2022-12-31 5/0", "Nee 2028-01-01 2022-12-31 6/0"}, false},
                      VervallenGeval{true, {"Nee 2028-01-01 2022-12-31 6/0"}, true}));

TEST_F(FillDatasetTest, AutomaticBookingDropsWhatExpiredOnTheClosingDateAndKeepsWhatExpiresTheDayAfter)
{
    db.werkgever(1, {.automatischAfboeken = true});
    db.werknemer(1, 10);
    db.saldo(1, 10, "2022-06-30", "2023-12-31", false, 2);
    db.saldo(1, 10, "2022-12-31", "2024-01-01", true, 3);
    // A withdrawal on the closing date still finds the balance that expires the day after.
    db.regel(1, 10, "2023-12-31", 0, 1);

    EXPECT_EQ(resultaat(), (Regels{"Ja 2024-01-01 2023-06-30 2/0"}));
}

struct GeenOpbouwGeval {
    const char* naam;
    double latereOpbouw; // extra days accrued on 1-4-2023, after the withdrawal
    Regels resultaat;
};

class WithdrawalWithoutBalanceTest : public FillDatasetTest, public ::testing::WithParamInterface<GeenOpbouwGeval> {};

TEST_P(WithdrawalWithoutBalanceTest, WhatFindsNoBalanceWaitsAsNegativeEntryForALaterAccrual)
{
    db.werkgever(1, {.dgnWettelijk = 0});
    db.werknemer(1, 10);
    db.saldo(1, 10, "2022-12-31", "2028-01-01", false, 2);
    db.regel(1, 10, "2023-03-01", 0, 5);
    if (GetParam().latereOpbouw > 0)
        db.regel(1, 10, "2023-04-01", GetParam().latereOpbouw);

    EXPECT_EQ(resultaat(), GetParam().resultaat);
}

INSTANTIATE_TEST_SUITE_P(
    Gevallen, WithdrawalWithoutBalanceTest,
    ::testing::Values(GeenOpbouwGeval{"ZonderOpbouw", 0, {"<Geen opbouw> 9999-12-31 2023-12-31 -3/0"}},
                      GeenOpbouwGeval{"DeelsVerrekend", 2, {"<Geen opbouw> 9999-12-31 2023-12-31 -1/0"}},
                      GeenOpbouwGeval{"GeheelVerrekend", 4, {"Nee 2029-01-01 2023-12-31 1/0"}}),
    [](const auto& info) { return std::string(info.param.naam); });

TEST_F(FillDatasetTest, AWithdrawalOfAnEarlierYearWithoutBalanceIsSettledByThisYearsAccrual)
{
    db.werkgever(1, {.dgnWettelijk = 0});
    db.werknemer(1, 10);
    db.saldo(1, 10, "2022-12-31", "9999-12-31", false, -1.5);
    db.regel(1, 10, "2023-01-01", 2);

    const auto uitkomst = saldi();
    EXPECT_EQ(beschrijf(uitkomst.resultaat), (Regels{"Nee 2029-01-01 2023-12-31 0.5/0"}));
    EXPECT_NE(std::find(uitkomst.details.begin(), uitkomst.details.end(),
                        tables::VakantieBoeking{0,
                                                db::MaxDatum,
                                                "<Geen opbouw>",
                                                tables::Hoeveelheid::uitGetal(1.5, ""),
                                                {},
                                                db::makeDate(2022, 12, 31),
                                                db::makeDate(2023, 1, 1)}),
              uitkomst.details.end());
}

class SettledWithdrawalTest : public FillDatasetTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SettledWithdrawalTest, ASettledWithdrawalOfAnEarlierYearLeavesNothingBehindWhenItsRowExpires)
{
    // Last year's ledger holds a withdrawal without balance that expired on 1-7-2023; this year's accrual
    // settles it. Settled, it must not come back as days out of nothing once its row expires.
    db.werkgever(1, {.automatischAfboeken = GetParam(), .dgnWettelijk = 0});
    db.werknemer(1, 10);
    db.saldo(1, 10, "2022-12-31", "2023-07-01", false, -2);
    db.regel(1, 10, "2023-02-01", 3);

    EXPECT_EQ(resultaat(), (Regels{"Nee 2029-01-01 2023-12-31 1/0"}));
}

TEST_P(SettledWithdrawalTest, AnExpiredWithdrawalWithoutBalanceClaimsNoLaterAccrual)
{
    db.werkgever(1, {.automatischAfboeken = GetParam(), .dgnWettelijk = 0});
    db.werknemer(1, 10);
    db.saldo(1, 10, "2022-12-31", "2023-07-01", false, -2);
    db.regel(1, 10, "2023-08-01", 3);

    if (GetParam())
        EXPECT_EQ(resultaat(), (Regels{"Nee 2029-01-01 2023-12-31 3/0"}));
    else
        EXPECT_EQ(resultaat(), (Regels{"<Geen opbouw> 2023-07-01 2023-12-31 -2/0", "Nee 2029-01-01 2023-12-31 3/0"}));
}

INSTANTIATE_TEST_SUITE_P(MetEnZonderAfboeken, SettledWithdrawalTest, ::testing::Bool());

struct NulGeval {
    const char* eenheid;
    double dagen;
    double uren;
    bool blijft;
};

class CleanUpTest : public FillDatasetTest, public ::testing::WithParamInterface<NulGeval> {};

TEST_P(CleanUpTest, ABalanceThatIsZeroAtFourDecimalsInTheUnitIsDropped)
{
    db.werkgever(1, {.eenheid = GetParam().eenheid});
    db.werknemer(1, 10);
    db.saldo(1, 10, "2022-12-31", "2028-01-01", false, GetParam().dagen, GetParam().uren);

    EXPECT_EQ(resultaat().size(), GetParam().blijft ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Gevallen, CleanUpTest,
                         ::testing::Values(NulGeval{"D", 0.00004, 3, false}, NulGeval{"D", 0.00005, 0, true},
                                           NulGeval{"D", 0.0000499999, 0, false}, NulGeval{"D", -0.00004, 0, false},
                                           NulGeval{"U", 0.00004, 3, true}, NulGeval{"U", 2, 0.00004, false}));

TEST_F(FillDatasetTest, WithoutTheSchemeEveryPayLineSince1900IsReplayedAsExtraDays)
{
    // The employer's own entitlements and the ledger do not count; everything is extra, 5 years from 2023.
    db.werkgever(1, {.toepassen = false, .automatischAfboeken = true, .dgnWettelijk = 20});
    db.werknemer(1, 10);
    db.saldo(1, 10, "2022-12-31", "2028-01-01", false, 7);
    db.regel(1, 10, "2019-03-01", 10);
    db.regel(1, 10, "2021-06-01", 0, 3);
    db.regel(1, 10, "2023-05-01", 5, 0, 40);
    db.regel(1, 10, "2024-01-01", 50);

    EXPECT_EQ(resultaat(), (Regels{"Nee 2029-01-01 2023-12-31 12/40"}));
}

TEST_F(FillDatasetTest, AnEmployerWithoutRowDoesNotApplyTheScheme)
{
    db.werknemer(1, 10);
    db.regel(1, 10, "2023-05-01", 5);

    EXPECT_EQ(resultaat(), (Regels{"Nee 2029-01-01 2023-12-31 5/0"}));
}

struct DeeltijdGeval {
    std::optional<double> percentage;
    std::optional<Regeling> eigen;
    Regels resultaat;
};

class PartTimeTest : public FillDatasetTest, public ::testing::WithParamInterface<DeeltijdGeval> {};

TEST_P(PartTimeTest, PartTimeScalesTheEntitlementsUnlessTheEmployeeHasOwnOptions)
{
    // 2 days of every 2.5 accrued are statutory, up to the statutory entitlement.
    db.werkgever(1);
    db.werknemer(1, 10, GetParam().percentage, GetParam().eigen);
    maandelijks(2.5);

    EXPECT_EQ(resultaat(), GetParam().resultaat);
}

INSTANTIATE_TEST_SUITE_P(
    Gevallen, PartTimeTest,
    ::testing::Values(
        DeeltijdGeval{60, std::nullopt, {"Ja 2024-07-01 2023-12-31 12/0", "Nee 2029-01-01 2023-12-31 18/0"}},
        DeeltijdGeval{std::nullopt, std::nullopt, {"Ja 2024-07-01 2023-12-31 20/0", "Nee 2029-01-01 2023-12-31 10/0"}},
        DeeltijdGeval{100, std::nullopt, {"Ja 2024-07-01 2023-12-31 20/0", "Nee 2029-01-01 2023-12-31 10/0"}},
        DeeltijdGeval{0, std::nullopt, {"Ja 2024-07-01 2023-12-31 20/0", "Nee 2029-01-01 2023-12-31 10/0"}},
        // Own options: 16 of 20 days statutory, kept 1 year; the extra days 2 years. No part-time.
        DeeltijdGeval{
            60,
            Regeling{.dgnWettelijk = 16, .dgnBovenWettelijk = 4, .termijnWettelijk = 1, .termijnBovenWettelijk = 2},
            {"Ja 2025-01-01 2023-12-31 16/0", "Nee 2026-01-01 2023-12-31 14/0"}}));

TEST_F(FillDatasetTest, PartTimeEntitlementsRoundHalvesAwayFromZero)
{
    // 55 % of 8.5 days is 4.675, which binary floating point holds as a little less.
    db.werkgever(1, {.dgnWettelijk = 8.5, .dgnBovenWettelijk = 0});
    db.werknemer(1, 10, 55);
    db.regel(1, 10, "2023-01-01", 10);

    EXPECT_EQ(resultaat(), (Regels{"Ja 2024-07-01 2023-12-31 4.68/0", "Nee 2029-01-01 2023-12-31 5.32/0"}));
}

TEST_F(FillDatasetTest, HoursAreBookedWhenTheUnitIsHours)
{
    db.werkgever(1, {.eenheid = "U", .urenWettelijk = 100, .urenBovenWettelijk = 0});
    db.werknemer(1, 10);
    db.regel(1, 10, "2023-01-01", 1, 0, 8);
    db.regel(1, 10, "2023-02-01", 0, 1, 0, 6);

    // The days go along with the accrual, but a withdrawal of hours leaves them.
    EXPECT_EQ(resultaat(), (Regels{"Ja 2024-07-01 2023-12-31 1/2"}));
}

TEST_F(FillDatasetTest, AnEmployeeWithNothingGetsNothing)
{
    db.werkgever(1);
    db.werknemer(1, 10);
    db.saldo(1, 11, "2022-12-31", "2028-01-01", false, 4);
    db.regel(2, 10, "2023-01-01", 4);

    const auto uitkomst = saldi();
    EXPECT_TRUE(uitkomst.resultaat.empty());
    EXPECT_TRUE(uitkomst.details.empty());
}

// What the replay leaves out besides the withdrawals it books, in days and hours.
struct UitvalGeval {
    const char* naam;
    const char* eenheid;
    bool automatischAfboeken;
    double saldoDagen, saldoUren;     // a balance of 2022, expired on 1-7-2023 when `verlopen`
    bool verlopen;
    double opbouwDagen, opbouwUren;   // accrued on 1-3-2023
    double opnameDagen, opnameUren;   // withdrawn on 1-9-2023
    double nietGeboektDagen, nietGeboektUren, vervallenDagen, vervallenUren, weggevallenDagen, weggevallenUren;
};

class UitvalTest : public FillDatasetTest, public ::testing::WithParamInterface<UitvalGeval> {};

TEST_P(UitvalTest, LedgerPlusAccrualsLessWithdrawalsAndWhatTheReplayLeftOutIsTheResult)
{
    const UitvalGeval& geval = GetParam();
    db.werkgever(1, {.eenheid = geval.eenheid, .automatischAfboeken = geval.automatischAfboeken, .dgnWettelijk = 0,
                     .urenWettelijk = 0});
    db.werknemer(1, 10);
    db.saldo(1, 10, "2022-12-31", geval.verlopen ? "2023-07-01" : "2028-01-01", false, geval.saldoDagen,
             geval.saldoUren);
    db.regel(1, 10, "2023-03-01", geval.opbouwDagen, 0, geval.opbouwUren);
    db.regel(1, 10, "2023-09-01", 0, geval.opnameDagen, 0, geval.opnameUren);

    const tables::VakantiedagenSaldi uitkomst = saldi();
    const tables::VakantiedagenUitval& uitval = uitkomst.uitval;
    EXPECT_DOUBLE_EQ(uitval.nietGeboekt.dagen.alsGetal(), geval.nietGeboektDagen);
    EXPECT_DOUBLE_EQ(uitval.nietGeboekt.uren.alsGetal(), geval.nietGeboektUren);
    EXPECT_DOUBLE_EQ(uitval.vervallen.dagen.alsGetal(), geval.vervallenDagen);
    EXPECT_DOUBLE_EQ(uitval.vervallen.uren.alsGetal(), geval.vervallenUren);
    EXPECT_DOUBLE_EQ(uitval.weggevallen.dagen.alsGetal(), geval.weggevallenDagen);
    EXPECT_DOUBLE_EQ(uitval.weggevallen.uren.alsGetal(), geval.weggevallenUren);
    tables::DagenEnUren over;
    for (const tables::VakantieBoeking& saldo : uitkomst.resultaat)
        over.telOp(saldo);
    EXPECT_NEAR(over.dagen.alsGetal(), geval.saldoDagen + geval.opbouwDagen - geval.opnameDagen +
                                           geval.nietGeboektDagen - geval.vervallenDagen - geval.weggevallenDagen,
                1e-9);
    EXPECT_NEAR(over.uren.alsGetal(), geval.saldoUren + geval.opbouwUren - geval.opnameUren + geval.nietGeboektUren -
                                          geval.vervallenUren - geval.weggevallenUren,
                1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Gevallen, UitvalTest,
    ::testing::Values(
        // Days: the withdrawal uses the old balance up, whose 16 hours go with it; hours are never booked.
        UitvalGeval{"HoursOfABalanceUsedUpInDays", "D", false, 2, 16, false, 3, 24, 2, 8, 0, 8, 0, 0, 0, 16},
        // Expired on 1-7-2023 and booked off, both quantities; the withdrawal finds this year's accrual.
        UitvalGeval{"ExpiredBookedOff", "D", true, 5, 40, true, 3, 24, 1, 0, 0, 0, 5, 40, 0, 0},
        // Without automatic booking the expired balance stays.
        UitvalGeval{"ExpiredKept", "D", false, 5, 40, true, 3, 24, 1, 0, 0, 0, 0, 0, 0, 0},
        // A negative withdrawal of days is not booked.
        UitvalGeval{"NegativeDaysNotBooked", "D", false, 2, 0, false, 0, 0, -1, 0, -1, 0, 0, 0, 0, 0},
        // Hours: days are never booked, and a balance zero in hours at four decimals goes whole.
        UitvalGeval{"ZeroInHours", "U", false, 3, 0.00004, false, 1, 8, 1, 0, 1, 0, 0, 0, 3, 0.00004}),
    [](const auto& info) { return std::string(info.param.naam); });

// A value of the ledger the unit cannot count or compare with: the table, the row, the column and the value.
TEST_F(FillDatasetTest, AFailureNamesTheTableTheRowTheColumnAndTheValue)
{
    const std::pair<const char*, const char*> gevallen[] = {
        {"'2022-12-31', '2028-01-01', 1e300", "kolom \"VakantieDagen\", waarde 1e+300 (geen geldig aantal)."},
        {"'2022-12-31', '01-01-2028', 4", "kolom \"DatumVerval\", waarde \"01-01-2028\" (geen datum in de vorm "
                                          "JJJJ-MM-DD)."},
        {"45000.5, '2028-01-01', 4", "kolom \"DatumOpbouw\", waarde 45000,5 (geen datum in de vorm JJJJ-MM-DD)."},
    };
    db.werkgever(1);
    db.werknemer(1, 10);
    for (const auto& [waarden, melding] : gevallen) {
        HolidayDatabases::exec(db.conversion.oldConn, std::string("DELETE FROM OpgebouwdeVakantieDagen; INSERT INTO "
                                                                  "OpgebouwdeVakantieDagen (Werkgeversnummer, "
                                                                  "Werknemersnummer, DatumOpbouw, DatumVerval, "
                                                                  "VakantieDagen, Wettelijk) VALUES (1, 10, ") +
                                                          waarden + ", 0)");
        try {
            saldi();
            ADD_FAILURE() << "no failure for " << waarden;
        } catch (const std::exception& error) {
            EXPECT_EQ(error.what(), std::string("De tabel \"OpgebouwdeVakantieDagen\" bevat een ongeldige waarde: "
                                                "werkgever 1, werknemer 10, ") +
                                        melding);
        }
    }
}

} // namespace
} // namespace pxl::test
