#pragma once
// The identities of the rows a view admits, in the view's order.
//
// A view whose rows the database can count and read in order (a table view without a
// per-row test in code) holds only the pages of identities it has read: it opens by reading
// the first page and counting, reads the page a position falls in when that position is
// first used, and places a row it writes by the row's keys, so opening, moving and posting
// cost the same over a thousand rows or a million. Pages next to one another are read by
// keys (the rows after the last one held, or before the first); a far jump reads from the
// end of the list or, when nothing better is known, from an offset. Finding a row by its
// identity outside the pages read is left to the view (it reads the whole list).
//
// A view that must test each row in code, and a query read whole, hold every identity.

#include <QVariantList>

#include <optional>
#include <vector>

namespace engine {

// A row's place in its view's order: the values its order fields hold, then its row id
// (which makes the order total).
using RowKey = QVariantList;

// Where a page of identities starts.
enum class PageFrom { First, Last, After, Before, Offset };

struct IdPage {
    std::vector<qint64> ids;  // in the view's order
    RowKey firstKey;
    RowKey lastKey;
};

// What a view that reads its identities in pages asks of the database.
class PageReader {
public:
    virtual ~PageReader() = default;
    virtual int countRows() const = 0;
    // At most `limit` identities in the view's order: the first or last ones, those right
    // after or right before `key`, or those from position `offset` on.
    virtual IdPage readPage(PageFrom from, const RowKey& key, int offset, int limit) const = 0;
    // The row's keys, or nothing when the view does not admit the row.
    virtual std::optional<RowKey> keyOf(qint64 id) const = 0;
    // How many admitted rows come after (or before) `key`, counting no further than `limit`.
    virtual int countBeside(const RowKey& key, bool after, int limit) const = 0;
};

class RowPages {
public:
    static constexpr int kPageSize = 256;

    // No rows.
    void clear();
    // Every identity, read whole.
    void setAll(std::vector<qint64> ids);
    // Reads the first page over `reader`, and counts the rows when there are more.
    void open(const PageReader* reader);

    bool paged() const { return m_reader != nullptr; }
    int size() const { return m_count; }
    bool empty() const { return m_count == 0; }

    // The identity at `pos`, reading its page when it is not held; 0 when the database no
    // longer has a row there.
    qint64 at(int pos) const;
    // Position of `id` among the pages held, or -1 (a list held whole is searched by
    // the view, which keeps an index of it).
    int findHeld(qint64 id) const;

    // The row at `pos` left the view.
    void erase(int pos);
    // A row the view now admits, at its place by its keys (the row is stored already).
    // Returns its position, or -1 when the view does not admit it.
    int place(qint64 id);
    // A new last row of a list held whole.
    void append(qint64 id);
    // The whole list (for a list held whole).
    const std::vector<qint64>& all() const { return m_all; }
    // How many identities are held.
    size_t held() const;

private:
    // A run of positions whose identities are held.
    struct Run {
        int start = 0;
        std::vector<qint64> ids;
        RowKey firstKey;
        RowKey lastKey;
        int end() const { return start + int(ids.size()); }
    };

    void readAround(int pos) const;
    void addRun(Run run) const;
    void mergeRuns() const;
    // Position of a row of the view with `key` among `total` rows (itself one of them),
    // counted from the nearer end of the list.
    int positionByKey(const RowKey& key, int total) const;
    void insertAt(int pos, qint64 id, const RowKey& key);

    const PageReader* m_reader = nullptr;
    int m_count = 0;
    std::vector<qint64> m_all;  // the list held whole
    mutable std::vector<Run> m_runs;  // paged: in position order, never touching
};

}  // namespace engine
