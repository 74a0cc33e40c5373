#pragma once

// Made-up numbers in the forms the payroll application checks: citizen service numbers and tax
// numbers that pass the eleven test, Dutch IBANs with correct check digits, postcodes.

#include "demo/DemoRandom.h"

#include <span>
#include <string>
#include <string_view>

namespace pxl::schema::demo {

struct Bank {
    std::string_view code; // the four letters in the IBAN
    std::string_view bic;
    std::string_view naam;
};

std::span<const Bank> banks();

// Nine digits that pass the eleven test; with `leadingZero` the first digit is 0.
std::string elevenTestNumber(Random& random, bool leadingZero = false);

// "NLkk" followed by the bank code and ten digits.
std::string iban(Random& random, const Bank& bank);
// The ten-digit account number inside an IBAN, without leading zeros (the old account number).
std::string accountNumberOf(std::string_view iban);

// "1234 AB".
std::string postcode(Random& random);
// "038-4251234".
std::string phoneNumber(Random& random);
// "06-12345678".
std::string mobileNumber(Random& random);

} // namespace pxl::schema::demo
