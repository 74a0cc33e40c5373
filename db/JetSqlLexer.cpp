/*
 * Cuts one SQL statement into tokens in a single pass from left to right. The loop in run collects
 * whitespace and then calls scan, which picks the token kind from the first character and moves
 * m_pos past the token. Tokens hold views into the caller's text, so that text must outlive them.
 * Leading whitespace and token text together cover the whole statement, so joining them in order
 * gives it back exactly. Input that fits no token ends in a DbError with the position and the
 * statement.
 */
#include "db/JetSqlLexer.h"

#include "db/DbError.h"

#include <string>

namespace pxl::db {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Bytes from 0x80 up count as letters, which keeps a UTF-8 name such as "België" in one word
// without decoding it. The cast matters because plain char may be signed, and such a byte would
// then compare as negative.
bool isWordStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

[[noreturn]] void fail(std::string_view what, std::size_t offset, std::string_view sql)
{
    // Offsets count bytes from 0, while the message counts from 1.
    throw DbError("Jet SQL: " + std::string(what) + " at position " + std::to_string(offset + 1) + " in: " +
                  std::string(sql));
}

class Lexer {
public:
    explicit Lexer(std::string_view sql) : m_sql(sql) {}

    std::vector<JetToken> run()
    {
        std::vector<JetToken> tokens;
        while (true) {
            const std::size_t spaceStart = m_pos;
            while (m_pos < m_sql.size() && isSpace(m_sql[m_pos]))
                ++m_pos;
            const std::string_view leading = m_sql.substr(spaceStart, m_pos - spaceStart);
            if (m_pos == m_sql.size()) {
                // An empty or blank statement still yields this one token, so a caller can read up
                // to End without checking for an empty list.
                tokens.push_back({JetTokenKind::End, {}, leading, m_pos});
                return tokens;
            }
            const std::size_t start = m_pos;
            // scan has to run before the token is built, because the token's length comes from the
            // m_pos it leaves behind. It moves at least one byte or throws, so the loop ends.
            const JetTokenKind kind = scan(tokens);
            tokens.push_back({kind, m_sql.substr(start, m_pos - start), leading, start});
        }
    }

private:
    JetTokenKind scan(const std::vector<JetToken>& before)
    {
        const char c = m_sql[m_pos];
        if (isWordStart(c)) {
            skipWord();
            return JetTokenKind::Word;
        }
        if (isDigit(c) || (c == '.' && nextIsDigit() && !followsName(before))) {
            scanNumber();
            return JetTokenKind::Number;
        }
        switch (c) {
        case '[':
            scanDelimited(']', "unterminated name in square brackets", false);
            return JetTokenKind::Bracketed;
        case '`':
            scanDelimited('`', "unterminated name in back quotes", false);
            return JetTokenKind::Bracketed;
        case '\'':
            scanDelimited('\'', "unterminated text literal", true);
            return JetTokenKind::SingleQuoted;
        case '"':
            scanDelimited('"', "unterminated text literal", true);
            return JetTokenKind::DoubleQuoted;
        case '#':
            scanDelimited('#', "unterminated date literal", false);
            return JetTokenKind::DateLiteral;
        case ':':
            ++m_pos;
            if (m_pos == m_sql.size() || !isWordStart(m_sql[m_pos]))
                fail("a colon that starts no parameter name", m_pos - 1, m_sql);
            skipWord();
            return JetTokenKind::Parameter;
        case '@':
            // substr shortens its result at the end of the text, so a lone "@" in last place
            // simply compares unequal.
            if (m_sql.substr(m_pos, 2) != "@@" || m_pos + 2 == m_sql.size() || !isWordStart(m_sql[m_pos + 2]))
                fail("unexpected '@'", m_pos, m_sql);
            m_pos += 2;
            skipWord();
            return JetTokenKind::Identity;
        case '<':
            // The two-character forms are tested first; otherwise "<>" would come out as two
            // Symbol tokens.
            m_pos += (m_sql.substr(m_pos, 2) == "<>" || m_sql.substr(m_pos, 2) == "<=") ? 2 : 1;
            return JetTokenKind::Symbol;
        case '>':
            m_pos += m_sql.substr(m_pos, 2) == ">=" ? 2 : 1;
            return JetTokenKind::Symbol;
        case '(': case ')': case ',': case '.': case ';': case '=': case '+': case '-': case '*':
        case '/': case '\\': case '&': case '^': case '?': case '!':
            ++m_pos;
            return JetTokenKind::Symbol;
        default:
            fail(std::string("unexpected character '") + c + "'", m_pos, m_sql);
        }
    }

