#pragma once
// The change log: one line per user action worth keeping (an order opened, created,
// changed or removed), with the date, time and workstation. The program only writes it.

#include "data/DataModule.h"

namespace data {

class TChangeLogDM : public DataModule {
    Q_OBJECT
public:
    explicit TChangeLogDM(QObject* parent = nullptr);
    ~TChangeLogDM() override;

    // Adds an entry with this description (cut to 160 characters when stored).
    void LogChange(const QString& description);

    engine::TableView* ChangeLogTable;
    // The first line of TID.txt in the working directory, read once when the module is
    // made; empty when the file cannot be read.
    QString WorkstationId;
};

extern TChangeLogDM* ChangeLogDM;

}  // namespace data
