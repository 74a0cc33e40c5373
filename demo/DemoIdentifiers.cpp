/*
 * Makes up identifiers by drawing digits from the caller's Random and computing the check digits
 * to match. Every draw advances that generator, so the order of calls decides which values come
 * out.
 */
#include "demo/DemoIdentifiers.h"

namespace pxl::schema::demo {

namespace {

constexpr Bank Banks[] = {
    {"DMBK", "DMBKNL2A", "Dijkbank"},
    {"POLB", "POLBNL2U", "Polderbank"},
    {"TULP", "TULPNL2R", "Tulpbank"},
    {"HVSB", "HVSBNL2A", "Havenspaarbank"},
};

char digit(int value)
{
    return static_cast<char>('0' + value);
}

// ISO 7064 mod 97 over the text with letters counted as 10 to 35.
int mod97(std::string_view text)
{
    // Reducing at each step keeps the number small however long the text is. A letter adds two
    // digits, hence the factor 100. Only capitals and digits are valid input.
    int remainder = 0;
    for (const char c : text) {
        if (c >= 'A' && c <= 'Z') {
            const int value = c - 'A' + 10;
            remainder = (remainder * 100 + value) % 97;
        } else {
            remainder = (remainder * 10 + (c - '0')) % 97;
        }
    }
    return remainder;
}

} // namespace

std::span<const Bank> banks()
{
    return Banks;
}

std::string elevenTestNumber(Random& random, bool leadingZero)
{
    for (;;) {
        std::string number;
        int sum = 0;
        for (int weight = 9; weight >= 2; --weight) {
            const int d = weight == 9 ? (leadingZero ? 0 : random.between(1, 9)) : random.between(0, 9);
            number += digit(d);
            sum += weight * d;
        }
        const int last = sum % 11; // the last digit counts with weight -1
        // A remainder of 10 does not fit in one digit, so the whole number is drawn again. Digits
        // 10000000 give sum 9 and so 100000009.
        if (last <= 9) {
            number += digit(last);
            return number;
        }
    }
}

std::string iban(Random& random, const Bank& bank)
{
    std::string account;
    account += digit(random.between(1, 9));
    for (int i = 1; i < 10; ++i)
        account += digit(random.between(0, 9));
    const std::string bban = std::string(bank.code) + account;
    // The country code and two zeros go behind the account for the calculation. The result lies
    // between 2 and 98, so it is written as two digits, 7 as 07.
    const int check = 98 - mod97(bban + "NL00");
    std::string result = "NL";
    result += digit(check / 10);
    result += digit(check % 10);
    return result + bban;
}

std::string accountNumberOf(std::string_view iban)
{
    // Skips country, check digits and bank code; a text shorter than eight characters makes substr
    // throw.
    std::string_view account = iban.substr(8);
    while (account.size() > 1 && account.front() == '0')
        account.remove_prefix(1);
    return std::string(account);
}

std::string postcode(Random& random)
{
    static constexpr std::string_view Letters = "ABCDEGHJKLMNPRTVWXZ";
    std::string text = std::to_string(random.between(1000, 9999)) + ' ';
    text += Letters[static_cast<std::size_t>(random.between(0, static_cast<int>(Letters.size()) - 1))];
    text += Letters[static_cast<std::size_t>(random.between(0, static_cast<int>(Letters.size()) - 1))];
    return text;
}

std::string phoneNumber(Random& random)
{
    std::string number(1, '0');
    number += std::to_string(random.between(10, 79));
    number += '-';
    number += std::to_string(random.between(2000000, 9999999));
    return number;
}

std::string mobileNumber(Random& random)
{
    return "06-" + std::to_string(random.between(10000000, 99999999));
}

} // namespace pxl::schema::demo
