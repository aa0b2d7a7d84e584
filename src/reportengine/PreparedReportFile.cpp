/*
 * Writes a prepared report to bytes or a file and reads it back. serializePreparedReport streams
 * the fonts, pictures and pages into a body, compresses it, and puts a head in front: a mark, the
 * format version, the packed length and a SHA-256 of the packed bytes. Reading runs the other way.
 * openPreparedReport checks the mark and the file size, and deserializePreparedReport checks the
 * head, the length, the checksum and the claimed unpacked size. BodyReader then reads the body in
 * the order it was written and refuses any count, kind or index that does not fit. Each failure
 * gives no report and one message naming the file.
 */
#include "reportengine/PreparedReportFile.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace reportengine {

namespace {

// Written as raw bytes with no length in front; every file must begin with these eight bytes.
const QByteArray kMagic = QByteArrayLiteral("QVREPORT");
// Writer and reader both fix the stream version, so numbers, strings and dates keep one encoding
// whichever Qt runs the program.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;
// With the 8-byte mark, the 2-byte version and the 8-byte length this gives a 50-byte head, so the
// hash fills bytes 18 to 49 and the packed body starts at byte 50.
constexpr int kHashSize = 32;  // SHA-256
// The head: mark, version, length of the body, checksum of the body.
constexpr int kHeadSize = 8 + 2 + 8 + kHashSize;
// A body claiming to unpack to more than this is not one we wrote.
constexpr qint64 kLargestBody = qint64(1) << 30;

// Four doubles in the order x, y, width, height, which readRect must read in the same order.
void writeRect(QDataStream& out, const QRectF& rect) {
    out << rect.x() << rect.y() << rect.width() << rect.height();
}

QRectF readRect(QDataStream& in) {
    double x = 0, y = 0, w = 0, h = 0;
    in >> x >> y >> w >> h;
    return QRectF(x, y, w, h);
}

// The value behind an object's text, as a tag and the value itself. Only the few types the
// preparer keeps are written, so reading a file never makes anything but these.
enum class ValueTag : quint8 { None, Integer, Real, Date, DateTime, Logical, Text };

// All integer types are widened to qint64 and float to double, so a value reads back as qint64 or
// double whatever type went in. Any other type, and an invalid value, is written as None and reads
// back invalid.
void writeValue(QDataStream& out, const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        out << quint8(ValueTag::Integer) << value.toLongLong();
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        out << quint8(ValueTag::Real) << value.toDouble();
        return;
    case QMetaType::QDate:
        out << quint8(ValueTag::Date) << value.toDate();
        return;
    case QMetaType::QDateTime:
        out << quint8(ValueTag::DateTime) << value.toDateTime();
        return;
    case QMetaType::Bool:
        out << quint8(ValueTag::Logical) << value.toBool();
        return;
    case QMetaType::QString:
        out << quint8(ValueTag::Text) << value.toString();
        return;
    default:
        out << quint8(ValueTag::None);
        return;
    }
}

// False for a tag this program never writes.
bool readValue(QDataStream& in, QVariant* value) {
    quint8 tag = 0;
    in >> tag;
    // A tag past Text matches no case and reaches the false at the end, which makes readPage
    // refuse the page.
    switch (ValueTag(tag)) {
    case ValueTag::None:
        *value = QVariant();
        return true;
    case ValueTag::Integer: {
        qint64 v = 0;
        in >> v;
        *value = v;
        return true;
    }
    case ValueTag::Real: {
        double v = 0;
        in >> v;
        *value = v;
        return true;
    }
    case ValueTag::Date: {
        QDate v;
        in >> v;
        *value = v;
        return true;
    }
    case ValueTag::DateTime: {
        QDateTime v;
        in >> v;
        *value = v;
        return true;
    }
    case ValueTag::Logical: {
        bool v = false;
        in >> v;
        *value = v;
        return true;
    }
    case ValueTag::Text: {
        QString v;
        in >> v;
        *value = v;
        return true;
    }
    }
    return false;
}

