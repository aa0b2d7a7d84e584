#include "data/dmChangeLog.h"

#include "data/NewRecords.h"
#include "platform/WorkstationFile.h"

namespace data {

TChangeLogDM* ChangeLogDM = nullptr;

TChangeLogDM::TChangeLogDM(QObject* parent)
    : DataModule(QStringLiteral("ChangeLogDM"), QStringLiteral("ChangeLogDB"), QStringLiteral("ChangeLogData"), parent)
{
    ChangeLogDM = this;
    WorkstationId = platform::WorkstationFile::readFirstLine().value_or(QString());
    ChangeLogTable = table(QStringLiteral("ChangeLogTable"), QStringLiteral("ChangeLog.db"));
    NewRecords::attach(*this);
    openAll();
}

TChangeLogDM::~TChangeLogDM()
{
    if (ChangeLogDM == this)
        ChangeLogDM = nullptr;
}

void TChangeLogDM::LogChange(const QString& description)
{
    ChangeLogTable->append();  // the new-record defaults store the row
    if (!ChangeLogTable->isEditing())
        ChangeLogTable->edit();
    ChangeLogTable->fieldByName(QStringLiteral("Desc")).setAsString(description);
    ChangeLogTable->post();
}

}  // namespace data
