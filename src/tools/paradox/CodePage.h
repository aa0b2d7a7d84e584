#pragma once
// The code page a Paradox table's text is written in, as its header names it (437 and 850
// for DOS tables, 866 and 1251 for Cyrillic ones, 1252 for the old program's own).
// Windows-1252 is decoded by our own table; every other code page through the system's
// iconv. A table whose header names no code page is read as Windows-1252, and so is one
// naming a code page the system does not know (known() says which happened).
//
//   const paradox::CodePage cp(850);
//   QString text = cp.decode(bytes);  // "£" from DOS byte 0x9C

#include <QByteArrayView>
#include <QString>
#include <memory>

namespace paradox {

class CodePage {
public:
    static constexpr int kWindows1252 = 1252;

    // `number` as the header holds it; 0 means none.
    explicit CodePage(int number);
    ~CodePage();
    CodePage(const CodePage&) = delete;
    CodePage& operator=(const CodePage&) = delete;

    // The number the header holds (0 for none).
    int number() const { return m_number; }
    // False when the header names a code page this system cannot decode.
    bool known() const { return m_known; }
    // The code page text is actually decoded in, for reports: "Windows-1252",
    // "code page 850".
    QString name() const;

    // Bytes the code page has no character for become U+FFFD, so nothing is cut short;
    // `lossy` (when given) says whether there were any.
    QString decode(QByteArrayView bytes, bool* lossy = nullptr) const;

private:
    struct Converter;
    int m_number = 0;
    bool m_known = true;
    std::unique_ptr<Converter> m_converter;  // null for Windows-1252
};

}  // namespace paradox