// Pictures are kept as PNG, so they come back without loss.
QByteArray pngOf(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.write(image);
    return png;
}

// Reads the body written by serializePreparedReport, checking every count against what is
// left and every index against what it points into.
class BodyReader {
public:
    // m_in reads m_body, which is declared before it and so is built first; the stream never sees
    // the caller's array.
    BodyReader(const QByteArray& body, int version) : m_body(body), m_in(m_body), m_version(version) {
        m_in.setVersion(kStreamVersion);
    }

    std::optional<PreparedReport> read() {
        PreparedReport report;
        m_in >> report.title >> report.templateName;
        // Equal fonts in the file collapse to one addFont index, so this list maps each font's
        // position in the file to its index in the report, and items are translated through it.
        QList<int> fontIds;
        // 4 bytes is the least a font record can take: the length of its description string.
        for (quint32 n = count(4); ok() && n > 0; --n) {
            QString description;
            m_in >> description;
            QFont font;
            if (!font.fromString(description))
                return std::nullopt;
            fontIds << report.addFont(font);
        }
        for (quint32 n = count(4); ok() && n > 0; --n) {
            QByteArray png;
            m_in >> png;
            QImage image = QImage::fromData(png, "png");
            // An empty PNG stands for a picture that was null when written and reads back as a
            // null image; only non-empty bytes that fail to decode mark the body as damaged.
            if (!png.isEmpty() && image.isNull())
                return std::nullopt;
            report.images << image;  // not through addImage: each picture keeps its index
        }
        // A page takes at least 48 bytes: its size and margins, six doubles of 8 bytes each.
        for (quint32 n = count(48); ok() && n > 0; --n) {
            std::optional<PreparedPage> page = readPage(fontIds, int(report.images.size()));
            if (!page)
                return std::nullopt;
            report.pages << *page;
        }
        // Bytes left after the last page mean the body is not the one that was written.
        if (!ok() || !m_in.atEnd())
            return std::nullopt;
        return report;
    }

private:
    bool ok() const { return m_in.status() == QDataStream::Ok; }

    // A count of records of at least `smallest` bytes each; more than the rest could hold
    // marks the body as damaged.
    quint32 count(qint64 smallest) {
        quint32 n = 0;
        m_in >> n;
        // With 1000 records of at least 40 bytes, 40,000 bytes must remain; if only 30,000 do, the
        // count is refused before any loop allocates. The failing status also ends the caller's
        // loop and every later read.
        if (!ok() || qint64(n) * smallest > m_body.size() - m_in.device()->pos()) {
            m_in.setStatus(QDataStream::ReadCorruptData);
            return 0;
        }
        return n;
    }

