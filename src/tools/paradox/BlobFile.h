#pragma once
// The .MB file that holds a table's memos and blobs beyond the part kept in the record.
// Internal to the reader and writer.
//
// Layout: 4 KiB blocks. Block 0 is the header. A blob lives either alone in a "single blob"
// block (type 2: 9-byte head, then the data) or with up to 64 others in a 4 KiB
// "suballocated" block (type 3: 12-byte head, 64 five-byte pointers, data in 16-byte chunks).
// The record points at a blob with 10 bytes after the in-record part: the block's offset
// with a pointer index in its low byte (0xFF for a single blob block), the blob's length and
// a modification number, all little-endian.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>

namespace paradox {

inline constexpr int kBlobBlockSize = 0x1000;
inline constexpr int kBlobPointerSize = 10;     // bytes after the in-record part
inline constexpr int kSubBlockHeadSize = 12;
inline constexpr int kSubBlockSlots = 64;
inline constexpr int kSubBlockFirstChunk = 0x150;
inline constexpr int kSubBlockChunk = 16;
inline constexpr int kSingleBlockHeadSize = 9;

// Where a field's blob is, as the record's last 10 bytes say.
struct BlobPointer {
    std::uint32_t offsetAndIndex = 0;
    std::uint32_t length = 0;
    std::uint16_t modification = 0;

    static BlobPointer fromRecord(const char* tenBytes);
    void toRecord(char* tenBytes) const;
};

class BlobFile {
public:
    // Throws ParadoxError when the file cannot be opened or is no blob file.
    explicit BlobFile(const QString& path);

    QString path() const { return m_file.fileName(); }
    // The blob's bytes. Throws ParadoxError (naming this file) when the pointer leads
    // outside the file or to a block that does not hold a blob of that length.
    QByteArray read(const BlobPointer& pointer);

private:
    QByteArray readAt(qint64 offset, qint64 length);
    [[noreturn]] void fail(const QString& what) const;

    QFile m_file;
    qint64 m_size = 0;
};

}  // namespace paradox
