/*
 * Looks things up in the finished pages of a prepared report and searches them. addFont and
 * addImage hand out one index per distinct font or picture, and items refer to fonts and pictures
 * by those indexes. reportOutline turns each page's group header objects into outline entries.
 * findText finds each occurrence of a text in the text lines and measures where on the line it
 * stands. TextFinder keeps the hits of one findText call and a current position that next and
 * previous move, starting again from the shown page whenever the user has moved away from the
 * current hit.
 */
#include "reportengine/PreparedReport.h"

#include "reportengine/ReportTextLayout.h"

#include <QFontMetricsF>

#include <algorithm>

namespace reportengine {

// The pointers point into this page's object list, so they are only good while the page is neither
// changed nor destroyed.
QList<const PreparedObject*> PreparedPage::objectsNamed(const QString& name) const {
    QList<const PreparedObject*> found;
    for (const PreparedObject& object : objects) {
        if (object.name.compare(name, Qt::CaseInsensitive) == 0)
            found << &object;
    }
    return found;
}

// Fonts are shared by key: adding Arial 10 twice gives index 0 both times, and a different font
// added next gets 1.
int PreparedReport::addFont(const QFont& font) {
    const QString key = font.key();
    const auto it = m_fontIndex.constFind(key);
    if (it != m_fontIndex.constEnd())
        return it.value();
    fonts << font;
    m_fontIndex.insert(key, int(fonts.size()) - 1);
    return int(fonts.size()) - 1;
}

// Pictures are shared by cacheKey, which only copies of one QImage have in common, so two
// separately loaded identical pictures get two indexes.
int PreparedReport::addImage(const QImage& image) {
    const auto it = m_imageIndex.constFind(image.cacheKey());
    if (it != m_imageIndex.constEnd())
        return it.value();
    images << image;
    m_imageIndex.insert(image.cacheKey(), int(images.size()) - 1);
    return int(images.size()) - 1;
}

QList<OutlineEntry> reportOutline(const PreparedReport& report) {
    QList<OutlineEntry> outline;
    QString lastGroup;
    for (int p = 0; p < report.pages.size(); ++p) {
        // Each page gets an entry, even one without groups. The text counts pages from 1, while
        // the stored page index counts from 0.
        OutlineEntry pageEntry{QStringLiteral("Page %1").arg(p + 1), p, 0, {}};
        // The objects of each placed group header band, left to right.
        QList<int> serials;
        // The band serial keeps the objects of each placed header apart, and serials keeps the
        // order in which those bands first appear among the page's objects.
        QHash<int, QList<const PreparedObject*>> bands;
        for (const PreparedObject& object : report.pages.at(p).objects) {
            if (object.bandKind != BandKind::GroupHeader)
                continue;
            if (!bands.contains(object.bandSerial))
                serials << object.bandSerial;
            bands[object.bandSerial] << &object;
        }
        for (int serial : serials) {
            QList<const PreparedObject*> objects = bands.value(serial);
            // A stable sort keeps objects with the same left edge in their order on the page.
            std::stable_sort(objects.begin(), objects.end(),
                             [](const PreparedObject* a, const PreparedObject* b) { return a->rect.left() < b->rect.left(); });
            QStringList texts;
            // The entry points at the highest top among the band's objects, so jumping there shows
            // the whole header.
            qreal top = objects.first()->rect.top();
            for (const PreparedObject* object : objects) {
                const QString text = object->text.simplified();
                if (!text.isEmpty())
                    texts << text;
                top = qMin(top, object->rect.top());
            }
            const QString text = texts.join(u' ');
            // lastGroup carries over from page to page, so a header repeated at the top of the
            // next page adds no entry. A header without text is skipped and leaves lastGroup as it
            // was.
            if (text.isEmpty() || text == lastGroup)
                continue;
            lastGroup = text;
            pageEntry.children << OutlineEntry{text, p, top, {}};
        }
        outline << pageEntry;
    }
    return outline;
}

QList<TextHit> findText(const PreparedReport& report, const QString& text, Qt::CaseSensitivity sensitivity) {
    QList<TextHit> hits;
    if (text.isEmpty())
        return hits;
    for (int p = 0; p < report.pages.size(); ++p) {
        const PreparedPage& page = report.pages.at(p);
        QList<TextHit> onPage;
        // Each line is searched on its own, so a text broken across two printed lines is not
        // found.
        for (int i = 0; i < page.items.size(); ++i) {
            const PreparedItem& item = page.items.at(i);
            if (item.kind != PreparedItem::Kind::Text)
                continue;
            for (int at = item.text.indexOf(text, 0, sensitivity); at >= 0;
                 at = item.text.indexOf(text, at + text.size(), sensitivity)) {
                TextHit hit{p, i, at, int(text.size()), item.rect};
                // The line was laid out on the reference device, so measuring there again
                // finds the characters where the renderer paints them.
                if (item.font >= 0 && item.font < report.fonts.size()) {
                    const QFontMetricsF metrics(report.fonts.at(item.font), referenceDevice());
                    const qreal left = item.rect.left() + metrics.horizontalAdvance(item.text.left(at));
                    hit.rect.setLeft(left);
                    hit.rect.setWidth(metrics.horizontalAdvance(item.text.mid(at, text.size())));
                }
                onPage << hit;
            }
        }
        // Reading order: lines from the top down, then from left to right. Lines on one
        // baseline within a small tolerance count as one line.
        std::stable_sort(onPage.begin(), onPage.end(), [&page](const TextHit& a, const TextHit& b) {
            const qreal ya = page.items.at(a.item).baseline;
            const qreal yb = page.items.at(b.item).baseline;
            // 12 dots is 1/100 inch: baselines 500 and 508 count as one line and compare by left
            // edge, while 500 and 520 compare by baseline.
            if (qAbs(ya - yb) > 12)
                return ya < yb;
            return a.rect.left() < b.rect.left();
        });
        hits << onPage;
    }
    return hits;
}

bool TextFinder::search(const PreparedReport& report, const QString& text, Qt::CaseSensitivity sensitivity) {
    m_text = text;
    m_sensitivity = sensitivity;
    m_hits = findText(report, text, sensitivity);
    // A new search starts before the first hit, so the first step takes the shown page into
    // account.
    m_current = -1;
    return !m_hits.isEmpty();
}

void TextFinder::clear() {
    m_text.clear();
    m_hits.clear();
    m_current = -1;
}

const TextHit* TextFinder::next(int shownPage) {
    if (m_hits.isEmpty())
        return nullptr;
    // With hits on pages 0, 2 and 5 and the user on page 3, next gives the hit on page 5. From
    // page 6 no hit lies on or after it, so it goes round to the first.
    if (m_current < 0 || m_hits.at(m_current).page != shownPage) {
        // The user has moved to another page since the last step: go on from there.
        for (int i = 0; i < m_hits.size(); ++i) {
            if (m_hits.at(i).page >= shownPage) {
                m_current = i;
                return current();
            }
        }
        m_current = 0;
        return current();
    }
    // While the user is still on the page of the current hit, the step goes to the following hit,
    // from the last round to the first.
    m_current = (m_current + 1) % int(m_hits.size());
    return current();
}

const TextHit* TextFinder::previous(int shownPage) {
    if (m_hits.isEmpty())
        return nullptr;
    // The mirror of next: the last hit on or before the shown page, or the very last hit when the
    // shown page comes before all of them.
    if (m_current < 0 || m_hits.at(m_current).page != shownPage) {
        for (int i = int(m_hits.size()) - 1; i >= 0; --i) {
            if (m_hits.at(i).page <= shownPage) {
                m_current = i;
                return current();
            }
        }
        m_current = int(m_hits.size()) - 1;
        return current();
    }
    // Adding the size before the modulo keeps the index from going negative: from 0 with 4 hits it
    // gives 3.
    m_current = (m_current + int(m_hits.size()) - 1) % int(m_hits.size());
    return current();
}

}  // namespace reportengine
