/*
 * Translates one Jet SQL statement into SQLite's dialect. The statement is split into tokens and
 * read from left to right: translateLevel walks the clauses and hands table names, assignments and
 * expressions to their own readers, which call it again for subqueries and bracketed joins. An
 * expression travels as a SqlPiece with its text, how tightly that text binds in SQLite and what
 * kind of value it gives; the last two decide about brackets, conversions and collation. What
 * cannot be translated ends in a DbError that gives the position.
 */
#include "db/JetSql.h"

#include "db/DbError.h"
#include "db/JetSqlFunctionCalls.h"
#include "db/JetSqlLexer.h"
#include "db/JetSqlLiterals.h"
#include "db/JetSqlPiece.h"
#include "db/SqlIdentifier.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <optional>

namespace pxl::db {

namespace {

namespace P = sqlite_precedence;

// How tightly Jet binds its operators, loosest first.
enum JetPower : int {
    // The numbers are compared in parseExpression, so their order is the rule. It differs from
    // SQLite's: 1 + 2 & 3 groups as (1 + 2) & 3 here, while SQLite's || binds tighter than +.
    OrPower = 1,
    AndPower,
    NotPower,
    ComparePower, // = <> < > <= >= LIKE IS IN BETWEEN
    ConcatPower,  // &
    AddPower,     // + -
    ModPower,
    IntDivPower,  // "\"
    MulPower,     // * /
    // Below ^ on purpose of grouping: the operand of a minus takes a following ^ with it, so -2 ^
    // 2 is the negative of 2 ^ 2.
    UnaryPower,   // prefix - +
    RaisePower,   // ^
};

// The kind is tested as well, so a bracketed name such as [Order] is not mistaken for the keyword.
bool isWord(const JetToken& token, std::string_view word)
{
    return token.kind == JetTokenKind::Word && equalsIgnoreCase(token.text, word);
}

bool isSymbol(const JetToken& token, std::string_view symbol)
{
    return token.kind == JetTokenKind::Symbol && token.text == symbol;
}

// These words end an expression and go to clauseWord. Operators in words, such as AND or LIKE, are
// not among them, since they belong inside an expression.
bool isClauseWord(const JetToken& token)
{
    static constexpr std::string_view Words[] = {
        "SELECT", "DISTINCT", "DISTINCTROW", "ALL", "FROM", "WHERE", "GROUP", "BY", "HAVING", "ORDER",
        "ASC", "DESC", "INSERT", "INTO", "VALUES", "UPDATE", "SET", "DELETE", "AS", "ON",
        "INNER", "LEFT", "RIGHT", "OUTER", "JOIN", "UNION",
    };
    if (token.kind != JetTokenKind::Word)
        return false;
    return std::any_of(std::begin(Words), std::end(Words), [&](std::string_view w) { return isWord(token, w); });
}

// Tells whether the next item of a clause is read as a table name or as an expression.
enum class Context { Expression, Tables };

// The clause an expression stands in decides whether Jet reads it as a condition or as a value.
enum class Clause { Other, SelectList, Condition, Assignments, Grouping };

// A recursive descent over the tokens, good for one call of run(). Methods begin at the token
// under m_pos and leave it at the first token they do not use, which the caller then judges.
class Translator {
public:
    // The SQL is kept as a view, so the caller's text must live as long as the translator.
    Translator(std::string_view sql, const JetColumnTypes* columns)
        : m_sql(sql), m_tokens(tokenizeJetSql(sql)), m_columns(columns)
    {
    }

    std::string run()
    {
        if (!isJetStatement())
            return std::string(m_sql);
        // Stops before a closing parenthesis, a semicolon or the end; the checks below sort out
        // which, and anything behind a semicolon is refused.
        std::string out = translateLevel(false, Context::Expression);
        // A closing ";" is left out, so that the translation can be used inside a larger statement.
        if (isSymbol(peek(), ";"))
            out += advance().leading;
        if (isSymbol(peek(), ")"))
            fail("closing parenthesis without an opening one", peek());
        if (peek().kind != JetTokenKind::End)
            fail("text after the end of the statement", peek());
        out += peek().leading;
        return out;
    }

private:
    // Jet's dialect covers queries and changes of data; a statement that starts otherwise (PRAGMA, BEGIN,
    // COMMIT) is the connection's own SQLite.
    bool isJetStatement() const
    {
        // A first token that is not a word also goes through the translation.
        const JetToken& first = m_tokens.front();
        if (first.kind != JetTokenKind::Word)
            return true;
        return isWord(first, "SELECT") || isWord(first, "INSERT") || isWord(first, "UPDATE") ||
               isWord(first, "DELETE");
    }

    const JetToken& peek(std::size_t ahead = 0) const
    {
        // Looking past the end gives the last token again, so callers may look two tokens ahead
        // without a bounds check.
        return m_tokens[std::min(m_pos + ahead, m_tokens.size() - 1)];
    }

