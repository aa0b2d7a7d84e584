#pragma once
// The rules of the order conditions list (TCs.db): the footers printed at the end of the
// order documents, one of which is the default for new orders. Each change is made on the
// row named by its key, never on whatever row the view happens to stand on.

#include <QString>

namespace engine {
class TableView;
}

namespace extras {

class OrderConditions {
public:
    explicit OrderConditions(engine::TableView& conditions) : m_conditions(conditions) {}

    enum class Outcome { Stored, Blank, Duplicate };

    // A new condition; a blank text or one already in the list (same text and case, as it
    // would be stored) stores nothing. Ends on the new row when one was stored.
    Outcome add(const QString& text);
    // A new text for the condition `rowId`; refused like add(), except that a condition
    // may keep its own text.
    Outcome change(qint64 rowId, const QString& text);
    // Makes `rowId` the one default, all in one step. Ends on that row.
    void makeDefault(qint64 rowId);

    // The text as the Footer field keeps it (cut to the field's size).
    QString storedForm(const QString& text) const;
    // Another row than `except` holding exactly this footer.
    bool isTaken(const QString& text, qint64 except = 0) const;

    // The messages of the two refusals.
    static QString blankMessage();
    static QString duplicateMessage(const QString& text);

private:
    engine::TableView& m_conditions;
};

}  // namespace extras
