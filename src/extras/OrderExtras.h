#pragma once
// What the extras dialogs of the order editor share: the order they work on, and the texts
// and codes their rules are made of (plain functions, so tests read them without a window).

#include <QString>
#include <QStringList>

#include <functional>

namespace engine {
class TableView;
}

namespace extras {

// The order a dialog works on: the row of the order header view that was current when the
// dialog was made. Every read and write goes back to that row by its identity, so a dialog
// never writes into whichever order the view has moved to since.
class CurrentOrder {
public:
    CurrentOrder();

    // The order header view, standing on the order.
    engine::TableView& view() const;
    QString text(const QString& field) const;
    double number(const QString& field) const;

    // Edits the order, lets `change` set its fields and posts. An engine error is reported
    // with the engine's message and the edit is cancelled; answers whether it was stored.
    bool write(const std::function<void(engine::TableView&)>& change) const;

private:
    qint64 m_rowId = 0;
};

// A sentinel text ("None", "NONE", "Non") compared as the system compares them: upper-cased.
bool isNone(const QString& text);

// ---- tubs

// The tub kinds as TubType stores them once a tub is chosen, and while one is being chosen.
inline const QString kTubChosen = QStringLiteral("Tub");
inline const QString kBTubChosen = QStringLiteral("BTub");
inline const QString kTubChoosing = QStringLiteral("TUB");
inline const QString kBTubChoosing = QStringLiteral("BTUB");
inline const QString kNoTubType = QStringLiteral("NONE");

enum class TubKind { None, Tub, BTub };
// The kind a TubType names, in any letter case; anything else is no tub.
TubKind tubKindOf(const QString& tubType);

// Why a tub kind cannot be chosen: "Until you populate BTUBs and/or TUBs you will not be
// able to set TUB or BTUB", naming only the empty groups; empty when both have tubs.
QString emptyTubGroupsMessage(bool tubsEmpty, bool bTubsEmpty);

// ---- flower containers

// The codes of the flower container choices, in the order of the dialog's buttons.
QStringList flowerContainerCodes();

// ---- custom stone

// The label of the order's stone: "GREY GRANITE £1,250.00".
QString stoneOnOrderText(const QString& stone, double priceExcVat);
// The content of the question asked before the order's stone is changed.
QString stoneChangeContent(const QString& from, const QString& to);

}  // namespace extras
