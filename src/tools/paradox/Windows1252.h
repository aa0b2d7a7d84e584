#pragma once
// Windows-1252, the code page of the old tables' text and memos. Qt 6.4 has no codec for
// it without ICU, so we carry our own: Latin-1 except for 0x80-0x9F.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace paradox {

QChar windows1252ToUnicode(unsigned char byte);
QString decodeWindows1252(QByteArrayView bytes);
// Characters Windows-1252 cannot hold become '?'.
QByteArray encodeWindows1252(QStringView text);

}  // namespace paradox
