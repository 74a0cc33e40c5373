/*
 * Rewrites the delimited tokens of Jet SQL as SQLite text. Each of the three public functions
 * expects a whole token with its delimiters, so at least two characters, and cuts off the first
 * and last without checking them. Names and texts are only requoted, but a date is parsed, checked
 * and written out again in storage form. The date reader eats m_rest from the front, step by step,
 * and accepts the literal only when nothing is left.
 */
#include "db/JetSqlLiterals.h"

#include "db/DateTime.h"
#include "db/DbError.h"
#include "db/SqlIdentifier.h"

#include <cctype>
#include <chrono>

namespace pxl::db {

namespace {

class DateLiteralReader {
public:
    explicit DateLiteralReader(std::string_view literal)
        : m_literal(literal), m_rest(literal.substr(1, literal.size() - 2))
    {
    }

    std::string read()
    {
        skipSpaces();
        // These values stay in place when the literal holds only a time, so #13:05# falls on
        // 30-12-1899.
        int y = 1899, m = 12, d = 30;
        if (!startsTime())
            readDate(y, m, d);
        skipSpaces();
        int hh = 0, mm = 0, ss = 0;
        if (!m_rest.empty())
            readTime(hh, mm, ss);
        skipSpaces();
        // Whatever the date and time steps did not recognise is still here, such as a stray word
        // after the time.
        if (!m_rest.empty())
            invalid();
        const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                                              std::chrono::day{static_cast<unsigned>(d)}};
        // The calendar check knows month lengths and leap years: #2/30/2023# has valid-looking
        // parts but is refused here.
        if (!ymd.ok() || hh > 23 || mm > 59 || ss > 59)
            invalid();
        std::string literal = "'";
        literal += toStorageText(makeDateTime(y, static_cast<unsigned>(m), static_cast<unsigned>(d), hh, mm, ss));
        literal += '\'';
        return literal;
    }

private:
    [[noreturn]] void invalid() const
    {
        throw DbError("Jet SQL: invalid date literal " + std::string(m_literal));
    }

    void skipSpaces()
    {
        while (!m_rest.empty() && m_rest.front() == ' ')
            m_rest.remove_prefix(1);
    }

    // A time of its own reads digits and then a colon before any date separator.
    bool startsTime() const
    {
        // Only looks ahead and consumes nothing. "13:05" reaches the colon and is a time;
        // "12/31/2023" stops at the slash and is a date.
        for (char c : m_rest) {
            if (c == ':')
                return true;
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return false;
        }
        return false;
    }

    int number(std::size_t& digits)
    {
        digits = 0;
        int value = 0;
        // At most four digits are taken, so value stays within 9999 and cannot overflow. A fifth
        // digit remains in m_rest for the next step.
        while (digits < m_rest.size() && std::isdigit(static_cast<unsigned char>(m_rest[digits])) && digits < 4) {
            value = value * 10 + (m_rest[digits] - '0');
            ++digits;
        }
        if (digits == 0)
            invalid();
        m_rest.remove_prefix(digits);
        return value;
    }

    char separator()
    {
        if (m_rest.empty() || (m_rest.front() != '/' && m_rest.front() != '-' && m_rest.front() != '.'))
            invalid();
        const char c = m_rest.front();
        m_rest.remove_prefix(1);
        return c;
    }

    void readDate(int& y, int& m, int& d)
    {
        std::size_t firstDigits = 0, digits = 0;
        const int first = number(firstDigits);
        const char sep = separator();
        const int second = number(digits);
        // Both separators must be the same character, so 12/31-2023 is invalid.
        if (separator() != sep)
            invalid();
        std::size_t lastDigits = 0;
        const int last = number(lastDigits);
        // Four leading digits mean year-month-day; otherwise the order is month-day-year.
        if (firstDigits == 4) {
            y = first, m = second, d = last;
            return;
        }
        m = first, d = second;
        // Short years split at 30: 29 becomes 2029 and 30 becomes 1930. A year of three digits is
        // refused.
        if (lastDigits <= 2)
            y = last < 30 ? 2000 + last : 1900 + last;
        else if (lastDigits == 4)
            y = last;
        else
            invalid();
    }

    void readTime(int& hh, int& mm, int& ss)
    {
        std::size_t digits = 0;
        hh = number(digits);
        if (m_rest.empty() || m_rest.front() != ':')
            invalid();
        m_rest.remove_prefix(1);
        mm = number(digits);
        if (!m_rest.empty() && m_rest.front() == ':') {
            m_rest.remove_prefix(1);
            ss = number(digits);
        }
        skipSpaces();
        if (m_rest.size() >= 2) {
            const std::string marker{static_cast<char>(std::toupper(static_cast<unsigned char>(m_rest[0]))),
                                     static_cast<char>(std::toupper(static_cast<unsigned char>(m_rest[1])))};
            // Other text is left in m_rest, where the final check in read rejects it.
            if (marker == "AM" || marker == "PM") {
                if (hh < 1 || hh > 12)
                    invalid();
                // The remainder turns 12 into 0 before the afternoon hours are added: 12:05 AM
                // gives 0, 12:05 PM gives 12 and 1:05 PM gives 13.
                hh = hh % 12 + (marker == "PM" ? 12 : 0);
                m_rest.remove_prefix(2);
            }
        }
    }

    std::string_view m_literal;
    std::string_view m_rest;
};

} // namespace

std::string quotedIdentifier(std::string_view bracketed)
{
    return quotedName(bracketed.substr(1, bracketed.size() - 2));
}

std::string singleQuotedFromDoubleQuoted(std::string_view doubleQuoted)
{
    const std::string_view content = doubleQuoted.substr(1, doubleQuoted.size() - 2);
    std::string out = "'";
    for (std::size_t i = 0; i < content.size(); ++i) {
        const char c = content[i];
        // A doubled double quote is written once, and a single quote is doubled because SQLite
        // would otherwise end the literal there: "say ""it's""" becomes 'say "it''s"'.
        if (c == '"' && i + 1 < content.size() && content[i + 1] == '"')
            ++i;
        if (c == '\'')
            out += '\'';
        out += c;
    }
    out += '\'';
    return out;
}

std::string isoLiteralFromDateLiteral(std::string_view dateLiteral)
{
    return DateLiteralReader(dateLiteral).read();
}

} // namespace pxl::db