    const JetToken& advance()
    {
        const JetToken& token = m_tokens[m_pos];
        // The position stays on the last token, so a reader that runs on keeps meeting the end
        // instead of leaving the list.
        if (m_pos + 1 < m_tokens.size())
            ++m_pos;
        return token;
    }

    [[noreturn]] void fail(std::string_view what, const JetToken& at) const
    {
        // The pieces under construction lie on a stack, outermost first, so joining them gives the
        // output up to the failing token. Offsets count from 0 and the message from 1.
        std::string translated;
        for (const std::string* part : m_translatedSoFar)
            appendSql(translated, *part);
        throw DbError("Jet SQL: " + std::string(what) + " at position " + std::to_string(at.offset + 1) +
                      " in: " + std::string(m_sql) + " (translated so far: " + translated + ")");
    }

    // Keeps a piece of output in reach of fail() while it is being written.
    class TranslatedSoFar {
    public:
        // Stores a pointer to the string, not a copy, so later additions show in the message. The
        // string must be declared before its guard, which is then destroyed first and takes away
        // the top entry.
        TranslatedSoFar(Translator& translator, const std::string& out) : m_translator(translator)
        {
            m_translator.m_translatedSoFar.push_back(&out);
        }
        ~TranslatedSoFar() { m_translator.m_translatedSoFar.pop_back(); }
        TranslatedSoFar(const TranslatedSoFar&) = delete;
        TranslatedSoFar& operator=(const TranslatedSoFar&) = delete;

    private:
        Translator& m_translator;
    };

    // Hands back the parenthesis so that the caller can write what stood before it; any other
    // token is an error.
    const JetToken& expectClose()
    {
        if (isSymbol(peek(), ")"))
            return advance();
        if (peek().kind == JetTokenKind::End)
            fail("missing closing parenthesis", peek());
        fail("missing closing parenthesis before '" + std::string(peek().text) + "'", peek());
    }

    // A clause word starts or continues a clause, except LEFT( and RIGHT( which are function calls.
    bool atClauseWord() const
    {
        return isClauseWord(peek()) &&
               !((isWord(peek(), "LEFT") || isWord(peek(), "RIGHT")) && isSymbol(peek(1), "("));
    }

    static void emit(std::string& out, std::string_view leading, std::string_view text)
    {
        appendSql(out, leading);
        appendSql(out, text);
    }

    // What the clauses read so far in one statement or pair of parentheses mean for the tokens that follow.
    struct Level {
        Context context = Context::Expression;
        std::optional<std::string_view> limit; // from TOP n
        bool compound = false;   // a UNION was seen
        bool selectHead = false; // right after SELECT or DISTINCT, where TOP n may stand
        bool updateHead = false; // between UPDATE and SET
        Clause clause = Clause::Other;
        bool distinct = false;   // the select list is a SELECT DISTINCT one
        bool alias = false;      // right after AS: a name, not an expression
    };

    // One SELECT, INSERT, UPDATE or DELETE, or the contents of a pair of parentheses in a FROM clause: clause
    // words pass through, names and expressions are translated. Stops before ")" (nested) or ";" and the end.
    std::string translateLevel(bool nested, Context context)
    {
        std::string out;
        const TranslatedSoFar guard(*this, out);
        Level level;
        level.context = context;
        while (true) {
            // The token list does not change after construction, so this reference stays good
            // while the position moves on.
            const JetToken& token = peek();
            if (token.kind == JetTokenKind::End) {
                if (nested)
                    fail("missing closing parenthesis", token);
                break;
            }
            if (isSymbol(token, ")"))
                break;
            if (isSymbol(token, ";")) {
                if (nested)
                    fail("';' inside parentheses", token);
                break;
            }
            // TOP counts only at the head of a SELECT; elsewhere it is read as an ordinary name.
            if (level.selectHead && isWord(token, "TOP")) {
                readTop(level);
                continue;
            }
            if (atClauseWord()) {
                clauseWord(level, out);
                continue;
            }
            // Any other token ends the head of the SELECT, so a later TOP is no longer a row
            // limit.
            level.selectHead = false;
            if (isSymbol(token, ",")) {
                advance();
                emit(out, token.leading, ",");
                continue;
            }
            // A table alias without AS needs no rule of its own: in Werkgever WG the second name
            // is simply read as the next item.
            if (level.context == Context::Tables) {
                tableItem(out);
                continue;
            }
            // Read as a bare name, because as an expression a word such as True would be replaced
            // by its value, and a text column could get a collation.
            if (level.alias) {
                level.alias = false;
                const SqlPiece name = parseName();
                emit(out, name.leading, name.text);
                continue;
            }
            if (level.clause == Clause::Assignments)
                assignment(out);
            else
                clauseExpression(level, out);
        }
        if (level.limit) {
            // SQLite applies LIMIT to the whole UNION, whereas TOP limits a single SELECT.
            if (level.compound)
                fail("TOP in a UNION cannot be translated", peek());
            // SELECT TOP 5 ... FROM t thus ends in FROM t LIMIT 5, behind any ORDER BY.
            appendSql(out, " LIMIT ");
            appendSql(out, *level.limit);
        }
        return out;
    }

