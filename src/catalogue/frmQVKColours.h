#pragma once
// The colour dialog: a catalogue colour's name and its seven price triples (the six colour
// tiers a head size calls for, and the vase), kept in step at the VAT rate. It creates a
// colour or changes the prices of one; the name of an existing colour is not changed, since
// orders, models and vases refer to the colour by it. Made for each use and freed.

#include "catalogue/CatalogueEditing.h"

#include <QDialog>

#include <array>

namespace Ui {
class TQVKColourForm;
}
namespace ui {
class PriceGroup;
}

class TQVKColourForm : public QDialog {
    Q_OBJECT
public:
    explicit TQVKColourForm(QWidget* parent = nullptr);
    ~TQVKColourForm() override;

    // The colour to edit; empty to create one.
    void setColour(const QString& name) { m_colour = name; }
    void setVatRate(double rate);
    // Whether a colour row was written.
    bool stored() const { return m_stored; }

    void ColourDBEditExit();
    void DoneButtonClick();
    void CancelButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
    // Closing with the window's own button stores what has a name and a price.
    void closeEvent(QCloseEvent* event) override;

private:
    void FormShow();
    bool creating() const { return m_colour.isEmpty(); }
    // The name in the box, in capitals; a new colour's name already used is refused with the
    // notice and the box emptied.
    bool nameIsFree();
    // Stores the groups (the vase, and tiers without a net, as asked); answers false (and stores nothing) when a box
    // to be stored holds no number or the name is taken.
    bool store(bool withVase, bool onlyPricedTiers);

    Ui::TQVKColourForm* ui;
    std::array<ui::PriceGroup*, catalogue::kColourGroups> m_groups{};
    QString m_colour;
    bool m_shown = false;
    bool m_stored = false;
    bool m_nameRefused = false;  // the box was emptied for a name in use, and not typed in since
};
