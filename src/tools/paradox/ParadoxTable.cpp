#include "tools/paradox/ParadoxTable.h"

#include "tools/paradox/BlobFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QtEndian>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

// pxlib's header has no C++ linkage guard of its own.
extern "C" {
#include <paradox.h>
}

namespace paradox {

namespace {

// Fixed part of a .db header that we check before pxlib reads it: pxlib trusts these
// numbers and a damaged header must not lead it astray.
constexpr int kHeaderFixedSize = 0x58;
// Field type/size pairs follow the header, and from Paradox 4 on a data header before them.
constexpr int kFieldInfoOffset = 0x78;
constexpr int kOldFieldInfoOffset = 0x58;
constexpr int kFirstVersionWithDataHeader = 5;  // version byte of Paradox 4.0
constexpr int kCodePageOffset = 0x6A;            // in the data header
constexpr int kFirstVersion = 3;                 // Paradox 3.0
constexpr int kLastVersion = 12;                 // Paradox 7
constexpr int kBlockHeadSize = 6;                // next block, previous block, last record offset
constexpr int kMaxFields = 255;
constexpr qint64 kDaysToJulian = 1721425;  // Paradox counts days from 1 January of year 1
constexpr qint64 kMsPerDay = 86400000;
constexpr int kBcdDigits = 32;
// The years of the dates Paradox itself accepts; anything outside is damage, not a date.
constexpr int kFirstYear = 100;
constexpr int kLastYear = 9999;
// A timestamp this far from day 1 in milliseconds (about year 31,000) is no date at all.
constexpr double kMaxTimestampMs = 1e15;

FieldKind kindOf(int type) {
    switch (type) {
    case pxfAlpha: return FieldKind::Alpha;
    case pxfDate: return FieldKind::Date;
    case pxfShort: return FieldKind::Short;
    case pxfLong: return FieldKind::Long;
    case pxfCurrency: return FieldKind::Money;
    case pxfNumber: return FieldKind::Number;
    case pxfLogical: return FieldKind::Logical;
    case pxfMemoBLOb: return FieldKind::Memo;
    case pxfFmtMemoBLOb: return FieldKind::FormattedMemo;
    case pxfBLOb:
    case pxfOLE:
    case pxfGraphic: return FieldKind::Blob;
    case pxfTime: return FieldKind::Time;
    case pxfTimestamp: return FieldKind::Timestamp;
    case pxfAutoInc: return FieldKind::AutoInc;
    case pxfBCD: return FieldKind::BCD;
    default: return FieldKind::Other;
    }
}

bool isBlobKind(FieldKind kind) {
    return kind == FieldKind::Memo || kind == FieldKind::FormattedMemo || kind == FieldKind::Blob;
}

bool allZero(const char* data, int len) {
    for (int i = 0; i < len; ++i) {
        if (data[i] != 0)
            return false;
    }
    return true;
}

// Paradox keeps numbers big-endian with the sign bit flipped, so that they sort as bytes;
// all-zero bytes mean "empty".
std::optional<qint32> decodeLong(const char* data) {
    const quint32 raw = qFromBigEndian<quint32>(data);
    if (raw == 0)
        return std::nullopt;
    return qint32(raw ^ 0x80000000u);
}

std::optional<qint16> decodeShort(const char* data) {
    const quint16 raw = qFromBigEndian<quint16>(data);
    if (raw == 0)
        return std::nullopt;
    return qint16(raw ^ 0x8000u);
}

// Positive doubles have the sign bit set; negative ones are stored with every bit inverted.
std::optional<double> decodeDouble(const char* data) {
    quint64 raw = qFromBigEndian<quint64>(data);
    if (raw == 0)
        return std::nullopt;
    if (raw & 0x8000000000000000ull)
        raw &= 0x7FFFFFFFFFFFFFFFull;
    else
        raw = ~raw;
    double value;
    std::memcpy(&value, &raw, sizeof value);
    return value;
}

// 17 bytes: a head byte (bit 7 set for positive, low six bits the number of decimals the
// value is laid out with), then 32 digits as nibbles, the last `decimals` of them after the
// point. A negative number has every digit nibble inverted. Only the whole digits and as
// many decimals as the field's precision names are read: files written by Paradox carry
// junk in the nibbles past it. Empty when the head byte is 0; nullopt with `bad` set when a
// digit it reads is none.
std::optional<double> decodeBcd(const char* data, int precision, bool& bad) {
    bad = false;
    const auto head = static_cast<unsigned char>(data[0]);
    if (head == 0)
        return std::nullopt;
    const bool positive = head & 0x80;
    const int decimals = head & 0x3F;
    if (decimals > kBcdDigits) {
        bad = true;
        return std::nullopt;
    }
    const int firstDecimal = 2 + kBcdDigits - decimals;  // nibble index of the first decimal
    const int end = firstDecimal + qBound(0, precision, decimals);
    QByteArray text = positive ? QByteArray() : QByteArray("-");
    for (int i = 2; i < end; ++i) {
        const auto byte = static_cast<unsigned char>(data[i / 2]);
        int nibble = (i % 2) ? (byte & 0x0F) : (byte >> 4);
        if (!positive)
            nibble ^= 0x0F;
        if (nibble > 9) {
            bad = true;
            return std::nullopt;
        }
        if (i == firstDecimal)
            text.append('.');
        text.append(char('0' + nibble));
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    bad = !ok;
    return ok ? std::optional<double>(value) : std::nullopt;
}

QDate dateFromDays(qint64 days) {
    return QDate::fromJulianDay(days + kDaysToJulian);
}

bool inDateRange(const QDate& date) {
    return date.isValid() && date.year() >= kFirstYear && date.year() <= kLastYear;
}

// ISO form for any year, "-5879611-06-23" too (Qt gives none outside 0..9999).
QString anyYearText(const QDate& date) {
    if (!date.isValid())
        return {};
    return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

// Messages pxlib reports while we call it; the last error goes into our own message.
struct PxMessages {
    QStringList errors;
};

void collectPxMessage(pxdoc_t*, int type, const char* msg, void* data) {
    if (type == PX_Warning || data == nullptr)
        return;
    static_cast<PxMessages*>(data)->errors.append(QString::fromLocal8Bit(msg));
}

}  // namespace

QString fieldKindName(FieldKind kind) {
    switch (kind) {
    case FieldKind::Alpha: return QStringLiteral("alpha");
    case FieldKind::Memo: return QStringLiteral("memo");
    case FieldKind::FormattedMemo: return QStringLiteral("formatted memo");
    case FieldKind::Blob: return QStringLiteral("blob");
    case FieldKind::Date: return QStringLiteral("date");
    case FieldKind::Time: return QStringLiteral("time");
    case FieldKind::Timestamp: return QStringLiteral("timestamp");
    case FieldKind::Number: return QStringLiteral("number");
    case FieldKind::Money: return QStringLiteral("money");
    case FieldKind::Logical: return QStringLiteral("logical");
    case FieldKind::Short: return QStringLiteral("short");
    case FieldKind::Long: return QStringLiteral("long");
    case FieldKind::AutoInc: return QStringLiteral("auto-increment");
    case FieldKind::BCD: return QStringLiteral("BCD");
    case FieldKind::Other: return QStringLiteral("other");
    }
    return {};
}

QString findBlobFile(const QString& dbPath) {
    const QFileInfo info(dbPath);
    const QDir dir = info.absoluteDir();
    const QString base = info.completeBaseName();
    QString caseless;
    const QStringList candidates = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : candidates) {
        const QFileInfo candidate(name);
        if (candidate.suffix().compare(QLatin1String("mb"), Qt::CaseInsensitive) != 0)
            continue;
        if (candidate.completeBaseName() == base)
            return dir.filePath(name);
        // Files copied from Windows may have changed letter case on the way.
        if (caseless.isEmpty() && candidate.completeBaseName().compare(base, Qt::CaseInsensitive) == 0)
            caseless = dir.filePath(name);
    }
    return caseless;
}

struct ParadoxTable::Private {
    QString path;
    QString displayName;  // as shown in messages
    QString blobPath;
    PxMessages messages;
    pxdoc_t* px = nullptr;
    QList<Field> fields;
    QList<int> offsets;
    QList<int> lengths;
    int recordSize = 0;
    int rowCount = 0;
    int codePage = 0;
    std::unique_ptr<CodePage> text;  // the code page text is decoded in
    qint64 fileSize = 0;
    std::optional<BlobFile> blob;

