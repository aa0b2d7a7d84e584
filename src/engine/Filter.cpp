#include "engine/Filter.h"

#include "engine/DbError.h"
#include "engine/SqlDialect.h"

#include <QDate>
#include <QTime>

#include <algorithm>

namespace engine {

enum class CompareOp { Eq, Ne, Lt, Gt, Le, Ge };

struct Operand {
    bool isField = false;
    FieldDef field;    // when isField
    QVariant literal;  // typed to the other side's field type; null for ''
};

struct FilterNode {
    enum class Kind { And, Or, Not, Compare, Const };
    Kind kind = Kind::Const;
    // And, Or: every term of the chain side by side, so that "A OR B OR C ..." is one
    // level deep however long it is. Not: the one term.
    std::vector<std::shared_ptr<const FilterNode>> terms;
    CompareOp op = CompareOp::Eq;
    Operand left, right;
    bool constant = true;
};

using NodePtr = std::shared_ptr<const FilterNode>;

namespace {

// How deep brackets and NOTs may nest in a filter. Filters come from template files as
// well as from the keyboard, and every level costs the parser and the database's own SQL
// parser a level of their stacks; no filter a person writes comes near this.
constexpr int kMaxNesting = 24;

// ---------------------------------------------------------------- values

bool isEmptyValue(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// Compares two values of one field type the way filters read them: empty text is '',
// an empty number 0, an empty logical false, an empty date or time before any other.
int compareTyped(FieldType type, const QVariant& a, const QVariant& b)
{
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo: {
        const QString sa = isEmptyValue(a) ? QString() : a.toString();
        const QString sb = isEmptyValue(b) ? QString() : b.toString();
        const int c = QString::compare(sa, sb, Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case FieldType::Float:
    case FieldType::Money:
    case FieldType::Integer:
    case FieldType::AutoInc: {
        const double da = isEmptyValue(a) ? 0.0 : a.toDouble();
        const double db = isEmptyValue(b) ? 0.0 : b.toDouble();
        return da < db ? -1 : (da > db ? 1 : 0);
    }
    case FieldType::Logical: {
        const int ia = isEmptyValue(a) ? 0 : (a.toBool() ? 1 : 0);
        const int ib = isEmptyValue(b) ? 0 : (b.toBool() ? 1 : 0);
        return ia - ib;
    }
    case FieldType::Date: {
        const bool ea = isEmptyValue(a) || !a.toDate().isValid();
        const bool eb = isEmptyValue(b) || !b.toDate().isValid();
        if (ea || eb)
            return ea == eb ? 0 : (ea ? -1 : 1);
        const QDate da = a.toDate(), db = b.toDate();
        return da < db ? -1 : (da > db ? 1 : 0);
    }
    case FieldType::Time: {
        const bool ea = isEmptyValue(a) || !a.toTime().isValid();
        const bool eb = isEmptyValue(b) || !b.toTime().isValid();
        if (ea || eb)
            return ea == eb ? 0 : (ea ? -1 : 1);
        const QTime ta = a.toTime(), tb = b.toTime();
        return ta < tb ? -1 : (ta > tb ? 1 : 0);
    }
    }
    return 0;
}

bool holds(CompareOp op, int c)
{
    switch (op) {
    case CompareOp::Eq: return c == 0;
    case CompareOp::Ne: return c != 0;
    case CompareOp::Lt: return c < 0;
    case CompareOp::Gt: return c > 0;
    case CompareOp::Le: return c <= 0;
    case CompareOp::Ge: return c >= 0;
    }
    return false;
}

QString opSql(CompareOp op)
{
    switch (op) {
    case CompareOp::Eq: return QStringLiteral("=");
    case CompareOp::Ne: return QStringLiteral("<>");
    case CompareOp::Lt: return QStringLiteral("<");
    case CompareOp::Gt: return QStringLiteral(">");
    case CompareOp::Le: return QStringLiteral("<=");
    case CompareOp::Ge: return QStringLiteral(">=");
    }
    return QStringLiteral("=");
}

CompareOp mirrored(CompareOp op)
{
    switch (op) {
    case CompareOp::Lt: return CompareOp::Gt;
    case CompareOp::Gt: return CompareOp::Lt;
    case CompareOp::Le: return CompareOp::Ge;
    case CompareOp::Ge: return CompareOp::Le;
    default: return op;
    }
}

// ---------------------------------------------------------------- tokens

struct Token {
    enum class Kind { LParen, RParen, Op, Ident, String, Number, End };
    Kind kind = Kind::End;
    QString text;  // identifier, string contents, number text, operator
    int pos = 0;   // 0-based offset in the filter text
};

class Parser {
public:
    Parser(const QString& text, const FieldLookup& lookup, const QLocale& locale)
        : m_text(text), m_lookup(lookup), m_locale(locale)
    {
        tokenize();
    }

    NodePtr parseAll()
    {
        NodePtr n = toCondition(parseOr());
        if (peek().kind != Token::Kind::End)
            fail(QStringLiteral("unexpected \"%1\"").arg(peek().text), peek().pos);
        return n;
    }

    QStringList fieldsRead;

private:
    // A parsed piece: a condition, a field, or a literal value.
    struct Piece {
        enum class What { Condition, Field, Literal } what = What::Condition;
        NodePtr node;
        FieldDef field;
        QVariant literal;     // QString for strings, double for numbers, bool for TRUE/FALSE
        bool isString = false;
        int pos = 0;
    };

    [[noreturn]] void fail(const QString& what, int pos) const
    {
        throw FilterError(QStringLiteral("The filter \"%1\" cannot be used: %2 at position %3.")
                              .arg(m_text, what)
                              .arg(pos + 1),
                          m_text, pos);
    }

    void tokenize()
    {
        const QString& s = m_text;
        int i = 0;
        const int n = s.size();
        while (i < n) {
            const QChar c = s[i];
            if (c.isSpace()) {
                ++i;
                continue;
            }
            Token t;
            t.pos = i;
            if (c == QLatin1Char('(')) {
                t.kind = Token::Kind::LParen;
                t.text = c;
                ++i;
            } else if (c == QLatin1Char(')')) {
                t.kind = Token::Kind::RParen;
                t.text = c;
                ++i;
            } else if (c == QLatin1Char('=') ) {
                t.kind = Token::Kind::Op;
                t.text = c;
                ++i;
            } else if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('!')) {
                t.kind = Token::Kind::Op;
                t.text = c;
                ++i;
                if (i < n && (s[i] == QLatin1Char('=') || (c == QLatin1Char('<') && s[i] == QLatin1Char('>')))) {
                    t.text += s[i];
                    ++i;
                }
                if (t.text == QLatin1String("!"))
                    fail(QStringLiteral("\"!\" is not an operator"), t.pos);
            } else if (c == QLatin1Char('\'')) {
                t.kind = Token::Kind::String;
                t.text = QLatin1String("");  // '' is an empty text, not a missing one
                ++i;
                bool closed = false;
                while (i < n) {
                    if (s[i] == QLatin1Char('\'')) {
                        if (i + 1 < n && s[i + 1] == QLatin1Char('\'')) {
                            t.text += QLatin1Char('\'');
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    t.text += s[i++];
                }
                if (!closed)
                    fail(QStringLiteral("a quote is not closed"), t.pos);
            } else if (c.isDigit() || c == QLatin1Char('.')
                       || ((c == QLatin1Char('-') || c == QLatin1Char('+')) && i + 1 < n
                           && (s[i + 1].isDigit() || s[i + 1] == QLatin1Char('.')) && signAllowed())) {
                t.kind = Token::Kind::Number;
                t.text += c;
                ++i;
                while (i < n && (s[i].isDigit() || s[i] == QLatin1Char('.')))
                    t.text += s[i++];
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                t.kind = Token::Kind::Ident;
                while (i < n && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('_')))
                    t.text += s[i++];
            } else if (c == QLatin1Char('[')) {
                // [Field Name]
                t.kind = Token::Kind::Ident;
                ++i;
                while (i < n && s[i] != QLatin1Char(']'))
                    t.text += s[i++];
                if (i >= n)
                    fail(QStringLiteral("a bracket is not closed"), t.pos);
                ++i;
            } else {
                fail(QStringLiteral("\"%1\" is not understood").arg(c), i);
            }
            m_tokens.push_back(t);
        }
        Token end;
        end.pos = n;
        end.text = QStringLiteral("end of text");
        m_tokens.push_back(end);
    }

    bool signAllowed() const
    {
        if (m_tokens.empty())
            return true;
        const Token::Kind k = m_tokens.back().kind;
        return k == Token::Kind::Op || k == Token::Kind::LParen;
    }

    const Token& peek() const { return m_tokens[m_at]; }
    Token take() { return m_tokens[m_at++]; }

    static bool isKeyword(const Token& t, const char* word)
    {
        return t.kind == Token::Kind::Ident && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    // One level of brackets or NOT; refused beyond kMaxNesting before the stack runs out.
    struct Nesting {
        Nesting(Parser& p, int pos) : parser(p)
        {
            if (++parser.m_nesting > kMaxNesting)
                parser.fail(QStringLiteral("brackets and NOTs are nested more than %1 deep").arg(kMaxNesting), pos);
        }
        ~Nesting() { --parser.m_nesting; }
        Parser& parser;
    };

    Piece parseOr() { return parseChain("OR", FilterNode::Kind::Or); }
    Piece parseAnd() { return parseChain("AND", FilterNode::Kind::And); }

    // "A OR B OR C": one node holding every term (a chain of AND terms for OR).
    Piece parseChain(const char* keyword, FilterNode::Kind kind)
    {
        const auto term = [&] { return kind == FilterNode::Kind::Or ? parseAnd() : parseNot(); };
        Piece first = term();
        if (!isKeyword(peek(), keyword))
            return first;
        auto node = std::make_shared<FilterNode>();
        node->kind = kind;
        node->terms.push_back(toCondition(first));
        while (isKeyword(peek(), keyword)) {
            take();
            node->terms.push_back(toCondition(term()));
        }
        Piece p;
        p.node = node;
        p.pos = first.pos;
        return p;
    }

    Piece parseNot()
    {
        if (isKeyword(peek(), "NOT")) {
            const Token t = take();
            const Nesting level(*this, t.pos);
            Piece inner = parseNot();
            auto node = std::make_shared<FilterNode>();
            node->kind = FilterNode::Kind::Not;
            node->terms.push_back(toCondition(inner));
            Piece p;
            p.node = node;
            p.pos = t.pos;
            return p;
        }
        return parseCompare();
    }

    Piece parseCompare()
    {
        Piece left = parsePrimary();
        if (peek().kind != Token::Kind::Op)
            return left;
        const Token opTok = take();
        const CompareOp op = toOp(opTok);
        Piece right = parsePrimary();
        return compare(left, op, right, opTok.pos);
    }

    CompareOp toOp(const Token& t) const
    {
        if (t.text == QLatin1String("="))
            return CompareOp::Eq;
        if (t.text == QLatin1String("<>") || t.text == QLatin1String("!="))
            return CompareOp::Ne;
        if (t.text == QLatin1String("<"))
            return CompareOp::Lt;
        if (t.text == QLatin1String(">"))
            return CompareOp::Gt;
        if (t.text == QLatin1String("<="))
            return CompareOp::Le;
        if (t.text == QLatin1String(">="))
            return CompareOp::Ge;
        fail(QStringLiteral("\"%1\" is not an operator").arg(t.text), t.pos);
    }

    Piece parsePrimary()
    {
        const Token t = take();
        Piece p;
        p.pos = t.pos;
        switch (t.kind) {
        case Token::Kind::LParen: {
            const Nesting level(*this, t.pos);
            p = parseOr();
            const Token close = take();
            if (close.kind != Token::Kind::RParen)
                fail(QStringLiteral("a closing bracket is missing"), close.pos);
            return p;
        }
        case Token::Kind::String:
            p.what = Piece::What::Literal;
            p.literal = t.text;
            p.isString = true;
            return p;
        case Token::Kind::Number: {
            bool ok = false;
            const double v = t.text.toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("\"%1\" is not a number").arg(t.text), t.pos);
            p.what = Piece::What::Literal;
            p.literal = v;
            return p;
        }
        case Token::Kind::Ident: {
            if (isKeyword(t, "TRUE") || isKeyword(t, "FALSE")) {
                p.what = Piece::What::Literal;
                p.literal = isKeyword(t, "TRUE");
                return p;
            }
            if (isKeyword(t, "AND") || isKeyword(t, "OR") || isKeyword(t, "NOT"))
                fail(QStringLiteral("\"%1\" needs something before it").arg(t.text), t.pos);
            const std::optional<FieldDef> f = m_lookup ? m_lookup(t.text) : std::nullopt;
            if (!f)
                fail(QStringLiteral("there is no field \"%1\"").arg(t.text), t.pos);
            p.what = Piece::What::Field;
            p.field = *f;
            if (!fieldsRead.contains(f->name))
                fieldsRead << f->name;
            return p;
        }
        case Token::Kind::End:
            fail(QStringLiteral("the text ends too early"), t.pos);
        default:
            fail(QStringLiteral("unexpected \"%1\"").arg(t.text), t.pos);
        }
    }

    // A piece used where a condition is needed: a logical field stands for "= True".
    NodePtr toCondition(const Piece& p)
    {
        if (p.what == Piece::What::Condition)
            return p.node;
        if (p.what == Piece::What::Field) {
            if (p.field.type != FieldType::Logical)
                fail(QStringLiteral("the field \"%1\" is not a logical field").arg(p.field.name), p.pos);
            auto node = std::make_shared<FilterNode>();
            node->kind = FilterNode::Kind::Compare;
            node->op = CompareOp::Eq;
            node->left.isField = true;
            node->left.field = p.field;
            node->right.literal = true;
            return node;
        }
        if (p.literal.typeId() == QMetaType::Bool) {
            auto node = std::make_shared<FilterNode>();
            node->kind = FilterNode::Kind::Const;
            node->constant = p.literal.toBool();
            return node;
        }
        fail(QStringLiteral("a value is not a condition"), p.pos);
    }

    Piece compare(const Piece& l, CompareOp op, const Piece& r, int opPos)
    {
        auto node = std::make_shared<FilterNode>();
        node->kind = FilterNode::Kind::Compare;
        node->op = op;
        Piece out;
        out.pos = l.pos;
        out.node = node;

        if (l.what == Piece::What::Field && r.what == Piece::What::Field) {
            if (isTextual(l.field.type) != isTextual(r.field.type)
                || isNumeric(l.field.type) != isNumeric(r.field.type))
                fail(QStringLiteral("the fields \"%1\" and \"%2\" cannot be compared").arg(l.field.name, r.field.name), opPos);
            node->left.isField = node->right.isField = true;
            node->left.field = l.field;
            node->right.field = r.field;
            return out;
        }
        if (l.what == Piece::What::Field && r.what == Piece::What::Literal) {
            node->left.isField = true;
            node->left.field = l.field;
            node->right.literal = coerce(r, l.field);
            return out;
        }
        if (l.what == Piece::What::Literal && r.what == Piece::What::Field) {
            node->op = mirrored(op);
            node->left.isField = true;
            node->left.field = r.field;
            node->right.literal = coerce(l, r.field);
            return out;
        }
        // A condition compared with True or False: "(A = 1) = True".
        const Piece* cond = l.what == Piece::What::Condition ? &l : (r.what == Piece::What::Condition ? &r : nullptr);
        const Piece* other = cond == &l ? &r : &l;
        if (cond && other->what == Piece::What::Literal && other->literal.typeId() == QMetaType::Bool
            && (op == CompareOp::Eq || op == CompareOp::Ne)) {
            const bool wantTrue = other->literal.toBool() == (op == CompareOp::Eq);
            if (wantTrue) {
                out.node = cond->node;
                return out;
            }
            auto neg = std::make_shared<FilterNode>();
            neg->kind = FilterNode::Kind::Not;
            neg->terms.push_back(cond->node);
            out.node = neg;
            return out;
        }
        fail(QStringLiteral("this comparison needs a field on one side"), opPos);
    }

    // Reads a literal as a value of the field's type.
    QVariant coerce(const Piece& lit, const FieldDef& f)
    {
        const QVariant& v = lit.literal;
        const bool isBool = v.typeId() == QMetaType::Bool;
        const QString s = lit.isString ? v.toString() : QString();
        auto bad = [&]() -> QVariant {
            fail(QStringLiteral("%1 is not a valid value for the %2 field \"%3\"")
                     .arg(lit.isString ? QLatin1Char('\'') + s + QLatin1Char('\'') : v.toString(),
                          fieldTypeName(f.type), f.name),
                 lit.pos);
        };
        switch (f.type) {
        case FieldType::Text:
        case FieldType::Memo:
            if (isBool)
                return bad();
            return lit.isString ? s : QLocale::c().toString(v.toDouble(), 'g', 15);
        case FieldType::Float:
        case FieldType::Money:
        case FieldType::Integer:
        case FieldType::AutoInc: {
            if (isBool)
                return bad();
            if (!lit.isString)
                return v.toDouble();
            if (s.trimmed().isEmpty())
                return QVariant();
            bool ok = false;
            double d = QLocale::c().toDouble(s.trimmed(), &ok);
            if (!ok)
                d = m_locale.toDouble(s.trimmed(), &ok);
            if (!ok)
                return bad();
            return d;
        }
        case FieldType::Logical:
            if (isBool)
                return v;
            if (lit.isString) {
                const QString t = s.trimmed().toLower();
                if (t == QLatin1String("true") || t == QLatin1String("t") || t == QLatin1String("yes"))
                    return true;
                if (t == QLatin1String("false") || t == QLatin1String("f") || t == QLatin1String("no") || t.isEmpty())
                    return false;
                return bad();
            }
            return v.toDouble() != 0.0;
        case FieldType::Date: {
            if (!lit.isString)
                return bad();
            if (s.trimmed().isEmpty())
                return QVariant();
            const QDate d = readDate(s.trimmed());
            if (!d.isValid())
                return bad();
            return d;
        }
        case FieldType::Time: {
            if (!lit.isString)
                return bad();
            if (s.trimmed().isEmpty())
                return QVariant();
            QTime t = m_locale.toTime(s.trimmed(), QLocale::ShortFormat);
            for (const char* fmt : {"HH:mm:ss", "HH:mm", "H:mm", "HH:mm:ss.zzz"})
                if (!t.isValid())
                    t = QTime::fromString(s.trimmed(), QLatin1String(fmt));
            if (!t.isValid())
                return bad();
            return t;
        }
        }
        return bad();
    }

    QDate readDate(const QString& s) const
    {
        QDate d = m_locale.toDate(s, QLocale::ShortFormat);
        if (d.isValid())
            return d;
        // Short formats with two-digit years, single-digit days and months, and ISO.
        const QString shortFmt = m_locale.dateFormat(QLocale::ShortFormat);
        QString loose = shortFmt;
        loose.replace(QStringLiteral("dd"), QStringLiteral("d")).replace(QStringLiteral("MM"), QStringLiteral("M"));
        for (const QString& fmt : {loose, QString(shortFmt).replace(QStringLiteral("yyyy"), QStringLiteral("yy")),
                                   QStringLiteral("yyyy-MM-dd")}) {
            d = QDate::fromString(s, fmt);
            if (d.isValid()) {
                if (fmt.contains(QLatin1String("yy")) && !fmt.contains(QLatin1String("yyyy")) && d.year() < 1950)
                    d = d.addYears(100);
                return d;
            }
        }
        return {};
    }

    const QString& m_text;
    const FieldLookup& m_lookup;
    const QLocale& m_locale;
    std::vector<Token> m_tokens;
    size_t m_at = 0;
    int m_nesting = 0;
};

// ---------------------------------------------------------------- SQL and evaluation

QVariant emptyOf(FieldType type)
{
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo: return QString();
    case FieldType::Logical: return false;
    case FieldType::Date:
    case FieldType::Time: return QVariant();
    default: return 0.0;
    }
}

QString compareSql(const FilterNode& n, const SqlDialect& dialect,
                   const std::function<QString(const FieldDef&)>& column, QVariantList& binds)
{
    const FieldDef& f = n.left.field;
    const QString col = column(f);
    const QString op = opSql(n.op);
    const bool text = isTextual(f.type);
    auto typed = [&](const QString& c) { return text ? dialect.binaryText(c) : c; };

    if (n.right.isField) {
        const FieldDef& g = n.right.field;
        return QStringLiteral("(COALESCE(%1, %2) %3 COALESCE(%4, %5))")
            .arg(typed(col), dialect.emptyValueSql(f.type), op, typed(column(g)), dialect.emptyValueSql(g.type));
    }
    const QVariant& lit = n.right.literal;
    if (isEmptyValue(lit)) {
        // Compared with the empty value itself (a date written as '').
        return QStringLiteral("(COALESCE(%1, %2) %3 %2)").arg(col, dialect.emptyValueSql(f.type), op);
    }
    // Each comparison decides for itself whether an empty field satisfies it, so the
    // result is never unknown and NOT works as the user expects.
    const bool emptyPasses = holds(n.op, compareTyped(f.type, emptyOf(f.type), lit));
    binds << dialect.toDb(f.type, lit);
    QString cond = QStringLiteral("%1 %2 ?").arg(typed(col), op);
    if (emptyPasses)
        return QStringLiteral("(%1 IS NULL OR %2)").arg(col, cond);
    return QStringLiteral("(%1 IS NOT NULL AND %2)").arg(col, cond);
}

// SQLite's parser gives up on about a hundred levels of brackets and operators, so the
// SQL nests no deeper than the filter: a chain is written flat, as parsed, and a chain
// goes in brackets only where the operator around it binds tighter (AND binds tighter
// than OR, NOT tighter than both). `parent` is the node around `n`, null at the top.
QString nodeSql(const FilterNode& n, const FilterNode* parent, const SqlDialect& dialect,
                const std::function<QString(const FieldDef&)>& column, QVariantList& binds)
{
    switch (n.kind) {
    case FilterNode::Kind::And:
    case FilterNode::Kind::Or: {
        // Term by term, so the placeholders' values are added left to right.
        QStringList terms;
        terms.reserve(qsizetype(n.terms.size()));
        for (const NodePtr& t : n.terms)
            terms << nodeSql(*t, &n, dialect, column, binds);
        const QString chain =
            terms.join(n.kind == FilterNode::Kind::And ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
        const bool bare = parent && (parent->kind == FilterNode::Kind::Or || parent->kind == n.kind);
        return bare ? chain : QLatin1Char('(') + chain + QLatin1Char(')');
    }
    case FilterNode::Kind::Not: {
        // Its term is in brackets already; a NOT of its own needs them only at the top.
        const QString sql = QStringLiteral("NOT ") + nodeSql(*n.terms.front(), &n, dialect, column, binds);
        return parent ? sql : QLatin1Char('(') + sql + QLatin1Char(')');
    }
    case FilterNode::Kind::Const:
        return n.constant ? QStringLiteral("(1 = 1)") : QStringLiteral("(1 = 0)");
    case FilterNode::Kind::Compare:
        return compareSql(n, dialect, column, binds);
    }
    return QStringLiteral("(1 = 1)");
}

bool nodeEval(const FilterNode& n, const std::function<QVariant(const FieldDef&)>& value)
{
    switch (n.kind) {
    case FilterNode::Kind::And:
        return std::all_of(n.terms.begin(), n.terms.end(), [&](const NodePtr& t) { return nodeEval(*t, value); });
    case FilterNode::Kind::Or:
        return std::any_of(n.terms.begin(), n.terms.end(), [&](const NodePtr& t) { return nodeEval(*t, value); });
    case FilterNode::Kind::Not: return !nodeEval(*n.terms.front(), value);
    case FilterNode::Kind::Const: return n.constant;
    case FilterNode::Kind::Compare: {
        const FieldType t = n.left.field.type;
        const QVariant a = value(n.left.field);
        const QVariant b = n.right.isField ? value(n.right.field) : n.right.literal;
        return holds(n.op, compareTyped(t, a, b));
    }
    }
    return true;
}

}  // namespace

Filter::Filter() = default;
Filter::~Filter() = default;
Filter::Filter(const Filter&) = default;
Filter& Filter::operator=(const Filter&) = default;
Filter::Filter(Filter&&) noexcept = default;
Filter& Filter::operator=(Filter&&) noexcept = default;

Filter Filter::parse(const QString& text, const FieldLookup& lookup, const QLocale& locale)
{
    Filter f;
    f.m_text = text;
    if (text.trimmed().isEmpty())
        return f;
    Parser p(text, lookup, locale);
    f.m_root = p.parseAll();
    return f;
}

bool Filter::isEmpty() const
{
    return !m_root;
}

QStringList Filter::fields() const
{
    QStringList out;
    std::function<void(const FilterNode*)> walk = [&](const FilterNode* n) {
        if (!n)
            return;
        if (n->kind == FilterNode::Kind::Compare) {
            if (!out.contains(n->left.field.name))
                out << n->left.field.name;
            if (n->right.isField && !out.contains(n->right.field.name))
                out << n->right.field.name;
        }
        for (const NodePtr& t : n->terms)
            walk(t.get());
    };
    walk(m_root.get());
    return out;
}

QString Filter::toSql(const SqlDialect& dialect, const std::function<QString(const FieldDef&)>& column,
                      QVariantList& binds) const
{
    if (!m_root)
        return QStringLiteral("(1 = 1)");
    return nodeSql(*m_root, nullptr, dialect, column, binds);
}

bool Filter::evaluate(const std::function<QVariant(const FieldDef&)>& value) const
{
    return !m_root || nodeEval(*m_root, value);
}

QString quoteFilterValue(const QString& value)
{
    QString s = value;
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

}  // namespace engine