    // TOP n is left out where it stands and becomes LIMIT n at the end of its SELECT.
    void readTop(Level& level)
    {
        const JetToken& top = advance();
        const JetToken& count = advance();
        // Digits only: 2.5 is a number token but no row count.
        if (count.kind != JetTokenKind::Number ||
            !std::all_of(count.text.begin(), count.text.end(), [](unsigned char c) { return std::isdigit(c); }))
            fail("TOP takes a whole number", count);
        if (isWord(peek(), "PERCENT"))
            fail("TOP ... PERCENT cannot be translated", peek());
        // Reached by TOP 5 TOP 3, since reading a TOP leaves the head of the SELECT open, and by a
        // second SELECT after UNION.
        if (level.limit)
            fail("a second TOP in one SELECT", top);
        level.limit = count.text;
    }

    // Writes the word as it stands and sets up the level for the tokens that follow it.
    void clauseWord(Level& level, std::string& out)
    {
        const JetToken& token = advance();
        if (isWord(token, "DISTINCTROW"))
            fail("DISTINCTROW cannot be translated", token);
        emit(out, token.leading, token.text);
        const auto is = [&](std::string_view word) { return isWord(token, word); };
        // Has to come before the next assignment, which overwrites selectHead with the state after
        // this word.
        if (is("DISTINCT") && level.selectHead)
            level.distinct = true;
        // DISTINCT and ALL keep the head open, so SELECT DISTINCT TOP 3 is recognised too.
        level.selectHead = is("SELECT") || (level.selectHead && (is("DISTINCT") || is("ALL")));
        level.alias = is("AS");
        if (is("SELECT")) {
            level.clause = Clause::SelectList;
            level.distinct = false;
        } else if (is("WHERE") || is("ON") || is("HAVING")) {
            level.clause = Clause::Condition;
        } else if (is("GROUP") || is("ORDER")) {
            level.clause = Clause::Grouping;
        } else if (is("SET")) {
            level.clause = Clause::Assignments;
        } else if (!is("BY") && !is("AS") && !is("DISTINCT") && !is("ALL") && !is("ASC") && !is("DESC")) {
            // The words excluded above leave the clause as it is: after ORDER BY a DESC, the next
            // column is still a sorting one, and AS does not end a select list. FROM or VALUES do
            // end it.
            level.clause = Clause::Other;
        }
        if (is("FROM") || is("JOIN") || is("INTO") || is("UPDATE"))
            level.context = Context::Tables;
        else if (is("SELECT") || is("WHERE") || is("ON") || is("SET") || is("VALUES") || is("GROUP") ||
                 is("ORDER") || is("HAVING") || is("UNION"))
            level.context = Context::Expression;
        if (is("UNION"))
            level.compound = true;
        // Marks the stretch up to SET, where the tables to change are named. A JOIN is refused
        // there only; joins in a SELECT pass.
        if (is("UPDATE"))
            level.updateHead = true;
        if (is("SET"))
            level.updateHead = false;
        if (level.updateHead && is("JOIN"))
            fail("an UPDATE over a join cannot be translated", token);
        // Comes after DELETE was written and advanced past, because the columns to drop are the
        // tokens right behind it.
        if (is("DELETE"))
            dropDeleteColumns();
    }

    // A table name with its alias, or a parenthesised join or derived table.
    void tableItem(std::string& out)
    {
        const JetToken& token = peek();
        if (isSymbol(token, "(")) {
            advance();
            emit(out, token.leading, "(");
            // Joins and derived tables share this path: the level starts by expecting tables, and
            // a SELECT inside it switches to expressions by itself.
            out += translateLevel(true, Context::Tables);
            const JetToken& close = expectClose();
            emit(out, close.leading, ")");
            return;
        }
        if (token.kind != JetTokenKind::Word && token.kind != JetTokenKind::Bracketed)
            fail("expected a table name", token);
        const SqlPiece name = parseName();
        emit(out, name.leading, name.text);
    }

