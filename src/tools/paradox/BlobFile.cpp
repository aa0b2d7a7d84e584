#include "tools/paradox/BlobFile.h"

#include "tools/paradox/ParadoxError.h"

#include <QDir>
#include <QtEndian>

namespace paradox {

BlobPointer BlobPointer::fromRecord(const char* tenBytes) {
    BlobPointer p;
    p.offsetAndIndex = qFromLittleEndian<quint32>(tenBytes);
    p.length = qFromLittleEndian<quint32>(tenBytes + 4);
    p.modification = qFromLittleEndian<quint16>(tenBytes + 8);
    return p;
}

void BlobPointer::toRecord(char* tenBytes) const {
    qToLittleEndian<quint32>(offsetAndIndex, tenBytes);
    qToLittleEndian<quint32>(length, tenBytes + 4);
    qToLittleEndian<quint16>(modification, tenBytes + 8);
}

BlobFile::BlobFile(const QString& path) : m_file(path) {
    if (!m_file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot be opened: %1").arg(m_file.errorString()));
    m_size = m_file.size();
    const QByteArray head = m_size >= 3 ? readAt(0, 3) : QByteArray();
    if (head.size() < 3 || head[0] != 0 || m_size < kBlobBlockSize)
        fail(QStringLiteral("is not a Paradox blob file"));
}

void BlobFile::fail(const QString& what) const {
    const QString name = QDir::toNativeSeparators(m_file.fileName());
    throw ParadoxError(m_file.fileName(), QStringLiteral("The blob file %1 %2.").arg(name, what));
}

QByteArray BlobFile::readAt(qint64 offset, qint64 length) {
    if (offset < 0 || length < 0 || offset + length > m_size)
        fail(QStringLiteral("is damaged: a blob lies beyond the end of the file"));
    if (!m_file.seek(offset))
        fail(QStringLiteral("cannot be read: %1").arg(m_file.errorString()));
    QByteArray bytes = m_file.read(length);
    if (bytes.size() != length)
        fail(QStringLiteral("cannot be read: %1").arg(m_file.errorString()));
    return bytes;
}

QByteArray BlobFile::read(const BlobPointer& pointer) {
    const qint64 blockOffset = pointer.offsetAndIndex & 0xFFFFFF00u;
    const int index = int(pointer.offsetAndIndex & 0xFFu);
    const qint64 length = pointer.length;
    if (blockOffset == 0)
        fail(QStringLiteral("is damaged: a record points at its header"));

    const QByteArray head = readAt(blockOffset, 3);
    const int type = static_cast<unsigned char>(head[0]);
    if (type == 2) {
        if (index != 0xFF)
            fail(QStringLiteral("is damaged: a single blob block is addressed by slot"));
        const QByteArray full = readAt(blockOffset, kSingleBlockHeadSize);
        if (qFromLittleEndian<quint32>(full.constData() + 3) != pointer.length)
            fail(QStringLiteral("is damaged: a blob's length does not match its record"));
        return readAt(blockOffset + kSingleBlockHeadSize, length);
    }
    if (type == 3) {
        if (index >= kSubBlockSlots)
            fail(QStringLiteral("is damaged: a blob slot number is out of range"));
        const QByteArray slot = readAt(blockOffset + kSubBlockHeadSize + 5 * index, 5);
        const int firstChunk = static_cast<unsigned char>(slot[0]);
        const int chunks = static_cast<unsigned char>(slot[1]);
        const int lastChunkBytes = static_cast<unsigned char>(slot[4]);
        const qint64 stored = qint64(chunks - 1) * kSubBlockChunk + lastChunkBytes;
        if (firstChunk == 0 || chunks == 0 || stored != length)
            fail(QStringLiteral("is damaged: a blob's length does not match its record"));
        const qint64 start = qint64(firstChunk) * kSubBlockChunk;
        if (start + length > kBlobBlockSize)
            fail(QStringLiteral("is damaged: a blob runs past its block"));
        return readAt(blockOffset + start, length);
    }
    fail(QStringLiteral("is damaged: a record points at a block that holds no blob"));
}

}  // namespace paradox
