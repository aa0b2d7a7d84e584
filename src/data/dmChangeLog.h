#pragma once
// The change log: one line per user action worth keeping (an order opened, created,
// changed or removed), with the date, time and workstation. The program only writes it.

#include "data/DataModule.h"

#include <optional>

namespace data {

class TChangeLogDM : public DataModule {
    Q_OBJECT
public:
    explicit TChangeLogDM(QObject* parent = nullptr);
    ~TChangeLogDM() override;

    // Adds an entry with this description (cut to 160 characters when stored).
    void LogChange(const QString& description);

    struct Entry {
        QString description;
        QString date;  // ChangeDate and ChangeTime as stored
        QString time;
    };
    // The newest entry whose description begins with `prefix` and holds `part` after it;
    // nothing when there is none. Read straight from the table, so entries of other
    // workstations count too.
    std::optional<Entry> latestEntry(const QString& prefix, const QString& part) const;

    engine::TableView* ChangeLogTable;
    // The first line of TID.txt in the working directory, read once when the module is
    // made; empty when the file cannot be read.
    QString WorkstationId;
};

extern TChangeLogDM* ChangeLogDM;

}  // namespace data
