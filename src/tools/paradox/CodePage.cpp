#include "tools/paradox/CodePage.h"

#include "tools/paradox/Windows1252.h"

#include <QByteArray>
#include <cerrno>
#include <iconv.h>

namespace paradox {

struct CodePage::Converter {
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    ~Converter() {
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);
    }
};

CodePage::CodePage(int number) : m_number(number) {
    if (number <= 0 || number == kWindows1252)
        return;
    auto converter = std::make_unique<Converter>();
    const QByteArray name = "CP" + QByteArray::number(number);
    converter->cd = iconv_open("UTF-8", name.constData());
    if (converter->cd == reinterpret_cast<iconv_t>(-1)) {
        m_known = false;
        return;
    }
    m_converter = std::move(converter);
}

CodePage::~CodePage() = default;

QString CodePage::name() const {
    if (!m_converter)
        return QStringLiteral("Windows-1252");
    return QStringLiteral("code page %1").arg(m_number);
}

QString CodePage::decode(QByteArrayView bytes, bool* lossy) const {
    if (lossy)
        *lossy = false;
    if (!m_converter)
        return decodeWindows1252(bytes);  // every byte has a character
    iconv_t cd = m_converter->cd;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    // UTF-8 takes at most 4 bytes for any character a code page byte stands for.
    QByteArray out(bytes.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    char* to = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &to, &outLeft) != size_t(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;  // E2BIG cannot happen with the room given
        // A byte without a character (or a cut multi-byte sequence): U+FFFD in its place.
        if (outLeft < 3)
            break;
        if (lossy)
            *lossy = true;
        *to++ = char(0xEF);
        *to++ = char(0xBF);
        *to++ = char(0xBD);
        outLeft -= 3;
        ++in;
        --inLeft;
    }
    out.truncate(to - out.data());
    return QString::fromUtf8(out);
}

}  // namespace paradox
