#pragma once
// The colours of the due-alert bands, kept in Options.db under "Band 1" to "Band 5" as the
// workshop's settings have always written colours: a name for a standard colour ("clRed",
// "clNone" for no colour) or "$" and eight hexadecimal digits in blue-green-red order
// ("$00BBGGRR"). Settings imported from the old program read the same way.

#include <QColor>
#include <QString>

#include <optional>

namespace shell {

// A band's key in Options.db: "Band " and the number (1 to 5).
QString dueAlertBandKey(int band);
// The value a missing band reads as, and is created with: no colour.
inline const QString NoColourText = QStringLiteral("clNone");

// The colour a text names; nothing for no colour ("clNone", "clDefault") and for a text
// that names no colour at all.
std::optional<QColor> colourFromText(const QString& text);
// The text of a colour: the name of a standard colour, else "$00BBGGRR"; "clNone" for none.
QString colourToText(const std::optional<QColor>& colour);

}  // namespace shell
