// Uitbetalingswijze: how each employee is paid, with and without IBAN.

#include "demo/DemoTables.h"

namespace pxl::schema::demo {

namespace {

constexpr int KindCash = 1;
constexpr int KindBank = 3; // a bank account, which needs an IBAN

// One account slot of a Uitbetalingswijze row, with its fields in the order of the slot's seven
// columns. A field without a value stands for an empty column, so a default Account is an unused
// slot.
struct Account {
    std::optional<long long> soort;
    std::optional<std::string> rekeningnummer;
    std::optional<std::string> iban;
    std::optional<std::string> bic;
    std::optional<std::string> tenaamstelling;
    std::optional<std::string> omschrijving;
    std::optional<Units> bedrag;
};

// Adds exactly seven values to the row, whether or not the account holds anything. The columns are
// filled by position, so leaving a value out for an empty field would shift the following values
// one column to the left.
void bind(Insert& row, const Account& account)
{
    row.integer(account.soort)
        .text(account.rekeningnummer)
        .text(account.iban)
        .text(account.bic)
        .text(account.tenaamstelling)
        .text(account.omschrijving);
    // The amount is unwrapped here before it goes to units, so the empty case needs its own branch
    // to keep the column filled.
    if (account.bedrag)
        row.units(*account.bedrag);
    else
        row.null();
}

std::string holderName(const Employee& employee)
{
    // Initials "J.", prefix "van" and surname "Dijk" become "J. van Dijk". Without a prefix its
    // space is left out too.
    std::string name = employee.voorletters + ' ';
    if (employee.tussenvoegsels)
        name += *employee.tussenvoegsels + ' ';
    return name + employee.naam;
}

// Draws a new bank and number on every call, so the order of the calls decides which account gets
// which number. The amount stays empty, and callers set it where a slot needs one.
Account bankAccount(Random& random, const Employee& employee, bool withIban, std::string_view omschrijving)
{
    const Bank& bank = random.pick(banks());
    // The IBAN is made even when it is not stored, because the old account number is derived from
    // it. With an IBAN the two therefore belong to the same account.
    const std::string number = iban(random, bank);
    Account account;
    account.soort = KindBank;
    account.rekeningnummer = accountNumberOf(number);
    if (withIban) {
        account.iban = number;
        account.bic = std::string(bank.bic);
    }
    account.tenaamstelling = holderName(employee);
    account.omschrijving = std::string(omschrijving);
    return account;
}

// Index 0 to 3 stands for the columns of Rekening1 to Rekening4. Slots that a case leaves alone
// stay empty but are still returned, so the caller can write all four.
std::array<Account, 4> currentAccounts(Random& random, const Employee& employee)
{
    std::array<Account, 4> accounts;
    switch (employee.betaling) {
    case Payment::Bank:
        accounts[0] = bankAccount(random, employee, true, "Salaris");
        break;
    case Payment::BankWithoutIban:
        accounts[0] = bankAccount(random, employee, false, "Salaris");
        break;
    case Payment::SecondAccountWithoutIban:
        accounts[0] = bankAccount(random, employee, true, "Salaris");
        accounts[1] = bankAccount(random, employee, false, "Spaarrekening");
        // 10000 cents is 100.00. The salary account in slot 1 has no amount of its own.
        accounts[1].bedrag = fromCents(10000);
        break;
    case Payment::FourAccounts:
        // Slot 2 is skipped here, so the filled slots do not follow each other without a gap: 1, 3
        // and 4.
        accounts[0] = bankAccount(random, employee, true, "Salaris");
        accounts[2] = bankAccount(random, employee, true, "Vakantiespaarrekening");
        // bankAccount has filled in both numbers. Clearing the old one leaves the IBAN as the only
        // number.
        accounts[2].rekeningnummer = std::nullopt;
        accounts[2].bedrag = fromCents(5000);
        accounts[3].soort = KindBank;
        accounts[3].bedrag = fromCents(2500);
        accounts[3].omschrijving = "Nog op te geven";
        break;
    case Payment::Cash:
        accounts[0].soort = KindCash;
        accounts[0].tenaamstelling = holderName(employee);
        accounts[0].omschrijving = "Contant";
        break;
    }
    return accounts;
}

} // namespace

// Writes one current row for an employee with payroll, preceded by an older row for some. A row
// takes 39 values: 5 leading ones, 4 slots of 7 and 6 for the levensloop, in the order of the
// column list.
void writePaymentMethods(Database& db, const Plan& plan)
{
    Insert row(db, "Uitbetalingswijze",
               {"Werkgeversnummer",
                "Werknemersnummer",
                "Ingangsdatum",
                "Hersteldatum",
                "Betaalwijze",
                "RekeningSoortRekening1",
                "Rekeningnummer1",
                "IBANRekening1",
                "BICRekening1",
                "TenaamstellingRekening1",
                "OmschrijvingRekening1",
                "BedragRekening1",
                "RekeningSoortRekening2",
                "Rekeningnummer2",
                "IBANRekening2",
                "BICRekening2",
                "TenaamstellingRekening2",
                "OmschrijvingRekening2",
                "BedragRekening2",
                "RekeningSoortRekening3",
                "Rekeningnummer3",
                "IBANRekening3",
                "BICRekening3",
                "TenaamstellingRekening3",
                "OmschrijvingRekening3",
                "BedragRekening3",
                "RekeningSoortRekening4",
                "Rekeningnummer4",
                "IBANRekening4",
                "BICRekening4",
                "TenaamstellingRekening4",
                "OmschrijvingRekening4",
                "BedragRekening4",
                "rekeningsoortlevensloop",
                "reknummerlevensloop",
                "omschrijvinglevensloop",
                "naamlevensloop",
                "ibanlevensloop",
                "biclevensloop"});
    for (const Employee& employee : plan.employees) {
        if (!employee.hadPayroll())
            continue;
        // The generator depends on the plan's seed and the employee number, so the accounts of one
        // employee do not change when another employee is handled differently.
        Random random(plan.seed, EmployeeDataStream, static_cast<std::uint32_t>(employee.nummer));
        const int werkgever = plan.employerOf(employee).nummer;
        const int betaalwijze = employee.betaling == Payment::Cash ? 2 : 1;

        // An older row from before IBANs were asked for: only the account number.
        if (employee.nummer % 2 == 0 && employee.betaling != Payment::Cash) {
            // Drawn before the current accounts and from the same generator, so the older row has
            // a bank and number of its own. Moving this below currentAccounts would change the
            // numbers in both rows.
            Account old = bankAccount(random, employee, false, "Salaris");
            // The older row carries the date of entry in both date columns, where the current row
            // below has OpenEnd in both.
            row.integer(werkgever).integer(employee.nummer).date(employee.inDienst).date(employee.inDienst);
            row.integer(betaalwijze);
            bind(row, old);
            // Slots 2 to 4 of the older row are empty but still take their 21 columns.
            for (int i = 0; i < 3; ++i)
                bind(row, Account{});
            row.null().null().null().null().null().null().insert();
        }

        const std::array<Account, 4> accounts = currentAccounts(random, employee);
        row.integer(werkgever).integer(employee.nummer).date(OpenEnd).date(OpenEnd).integer(betaalwijze);
        for (const Account& account : accounts)
            bind(row, account);
        if (employee.levensloop) {
            const Account savings = bankAccount(random, employee, true, "Levensloopregeling");
            // These columns have another order than an account slot, with the description and
            // holder before the IBAN and no amount, so bind cannot write them.
            row.integer(KindBank)
                .text(savings.rekeningnummer)
                .text("Levensloopregeling")
                .text(savings.tenaamstelling)
                .text(savings.iban)
                .text(savings.bic);
        } else {
            row.null().null().null().null().null().null();
        }
        row.insert();
    }
}

} // namespace pxl::schema::demo
