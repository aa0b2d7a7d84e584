#include "tools/paradox/ParadoxWriter.h"

#include "tools/paradox/BlobFile.h"
#include "tools/paradox/Windows1252.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QtEndian>
#include <cstring>

// pxlib's header has no C++ linkage guard of its own.
extern "C" {
#include <paradox.h>
}

namespace paradox {

namespace {

constexpr qint64 kDaysToJulian = 1721425;
constexpr qint64 kMsPerDay = 86400000;
constexpr int kSubBlockThreshold = 2048;  // larger blobs get a block of their own
constexpr int kChunksPerBlock = kBlobBlockSize / kSubBlockChunk;

// Builds the blob file in memory: the header block, then the blocks in order of writing.
class BlobFileBuilder {
public:
    BlobFileBuilder() : m_data(kBlobBlockSize, '\0') {
        char* h = m_data.data();
        h[0] = 0;  // header block
        qToLittleEndian<quint16>(1, h + 1);       // one 4 KiB unit
        qToLittleEndian<quint16>(1, h + 3);       // modification count
        qToLittleEndian<quint16>(kBlobBlockSize, h + 0x0B);
        qToLittleEndian<quint16>(kBlobBlockSize, h + 0x0D);
        h[0x0F] = kSubBlockChunk;
        qToLittleEndian<quint16>(kSubBlockSlots, h + 0x10);
        qToLittleEndian<quint16>(kSubBlockThreshold, h + 0x13);
    }

    BlobPointer add(const QByteArray& bytes) {
        BlobPointer pointer;
        pointer.length = quint32(bytes.size());
        pointer.modification = 1;
        if (bytes.size() > kSubBlockThreshold)
            pointer.offsetAndIndex = addSingle(bytes) | 0xFFu;
        else
            pointer.offsetAndIndex = addSuballocated(bytes);
        return pointer;
    }

    const QByteArray& data() const { return m_data; }

private:
    quint32 appendBlock(int units) {
        const auto offset = quint32(m_data.size());
        m_data.append(QByteArray(qsizetype(units) * kBlobBlockSize, '\0'));
        return offset;
    }

    quint32 addSingle(const QByteArray& bytes) {
        const int units = int((kSingleBlockHeadSize + bytes.size() + kBlobBlockSize - 1) / kBlobBlockSize);
        const quint32 offset = appendBlock(units);
        char* b = m_data.data() + offset;
        b[0] = 2;
        qToLittleEndian<quint16>(quint16(units), b + 1);
        qToLittleEndian<quint32>(quint32(bytes.size()), b + 3);
        qToLittleEndian<quint16>(1, b + 7);
        std::memcpy(b + kSingleBlockHeadSize, bytes.constData(), bytes.size());
        return offset;
    }

    // Slots are used from the last one down, chunks from the first free one up.
    quint32 addSuballocated(const QByteArray& bytes) {
        const int chunks = int((bytes.size() + kSubBlockChunk - 1) / kSubBlockChunk);
        if (m_subOffset == 0 || m_nextSlot < 0 || m_nextChunk + chunks > kChunksPerBlock) {
            m_subOffset = appendBlock(1);
            char* b = m_data.data() + m_subOffset;
            b[0] = 3;
            qToLittleEndian<quint16>(1, b + 1);
            m_nextSlot = kSubBlockSlots - 1;
            m_nextChunk = kSubBlockFirstChunk / kSubBlockChunk;
        }
        char* block = m_data.data() + m_subOffset;
        char* slot = block + kSubBlockHeadSize + 5 * m_nextSlot;
        slot[0] = char(m_nextChunk);
        slot[1] = char(chunks);
        qToLittleEndian<quint16>(1, slot + 2);
        slot[4] = char(bytes.size() - (chunks - 1) * kSubBlockChunk);
        std::memcpy(block + m_nextChunk * kSubBlockChunk, bytes.constData(), bytes.size());
        const quint32 pointer = m_subOffset | quint32(m_nextSlot);
        m_nextChunk += chunks;
        --m_nextSlot;
        return pointer;
    }

