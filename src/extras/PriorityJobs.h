#pragma once
// The rules of a priority job (a Jewish memorial set for an unveiling): the texts of its
// position, and what the priority job dialog stores when it closes. The dialog reads its
// controls into a PriorityJobChoice; savePriorityJob() writes it to the current order and
// its priority record, so the rules can be checked without the window.

#include <QDate>
#include <QString>

namespace data {
class TOrderDM;
}

namespace extras {

// The position of the stone as the dialog offers it.
enum class StonePosition { None, Upright, Recumbant, Custom };

// The stored text of a position: "UPRIGHT", "RECUMBRANT", the custom text in capitals, or
// empty when none is chosen.
QString positionText(StonePosition position, const QString& custom);
// The choice a stored text shows as: the two fixed texts as themselves, any other text as
// a custom position, an empty text as no choice.
StonePosition positionOf(const QString& stored);

// The priorities, as stored.
enum PriorityLevel { Urgent = 0, Normal = 1, Low = 2 };

// What the dialog holds when it closes.
struct PriorityJobChoice {
    bool isJewish = false;
    QString name;
    QString rabbi;
    int priority = Urgent;
    QDate unveiling;     // invalid when none is given
    QString location;    // the place chosen in the list; empty when none is chosen
    QString stone;
    QString position;    // as positionText() writes it
    QString section;
    QString graveNo;
};

// Stores a closing dialog's choice. The order gets IsJewish, its section and grave number,
// its place and that place's cemetery fee; its priority record the name, the rabbi in
// capitals, the priority, the unveiling date, the place, the stone and the position.
//
// A priority record starts without a place, and the order's place is the one the job is
// at: with no place chosen the record takes the order's place, so the order keeps it; the
// fee is that of the place the order ends up at, looked up by its name (a place no longer
// in the list leaves the fee as it was). An unveiling date left empty keeps the record's
// date. The order and its record are the current rows of the order header and priority
// views; the record is made when the order has none.
void savePriorityJob(data::TOrderDM& dm, const PriorityJobChoice& choice);

}  // namespace extras
