#pragma once
// The rules of keeping the memorial catalogue: models and vases with their default prices
// and default sizes, their head and base size lists, the clean-up of blank sizes and the
// stock inscription phrases, over the catalogue data module's views. Models are found
// again by their code, sizes by their row identity, never by where a view happens to
// stand. The catalogue manager window is a thin face over this.

#include "catalogue/CatalogueEditors.h"
#include "catalogue/CatalogueOrder.h"

#include <QString>

namespace data {
class TCatDM;
}
namespace engine {
class TableView;
}

namespace catalogue {

// A stock phrase as the phrase editor edits it.
struct PhraseLines {
    QString code;
    QString type;
    QString line1;
    QString line2;
};

class CatalogueManager {
public:
    explicit CatalogueManager(data::TCatDM& dm);

    // The headstone models and the vase models.
    engine::TableView& models(bool vase) const;
    // The sizes of one kind of the model the size lists are limited to. A vase's sizes are
    // its head sizes.
    engine::TableView& sizes(SizeKind kind) const;

    // Deletes every size row with a blank name and logs how many went; answers how many.
    // The all-sizes view keeps its filter.
    int removeBlankSizes();

    // Limits the head and base size lists to one model.
    void limitSizes(const QString& code);

    // The model's default price triple, and storing one; a code not in the catalogue reads
    // as no price and stores nothing.
    Triple defaultPrice(bool vase, const QString& code) const;
    void storeDefaultPrice(bool vase, const QString& code, const Triple& price);

    // The model's default size of a kind ("DefaultHead" or "DefaultBase"), and storing one.
    QString defaultSize(bool vase, const QString& code, SizeKind kind) const;
    void storeDefaultSize(bool vase, const QString& code, SizeKind kind, const QString& size);
    // A model with exactly one size of a kind and no default of that kind takes that size
    // as its default. Answers how many sizes of the kind it has.
    int adoptOnlySize(bool vase, const QString& code, SizeKind kind);

    // Deletes the size row `sizeRow` of the model `code`: the model's default of that kind
    // is emptied when it named the size, and the remaining sizes of the list are numbered
    // 1, 2, 3 ... cheapest first. All of it or nothing is stored.
    void deleteSize(bool vase, const QString& code, SizeKind kind, qint64 sizeRow);

    // The filter of the phrase list for a type letter ("H", "O", "T", "C"); empty for all.
    static QString phraseFilter(const QString& type);
    // The phrase the phrase list stands on, with both lines of a two-line phrase. The list
    // keeps its filter and its current row.
    PhraseLines currentPhrase() const;

private:
    static QString defaultField(SizeKind kind);

    data::TCatDM& m_dm;
};

}  // namespace catalogue
