#pragma once
// The catalogue's small editors, as the catalogue manager opens them: each is shown modally
// over `parent`, freed when it closes, and answers whether it stored anything (the caller
// then reads its lists again).

#include <QString>

class QWidget;

namespace catalogue {

// Which list of a model a size belongs to. A vase's sizes are head sizes of the vase model.
enum class SizeKind { Head, Base };

// The colour dialog: creates a colour when `colour` is empty, else changes the prices of the
// colour of that name (its name is the key orders and models use, so it is not changed).
// Prices are kept in step at `vatRate` percent.
bool openColourEditor(QWidget* parent, const QString& colour, double vatRate);

// The size dialog for model `code`: creates a size (`creating`) or changes the prices and
// colour tier of the size named `size`; `vase` when the model is a vase. The VAT rate is
// the system's.
bool openSizeEditor(QWidget* parent, SizeKind kind, const QString& code, const QString& size, bool creating,
                    bool vase);

// The borrowing dialog: copies the sizes (and, as ticked, the defaults) of a model the user
// chooses onto model `targetCode`.
bool openBorrow(QWidget* parent, const QString& targetCode);

}  // namespace catalogue