    // One expression of a clause: a condition where Jet tests it, otherwise a value. Text in GROUP BY, ORDER BY
    // and a DISTINCT select list groups and sorts the way Jet compares text.
    void clauseExpression(const Level& level, std::string& out)
    {
        SqlPiece expression = parseExpression(OrPower);
        // A condition is written as it is, without asJetValue, which would turn the truth value
        // into Jet's -1 or 0 only to test it again.
        if (level.clause == Clause::Condition) {
            emit(out, expression.leading, expression.text);
            return;
        }
        expression = asJetValue(std::move(expression));
        // An asterisk stands for several columns and can take neither a collation nor an alias.
        const bool rows = expression.text == "*" || expression.text.ends_with(".*");
        const bool grouping =
            level.clause == Clause::Grouping ||
            (level.clause == Clause::SelectList && level.distinct && level.context == Context::Expression);
        if (grouping && !rows && mayBeText(expression)) {
            // Taken before the piece is moved from and wrapped, as the name is needed for the
            // alias below. For SELECT DISTINCT WG.Naam the result column is still called Naam.
            const std::string column = expression.kind == SqlValueKind::Column ? expression.column : std::string();
            expression = withJetCollation(std::move(expression));
            // The result column keeps the name SQLite gives the plain column.
            if (level.clause == Clause::SelectList && !column.empty() && !isWord(peek(), "AS"))
                expression.text += " AS " + quotedName(column);
        }
        emit(out, expression.leading, expression.text);
    }

    // "SET [t.]Naam = value": SQLite wants the column without its table, and the value is a value even where
    // it is a comparison.
    void assignment(std::string& out)
    {
        const JetToken& first = peek();
        if (first.kind != JetTokenKind::Word && first.kind != JetTokenKind::Bracketed)
            fail("expected a column name in SET", first);
        // Read with parseName and not as an expression, which would take the equals sign for a
        // comparison. In SET A = B = 3 the first sign assigns and the second compares.
        SqlPiece target = parseName();
        target.text = quotedName(target.column);
        if (!isSymbol(peek(), "="))
            fail("expected '=' after the column name in SET", peek());
        const JetToken& equals = advance();
        const SqlPiece value = asJetValue(parseExpression(OrPower));
        emit(out, target.leading, target.text);
        emit(out, equals.leading, "=");
        emit(out, value.leading, value.text);
    }

    // Jet writes "DELETE * FROM t" or "DELETE t.* FROM t"; SQLite knows only "DELETE FROM t".
    void dropDeleteColumns()
    {
        if (isSymbol(peek(), "*")) {
            advance();
            return;
        }
        // Three tokens are looked at before one is taken, so DELETE FROM t stays untouched: FROM
        // is a clause word.
        const bool qualified = (peek().kind == JetTokenKind::Word || peek().kind == JetTokenKind::Bracketed) &&
                               !isClauseWord(peek()) && isSymbol(peek(1), ".") && isSymbol(peek(2), "*");
        if (qualified) {
            advance();
            advance();
            advance();
        }
    }

    // The name without its brackets, for lookups and aliases; namePart gives the form that goes
    // into the SQL.
    static std::string plainName(const JetToken& token)
    {
        return std::string(token.kind == JetTokenKind::Bracketed ? token.text.substr(1, token.text.size() - 2)
                                                                 : token.text);
    }

    // A plain name stays as written unless SQLite reads it as a keyword (Limit, Order, Key).
    static std::string namePart(const JetToken& token)
    {
        if (token.kind == JetTokenKind::Bracketed)
            return quotedIdentifier(token.text);
        // The token is passed with its length, so it needs no terminating zero.
        if (sqlite3_keyword_check(token.text.data(), static_cast<int>(token.text.size())))
            return quotedName(token.text);
        return std::string(token.text);
    }

    // Werkgever, [Werkgever], WG.Naam, k.*
    SqlPiece parseName()
    {
        // Joins the parts around the dots and keeps the last one in column: WG.[Naam] gives Naam.
        // An asterisk ends the name, clears the column and makes the kind Other.
        const JetToken& first = advance();
        SqlPiece piece{std::string(first.leading), namePart(first), P::Atom, SqlValueKind::Column, plainName(first)};
        while (isSymbol(peek(), ".")) {
            advance();
            piece.text += '.';
            const JetToken& part = advance();
            if (part.kind == JetTokenKind::Word || part.kind == JetTokenKind::Bracketed) {
                piece.text += namePart(part);
                piece.column = plainName(part);
                continue;
            }
            if (isSymbol(part, "*")) {
                piece.text += '*';
                piece.kind = SqlValueKind::Other;
                piece.column.clear();
                break;
            }
            fail("expected a name after '.'", part);
        }
        // Without type information, or when tables disagree about the name, the kind stays Column
        // and the column is treated as possibly text. Dates are asked for second because they are
        // part of the never-text names.
        if (piece.kind == SqlValueKind::Column && m_columns && m_columns->neverText(piece.column))
            piece.kind = m_columns->isDate(piece.column) ? SqlValueKind::Date : SqlValueKind::Number;
        return piece;
    }

