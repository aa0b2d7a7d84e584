/*
 * Maps band and object kinds to their lower-case names and looks up objects, datasets, dataset
 * field slots and bands in a loaded template. Object lookups go through a name index that index()
 * must rebuild after the object list changes.
 */
#include "reportengine/ReportTemplate.h"

namespace reportengine {

// An unlisted kind gives an empty string.
QString bandKindName(BandKind kind) {
    switch (kind) {
    case BandKind::ReportTitle: return QStringLiteral("reportTitle");
    case BandKind::PageHeader: return QStringLiteral("pageHeader");
    case BandKind::GroupHeader: return QStringLiteral("groupHeader");
    case BandKind::MasterData: return QStringLiteral("masterData");
    case BandKind::GroupFooter: return QStringLiteral("groupFooter");
    case BandKind::PageFooter: return QStringLiteral("pageFooter");
    case BandKind::Summary: return QStringLiteral("summary");
    }
    return {};
}

QString objectKindName(ObjectKind kind) {
    switch (kind) {
    case ObjectKind::Memo: return QStringLiteral("memo");
    case ObjectKind::RichText: return QStringLiteral("rich");
    case ObjectKind::Line: return QStringLiteral("line");
    case ObjectKind::CheckBox: return QStringLiteral("checkbox");
    case ObjectKind::Picture: return QStringLiteral("picture");
    case ObjectKind::BarCode: return QStringLiteral("barcode");
    }
    return {};
}

// Case-insensitive, so "Amount" and "AMOUNT" get one slot that keeps the first spelling; an
// unknown field is appended and its new slot returned.
int ReportTemplateDataset::slotFor(const QString& field) {
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    fields << field;
    return int(fields.size()) - 1;
}

int ReportTemplate::findObject(const QString& name) const {
    // Reads the index built by index(), so an object added since the last rebuild gives -1.
    return m_objectIndex.value(name.toLower(), -1);
}

int ReportTemplate::findDataset(const QString& name) const {
    // Few datasets, and the loader asks while the list is still growing: a scan is right.
    for (int i = 0; i < datasets.size(); ++i) {
        if (datasets.at(i).def.name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The first band of that kind, or -1 when there is none.
int ReportTemplate::bandOfKind(BandKind kind) const {
    for (int i = 0; i < bands.size(); ++i) {
        if (bands.at(i).kind == kind)
            return i;
    }
    return -1;
}

// Names are lower-cased; with duplicate names the later object replaces the earlier one in the
// index.
void ReportTemplate::index() {
    m_objectIndex.clear();
    for (int i = 0; i < objects.size(); ++i)
        m_objectIndex.insert(objects.at(i).name.toLower(), i);
}

}  // namespace reportengine
