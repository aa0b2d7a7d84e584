#include "ui/PriceGroup.h"

#include "ui/PromptService.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <QValidator>

namespace ui {

namespace {

QChar separator()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.at(0);
}

// Digits and at most one of the locale's decimal separator; an empty box is allowed while
// typing (it is refused when stored). Every text it takes is "acceptable", so leaving the
// box is never held up half-way through a number.
class PriceValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override
    {
        const QChar point = separator();
        int points = 0;
        for (const QChar c : input) {
            if (c == point)
                ++points;
            else if (!c.isDigit() || c.unicode() > 127)
                return Invalid;
        }
        return points <= 1 ? Acceptable : Invalid;
    }
};

}  // namespace

PriceGroup::PriceGroup(QLineEdit* net, QLineEdit* vat, QLineEdit* gross, const Rules& rules, QObject* parent)
    : QObject(parent), m_net(net), m_vat(vat), m_gross(gross), m_rules(rules)
{
    setBoxNames(QStringLiteral("Exc. VAT"), QStringLiteral("VAT"), QStringLiteral("Inc. VAT"));
    // The VAT is always worked out, never typed.
    m_vat->setReadOnly(true);
    for (const Box b : {Box::Net, Box::Gross}) {
        QLineEdit* edit = box(b);
        edit->setValidator(new PriceValidator(edit));
        connect(edit, &QLineEdit::textEdited, this, [this, b] { typed(b); });
        connect(edit, &QLineEdit::editingFinished, this, [this, b] { leaving(b); });
        edit->installEventFilter(this);
    }
}

bool PriceGroup::eventFilter(QObject* watched, QEvent* event)
{
    // A box entered other than by a click is selected whole, as Tab does: a price typed into
    // a box that a window focused ("0.00" after "Clear") replaces it instead of joining it.
    if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason)
        if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && (edit == m_net || edit == m_gross))
            QTimer::singleShot(0, edit, [edit] {
                if (edit->hasFocus())
                    edit->selectAll();
            });
    return QObject::eventFilter(watched, event);
}

void PriceGroup::setBoxNames(const QString& net, const QString& vat, const QString& gross)
{
    m_names[int(Box::Net)] = net;
    m_names[int(Box::Vat)] = vat;
    m_names[int(Box::Gross)] = gross;
}

QLineEdit* PriceGroup::box(Box b) const
{
    switch (b) {
    case Box::Net:
        return m_net;
    case Box::Vat:
        return m_vat;
    case Box::Gross:
        break;
    }
    return m_gross;
}

// ---------------------------------------------------------------- rules and texts

PriceGroup::Triple PriceGroup::fromNet(double net, double ratePercent)
{
    using orders::dec;
    const orders::Decimal e = dec(net);
    const orders::Decimal i = e * (orders::Decimal::fromInt(1) + dec(ratePercent).shiftedRight(2));
    return {e.roundedHalfUp(2), (i - e).roundedHalfUp(2), i.roundedHalfUp(2)};
}

PriceGroup::Triple PriceGroup::fromGross(double gross, double ratePercent)
{
    using orders::dec;
    // The division is done in double. Its result is cut to ten places first, which removes
    // the binary noise (0.15 / 1.2 gives 0.12499999999999999) and so lets an exact half be
    // rounded as one; a quotient of prices in pence and rates in tenths of a percent that is
    // not an exact half is never that close to one.
    const double divisor = (orders::Decimal::fromInt(1) + dec(ratePercent).shiftedRight(2)).toDouble();
    const orders::Decimal i = dec(gross);
    const orders::Decimal e = dec(gross / divisor).roundedHalfUp(10);
    return {e.roundedHalfUp(2), (i - e).roundedHalfUp(2), i.roundedHalfUp(2)};
}

QString PriceGroup::priceText(const orders::Decimal& value)
{
    QString text = value.roundedHalfUp(2).toString();
    text.replace(QLatin1Char('.'), separator());
    return text;
}

QString PriceGroup::priceText(double value)
{
    return priceText(orders::dec(value));
}

QString PriceGroup::zeroText()
{
    return QStringLiteral("0") + separator() + QStringLiteral("00");
}