    // Reads an operand and then each operator that binds at least as tightly as minPower. For 2 +
    // 3 * 4 the plus is taken at level 1; its right side is read from ModPower upwards and takes
    // the product with it, giving jet_add with 2 and 3 * 4. Each turn of the loop makes the result
    // so far the new left side.
    SqlPiece parseExpression(int minPower)
    {
        SqlPiece left = parsePrefix();
        while (true) {
            const JetToken& op = peek();
            if (op.kind == JetTokenKind::Symbol) {
                const std::string_view s = op.text;
                if (s == "+" && AddPower >= minPower)
                    left = functionOperator("jet_add", std::move(left), AddPower, SqlValueKind::Other);
                else if (s == "-" && AddPower >= minPower)
                    left = functionOperator("jet_sub", std::move(left), AddPower, SqlValueKind::Other);
                else if (s == "*" && MulPower >= minPower)
                    left = multiplication(std::move(left));
                else if (s == "/" && MulPower >= minPower)
                    left = functionOperator("jet_div", std::move(left), MulPower, SqlValueKind::Number);
                else if (s == "\\" && IntDivPower >= minPower)
                    left = functionOperator("jet_intdiv", std::move(left), IntDivPower, SqlValueKind::Number);
                else if (s == "^" && RaisePower >= minPower)
                    left = functionOperator("jet_pow", std::move(left), RaisePower, SqlValueKind::Number);
                else if (s == "&" && ConcatPower >= minPower)
                    left = functionOperator("jet_concat", std::move(left), ConcatPower, SqlValueKind::Other);
                else if ((s == "=" || s == "<>") && ComparePower >= minPower)
                    left = comparison(std::move(left), P::Equality);
                else if ((s == "<" || s == ">" || s == "<=" || s == ">=") && ComparePower >= minPower)
                    left = comparison(std::move(left), P::Relational);
                else
                    break;
                continue;
            }
            if (op.kind != JetTokenKind::Word)
                break;
            if (isWord(op, "MOD") && ModPower >= minPower)
                left = functionOperator("jet_mod", std::move(left), ModPower, SqlValueKind::Number);
            else if (isWord(op, "AND") && AndPower >= minPower)
                left = logicalOperator(std::move(left), AndPower, P::And);
            else if (isWord(op, "OR") && OrPower >= minPower)
                left = logicalOperator(std::move(left), OrPower, P::Or);
            else if (ComparePower >= minPower && isPredicateWord(op))
                left = predicate(std::move(left));
            else
                break;
        }
        // The token that ended the loop, a comma, a parenthesis, a clause word or a looser
        // operator, is left for the caller.
        return left;
    }

    // op is the current token.
    bool isPredicateWord(const JetToken& op) const
    {
        if (isWord(op, "IS"))
            return true;
        // NOT after an operand counts only in front of LIKE, IN or BETWEEN; otherwise the
        // expression ends before it.
        const JetToken& after = isWord(op, "NOT") ? peek(1) : op;
        return isWord(after, "LIKE") || isWord(after, "IN") || isWord(after, "BETWEEN");
    }

    // Writes an operator as a function call. The right side is read one power higher, which groups
    // from the left: 8 - 3 - 2 becomes jet_sub(jet_sub(8, 3), 2).
    SqlPiece functionOperator(std::string_view function, SqlPiece left, int power, SqlValueKind kind)
    {
        const JetToken& op = advance();
        // Serves error messages only: it shows the left side and the operator if the right side
        // fails to parse.
        const std::string pending = left.text + " " + std::string(op.text);
        const TranslatedSoFar guard(*this, pending);
        SqlPiece right = asJetValue(parseExpression(power + 1));
        left = asJetValue(std::move(left));
        if (function == "jet_concat") { // & joins text
            left = asJetText(std::move(left));
            right = asJetText(std::move(right));
        }
        // A call needs no brackets in a larger expression, hence Atom, whatever power the Jet
        // operator had.
        SqlPiece result{left.leading, std::string(function), P::Atom, kind, {}};
        result.text += '(' + left.text + ", " + right.text + ')';
        return result;
    }

    // For right operands: one that binds equally tightly needs brackets too, because SQLite groups
    // operators of the same precedence from the left.
    static std::string operandAbove(const SqlPiece& piece, int precedence)
    {
        return bindingAtLeast(piece, precedence + 1);
    }

    // Keeps an operator that SQLite shares. The left side may bind equally tightly, the right side
    // must bind tighter. The distinction matters where the dialects differ: Jet reads a = b < c as
    // (a = b) < c, while SQLite binds < before =.
    static SqlPiece combine(const SqlPiece& left, std::string_view opLeading, std::string_view opText,
                            const SqlPiece& right, int precedence, SqlValueKind kind)
    {
        SqlPiece result{left.leading, bindingAtLeast(left, precedence), precedence, kind, {}};
        emit(result.text, opLeading, opText);
        emit(result.text, right.leading, operandAbove(right, precedence));
        return result;
    }

    SqlPiece multiplication(SqlPiece left)
    {
        const JetToken& op = advance();
        const std::string pending = left.text + " " + std::string(op.text);
        const TranslatedSoFar guard(*this, pending);
        // Product stays an SQLite operator, unlike the other arithmetic, so its operands and
        // precedence are minded by combine().
        const SqlPiece right = asJetValue(parseExpression(MulPower + 1));
        return combine(asJetValue(std::move(left)), op.leading, op.text, right, P::Multiplicative,
                       SqlValueKind::Number);
    }