    std::optional<PreparedPage> readPage(const QList<int>& fontIds, int imageCount) {
        PreparedPage page;
        double width = 0, height = 0;
        m_in >> width >> height;
        page.sizeMm = QSizeF(width, height);
        double left = 0, top = 0, right = 0, bottom = 0;
        m_in >> left >> top >> right >> bottom;
        page.marginsMm = QMarginsF(left, top, right, bottom);
        // 40 bytes is below the least an object or an item can take, since its rectangle alone
        // fills 32.
        for (quint32 n = count(40); ok() && n > 0; --n) {
            PreparedObject object;
            qint32 kind = 0, bandKind = 0, serial = 0, first = 0, items = 0;
            m_in >> object.name >> kind >> bandKind >> serial;
            object.rect = readRect(m_in);
            m_in >> object.text >> object.checked >> object.printable >> first >> items;
            // Kinds are range-checked before the casts, so only values the enums define get in.
            if (kind < int(ObjectKind::Memo) || kind > int(ObjectKind::BarCode) || bandKind < int(BandKind::ReportTitle)
                || bandKind > int(BandKind::Summary) || first < 0 || items < 0)
                return std::nullopt;
            object.kind = ObjectKind(kind);
            object.bandKind = BandKind(bandKind);
            object.bandSerial = serial;
            object.firstItem = first;
            object.itemCount = items;
            // Files of the first version carry no typed values: their objects export as text.
            if (m_version >= 2) {
                quint8 valueKind = 0;
                if (!readValue(m_in, &object.value))
                    return std::nullopt;
                m_in >> valueKind >> object.decimals >> object.grouping;
                if (valueKind > quint8(PreparedValueKind::Logical))
                    return std::nullopt;
                object.valueKind = PreparedValueKind(valueKind);
            }
            page.objects << object;
        }
        for (quint32 n = count(40); ok() && n > 0; --n) {
            PreparedItem item;
            quint8 kind = 0;
            qint32 font = -1, image = -1;
            quint32 colour = 0;
            m_in >> kind >> item.sides >> item.checked >> item.cross >> item.printable >> font >> image;
            item.rect = readRect(m_in);
            m_in >> item.baseline >> item.penWidth >> colour >> item.text;
            // A font index counts positions in the file's font list, so it is checked against
            // fontIds; -1 means no font or no picture.
            if (kind > quint8(PreparedItem::Kind::Image) || font < -1 || font >= fontIds.size() || image < -1 || image >= imageCount)
                return std::nullopt;
            item.kind = PreparedItem::Kind(kind);
            // Translates the file position into the report's font index built above.
            item.font = font < 0 ? -1 : fontIds.at(font);
            item.image = image;
            item.colour = QColor::fromRgba(colour);
            page.items << item;
        }
        // Each object's item range must lie among the page's items. firstItem 10 with itemCount 5
        // needs at least 15 items, and the sum is taken in 64 bits so it cannot wrap.
        for (const PreparedObject& object : page.objects) {
            if (qint64(object.firstItem) + object.itemCount > page.items.size())
                return std::nullopt;
        }
        if (!ok())
            return std::nullopt;
        return page;
    }

    QByteArray m_body;
    QDataStream m_in;
    int m_version;
};

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

}  // namespace

