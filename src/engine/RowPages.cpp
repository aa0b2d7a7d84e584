#include "engine/RowPages.h"

#include <algorithm>

namespace engine {

void RowPages::clear()
{
    m_reader = nullptr;
    m_count = 0;
    m_all.clear();
    m_runs.clear();
}

void RowPages::setAll(std::vector<qint64> ids)
{
    clear();
    m_all = std::move(ids);
    m_count = int(m_all.size());
}

void RowPages::open(const PageReader* reader)
{
    clear();
    m_reader = reader;
    IdPage first = reader->readPage(PageFrom::First, {}, 0, kPageSize);
    // A short first page is the whole list: no count needed (a detail view of a few rows
    // opens with one query).
    const int read = int(first.ids.size());
    m_count = read < kPageSize ? read : std::max(read, reader->countRows());
    if (read > 0)
        m_runs.push_back(Run{0, std::move(first.ids), std::move(first.firstKey), std::move(first.lastKey)});
}

size_t RowPages::held() const
{
    if (!m_reader)
        return m_all.size();
    size_t n = 0;
    for (const Run& r : m_runs)
        n += r.ids.size();
    return n;
}

qint64 RowPages::at(int pos) const
{
    if (pos < 0 || pos >= m_count)
        return 0;
    if (!m_reader)
        return m_all[size_t(pos)];
    const auto heldAt = [this](int p) -> qint64 {
        // The last run starting at or before p.
        auto it = std::upper_bound(m_runs.begin(), m_runs.end(), p, [](int v, const Run& r) { return v < r.start; });
        if (it == m_runs.begin())
            return 0;
        --it;
        return p < it->end() ? it->ids[size_t(p - it->start)] : 0;
    };
    if (const qint64 id = heldAt(pos))
        return id;
    readAround(pos);
    return heldAt(pos);
}

int RowPages::findHeld(qint64 id) const
{
    for (const Run& r : m_runs) {
        const auto it = std::find(r.ids.begin(), r.ids.end(), id);
        if (it != r.ids.end())
            return r.start + int(it - r.ids.begin());
    }
    return -1;
}

int RowPages::positionByKey(const RowKey& key, int total) const
{
    // Counted from whichever end of the list is nearer, both sides a little further each
    // round: a new order due next month counts the few orders due after it.
    const int half = total / 2 + 1;
    for (qint64 limit = kPageSize;; limit *= 8) {
        const int bound = int(std::min<qint64>(limit, half));
        const int after = m_reader->countBeside(key, true, bound);
        if (after < bound)
            return total - 1 - after;
        const int before = m_reader->countBeside(key, false, bound);
        if (before < bound)
            return before;
        if (bound == half)
            return total - 1 - m_reader->countBeside(key, true, total);
    }
}

void RowPages::readAround(int pos) const
{
    const Run* prev = nullptr;
    const Run* next = nullptr;
    for (const Run& r : m_runs) {
        if (r.end() <= pos) {
            prev = &r;
        } else if (r.start > pos) {
            next = &r;
            break;
        }
    }
    const int lo = prev ? prev->end() : 0;  // the gap pos is in: [lo, hi)
    const int hi = next ? next->start : m_count;
    Run run;
    IdPage page;
    if (prev && pos - lo < kPageSize) {
        // Walking on past the rows held: the rows after the last of them.
        page = m_reader->readPage(PageFrom::After, prev->lastKey, 0, std::min(hi - lo, pos - lo + kPageSize));
        run.start = lo;
    } else if (next && hi - pos <= kPageSize) {
        // Walking back: the rows before the first held.
        page = m_reader->readPage(PageFrom::Before, next->firstKey, 0, std::min(hi - lo, hi - pos + kPageSize));
        run.start = hi - int(page.ids.size());
    } else if (m_count - pos <= kPageSize) {
        page = m_reader->readPage(PageFrom::Last, {}, 0, std::min(m_count - lo, m_count - pos + kPageSize / 2));
        run.start = m_count - int(page.ids.size());
    } else if (pos < kPageSize) {
        page = m_reader->readPage(PageFrom::First, {}, 0, std::min(hi, pos + kPageSize));
        run.start = 0;
    } else {
        // A jump into the middle, far from any row held: nothing to start from but the offset.
        const int from = std::max(lo, pos - kPageSize / 2);
        page = m_reader->readPage(PageFrom::Offset, {}, from, std::min(kPageSize, hi - from));
        run.start = from;
    }
    if (page.ids.empty())
        return;  // the database holds fewer rows than were counted
    run.ids = std::move(page.ids);
    run.firstKey = std::move(page.firstKey);
    run.lastKey = std::move(page.lastKey);
    addRun(std::move(run));
}

void RowPages::addRun(Run run) const
{
    if (run.ids.empty())
        return;
    if (run.start < 0) {
        // More rows came back than the gap holds (another workstation added rows).
        run.ids.erase(run.ids.begin(), run.ids.begin() + std::min<qsizetype>(-run.start, qsizetype(run.ids.size())));
        run.start = 0;
        if (run.ids.empty())
            return;
    }
    const auto at = std::upper_bound(m_runs.begin(), m_runs.end(), run.start,
                                     [](int v, const Run& r) { return v < r.start; });
    m_runs.insert(at, std::move(run));
    mergeRuns();
}

void RowPages::mergeRuns() const
{
    // Runs that meet or overlap become one: positions are exact, so an overlap holds the
    // same identities twice.
    std::vector<Run> merged;
    merged.reserve(m_runs.size());
    for (Run& r : m_runs) {
        if (!merged.empty() && r.start <= merged.back().end()) {
            Run& a = merged.back();
            if (r.end() > a.end()) {
                const size_t overlap = size_t(a.end() - r.start);
                a.ids.insert(a.ids.end(), r.ids.begin() + qsizetype(overlap), r.ids.end());
                a.lastKey = std::move(r.lastKey);
            }
            continue;
        }
        merged.push_back(std::move(r));
    }
    m_runs = std::move(merged);
}

void RowPages::erase(int pos)
{
    if (pos < 0 || pos >= m_count)
        return;
    --m_count;
    if (!m_reader) {
        m_all.erase(m_all.begin() + pos);
        return;
    }
    // A run keeps the keys of a first or last row that went: the rows before or after a
    // row no longer stored are still those before or after the run.
    for (auto it = m_runs.begin(); it != m_runs.end();) {
        if (it->start <= pos && pos < it->end()) {
            it->ids.erase(it->ids.begin() + (pos - it->start));
            if (it->ids.empty()) {
                it = m_runs.erase(it);
                continue;
            }
        } else if (it->start > pos) {
            --it->start;
        }
        ++it;
    }
    mergeRuns();  // runs either side of a row not held meet now
}

void RowPages::append(qint64 id)
{
    m_all.push_back(id);
    ++m_count;
}

int RowPages::place(qint64 id)
{
    const std::optional<RowKey> key = m_reader->keyOf(id);
    if (!key)
        return -1;
    // The row goes right before the row after it, when that one is held; else its place
    // is counted.
    const IdPage after = m_reader->readPage(PageFrom::After, *key, 0, 1);
    int pos = -1;
    if (after.ids.empty())
        pos = m_count;
    else
        pos = findHeld(after.ids.front());
    if (pos < 0)
        pos = positionByKey(*key, m_count + 1);
    pos = std::clamp(pos, 0, m_count);
    insertAt(pos, id, *key);
    return pos;
}

void RowPages::insertAt(int pos, qint64 id, const RowKey& key)
{
    ++m_count;
    bool inside = false;
    for (Run& r : m_runs) {
        if (r.start < pos && pos < r.end()) {
            r.ids.insert(r.ids.begin() + (pos - r.start), id);
            inside = true;
        } else if (r.start >= pos) {
            ++r.start;
        }
    }
    if (!inside) {
        // Between runs: the run ending here takes it last, the one starting after it first.
        for (Run& r : m_runs) {
            if (r.end() == pos) {
                r.ids.push_back(id);
                r.lastKey = key;
                inside = true;
                break;
            }
            if (r.start == pos + 1) {
                r.ids.insert(r.ids.begin(), id);
                r.start = pos;
                r.firstKey = key;
                inside = true;
                break;
            }
        }
    }
    if (inside)
        mergeRuns();
    else
        addRun(Run{pos, {id}, key, key});
}

}  // namespace engine