    // And and Or test their operands as conditions; used as a value, the result becomes -1/0.
    SqlPiece logicalOperator(SqlPiece left, int power, int precedence)
    {
        const JetToken& op = advance();
        const std::string pending = left.text + " " + std::string(op.text);
        const TranslatedSoFar guard(*this, pending);
        // One power higher again: in a Or b And c the right side of Or takes the whole And, while
        // in a And b Or c the right side of And stops before Or.
        const SqlPiece right = parseExpression(power + 1);
        return combine(left, op.leading, op.text, right, precedence, SqlValueKind::Truth);
    }

    // Jet compares text without regard to case, for every letter of the Windows-1252 set; the comparison asks
    // for the Jet collation unless a side is a number, so that comparisons of number and date columns keep
    // their indexes.
    SqlPiece comparison(SqlPiece left, int precedence)
    {
        const JetToken& op = advance();
        const std::string pending = left.text + " " + std::string(op.text);
        const TranslatedSoFar guard(*this, pending);
        // Read above ComparePower, so a second comparison is not taken into the right side but
        // compares with the result of this one.
        SqlPiece right = asJetValue(parseExpression(ComparePower + 1));
        left = asJetValue(std::move(left));
        // One date side makes the other a date as well, so that both are compared in the same
        // form. When both are dates the right one goes through the conversion.
        if (left.kind == SqlValueKind::Date)
            right = asJetDate(std::move(right));
        else if (right.kind == SqlValueKind::Date)
            left = asJetDate(std::move(left));
        // A COLLATE on one operand governs the whole comparison in SQLite, so the right side alone
        // gets it and the left column stays plain.
        if (mayBeText(left) && mayBeText(right))
            right = withJetCollation(std::move(right));
        return combine(left, op.leading, op.text, right, precedence, SqlValueKind::Truth);
    }

    // [NOT] LIKE, [NOT] IN, [NOT] BETWEEN and IS [NOT] NULL after their left operand.
    SqlPiece predicate(SqlPiece left)
    {
        left = asJetValue(std::move(left));
        std::string opText;
        // A pointer, because after NOT it moves on to the word that names the predicate; opLeading
        // stays with the first of the two.
        const JetToken* op = &advance();
        std::string_view opLeading = op->leading;
        const bool negated = isWord(*op, "NOT");
        if (negated) {
            opText = std::string(op->text);
            op = &advance();
            emit(opText, op->leading, op->text);
        } else {
            opText = std::string(op->text);
        }
        const std::string pending = left.text + " " + opText;
        const TranslatedSoFar guard(*this, pending);
        if (isWord(*op, "LIKE")) {
            // Jet's wildcards and character lists, with Jet's text comparison.
            const SqlPiece pattern = asJetValue(parseExpression(ComparePower + 1));
            if (isWord(peek(), "ESCAPE"))
                fail("LIKE ... ESCAPE cannot be translated", peek());
            SqlPiece result{
                left.leading, "jet_like(" + left.text + ", " + pattern.text + ")", P::Atom, SqlValueKind::Truth, {}};
            // Naam Not Like 'A*' becomes NOT jet_like(Naam, 'A*'). NOT binds loosely, and the
            // recorded precedence lets a surrounding operator add brackets.
            if (negated) {
                result.text = "NOT " + result.text;
                result.precedence = P::Not;
            }
            return result;
        }
        if (isWord(*op, "IS")) {
            if (isWord(peek(), "NOT")) {
                const JetToken& negation = advance();
                emit(opText, negation.leading, negation.text);
            }
            if (!isWord(peek(), "NULL"))
                fail("IS must be followed by NULL or NOT NULL", peek());
            const JetToken& null = advance();
            SqlPiece nullPiece;
            nullPiece.leading = std::string(null.leading);
            nullPiece.text = "NULL";
            return combine(left, opLeading, opText, nullPiece, P::Equality, SqlValueKind::Truth);
        }
        // Here the collation goes on the left: for IN with a list SQLite takes it from that
        // operand, and for BETWEEN it then covers both bounds. LIKE and IS have returned already
        // and need none.
        if (mayBeText(left))
            left = withJetCollation(std::move(left));
        if (isWord(*op, "BETWEEN")) {
            // The bounds are read above ComparePower so that the AND between them stays for this
            // method. Read as a full expression, 1 And 5 would become one logical operand.
            SqlPiece low = asJetValue(parseExpression(ComparePower + 1));
            if (!isWord(peek(), "AND"))
                fail("BETWEEN without AND", peek());
            const JetToken& conjunction = advance();
            SqlPiece high = asJetValue(parseExpression(ComparePower + 1));
            if (left.kind == SqlValueKind::Date) {
                low = asJetDate(std::move(low));
                high = asJetDate(std::move(high));
            }
            SqlPiece result = combine(left, opLeading, opText, low, P::Equality, SqlValueKind::Truth);
            // The upper bound is appended by hand, as combine() joins two operands and this
            // predicate has three.
            emit(result.text, conjunction.leading, conjunction.text);
            emit(result.text, high.leading, operandAbove(high, P::Equality));
            return result;
        }
        // IN: a subquery or a list of values
        if (!isSymbol(peek(), "("))
            fail("IN must be followed by '('", peek());
        const JetToken& open = advance();
        const std::string opening = " (";
        const TranslatedSoFar openGuard(*this, opening);
        const bool dates = left.kind == SqlValueKind::Date;
        // The opening parenthesis is in the text here and the closing one is added below, once its
        // token has been checked. With a date on the left, listed values become dates as well.
        SqlPiece list{std::string(open.leading), "(" + parenthesisedContents(nullptr, dates), P::Atom,
                      SqlValueKind::Other, {}};
        const JetToken& close = expectClose();
        emit(list.text, close.leading, ")");
        return combine(left, opLeading, opText, list, P::Equality, SqlValueKind::Truth);
    }

