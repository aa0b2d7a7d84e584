#pragma once
// The program's own file of a prepared report: the finished pages with their fonts and
// pictures, so that a printed document can be kept and opened again exactly as it was, even
// after the data behind it has changed.
//
// The file starts with a mark, a format version and a checksum of what follows; a file of
// another kind, of a later version, cut short or changed is refused with a message that says
// which, and never half read.

#include "reportengine/PreparedReport.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace reportengine {

// The file name suffix, without the dot.
inline constexpr char kSavedReportSuffix[] = "qvr";
// The file version this program writes; it reads every version up to it.
inline constexpr int kSavedReportVersion = 2;

QByteArray serializePreparedReport(const PreparedReport& report);
// `name` is how the message speaks of the file when it is refused.
std::optional<PreparedReport> deserializePreparedReport(const QByteArray& bytes, const QString& name, QString* error = nullptr);

// Writes the whole file or nothing: an earlier file of that name stays as it was on failure.
bool savePreparedReport(const PreparedReport& report, const QString& path, QString* error = nullptr);
std::optional<PreparedReport> openPreparedReport(const QString& path, QString* error = nullptr);

}  // namespace reportengine
