#pragma once
// The texts the report host builds itself, from plain values so that they can be checked
// without a database: the filters it puts on template datasets and the two address blocks
// that several documents share. Line breaks are a carriage return and line feed, as the
// documents print them.

#include <QString>

namespace reports {

inline const QString LineBreak = QStringLiteral("\r\n");

// "(OrderNo = '<order>')": the rows of one order.
QString orderFilter(const QString& orderNo);
// "(SelectedBy = '<id>')": the orders the job list printing marked for this workstation.
QString selectedByFilter(const QString& workstationId);

// The customer block: the name, the address (plain text), the post code, one to a line.
QString customerBlock(const QString& name, const QString& plainAddress, const QString& postCode);

// The job address block: the name and address, the post code on a line of its own after
// the address, the telephone numbers when there are any, then "Order No. " and the order
// number and "Ref No. " and the job letters.
QString jobAddressBlock(const QString& name, const QString& plainAddress, const QString& postCode,
                        const QString& plainContactNos, const QString& orderNo, const QString& jobNo);

}  // namespace reports