    // After "(": a subquery, or one or more expressions separated by commas; stops before ")". One expression
    // keeps what it is (a truth value stays one); in a list every item is a value, with `dates` a date.
    std::string parenthesisedContents(SqlValueKind* singleKind = nullptr, bool dates = false)
    {
        // A subquery leaves singleKind untouched, so the caller must have set it beforehand.
        if (isWord(peek(), "SELECT"))
            return translateLevel(true, Context::Expression);
        // All items are read before one is written, because the treatment of the first depends on
        // whether others follow: (a = b) keeps its truth value, while in (a = b, c) it becomes a
        // value.
        std::vector<SqlPiece> items;
        std::vector<std::string_view> separators;
        while (true) {
            items.push_back(parseExpression(OrPower));
            if (!isSymbol(peek(), ","))
                break;
            // Holds one entry fewer than items; entry i - 1 belongs to the comma before item i.
            separators.push_back(advance().leading);
        }
        std::string out;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i > 0)
                emit(out, separators[i - 1], ",");
            SqlPiece item = items.size() > 1 || dates ? asJetValue(std::move(items[i])) : std::move(items[i]);
            if (dates)
                item = asJetDate(std::move(item));
            emit(out, item.leading, item.text);
        }
        if (singleKind)
            *singleKind = items.size() == 1 ? items.front().kind : SqlValueKind::Other;
        return out;
    }

    // Reads a single operand: a literal, name, call, bracketed expression or one with a prefix
    // operator. Operators after it are left to parseExpression.
    SqlPiece parsePrefix()
    {
        const JetToken& token = peek();
        SqlPiece piece{std::string(token.leading), {}, P::Atom, SqlValueKind::Other, {}};
        switch (token.kind) {
        case JetTokenKind::Number:
            advance();
            piece.text = token.text;
            piece.kind = SqlValueKind::Number;
            return piece;
        case JetTokenKind::SingleQuoted:
        case JetTokenKind::Parameter:
            advance();
            piece.text = token.text;
            return piece;
        case JetTokenKind::DoubleQuoted:
            advance();
            // Jet takes double quotes as text, but SQLite as a name, so the quotes have to change.
            piece.text = singleQuotedFromDoubleQuoted(token.text);
            return piece;
        case JetTokenKind::DateLiteral:
            advance();
            piece.text = isoLiteralFromDateLiteral(token.text);
            // The kind makes a comparison convert its other side to a date too.
            piece.kind = SqlValueKind::Date;
            return piece;
        case JetTokenKind::Identity:
            if (!equalsIgnoreCase(token.text, "@@IDENTITY"))
                fail("unknown system value " + std::string(token.text), token);
            advance();
            piece.text = "last_insert_rowid()";
            piece.kind = SqlValueKind::Number;
            return piece;
        case JetTokenKind::Bracketed:
            return parseName();
        case JetTokenKind::Symbol:
            return parseSymbolPrefix(std::move(piece));
        case JetTokenKind::Word:
            return parseWordPrefix(std::move(piece));
        case JetTokenKind::End:
            break;
        }
        // Only the end token gets here, as the other kinds have returned.
        fail("the statement ends where an expression belongs", token);
    }