    QByteArray m_data;
    quint32 m_subOffset = 0;
    int m_nextSlot = -1;
    int m_nextChunk = 0;
};

struct PxMessages {
    QStringList errors;
};

void collectPxMessage(pxdoc_t*, int type, const char* msg, void* data) {
    if (type != PX_Warning && data)
        static_cast<PxMessages*>(data)->errors.append(QString::fromLocal8Bit(msg));
}

struct Layout {
    int type = 0;
    int length = 0;    // bytes in the record
    int decimals = 0;  // BCD only
};

bool isBlobKind(FieldKind kind) {
    return kind == FieldKind::Memo || kind == FieldKind::FormattedMemo || kind == FieldKind::Blob;
}

class TableWriter {
public:
    TableWriter(const QString& path, const QList<FieldSpec>& fields, int codePage)
        : m_path(path), m_fields(fields), m_codePage(codePage) {}

    ~TableWriter() {
        if (m_px) {
            PX_close(m_px);
            PX_delete(m_px);
        }
    }

    void write(const QList<QVariantList>& rows);

private:
    [[noreturn]] void fail(const QString& what) const {
        throw ParadoxError(m_path, QStringLiteral("Cannot write the Paradox table %1: %2.")
                                       .arg(QDir::toNativeSeparators(m_path), what));
    }
    [[noreturn]] void failValue(int row, int field, const QString& what) const {
        fail(QStringLiteral("row %1, field %2: %3").arg(row + 1).arg(m_fields[field].name, what));
    }
    Layout layoutOf(const FieldSpec& f) const;
    void create();
    void putValue(int row, int field, const QVariant& value, char* data);
    void putBlob(const QByteArray& bytes, char* data, int length);
    void writeCodePage();

    QString m_path;
    QList<FieldSpec> m_fields;
    QList<Layout> m_layouts;
    PxMessages m_messages;
    pxdoc_t* m_px = nullptr;
    BlobFileBuilder m_blobs;
    qint32 m_autoInc = 0;
    int m_codePage = 1252;
};

Layout TableWriter::layoutOf(const FieldSpec& f) const {
    switch (f.kind) {
    case FieldKind::Alpha:
        if (f.size < 1 || f.size > 255)
            fail(QStringLiteral("field %1 needs a size of 1 to 255").arg(f.name));
        return {pxfAlpha, f.size};
    case FieldKind::Memo:
    case FieldKind::FormattedMemo:
    case FieldKind::Blob: {
        const int minimum = f.kind == FieldKind::Blob ? 0 : 1;
        if (f.size < minimum || f.size > 240)
            fail(QStringLiteral("field %1 needs a size of %2 to 240").arg(f.name).arg(minimum));
        const int type = f.kind == FieldKind::Memo ? pxfMemoBLOb
                       : f.kind == FieldKind::FormattedMemo ? pxfFmtMemoBLOb : pxfBLOb;
        return {type, f.size + kBlobPointerSize};
    }
    case FieldKind::Date: return {pxfDate, 4};
    case FieldKind::Time: return {pxfTime, 4};
    case FieldKind::Timestamp: return {pxfTimestamp, 8};
    case FieldKind::Number: return {pxfNumber, 8};
    case FieldKind::Money: return {pxfCurrency, 8};
    case FieldKind::Logical: return {pxfLogical, 1};
    case FieldKind::Short: return {pxfShort, 2};
    case FieldKind::Long: return {pxfLong, 4};
    case FieldKind::AutoInc: return {pxfAutoInc, 4};
    case FieldKind::BCD:
        if (f.size < 0 || f.size > 32)
            fail(QStringLiteral("field %1 needs 0 to 32 decimals").arg(f.name));
        return {pxfBCD, 17, f.size};
    case FieldKind::Other:
        if (f.size < 1 || f.size > 255)
            fail(QStringLiteral("field %1 needs a size of 1 to 255").arg(f.name));
        return {pxfBytes, f.size};
    }
    fail(QStringLiteral("field %1 has an unknown type").arg(f.name));
}

void TableWriter::create() {
    if (m_fields.isEmpty() || m_fields.size() > 255)
        fail(QStringLiteral("a table needs 1 to 255 fields"));
    for (const FieldSpec& f : m_fields)
        m_layouts.append(layoutOf(f));

    m_px = PX_new3(collectPxMessage, nullptr, nullptr, nullptr, &m_messages);
    if (!m_px)
        fail(QStringLiteral("out of memory"));
    // pxlib takes ownership of the field array and names, so they come from its allocator.
    auto* pxFields = static_cast<pxfield_t*>(
        m_px->malloc(m_px, sizeof(pxfield_t) * m_fields.size(), "paradox field list"));
    for (int i = 0; i < m_fields.size(); ++i) {
        pxFields[i].px_fname = PX_strdup(m_px, encodeWindows1252(m_fields[i].name).constData());
        pxFields[i].px_ftype = char(m_layouts[i].type);
        pxFields[i].px_flen = m_layouts[i].length;
        pxFields[i].px_fdc = m_layouts[i].decimals;
    }
    const QByteArray nativePath = QFile::encodeName(m_path);
    if (PX_create_file(m_px, pxFields, int(m_fields.size()), nativePath.constData(),
                       pxfFileTypNonIndexDB) < 0) {
        fail(m_messages.errors.isEmpty() ? QStringLiteral("the file cannot be created")
                                         : m_messages.errors.constLast());
    }
    // The header keeps the table's name; a long temporary path has no business there.
    // pxlib writes the name without checking it against the room the header has for it.
    PX_set_tablename(m_px, encodeWindows1252(QFileInfo(m_path).fileName().left(64)).constData());
}

void TableWriter::putBlob(const QByteArray& bytes, char* data, int length) {
    const int leader = length - kBlobPointerSize;
    BlobPointer pointer;
    if (bytes.size() <= leader) {
        pointer.length = quint32(bytes.size());
    } else {
        pointer = m_blobs.add(bytes);
    }
    std::memcpy(data, bytes.constData(), qMin<qsizetype>(bytes.size(), leader));
    pointer.toRecord(data + leader);
}

void TableWriter::putValue(int row, int field, const QVariant& value, char* data) {
    const FieldSpec& f = m_fields[field];
    const Layout& layout = m_layouts[field];
    auto toBytes = [&](bool text) {
        if (value.typeId() == QMetaType::QByteArray)
            return value.toByteArray();
        return text ? encodeWindows1252(value.toString()) : value.toByteArray();
    };
    auto toDouble = [&] {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok)
            failValue(row, field, QStringLiteral("not a number"));
        return v;
    };
    auto toInt = [&](qint64 low, qint64 high) {
        bool ok = false;
        const qint64 v = value.toLongLong(&ok);
        if (!ok || v < low || v > high)
            failValue(row, field, QStringLiteral("not a whole number in range"));
        return v;
    };

