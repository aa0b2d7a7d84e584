#include "catalogue/CatalogueManager.h"

#include "data/dmCat.h"
#include "data/dmChangeLog.h"
#include "engine/Connection.h"
#include "engine/Filter.h"
#include "engine/TableView.h"

#include <vector>

namespace catalogue {

namespace {

const QString kQvk = QStringLiteral("QVK");
const QString kSize = QStringLiteral("Size");

// Puts a view's filter back as it was, however the work in between ends.
class KeepFilter {
public:
    explicit KeepFilter(engine::TableView& view)
        : m_view(view), m_text(view.filter()), m_on(view.isFiltered()), m_row(view.rowId())
    {
    }
    ~KeepFilter()
    {
        m_view.setFilter(m_text);
        m_view.setFiltered(m_on);
        if (m_row != 0)
            m_view.gotoRowId(m_row);
    }
    KeepFilter(const KeepFilter&) = delete;
    KeepFilter& operator=(const KeepFilter&) = delete;

private:
    engine::TableView& m_view;
    QString m_text;
    bool m_on;
    qint64 m_row;
};

}  // namespace

CatalogueManager::CatalogueManager(data::TCatDM& dm) : m_dm(dm) {}

engine::TableView& CatalogueManager::models(bool vase) const
{
    return vase ? *m_dm.VaseTable : *m_dm.QVKTable;
}

engine::TableView& CatalogueManager::sizes(SizeKind kind) const
{
    return kind == SizeKind::Head ? *m_dm.HeadSizesTable : *m_dm.BaseSizeTable;
}

QString CatalogueManager::defaultField(SizeKind kind)
{
    return kind == SizeKind::Head ? QStringLiteral("DefaultHead") : QStringLiteral("DefaultBase");
}

int CatalogueManager::removeBlankSizes()
{
    engine::TableView& all = *m_dm.QVKSizeTable;
    all.checkBrowseMode();
    int removed = 0;
    {
        KeepFilter keep(all);
        all.setFilter(QStringLiteral("(Size = '')"));
        all.setFiltered(true);
        removed = all.recordCount();
        if (removed > 0)
            all.deleteAll();
    }
    if (removed > 0 && data::ChangeLogDM)
        data::ChangeLogDM->LogChange(QString::number(removed) + QStringLiteral("Blank Size records were removed"));
    return removed;
}

void CatalogueManager::limitSizes(const QString& code)
{
    for (const SizeKind kind : {SizeKind::Head, SizeKind::Base}) {
        engine::TableView& v = sizes(kind);
        v.checkBrowseMode();
        v.setFilter(sizeFilter(code, kind == SizeKind::Head ? QLatin1Char('H') : QLatin1Char('B')));
        v.setFiltered(true);
        v.first();
    }
}

Triple CatalogueManager::defaultPrice(bool vase, const QString& code) const
{
    engine::TableView& m = models(vase);
    if (code.isEmpty() || !m.locate(kQvk, code))
        return {};
    return {m.fieldByName(QStringLiteral("DefaultPriceExcVat")).asFloat(),
            m.fieldByName(QStringLiteral("DefaultPriceVat")).asFloat(),
            m.fieldByName(QStringLiteral("DefaultPriceIncVat")).asFloat()};
}

void CatalogueManager::storeDefaultPrice(bool vase, const QString& code, const Triple& price)
{
    engine::TableView& m = models(vase);
    m.checkBrowseMode();
    if (code.isEmpty() || !m.locate(kQvk, code))
        return;
    m.edit();
    m.setValue(QStringLiteral("DefaultPriceExcVat"), price.net);
    m.setValue(QStringLiteral("DefaultPriceVat"), price.vat);
    m.setValue(QStringLiteral("DefaultPriceIncVat"), price.gross);
    m.post();
}

QString CatalogueManager::defaultSize(bool vase, const QString& code, SizeKind kind) const
{
    engine::TableView& m = models(vase);
    if (code.isEmpty() || !m.locate(kQvk, code))
        return {};
    return m.fieldByName(defaultField(kind)).asString();
}

void CatalogueManager::storeDefaultSize(bool vase, const QString& code, SizeKind kind, const QString& size)
{
    engine::TableView& m = models(vase);
    m.checkBrowseMode();
    if (code.isEmpty() || !m.locate(kQvk, code))
        return;
    m.edit();
    m.setValue(defaultField(kind), size);
    m.post();
}

int CatalogueManager::adoptOnlySize(bool vase, const QString& code, SizeKind kind)
{
    engine::TableView& list = sizes(kind);
    list.refresh();
    const int count = list.recordCount();
    if (count == 1 && defaultSize(vase, code, kind).isEmpty()) {
        list.first();
        storeDefaultSize(vase, code, kind, list.fieldByName(kSize).asString());
    }
    return count;
}

void CatalogueManager::deleteSize(bool vase, const QString& code, SizeKind kind, qint64 sizeRow)
{
    engine::TableView& list = sizes(kind);
    engine::TableView& m = models(vase);
    list.checkBrowseMode();
    m.checkBrowseMode();
    if (!list.gotoRowId(sizeRow))
        return;
    const QString size = list.fieldByName(kSize).asString();
    {
        engine::Transaction t(list.connection());
        // A default naming a size that is gone would price the model's orders at nothing.
        if (m.locate(kQvk, code) && m.fieldByName(defaultField(kind)).asString() == size) {
            m.edit();
            m.setValue(defaultField(kind), QString());
            m.post();
        }
        list.deleteRecord();
        std::vector<qint64> left;
        for (int row = 0; row < list.recordCount(); ++row)
            left.push_back(list.rowIdAt(row));
        int index = 0;
        for (const qint64 id : left) {
            if (!list.gotoRowId(id))
                continue;
            list.edit();
            list.setValue(QStringLiteral("Index"), ++index);
            list.post();
        }
        t.commit();
    }
    list.first();
}

QString CatalogueManager::phraseFilter(const QString& type)
{
    if (type.isEmpty())
        return {};
    return QStringLiteral("Type =") + engine::quoteFilterValue(type);
}

PhraseLines CatalogueManager::currentPhrase() const
{
    engine::TableView& phrases = *m_dm.IncriptionTable;
    PhraseLines p;
    if (phrases.isEmpty())
        return p;
    p.code = phrases.fieldByName(QStringLiteral("OC")).asString();
    p.type = phrases.fieldByName(QStringLiteral("Type")).asString();
    KeepFilter keep(phrases);
    phrases.setFilter(QStringLiteral("OC=") + engine::quoteFilterValue(p.code));
    phrases.setFiltered(true);
    const int text = phrases.fieldIndex(QStringLiteral("Text"));
    if (phrases.recordCount() > 0)
        p.line1 = phrases.valueAt(0, text).toString();
    if (phrases.recordCount() > 1)
        p.line2 = phrases.valueAt(1, text).toString();
    return p;
}

}  // namespace catalogue
