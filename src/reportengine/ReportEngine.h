#pragma once
// The report engine as the program's report host uses it: clear, load a template, set named
// objects and dataset filters, prepare. Output (preview, printer, PDF and other exports)
// works on the prepared report; see ReportRenderer.h, ReportExport.h, ReportPrinting.h and
// ReportPreview.h.
//
// Setting something on an object or dataset the template lacks is not an error: the run goes
// on without it, and the omission is recorded once per template and name in warnings().

#include "reportengine/PreparedReport.h"
#include "reportengine/ReportData.h"
#include "reportengine/ReportPreparer.h"
#include "reportengine/ReportRunSettings.h"
#include "reportengine/ReportTemplate.h"
#include "reportengine/ReportTemplateReader.h"
#include "reportengine/ReportWarningLog.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>

namespace reportengine {

class ReportEngine {
public:
    // Forgets the template, everything set on it and the prepared report. Warnings stay, so a
    // faulty template is reported once for the life of the engine.
    void clear();

    // Loads a template in place of the current one (which is cleared first, even when the
    // load fails). False with errorString() for a missing, unreadable or faulty file.
    bool loadFromFile(const QString& path);
    bool loadFromData(const QByteArray& xml, const QString& path);
    bool isLoaded() const { return m_template != nullptr; }
    const ReportTemplate* reportTemplate() const { return m_template.get(); }
    QString errorString() const { return m_error; }

    // Names are matched without regard to letter case.
    bool hasObject(const QString& name) const;
    bool hasDataset(const QString& name) const;

    // Each returns false, after recording a warning, when the template has no such object.
    bool setText(const QString& object, const QString& text);  // plain text; replaces expressions
    bool setFont(const QString& object, const QString& family, double pointSize, std::optional<bool> bold = std::nullopt);
    bool setAlignment(const QString& object, Qt::Alignment horizontal);
    bool setVisible(const QString& object, bool visible);
    bool setPrintable(const QString& object, bool printable);
    bool setPicture(const QString& object, const QImage& picture);
    // Draws `drawing` in the object's place, after whatever the object shows itself.
    bool setDrawing(const QString& object, const ReportDrawing& drawing);
    // Filter text in the database engine's filter language; filtered switches it on or off.
    bool setFilter(const QString& dataset, const QString& filter, bool filtered = true);
    bool setFiltered(const QString& dataset, bool filtered);

    // Opens the datasets through data with the filters in force and prepares the pages.
    // False with errorString() when no template is loaded or the data can not be read.
    bool prepare(ReportDataProvider& data, const PrepareOptions& options = {});
    const PreparedReport& preparedReport() const { return m_prepared; }

    ReportWarningLog& warnings() { return m_warnings; }
    const ReportWarningLog& warnings() const { return m_warnings; }

private:
    ObjectSettings* objectSettings(const QString& name);
    DatasetSettings* datasetSettings(const QString& name);
    bool adopt(const ReportLoadResult& result);

    std::shared_ptr<const ReportTemplate> m_template;
    ReportRunSettings m_settings;
    PreparedReport m_prepared;
    QString m_error;
    ReportWarningLog m_warnings;
};

}  // namespace reportengine