    if (f.kind == FieldKind::AutoInc && (!value.isValid() || value.isNull())) {
        PX_put_data_long(m_px, data, 4, ++m_autoInc);
        return;
    }
    if (!value.isValid() || value.isNull())
        return;  // all zero bytes: empty
    // Bytes for a number, date or time field are its stored form, damaged ones too.
    if (value.typeId() == QMetaType::QByteArray && f.kind != FieldKind::Alpha && f.kind != FieldKind::Other
        && !isBlobKind(f.kind)) {
        const QByteArray raw = value.toByteArray();
        if (raw.size() != layout.length)
            failValue(row, field, QStringLiteral("%1 raw bytes for a field of %2").arg(raw.size()).arg(layout.length));
        std::memcpy(data, raw.constData(), raw.size());
        return;
    }

    switch (f.kind) {
    case FieldKind::Alpha:
    case FieldKind::Other: {
        const QByteArray bytes = toBytes(f.kind == FieldKind::Alpha);
        if (bytes.size() > layout.length)
            failValue(row, field, QStringLiteral("%1 bytes do not fit in %2").arg(bytes.size()).arg(layout.length));
        std::memcpy(data, bytes.constData(), bytes.size());
        return;
    }
    case FieldKind::Memo:
    case FieldKind::FormattedMemo:
    case FieldKind::Blob:
        putBlob(toBytes(f.kind != FieldKind::Blob), data, layout.length);
        return;
    case FieldKind::Date: {
        const QDate date = value.toDate();
        if (!date.isValid() || date.year() < 1)
            failValue(row, field, QStringLiteral("not a date"));
        PX_put_data_long(m_px, data, 4, int(date.toJulianDay() - kDaysToJulian));
        return;
    }
    case FieldKind::Time: {
        const QTime time = value.toTime();
        if (!time.isValid())
            failValue(row, field, QStringLiteral("not a time"));
        PX_put_data_long(m_px, data, 4, time.msecsSinceStartOfDay());
        return;
    }
    case FieldKind::Timestamp: {
        const QDateTime stamp = value.toDateTime();
        if (!stamp.isValid() || stamp.date().year() < 1)
            failValue(row, field, QStringLiteral("not a date and time"));
        const double ms = double(stamp.date().toJulianDay() - kDaysToJulian) * kMsPerDay
                        + stamp.time().msecsSinceStartOfDay();
        PX_put_data_double(m_px, data, 8, ms);
        return;
    }
    case FieldKind::Number:
    case FieldKind::Money:
        PX_put_data_double(m_px, data, 8, toDouble());
        return;
    case FieldKind::BCD: {
        QByteArray text = QByteArray::number(toDouble(), 'f', layout.decimals);
        PX_put_data_bcd(m_px, data, layout.decimals, text.data());
        return;
    }
    case FieldKind::Logical:
        PX_put_data_byte(m_px, data, 1, value.toBool() ? 1 : 0);
        return;
    case FieldKind::Short:
        PX_put_data_short(m_px, data, 2, short(toInt(-32767, 32767)));
        return;
    case FieldKind::Long:
        PX_put_data_long(m_px, data, 4, int(toInt(-2147483647, 2147483647)));
        return;
    case FieldKind::AutoInc: {
        const int v = int(toInt(1, 2147483647));
        PX_put_data_long(m_px, data, 4, v);
        m_autoInc = qMax(m_autoInc, v);
        return;
    }
    }
}

// pxlib always writes code page 1252; the header's data part keeps the number at 0x6A.
void TableWriter::writeCodePage() {
    QFile file(m_path);
    char number[2];
    qToLittleEndian<quint16>(quint16(m_codePage), number);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(0x6A) || file.write(number, 2) != 2)
        fail(QStringLiteral("the code page cannot be written: %1").arg(file.errorString()));
}

