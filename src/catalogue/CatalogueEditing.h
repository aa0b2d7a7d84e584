#pragma once
// The rules behind the catalogue's small editors: a colour with its seven price triples (the
// six colour tiers and the vase), a model's head and base sizes, and borrowing one model's
// sizes for another. Plain functions over the catalogue data module, so tests read them
// without a window. A colour is found by its name and a size by its model, kind and name:
// the keys orders and models use, never whichever row a list happens to stand on.

#include "catalogue/CatalogueEditors.h"
#include "catalogue/CatalogueOrder.h"

#include <QString>

#include <array>
#include <optional>

namespace catalogue {

// ---------------------------------------------------------------- colours

// Tiers 1 to 6, then the vase.
inline constexpr int kColourGroups = 7;
inline constexpr int kVaseGroup = 6;

// The stem of a group's three fields: "T1" ... "T6", "Vase" (T1ExcVat, T1Vat, T1IncVat).
QString colourGroupStem(int group);
// What the colour dialog calls a group: "Tier 1" ... "Tier 6", "Vase".
QString colourGroupName(int group);

// Colour names are kept in capitals.
QString colourName(const QString& typed);
bool colourExists(const QString& name);
// The notice shown when a new colour takes a name already used.
QString duplicateColourNotice(const QString& name);

// The prices of a colour's groups; a group without a value is left as it is.
using ColourPrices = std::array<std::optional<Triple>, kColourGroups>;

// The colour's stored prices; nothing when there is no such colour.
std::optional<std::array<Triple, kColourGroups>> readColour(const QString& name);

// Creating: adds the colour with the given groups (the others 0) unless the name is empty or
// already used. Editing: writes the given groups into the colour of that name. Answers
// whether a row was written.
bool storeColour(const QString& name, bool creating, const ColourPrices& prices);

// ---------------------------------------------------------------- sizes

QChar sizeOption(SizeKind kind);

// The size dialog's caption: "New "/"Edit " (+ "Vase " when editing a vase's size), then
// what it is a size of.
QString sizeCaption(SizeKind kind, const QString& code, bool creating, bool vase);
// The notice shown when a new size takes a name the model already has for that kind.
QString duplicateSizeNotice(const QString& name, const QString& code);

// How many sizes of a kind the model has; whether it has one of that name.
int sizeCount(const QString& code, SizeKind kind);
bool sizeExists(const QString& code, SizeKind kind, const QString& name);

struct SizePrices {
    Triple prices;
    int tier = 0;  // ColourTeir: 1 to 6 for a head size, 0 for a base size or none chosen
};

// The stored prices and tier of a size; nothing when the model has no such size.
std::optional<SizePrices> readSize(const QString& code, SizeKind kind, const QString& name);

struct SizeChoice {
    QString code;
    SizeKind kind = SizeKind::Head;
    QString name;
    SizePrices prices;
    bool makeDefault = false;  // the model's default head or base size (headstone models)
};

// Stores the size on its row, adding the row when the model has no size of that name
// (Index: the number of size rows of every model plus one). A base size stores tier 0.
// Answers whether it stored (nothing for an empty name or code).
bool storeSize(const SizeChoice& choice);

// ---------------------------------------------------------------- borrowing sizes

// The refusal when the model to borrow from is the model being edited.
QString sameCodeRefusal();

struct BorrowChoice {
    QString source;
    QString target;
    bool heads = false;
    bool bases = false;
    bool defaultHead = false;
    bool defaultBase = false;
    bool defaultColour = false;
};

struct BorrowResult {
    int sizesAdded = 0;
    bool defaultsWritten = false;
    // Ticked defaults that were not copied because the target has no size of that name.
    QStringList defaultsSkipped;
};

// Copies the chosen kinds of sizes of `source` (every field: name, cost, prices, colour
// tier) onto `target`, numbered after the rows of the table, and the ticked defaults of the
// source into the target, in one transaction. A kind the target already has is not copied.
BorrowResult borrowSizes(const BorrowChoice& choice);

}  // namespace catalogue
