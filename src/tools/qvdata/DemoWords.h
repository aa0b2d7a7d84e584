#pragma once
// Words the demo workshop is made of: British names, West Yorkshire streets, towns with
// their post-code districts, and the phrases of memorial inscriptions. Telephone numbers
// come from the ranges Ofcom keeps for drama, so none of them rings anybody.

#include <QList>
#include <QString>
#include <QStringList>

namespace tools::demo {

struct Town {
    const char* name;
    const char* district;  // "HX" + a number from `first` to `last`
    int first;
    int last;
};

const QList<Town>& towns();
const QStringList& streets();
const QStringList& villages();
const QStringList& surnames();
const QStringList& jewishSurnames();
const QStringList& womensNames();    // of the generation being remembered
const QStringList& mensNames();
const QStringList& customerFirstNames();
const QStringList& verses();         // one line each, upper case
const QStringList& relationsOfMen(); // "A DEVOTED HUSBAND, DAD AND GRANDAD"
const QStringList& relationsOfWomen();
const QStringList& orderNotes();
const QStringList& revisionReasons();
const QStringList& rabbis();

}  // namespace tools::demo