    bool nextIsDigit() const { return m_pos + 1 < m_sql.size() && isDigit(m_sql[m_pos + 1]); }

    // "WG.5" would be odd, but a dot right after a name is always a qualifier, never a decimal point.
    static bool followsName(const std::vector<JetToken>& before)
    {
        if (before.empty() || !before.back().leading.empty())
            return false;
        const JetToken& last = before.back();
        return last.kind == JetTokenKind::Word || last.kind == JetTokenKind::Bracketed ||
               (last.kind == JetTokenKind::Symbol && last.text == ")");
    }

    void skipWord()
    {
        while (m_pos < m_sql.size() && isJetWordChar(m_sql[m_pos]))
            ++m_pos;
    }

    void scanNumber()
    {
        while (m_pos < m_sql.size() && isDigit(m_sql[m_pos]))
            ++m_pos;
        if (m_pos < m_sql.size() && m_sql[m_pos] == '.') {
            ++m_pos;
            while (m_pos < m_sql.size() && isDigit(m_sql[m_pos]))
                ++m_pos;
        }
        if (m_pos < m_sql.size() && (m_sql[m_pos] == 'e' || m_sql[m_pos] == 'E')) {
            // The exponent is read ahead and m_pos moves only once a digit is found. "1E3" and
            // "1E-3" become one Number, while "1E" stops before the E and is rejected by the check
            // below.
            std::size_t exponent = m_pos + 1;
            if (exponent < m_sql.size() && (m_sql[exponent] == '+' || m_sql[exponent] == '-'))
                ++exponent;
            if (exponent < m_sql.size() && isDigit(m_sql[exponent])) {
                m_pos = exponent;
                while (m_pos < m_sql.size() && isDigit(m_sql[m_pos]))
                    ++m_pos;
            }
        }
        if (m_pos < m_sql.size() && isWordStart(m_sql[m_pos]))
            fail("a number followed directly by a name", m_pos, m_sql);
    }

    // Scans from an opening delimiter to its closing one; with doubling, two closing delimiters in a row
    // stand for one character of the content.
    void scanDelimited(char close, std::string_view unterminated, bool doubling)
    {
        const std::size_t start = m_pos;
        ++m_pos;
        while (true) {
            // The error points at the opening delimiter, since the end of the statement would say
            // nothing about where the text began.
            if (m_pos >= m_sql.size())
                fail(unterminated, start, m_sql);
            if (m_sql[m_pos] == close) {
                // In 'it''s' the pair in the middle is skipped and the last quote closes the
                // token; the pair stays doubled in the token text. Without doubling the first
                // closing character ends the token, so "[a]]" gives "[a]" and then fails on the
                // second bracket.
                if (doubling && m_pos + 1 < m_sql.size() && m_sql[m_pos + 1] == close) {
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                return;
            }
            ++m_pos;
        }
    }

    std::string_view m_sql;
    std::size_t m_pos = 0;
};

} // namespace

// A "$" may continue a word but not start one, so "Left$" is a single Word.
bool isJetWordChar(char c)
{
    return isWordStart(c) || isDigit(c) || c == '$';
}

std::vector<JetToken> tokenizeJetSql(std::string_view sql)
{
    return Lexer(sql).run();
}

} // namespace pxl::db