void TableWriter::write(const QList<QVariantList>& rows) {
    create();
    int recordSize = 0;
    for (const Layout& l : m_layouts)
        recordSize += l.length;
    bool hasBlobs = false;
    for (const FieldSpec& f : m_fields)
        hasBlobs = hasBlobs || isBlobKind(f.kind);

    for (int r = 0; r < rows.size(); ++r) {
        const QVariantList& row = rows[r];
        if (row.size() != m_fields.size())
            fail(QStringLiteral("row %1 has %2 values for %3 fields").arg(r + 1).arg(row.size()).arg(m_fields.size()));
        QByteArray record(recordSize, '\0');
        int offset = 0;
        for (int i = 0; i < m_fields.size(); ++i) {
            putValue(r, i, row[i], record.data() + offset);
            offset += m_layouts[i].length;
        }
        m_px->px_head->px_autoinc = m_autoInc;  // the header keeps the last number given
        if (PX_put_record(m_px, record.data()) < 0)
            fail(m_messages.errors.isEmpty() ? QStringLiteral("row %1 cannot be stored").arg(r + 1)
                                             : m_messages.errors.constLast());
    }
    PX_close(m_px);
    PX_delete(m_px);
    m_px = nullptr;
    writeCodePage();

    if (hasBlobs) {
        QSaveFile mb(ParadoxWriter::blobFileFor(m_path));
        if (!mb.open(QIODevice::WriteOnly) || mb.write(m_blobs.data()) != m_blobs.data().size()
            || !mb.commit())
            fail(QStringLiteral("the blob file cannot be written: %1").arg(mb.errorString()));
    }
}

}  // namespace

QString ParadoxWriter::blobFileFor(const QString& dbPath) {
    const QFileInfo info(dbPath);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".MB"));
}

void ParadoxWriter::write(const QString& dbPath, const QList<FieldSpec>& fields,
                          const QList<QVariantList>& rows, int codePage) {
    TableWriter(dbPath, fields, codePage).write(rows);
}

}  // namespace paradox