// The body stream is closed at the end of its block, before the body is compressed.
QByteArray serializePreparedReport(const PreparedReport& report) {
    QByteArray body;
    {
        QDataStream out(&body, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        out << report.title << report.templateName;
        out << quint32(report.fonts.size());
        for (const QFont& font : report.fonts)
            out << font.toString();
        out << quint32(report.images.size());
        for (const QImage& image : report.images)
            out << (image.isNull() ? QByteArray() : pngOf(image));
        out << quint32(report.pages.size());
        for (const PreparedPage& page : report.pages) {
            out << page.sizeMm.width() << page.sizeMm.height();
            out << page.marginsMm.left() << page.marginsMm.top() << page.marginsMm.right() << page.marginsMm.bottom();
            out << quint32(page.objects.size());
            for (const PreparedObject& object : page.objects) {
                out << object.name << qint32(object.kind) << qint32(object.bandKind) << qint32(object.bandSerial);
                writeRect(out, object.rect);
                out << object.text << object.checked << object.printable << qint32(object.firstItem) << qint32(object.itemCount);
                writeValue(out, object.value);
                out << quint8(object.valueKind) << object.decimals << object.grouping;
            }
            out << quint32(page.items.size());
            for (const PreparedItem& item : page.items) {
                out << quint8(item.kind) << item.sides << item.checked << item.cross << item.printable << qint32(item.font)
                    << qint32(item.image);
                writeRect(out, item.rect);
                out << item.baseline << item.penWidth << quint32(item.colour.rgba()) << item.text;
            }
        }
    }
    // qCompress puts the unpacked size, big-endian, in the first four bytes, which
    // deserializePreparedReport checks before unpacking.
    const QByteArray packed = qCompress(body);
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out.writeRawData(kMagic.constData(), int(kMagic.size()));
    out << quint16(kSavedReportVersion) << quint64(packed.size());
    // The hash covers the packed bytes, so damage is found before anything is unpacked.
    const QByteArray hash = QCryptographicHash::hash(packed, QCryptographicHash::Sha256);
    out.writeRawData(hash.constData(), int(hash.size()));
    out.writeRawData(packed.constData(), int(packed.size()));
    return file;
}

std::optional<PreparedReport> deserializePreparedReport(const QByteArray& bytes, const QString& name, QString* error) {
    const QString damaged = QStringLiteral("%1 is damaged and can not be opened.").arg(name);
    // The mark is checked before the size, so a short file of another kind is called "not a saved
    // report" rather than damaged.
    if (!bytes.startsWith(kMagic)) {
        setError(error, QStringLiteral("%1 is not a saved report.").arg(name));
        return std::nullopt;
    }
    if (bytes.size() < kHeadSize) {
        setError(error, damaged);
        return std::nullopt;
    }
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    in.skipRawData(int(kMagic.size()));
    quint16 version = 0;
    quint64 length = 0;
    in >> version >> length;
    // Version 0 is never written; a higher version than this program writes is refused with its
    // own message.
    if (version == 0 || version > kSavedReportVersion) {
        setError(error, QStringLiteral("%1 was saved by a later version of the program and can not be opened here.").arg(name));
        return std::nullopt;
    }
    const QByteArray hash = bytes.mid(kHeadSize - kHashSize, kHashSize);
    const QByteArray packed = bytes.mid(kHeadSize);
    // The length in the head must equal what follows it, the checksum must match, and qUncompress
    // needs at least its four size bytes.
    if (length != quint64(packed.size()) || QCryptographicHash::hash(packed, QCryptographicHash::Sha256) != hash
        || packed.size() < 4) {
        setError(error, damaged);
        return std::nullopt;
    }
    // qUncompress takes the unpacked size from the first four bytes; an absurd one is refused
    // before it is allocated.
    const quint32 unpacked = (quint32(quint8(packed[0])) << 24) | (quint32(quint8(packed[1])) << 16)
                             | (quint32(quint8(packed[2])) << 8) | quint32(quint8(packed[3]));
    // The size claimed in those bytes may be at most 2^30, that is 1,073,741,824 bytes.
    if (unpacked > kLargestBody) {
        setError(error, damaged);
        return std::nullopt;
    }
    const QByteArray body = qUncompress(packed);
    std::optional<PreparedReport> report;
    // An empty body from qUncompress, failed or not, is treated as damaged.
    if (!body.isEmpty())
        report = BodyReader(body, version).read();
    if (!report)
        setError(error, damaged);
    return report;
}

bool savePreparedReport(const PreparedReport& report, const QString& path, QString* error) {
    // QSaveFile replaces the file only on commit, so a failed save leaves any earlier file as it
    // was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, QStringLiteral("Can not save the report as %1:\n%2").arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    // A failed write makes commit fail, so the write result needs no check of its own.
    file.write(serializePreparedReport(report));
    if (!file.commit()) {
        setError(error, QStringLiteral("Can not save the report as %1:\n%2").arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    return true;
}

std::optional<PreparedReport> openPreparedReport(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("Can not open %1:\n%2").arg(QDir::toNativeSeparators(path), file.errorString()));
        return std::nullopt;
    }
    // Look at the mark before reading the whole file: a large file of another kind is refused
    // without being read into memory.
    const QString name = QDir::toNativeSeparators(path);
    // peek leaves the read position where it is, so readAll below still gets the whole file, mark
    // included.
    if (file.peek(kMagic.size()) != kMagic) {
        setError(error, QStringLiteral("%1 is not a saved report.").arg(name));
        return std::nullopt;
    }
    // The same limit as for the unpacked body keeps readAll from loading a huge file.
    if (file.size() > kLargestBody) {
        setError(error, QStringLiteral("%1 is damaged and can not be opened.").arg(name));
        return std::nullopt;
    }
    return deserializePreparedReport(file.readAll(), name, error);
}

}  // namespace reportengine
