/*
 * Holds one loaded template, the per-object and per-dataset settings the host applies to it, and
 * the last prepared report. Loading clears everything and sizes the settings to the template's
 * object and dataset counts. Each setter looks a name up in the template and writes into the
 * settings slot at that index. prepare() hands template, settings and data provider to
 * prepareReport and keeps the result. Setters called before a successful load return false without
 * recording a warning.
 */
#include "reportengine/ReportEngine.h"

#include "reportengine/ReportTemplateReader.h"

namespace reportengine {

void ReportEngine::clear() {
    m_template.reset();
    m_settings = ReportRunSettings();
    m_prepared = PreparedReport();
    m_error.clear();
}

bool ReportEngine::adopt(const ReportLoadResult& result) {
    if (!result.ok()) {
        m_error = result.error;
        return false;
    }
    m_template = result.report;
    // Sizing the settings to the template keeps the indices from findObject and findDataset valid
    // as positions in m_settings.objects and m_settings.datasets.
    m_settings.reset(m_template->objects.size(), m_template->datasets.size());
    return true;
}

bool ReportEngine::loadFromFile(const QString& path) {
    clear();
    return adopt(loadReportTemplate(path));
}

bool ReportEngine::loadFromData(const QByteArray& xml, const QString& path) {
    clear();
    return adopt(readReportTemplate(xml, path));
}

bool ReportEngine::hasObject(const QString& name) const {
    return m_template && m_template->findObject(name) >= 0;
}

bool ReportEngine::hasDataset(const QString& name) const {
    return m_template && m_template->findDataset(name) >= 0;
}

ObjectSettings* ReportEngine::objectSettings(const QString& name) {
    if (!m_template)
        return nullptr;
    const int index = m_template->findObject(name);
    if (index < 0) {
        // A missing name is logged with the template's file name, and the caller gets nullptr,
        // which each setter turns into false.
        m_warnings.missingObject(m_template->fileName, name);
        return nullptr;
    }
    return &m_settings.objects[index];
}

DatasetSettings* ReportEngine::datasetSettings(const QString& name) {
    if (!m_template)
        return nullptr;
    const int index = m_template->findDataset(name);
    if (index < 0) {
        m_warnings.missingDataset(m_template->fileName, name);
        return nullptr;
    }
    return &m_settings.datasets[index];
}

bool ReportEngine::setText(const QString& object, const QString& text) {
    ObjectSettings* set = objectSettings(object);
    if (set)
        set->text = text;
    return set != nullptr;
}

bool ReportEngine::setFont(const QString& object, const QString& family, double pointSize, std::optional<bool> bold) {
    ObjectSettings* set = objectSettings(object);
    if (!set)
        return false;
    // An empty family, a size of zero or less, or no bold value leaves that part of the earlier
    // setting unchanged, so setFont(obj, QString(), 12) changes only the size.
    if (!family.isEmpty())
        set->fontFamily = family;
    if (pointSize > 0)
        set->fontPointSize = pointSize;
    if (bold)
        set->bold = *bold;
    return true;
}

bool ReportEngine::setAlignment(const QString& object, Qt::Alignment horizontal) {
    ObjectSettings* set = objectSettings(object);
    if (set)
        set->horizontal = horizontal & Qt::AlignHorizontal_Mask;
    return set != nullptr;
}

bool ReportEngine::setVisible(const QString& object, bool visible) {
    ObjectSettings* set = objectSettings(object);
    if (set)
        set->visible = visible;
    return set != nullptr;
}

bool ReportEngine::setPrintable(const QString& object, bool printable) {
    ObjectSettings* set = objectSettings(object);
    if (set)
        set->printable = printable;
    return set != nullptr;
}

bool ReportEngine::setPicture(const QString& object, const QImage& picture) {
    ObjectSettings* set = objectSettings(object);
    if (set)
        set->picture = picture;
    return set != nullptr;
}

bool ReportEngine::setDrawing(const QString& object, const ReportDrawing& drawing) {
    ObjectSettings* set = objectSettings(object);
    if (set)
        set->drawing = drawing;
    return set != nullptr;
}

bool ReportEngine::setFilter(const QString& dataset, const QString& filter, bool filtered) {
    DatasetSettings* set = datasetSettings(dataset);
    if (!set)
        return false;
    set->filter = filter;
    set->filtered = filtered;
    return true;
}

bool ReportEngine::setFiltered(const QString& dataset, bool filtered) {
    DatasetSettings* set = datasetSettings(dataset);
    if (set)
        set->filtered = filtered;
    return set != nullptr;
}

bool ReportEngine::prepare(ReportDataProvider& data, const PrepareOptions& options) {
    // The earlier prepared report is dropped first, so after a failed prepare preparedReport() is
    // empty rather than stale.
    m_prepared = PreparedReport();
    if (!m_template) {
        m_error = QStringLiteral("No report template is loaded.");
        return false;
    }
    PrepareResult result = prepareReport(*m_template, m_settings, data, options);
    if (!result.ok()) {
        m_error = result.error;
        return false;
    }
    // A success clears an error left by an earlier load or prepare.
    m_error.clear();
    m_prepared = std::move(result.report);
    return true;
}

}  // namespace reportengine