    ~Private() {
        if (px) {
            PX_close(px);  // closes the file as well
            PX_delete(px);
        }
    }

    [[noreturn]] void fail(const QString& what) const {
        throw ParadoxError(path, QStringLiteral("The Paradox table %1 %2.").arg(displayName, what));
    }

    QString lastPxError() const {
        return messages.errors.isEmpty() ? QString() : messages.errors.constLast();
    }

    void checkHeader();
    void checkBlocks(QFile& file, const char* header, int headerSize, int blockSize, int fileBlocks,
                     int recordSize);
    void open();
    QVariant value(int row, int field, const char* record, QList<BadValue>* bad);
    QVariant blobValue(int row, int field, const char* data, int len, QList<BadValue>* bad);
    QString decodeText(int row, int field, QByteArrayView bytes, QList<BadValue>* bad) const;
};

// Checks the numbers pxlib relies on, so that a truncated or damaged file is reported
// instead of being read from beyond its end.
void ParadoxTable::Private::checkHeader() {
    QFile file(path);
    if (!file.exists())
        fail(QStringLiteral("does not exist"));
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot be opened: %1").arg(file.errorString()));
    fileSize = file.size();
    const QByteArray head = file.read(kFieldInfoOffset);
    if (head.size() < kHeaderFixedSize)
        fail(QStringLiteral("is too short to be a Paradox table"));
    const char* h = head.constData();
    const int recordSize = qFromLittleEndian<quint16>(h + 0x00);
    const int headerSize = qFromLittleEndian<quint16>(h + 0x02);
    const int fileType = static_cast<unsigned char>(h[0x04]);
    const int blockCode = static_cast<unsigned char>(h[0x05]);
    const int fileBlocks = qFromLittleEndian<quint16>(h + 0x0C);
    const int numFields = qFromLittleEndian<qint16>(h + 0x21);
    const int version = static_cast<unsigned char>(h[0x39]);
    const bool hasDataHeader = version >= kFirstVersionWithDataHeader;
    const int infoOffset = hasDataHeader ? kFieldInfoOffset : kOldFieldInfoOffset;
    if (fileType != pxfFileTypIndexDB && fileType != pxfFileTypNonIndexDB)
        fail(QStringLiteral("is not a Paradox data file"));
    if (version < kFirstVersion || version > kLastVersion)
        fail(QStringLiteral("has an unknown Paradox version (%1)").arg(version));
    if (recordSize <= 0 || numFields <= 0 || numFields > kMaxFields
        || headerSize < infoOffset + 2 * numFields
        || (blockCode != 1 && blockCode != 2 && blockCode != 3 && blockCode != 4
            && blockCode != 8 && blockCode != 16 && blockCode != 32))
        fail(QStringLiteral("has a damaged header"));
    // pxlib would decrypt a password-protected table silently, but a damaged one sends it
    // round the blocks for ever; the workshop's tables carry no password.
    // 0xFF00FF00 in the first word says "see the data header".
    quint32 encryption = qFromLittleEndian<quint32>(h + 0x25);
    if (encryption == 0xFF00FF00u)
        encryption = hasDataHeader && head.size() >= 0x60 ? qFromLittleEndian<quint32>(h + 0x5C) : 0;
    if (encryption != 0)
        fail(QStringLiteral("is protected by a password (or its header is damaged); remove the "
                            "password with Paradox before reading it"));
    // The code page lives in the data header; pxlib leaves it unset for older tables.
    codePage = hasDataHeader && head.size() >= kCodePageOffset + 2 ? qFromLittleEndian<quint16>(h + kCodePageOffset) : 0;
    if (headerSize > fileSize)
        fail(QStringLiteral("is truncated: it ends inside its header"));

    // Field sizes must add up to the record size; pxlib would otherwise read past records.
    if (!file.seek(infoOffset))
        fail(QStringLiteral("cannot be read"));
    const QByteArray info = file.read(2 * numFields);
    if (info.size() != 2 * numFields)
        fail(QStringLiteral("has a damaged header"));
    int sum = 0;
    for (int i = 0; i < numFields; ++i) {
        const int type = static_cast<unsigned char>(info[2 * i]);
        const int size = static_cast<unsigned char>(info[2 * i + 1]);
        sum += type == pxfBCD ? 17 : size;
    }
    if (sum != recordSize)
        fail(QStringLiteral("has a damaged header (field sizes do not match the record size)"));

    checkBlocks(file, h, headerSize, blockCode * 0x400, fileBlocks, recordSize);
}

// pxlib follows the chain of data blocks without looking back: a block that points at an
// earlier one sends it round for ever. Walk the chain first, and count its rows.
void ParadoxTable::Private::checkBlocks(QFile& file, const char* h, int headerSize, int blockSize,
                                        int fileBlocks, int recordSize) {
    const qint64 numRecords = qFromLittleEndian<qint32>(h + 0x06);
    int block = qFromLittleEndian<quint16>(h + 0x0E);
    QList<bool> seen(fileBlocks + 1, false);
    qint64 counted = 0;
    while (block != 0) {
        if (block < 0 || block > fileBlocks || seen[block])
            fail(QStringLiteral("is damaged: its chain of data blocks is broken"));
        seen[block] = true;
        if (!file.seek(headerSize + qint64(block - 1) * blockSize))
            fail(QStringLiteral("cannot be read"));
        const QByteArray head = file.read(kBlockHeadSize);
        if (head.size() != kBlockHeadSize)
            fail(QStringLiteral("is truncated"));
        // The offset of the block's last record: -recordSize for an empty block.
        const int lastRecord = qFromLittleEndian<qint16>(head.constData() + 4);
        const int used = lastRecord + recordSize;
        if (used < 0 || used % recordSize != 0 || used > blockSize - kBlockHeadSize)
            fail(QStringLiteral("is damaged: data block %1 has a wrong record count").arg(block));
        // Paradox may leave the unused end of the last block out of the file; only rows
        // the file does not hold make it truncated.
        const qint64 blockStart = headerSize + qint64(block - 1) * blockSize;
        if (blockStart + kBlockHeadSize + used > fileSize)
            fail(QStringLiteral("is truncated: rows of data block %1 lie beyond the end of the file").arg(block));
        counted += used / recordSize;
        block = qFromLittleEndian<quint16>(head.constData());
    }
    if (counted != numRecords) {
        fail(QStringLiteral("is damaged: its header counts %1 rows but its data blocks hold %2")
                 .arg(numRecords).arg(counted));
    }
}

void ParadoxTable::Private::open() {
    checkHeader();
    px = PX_new3(collectPxMessage, nullptr, nullptr, nullptr, &messages);
    if (!px)
        fail(QStringLiteral("cannot be read: out of memory"));
    // pxlib's own PX_open_file asks for write access too, which a read-only copy refuses.
    const QByteArray nativePath = QFile::encodeName(path);
    FILE* file = std::fopen(nativePath.constData(), "rb");
    if (!file)
        fail(QStringLiteral("cannot be opened: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    if (PX_open_fp(px, file) < 0 || !px->px_stream) {
        std::fclose(file);
        fail(QStringLiteral("cannot be read: %1").arg(lastPxError()));
    }
    px->px_stream->close = px_true;  // PX_close closes it

    const pxhead_t* head = px->px_head;
    const int count = PX_get_num_fields(px);
    const pxfield_t* pf = PX_get_fields(px);
    if (!head || count <= 0 || !pf)
        fail(QStringLiteral("has no fields"));
    text = std::make_unique<CodePage>(codePage);
    int offset = 0;
    for (int i = 0; i < count; ++i) {
        Field f;
        f.name = pf[i].px_fname ? text->decode(QByteArrayView(pf[i].px_fname)) : QString();
        f.paradoxType = static_cast<unsigned char>(pf[i].px_ftype);
        f.kind = kindOf(f.paradoxType);
        const int len = pf[i].px_flen;
        if (len <= 0)
            fail(QStringLiteral("has a damaged header (field %1 has no size)").arg(f.name));
        if (f.kind == FieldKind::Alpha)
            f.size = len;
        else if (isBlobKind(f.kind)) {
            if (len < kBlobPointerSize)
                fail(QStringLiteral("has a damaged header (field %1 is too short)").arg(f.name));
            f.size = len - kBlobPointerSize;
        } else if (f.kind == FieldKind::BCD)
            f.size = pf[i].px_fdc;
        const int expected = f.kind == FieldKind::Date || f.kind == FieldKind::Time
                || f.kind == FieldKind::Long || f.kind == FieldKind::AutoInc ? 4
            : f.kind == FieldKind::Short ? 2
            : f.kind == FieldKind::Number || f.kind == FieldKind::Money
                || f.kind == FieldKind::Timestamp ? 8
            : f.kind == FieldKind::Logical ? 1
            : f.kind == FieldKind::BCD ? 17
            : len;
        if (len != expected)
            fail(QStringLiteral("has a damaged header (field %1 has a wrong size)").arg(f.name));
        fields.append(f);
        offsets.append(offset);
        lengths.append(len);
        offset += len;
    }
    recordSize = PX_get_recordsize(px);
    if (offset != recordSize)
        fail(QStringLiteral("has a damaged header (field sizes do not match the record size)"));
    rowCount = PX_get_num_records(px);
    if (rowCount < 0)
        fail(QStringLiteral("has a damaged header"));

    blobPath = findBlobFile(path);
    if (!blobPath.isEmpty())
        blob.emplace(blobPath);
}

// A text in the table's code page; bytes it has no character for are reported.
QString ParadoxTable::Private::decodeText(int row, int field, QByteArrayView bytes, QList<BadValue>* bad) const {
    bool lossy = false;
    QString decoded = text->decode(bytes, &lossy);
    if (lossy && bad) {
        bad->append(BadValue{row, field, QStringLiteral("bytes %1 has no character for").arg(text->name()), QString(),
                             bytes.toByteArray(), false});
    }
    return decoded;
}

QVariant ParadoxTable::Private::blobValue(int row, int field, const char* data, int len, QList<BadValue>* bad) {
    const Field& f = fields[field];
    const int leader = len - kBlobPointerSize;
    const BlobPointer pointer = BlobPointer::fromRecord(data + leader);
    if (pointer.length == 0)
        return {};
    QByteArray bytes;
    if (pointer.length <= quint32(leader)) {
        // Short enough to live entirely in the record.
        bytes = QByteArray(data, pointer.length);
    } else {
        if (!blob) {
            throw ParadoxError(path, QStringLiteral("Row %1 of the Paradox table %2 keeps field %3 in a "
                                                    "blob file, but %4 has no .MB file beside it.")
                                         .arg(row + 1).arg(displayName, f.name, QFileInfo(path).fileName()));
        }
        try {
            bytes = blob->read(pointer);
        } catch (const ParadoxError& e) {
            throw ParadoxError(e.fileName(), QStringLiteral("%1 (row %2, field %3 of %4)")
                                                 .arg(e.message()).arg(row + 1).arg(f.name, displayName));
        }
    }
    if (f.kind == FieldKind::Memo || f.kind == FieldKind::FormattedMemo)
        return decodeText(row, field, bytes, bad);
    return bytes;
}

QVariant ParadoxTable::Private::value(int row, int field, const char* record, QList<BadValue>* bad) {
    const Field& f = fields[field];
    const char* data = record + offsets[field];
    const int len = lengths[field];
    // A value that makes no sense reads as empty, and the caller hears of it.
    const auto reject = [&](const QString& problem, const QString& reading = QString()) {
        if (bad)
            bad->append(BadValue{row, field, problem, reading, QByteArray(data, len)});
        return QVariant();
    };
    switch (f.kind) {
    case FieldKind::Alpha: {
        const char* end = static_cast<const char*>(std::memchr(data, 0, len));
        const int n = end ? int(end - data) : len;
        if (n == 0)
            return {};
        return decodeText(row, field, QByteArrayView(data, n), bad);
    }
    case FieldKind::Memo:
    case FieldKind::FormattedMemo:
    case FieldKind::Blob:
        return blobValue(row, field, data, len, bad);
    case FieldKind::Date: {
        const auto days = decodeLong(data);
        if (!days)
            return {};
        const QDate date = dateFromDays(*days);
        if (!inDateRange(date))
            return reject(QStringLiteral("a date outside 1 January 100 to 31 December 9999"), anyYearText(date));
        return date;
    }
    case FieldKind::Time: {
        const auto ms = decodeLong(data);
        if (!ms)
            return {};
        if (*ms < 0 || *ms >= kMsPerDay)
            return reject(QStringLiteral("a time outside 00:00 to 24:00"), QString::number(*ms) + QStringLiteral(" ms"));
        return QTime::fromMSecsSinceStartOfDay(*ms);
    }
    case FieldKind::Timestamp: {
        const auto ms = decodeDouble(data);
        if (!ms)
            return {};
        const QString outside = QStringLiteral("a timestamp outside 1 January 100 to 31 December 9999");
        if (!std::isfinite(*ms) || std::abs(*ms) > kMaxTimestampMs)
            return reject(outside);
        const auto total = qint64(std::llround(*ms));
        const qint64 days = total >= 0 ? total / kMsPerDay : (total - kMsPerDay + 1) / kMsPerDay;
        const QDate date = dateFromDays(days);
        if (!inDateRange(date))
            return reject(outside, anyYearText(date));
        return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(total - days * kMsPerDay)), Qt::UTC);
    }
    case FieldKind::Number:
    case FieldKind::Money: {
        const auto v = decodeDouble(data);
        if (!v)
            return {};
        // A database keeps no infinity, and SQLite would turn a NaN into an empty value.
        if (!std::isfinite(*v))
            return reject(QStringLiteral("a number that is not finite"), QString::number(*v));
        return *v;
    }
    case FieldKind::BCD: {
        bool unreadable = false;
        const auto v = decodeBcd(data, f.size, unreadable);
        if (unreadable)
            return reject(QStringLiteral("a BCD number with a digit that is none"));
        return v ? QVariant(*v) : QVariant();
    }
    case FieldKind::Logical: {
        const auto b = static_cast<unsigned char>(data[0]);
        if (b == 0)
            return {};
        return QVariant(((b & 0x80) ? (b & 0x7F) : b) != 0);
    }
    case FieldKind::Short: {
        const auto v = decodeShort(data);
        return v ? QVariant(int(*v)) : QVariant();
    }
    case FieldKind::Long:
    case FieldKind::AutoInc: {
        const auto v = decodeLong(data);
        return v ? QVariant(int(*v)) : QVariant();
    }
    case FieldKind::Other:
        if (allZero(data, len))
            return {};
        return QByteArray(data, len);
    }
    return {};
}

QString BadValue::rawHex(int maxBytes) const {
    if (raw.size() <= maxBytes)
        return QString::fromLatin1(raw.toHex(' '));
    return QStringLiteral("%1 ... (%2 bytes)").arg(QString::fromLatin1(raw.left(maxBytes).toHex(' '))).arg(raw.size());
}

ParadoxTable::ParadoxTable(const QString& dbPath) : d(std::make_unique<Private>()) {
    d->path = dbPath;
    d->displayName = QDir::toNativeSeparators(dbPath);
    d->open();
}

ParadoxTable::~ParadoxTable() = default;

QString ParadoxTable::fileName() const { return d->path; }
QString ParadoxTable::blobFileName() const { return d->blobPath; }
int ParadoxTable::codePage() const { return d->codePage; }
const CodePage& ParadoxTable::textCodePage() const { return *d->text; }
const QList<Field>& ParadoxTable::fields() const { return d->fields; }
int ParadoxTable::rowCount() const { return d->rowCount; }

int ParadoxTable::fieldIndex(const QString& name) const {
    for (int i = 0; i < d->fields.size(); ++i) {
        if (d->fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariantList ParadoxTable::row(int index, QList<BadValue>* bad) const {
    if (index < 0 || index >= d->rowCount)
        d->fail(QStringLiteral("has no row %1").arg(index + 1));
    QByteArray record(d->recordSize, '\0');
    int deleted = 0;
    pxdatablockinfo_t where{};
    d->messages.errors.clear();
    if (!PX_get_record2(d->px, index, record.data(), &deleted, &where) || where.number <= 0)
        d->fail(QStringLiteral("is damaged: row %1 cannot be read %2").arg(index + 1).arg(d->lastPxError()).trimmed());
    // pxlib does not notice a short read; a record beyond the end of the file is damage.
    if (where.recordpos < 0 || where.recordpos + d->recordSize > d->fileSize)
        d->fail(QStringLiteral("is truncated: row %1 lies beyond the end of the file").arg(index + 1));

    QVariantList values;
    values.reserve(d->fields.size());
    for (int i = 0; i < d->fields.size(); ++i)
        values.append(d->value(index, i, record.constData(), bad));
    return values;
}

QList<QVariantList> ParadoxTable::rows() const {
    QList<QVariantList> all;
    all.reserve(d->rowCount);
    for (int i = 0; i < d->rowCount; ++i)
        all.append(row(i));
    return all;
}

}  // namespace paradox
