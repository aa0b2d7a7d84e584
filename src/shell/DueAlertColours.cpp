#include "shell/DueAlertColours.h"

#include <QGuiApplication>
#include <QPalette>

namespace shell {

namespace {

// The standard colours by name, as blue-green-red numbers.
struct NamedColour {
    const char* name;
    quint32 bgr;
};
constexpr NamedColour kStandard[] = {
    {"clBlack", 0x000000},  {"clMaroon", 0x000080}, {"clGreen", 0x008000},     {"clOlive", 0x008080},
    {"clNavy", 0x800000},   {"clPurple", 0x800080}, {"clTeal", 0x808000},      {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF},    {"clLime", 0x00FF00},      {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},   {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},     {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
};

// Names of the screen's own colours that old settings may hold, read as this screen's.
struct SystemColour {
    const char* name;
    QPalette::ColorRole role;
};
constexpr SystemColour kSystem[] = {
    {"clWindow", QPalette::Base},          {"clWindowText", QPalette::Text},
    {"clBtnFace", QPalette::Button},       {"clBtnText", QPalette::ButtonText},
    {"clHighlight", QPalette::Highlight},  {"clHighlightText", QPalette::HighlightedText},
    {"clInfoBk", QPalette::ToolTipBase},   {"clInfoText", QPalette::ToolTipText},
    {"clBtnShadow", QPalette::Dark},       {"clBtnHighlight", QPalette::Light},
};

// The high byte of a stored number says what the rest is: 0 a colour, 0x1F "none",
// 0x20 "default", 0xFF a colour of the screen (not kept by number here).
constexpr quint32 kNone = 0x1FFFFFFF;
constexpr quint32 kDefault = 0x20000000;

QColor fromBgr(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

quint32 toBgr(const QColor& c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

}  // namespace

QString dueAlertBandKey(int band)
{
    return QStringLiteral("Band ") + QString::number(band);
}

std::optional<QColor> colourFromText(const QString& stored)
{
    const QString text = stored.trimmed();
    if (text.compare(QLatin1String("clNone"), Qt::CaseInsensitive) == 0
        || text.compare(QLatin1String("clDefault"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    for (const NamedColour& c : kStandard)
        if (text.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return fromBgr(c.bgr);
    for (const SystemColour& c : kSystem)
        if (text.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return QGuiApplication::palette().color(c.role);
    bool ok = false;
    const qlonglong number = text.startsWith(QLatin1Char('$')) ? text.mid(1).toLongLong(&ok, 16) : text.toLongLong(&ok, 10);
    if (!ok || number < 0 || number > 0xFFFFFFFFLL)
        return std::nullopt;
    const auto value = quint32(number);
    if (value == kNone || value == kDefault || (value >> 24) != 0)
        return std::nullopt;
    return fromBgr(value);
}

QString colourToText(const std::optional<QColor>& colour)
{
    if (!colour || !colour->isValid())
        return NoColourText;
    const quint32 bgr = toBgr(*colour);
    for (const NamedColour& c : kStandard)
        if (c.bgr == bgr)
            return QString::fromLatin1(c.name);
    return QStringLiteral("$%1").arg(bgr, 8, 16, QLatin1Char('0')).toUpper();
}

}  // namespace shell
