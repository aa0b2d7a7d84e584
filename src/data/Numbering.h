#pragma once
// The numbers the program gives new rows: order-style numbers ("yymmdd/sshhmm") for
// contacts and orders, eight random letters for a job, three-digit catalogue codes.

#include "engine/Connection.h"

#include <QDateTime>

namespace data {

class Numbering {
public:
    // "yymmdd" + "/" + "sshhmm": 13 June 2014 14:05:33 gives "140613/331405".
    static QString orderStyleNumber(const QDateTime& at);
    // Eight capitals drawn from A to Y ("Z" never occurs).
    static QString jobLetters();
    // Decimal with "0" in front up to three digits: 7 -> "007", 1234 -> "1234".
    static QString catalogueCode(int number);

    // The first order-style number from `at` on, a second at a time, that `field` of the
    // table does not hold yet. Call it inside a transaction that has taken the numbering
    // lock, so two workstations cannot both take the same number.
    static QString freeOrderStyleNumber(engine::Connection& c, const QString& tableFile, const QString& field,
                                        QDateTime at);
    // The first catalogue code from `number` on that QVK.DB does not hold yet.
    static QString freeCatalogueCode(engine::Connection& c, int number);

    // Takes the lock that makes "find a free number, store the row" one step between
    // workstations, for the rest of the current transaction.
    static void lockNumbering(engine::Connection& c, const QString& tableFile);

private:
    static bool taken(engine::Connection& c, const QString& tableFile, const QString& field, const QString& value);
};

}  // namespace data
