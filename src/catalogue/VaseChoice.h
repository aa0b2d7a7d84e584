#pragma once
// The vases of one order, as the vase chooser sees them: the vase models of the catalogue
// in their order, which of them the order carries, and bringing the order's rows
// (VaseOrder.DB) in line with the models the user ticked. A model is on the order at
// most once; a ticked model without a row gets one from the model's defaults, an
// unticked model with a row loses it (with any customisation).

#include <QSet>
#include <QString>
#include <QStringList>

namespace data {
class TVaseDM;
}

namespace catalogue {

class VaseChoice {
public:
    explicit VaseChoice(data::TVaseDM& dm);

    // Takes the order: new vase rows are given its number, its scratch rows are cleared
    // and the order's view shows its rows only.
    void open(const QString& orderNo);
    // The chooser closes: the order's scratch rows go and every view is flushed.
    void close();

    const QString& orderNo() const { return m_orderNo; }
    // The codes of the vase models, in the catalogue's order.
    QStringList models() const;
    // The models the order carries a row for.
    QSet<QString> onOrder() const;
    // The order's row for a model, by its identity; 0 when there is none.
    qint64 rowOf(const QString& code) const;

    // Adds a row for each ticked model the order does not have, and deletes the row of
    // each model in `models` that is not ticked.
    void bringInLine(const QStringList& models, const QSet<QString>& ticked);

    // After the vase editor: true when the order's row for the model stays (its quantity
    // is not 0); a row of quantity 0 is deleted.
    bool keepAfterEditing(const QString& code);

    // The filter that narrows the vase rows to one order's.
    static QString orderFilter(const QString& orderNo);

    // The picture shown for a model: its code with ".jpg" in the catalogue folder, else
    // the folder's "NoImage.jpg".
    static QString pictureOf(const QString& code);

private:
    void narrowToOrder();
    void addRow(const QString& code);

    data::TVaseDM& m_dm;
    QString m_orderNo;
};

}  // namespace catalogue