std::optional<double> PriceGroup::parse(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QChar point = separator();
    QString plain;
    int points = 0;
    int digits = 0;
    for (const QChar c : trimmed) {
        if (c == point) {
            ++points;
            plain += QLatin1Char('.');
        } else if (c.isDigit() && c.unicode() <= 127) {
            ++digits;
            plain += c;
        } else {
            return std::nullopt;
        }
    }
    if (points > 1 || digits == 0)
        return std::nullopt;
    bool ok = false;
    const double v = plain.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// ---------------------------------------------------------------- showing and reading

void PriceGroup::write(Box b, const QString& text)
{
    if (QLineEdit* edit = box(b); edit && edit->text() != text)
        edit->setText(text);
}

void PriceGroup::show(Box b, double value)
{
    m_dirty[int(b)] = false;
    write(b, priceText(value));
}

void PriceGroup::show(const Values& values)
{
    show(Box::Net, values.net);
    show(Box::Vat, values.vat);
    show(Box::Gross, values.gross);
}

void PriceGroup::showZero()
{
    for (const Box b : {Box::Net, Box::Vat, Box::Gross}) {
        m_dirty[int(b)] = false;
        write(b, zeroText());
    }
}

std::optional<double> PriceGroup::value(Box b) const
{
    const QLineEdit* edit = box(b);
    return edit ? parse(edit->text()) : std::nullopt;
}

std::optional<PriceGroup::Values> PriceGroup::read() const
{
    Values v;
    for (const Box b : {Box::Net, Box::Vat, Box::Gross}) {
        const std::optional<double> number = value(b);
        if (!number) {
            QLineEdit* edit = box(b);
            prompts().warning(edit->window()->windowTitle(),
                              QStringLiteral("Please enter a price in the \"") + m_names[int(b)]
                                  + QStringLiteral("\" box: it must be a number such as ") + priceText(12.5)
                                  + QLatin1Char('.'));
            if (!edit->isReadOnly())
                edit->setFocus();
            return std::nullopt;
        }
        (b == Box::Net ? v.net : b == Box::Vat ? v.vat : v.gross) = *number;
    }
    return v;
}

void PriceGroup::commit()
{
    for (const Box b : {Box::Net, Box::Gross})
        if (m_dirty[int(b)])
            leaving(b);
}

// ---------------------------------------------------------------- typing and leaving

bool PriceGroup::run(Box from, Trigger trigger)
{
    const Triggers when = from == Box::Net ? m_rules.net : m_rules.gross;
    if (trigger != Never && !(when & trigger))
        return false;
    const std::optional<double> typed = value(from);
    if (!typed)
        return false;
    const Box other = from == Box::Net ? Box::Gross : Box::Net;
    if (m_rules.onlyWhileOtherIsZero && value(other).value_or(0.0) != 0.0)
        return false;
    if (from == Box::Net) {
        if (!(*typed > m_rules.netAbove))
            return false;
        const Triple t = fromNet(*typed, m_rate);
        write(Box::Gross, priceText(t.gross));
        write(Box::Vat, priceText(t.vat));
    } else {
        if (!(*typed > m_rules.grossAbove))
            return false;
        const Triple t = fromGross(*typed, m_rate);
        write(Box::Net, priceText(t.net));
        write(Box::Vat, priceText(t.vat));
    }
    m_dirty[int(other)] = false;
    emit applied(from);
    return true;
}

bool PriceGroup::applyFrom(Box from)
{
    return from != Box::Vat && run(from, Never);
}

void PriceGroup::typed(Box b)
{
    m_dirty[int(b)] = true;
    if (m_rules.typingZeroesOthers)
        for (const Box other : {Box::Net, Box::Vat, Box::Gross})
            if (other != b)
                write(other, zeroText());
    run(b, OnChange);
}

void PriceGroup::leaving(Box b)
{
    if (m_dirty[int(b)]) {
        // Done with the box: now it may be rounded ("10." reads 10, 10.555 reads 10.56).
        m_dirty[int(b)] = false;
        if (const std::optional<double> v = value(b))
            write(b, priceText(*v));
    }
    run(b, OnLeave);
    emit left(b);
}

}  // namespace ui