    SqlPiece parseSymbolPrefix(SqlPiece piece)
    {
        const JetToken& token = advance();
        if (token.text == "(") {
            // A single bracketed expression hands its kind outwards, so NOT (a = b) is still seen
            // as Not of a truth value. For a subquery it stays Other.
            SqlValueKind kind = SqlValueKind::Other;
            piece.text = "(" + parenthesisedContents(&kind);
            const JetToken& close = expectClose();
            emit(piece.text, close.leading, ")");
            piece.kind = kind;
            return piece;
        }
        if (token.text == "-" || token.text == "+") {
            // Takes a following ^ along but not a *, so -2 * 3 multiplies -2 by 3.
            const SqlPiece operand = asJetValue(parseExpression(UnaryPower));
            piece.text = token.text;
            emit(piece.text, operand.leading, bindingAtLeast(operand, P::Unary));
            piece.precedence = P::Unary;
            piece.kind = SqlValueKind::Number;
            return piece;
        }
        // The asterisk is the one of SELECT * or Count(*); as an operator it is met in
        // parseExpression, after an operand.
        if (token.text == "*" || token.text == "?") {
            piece.text = token.text;
            return piece;
        }
        fail("unexpected '" + std::string(token.text) + "' where an expression belongs", token);
    }

    SqlPiece parseWordPrefix(SqlPiece piece)
    {
        const JetToken& token = peek();
        if (isWord(token, "NOT")) {
            // Not of a truth value is a truth value; Not of a number is Jet's bitwise Not (Not -1 is 0).
            advance();
            // Takes comparisons but stops before And: Not a = b And c negates only a = b.
            const SqlPiece operand = parseExpression(NotPower);
            if (operand.kind == SqlValueKind::Truth) {
                piece.text = token.text;
                emit(piece.text, operand.leading, bindingAtLeast(operand, P::Not));
                piece.precedence = P::Not;
                piece.kind = SqlValueKind::Truth;
            } else {
                // Applied to a yes/no column, -1 becomes 0 and 0 becomes -1. SQLite's own NOT
                // would give 1 for 0, which does not equal Jet's True.
                piece.text = "~";
                emit(piece.text, operand.leading, bindingAtLeast(operand, P::Unary));
                piece.precedence = P::Unary;
                piece.kind = SqlValueKind::Number;
            }
            return piece;
        }
        if (isWord(token, "EXISTS")) {
            advance();
            // Checked two tokens deep, because a bracketed expression without SELECT would not be
            // a subquery.
            if (!isSymbol(peek(), "(") || !isWord(peek(1), "SELECT"))
                fail("EXISTS must be followed by a subquery", token);
            const JetToken& open = advance();
            piece.text = token.text;
            emit(piece.text, open.leading, "(");
            piece.text += translateLevel(true, Context::Expression);
            const JetToken& close = expectClose();
            emit(piece.text, close.leading, ")");
            piece.kind = SqlValueKind::Truth;
            return piece;
        }
        if (isWord(token, "NULL")) {
            advance();
            piece.text = token.text;
            return piece;
        }
        if (isWord(token, "TRUE") || isWord(token, "FALSE")) {
            advance();
            const bool truth = isWord(token, "TRUE");
            piece.text = truth ? "-1" : "0";
            // The minus sign makes -1 a unary expression, so it is bracketed where something
            // tighter is needed.
            piece.precedence = truth ? P::Unary : P::Atom;
            piece.kind = SqlValueKind::Number;
            return piece;
        }
        // Catches a missing operand, as in WHERE a = ORDER BY b. Left( and Right( are not clause
        // words and go on to the call below.
        if (atClauseWord())
            fail("'" + std::string(token.text) + "' where an expression belongs", token);
        if (isSymbol(peek(1), "("))
            return parseCall(std::move(piece));
        return parseName();
    }

    // Collects the arguments as pieces with their kinds, since translateFunctionCall receives the
    // call as a whole. An empty pair of parentheses gives no arguments.
    SqlPiece parseCall(SqlPiece piece)
    {
        const JetToken& name = advance();
        const JetToken& open = advance();
        JetFunctionCall call{name.text, std::string(open.leading), {}, {}, {}, name.offset};
        if (!isSymbol(peek(), ")")) {
            while (true) {
                call.arguments.push_back(parseExpression(OrPower));
                if (!isSymbol(peek(), ","))
                    break;
                call.separatorLeading.emplace_back(advance().leading);
            }
        }
        call.closeLeading = expectClose().leading;
        // Only the translation of the call is guarded. Errors inside arguments come from fail()
        // with their own position and would otherwise be wrapped a second time; here the position
        // of the function's name is added.
        try {
            SqlPiece translated = translateFunctionCall(call);
            translated.leading = std::move(piece.leading);
            return translated;
        } catch (const DbError& error) {
            fail(error.what(), name);
        }
    }

    std::string_view m_sql;
    std::vector<JetToken> m_tokens;
    const JetColumnTypes* m_columns;
    std::size_t m_pos = 0;
    // Unfinished output, outermost first; pushed and popped by TranslatedSoFar alone.
    std::vector<const std::string*> m_translatedSoFar;
};

} // namespace

// Without columns every plain name may hold text, so comparisons between such names ask for the
// Jet collation.
std::string translateJetSql(std::string_view jetSql, const JetColumnTypes* columns)
{
    return Translator(jetSql, columns).run();
}

} // namespace pxl::db
